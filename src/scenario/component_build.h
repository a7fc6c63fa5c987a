// What the component section offers the rest of the game.
#pragma once

struct Entity;
struct Workspace;

// Queues a PKI application wish: a root CA or own-CA name of a PKIApp
// block, resolved after the whole file.
void AddPkiAppNameWish(int ownerUserId, int computerId, const char *name, int softwareType, bool isMyCA,
                       bool server);
// Puts a dropped computer or ID device on the workspace: its zone, and with
// checkNetworks the networks its new zone excludes or that refuse it are
// left; without, it takes the zone's default settings and label ranges.
// name and displayName get the component's names.  Returns whether the
// workspace still has a free computer slot.
bool PlaceComputerOnWorkspace(Entity *entity, int index, Workspace *workspace, bool checkNetworks,
                              const char **name, const char **displayName);
