// Walks of the attacks with their answers kept within a pass: the malware
// relay's question from the Internet (whether the attacker's computer
// there reaches a computer at a level, with no asset, the reasons and the
// text thrown away) and the route from an asset's computer to the
// attacker's stand-in computer.
#pragma once
#include <cstdint>
#include <string>

struct Asset;
struct AttackRoute;
struct Computer;
struct IDSet;
struct User;

// Asks the question, or takes a kept answer: one asked while the walks'
// stamp, the exposure caches, the settings the walks read, the problem
// flags of every computer its walk read (RouteFlagsRead) and the
// attacker's names and complaint read as they did. Taking one makes again every write the walk made (the
// problem marks, each with its listing, the attacker's complaint), counts
// the search and mixes its share into the read digest. A walk that wrote
// anything else (a device's log line) or cleared a flag is not kept.
bool RelayReachedFromInternet(Computer *target, int level, User *attacker);

// The route from the asset's computer to the target (AttackRouteFind with
// the asset, no source, no goal), or, for the attacker's stand-in computer
// at a level and in the read or modify mode, a kept answer: one walked for
// an asset of the same computer while everything a relay answer keys on
// held, with the stand-in where it is now, and whose walk read the same of
// that asset as it reads of this one (the start checks; the access checks
// at the target and the stepping stones' label checks it recorded). Taking
// one makes again what the walk wrote and gives a copy of its first row
// (*copy set; *count then says only whether there is a row); the caller
// writes the row's texts. Freed with AssetRouteFree.
AttackRoute *AssetRouteFind(Asset *asset, int targetId, int mode, int level, int userId, IDSet *serviceTypes,
                            int *count, bool *copy);
void AssetRouteFree(AttackRoute *rows, bool copy);
// Routes answered from a kept walk since the start.
uint64_t AssetRouteAnswersTaken();

// Off: every question is walked (the plain search; RouteSearchSetShortcuts
// sets it too). Dropping the answers at either change.
void RelayAnswersShare(bool on);
// Answers taken instead of walked, since the start.
uint64_t RelayAnswersTaken();

// The checking mode: every answer taken is also walked, and what the walk
// answered and wrote (every record of the model's tables, byte for byte,
// the problem marks' lists and the read digest's share) compared with
// what taking it makes; the walk's state is the one kept.
void RelayAnswersSetChecking(bool on);
// The differences found since the start, and the first one described.
uint64_t RelayAnswersCheckFailures();
std::string RelayAnswersFirstFailure();
