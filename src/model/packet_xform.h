// Packet transforms: the transform file the packet viewer reads, and the
// per-component packet logs of the packet-log folder, kept in step with
// saved games and renames.
#pragma once
#include <cstddef>

struct Computer;

// Empties the entry list and points the transform file and the packet-log
// folder into the given folder (the game data folder), creating the
// packet-log folder.  An empty folder leaves both unset.
void PacketXformSetFolder(const char *folder);
// Writes the transform file for the set and gives the packet log of its
// first mapped component ("" when none).
const char *PacketXformWrite(const char *name);
// "" while unset.
const char *PacketXformPath();
const char *PacketLogFolder();
// The packet log of the component exists (names compare without regard to
// case); it becomes the last packet log found.
bool PacketLogExists(Computer *computer);
const char *PacketLogLastPath();
// Shows the component's packet log in the packet chart window.
void PacketLogOpen(Computer *computer);
// A renamed component keeps its packet log.
bool PacketLogRename(const char *oldName, const char *newName);
// Copies the packet logs into "<saveRoot>/<gameName>/packetLogs/".
bool PacketLogsSaveTo(const char *saveRoot, const char *gameName);
// Replaces the packet logs by those of "<gameFolder>/packetLogs/"; nothing
// happens while the packet-log folder is unset.
bool PacketLogsRestoreFrom(const char *gameFolder);
// The plain file name of a component's packet log: separators and ".."
// cannot survive in it.
void PacketLogFileName(char *out, size_t size, const char *componentName);
