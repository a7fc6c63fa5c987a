// The avenues that the dispatcher reaches beyond entry, credentials and
// taps: the exposure cache, keys, trojans, certificate authorities, e-mail
// spoofing, the spoofed view, the insider, denial of service and identity
// stores.
#pragma once
#include <cstddef>
#include <cstdint>

struct Asset;
struct User;

// Refreshes the exposure cache before an attack run.
void AttackExposureRefresh();
// The user's component is reachable from the Internet (the cache's flag).
bool ExposureUserReachable(int userId);
bool AttackKeys(Asset *asset, int mode, int level, User *user, bool record, uint64_t *reasons);
bool AttackTrojans(Asset *asset, int mode, int level, bool record, uint64_t *reasons);
bool AttackViaCA(Asset *asset, int mode, int level, User *user, bool record, uint64_t *reasons);
bool AttackEmailSpoof(Asset *asset, int mode, int level, User *user, uint64_t *reasons, char *text, size_t size);
// levelOut: the level at which the success is booked.
bool AttackSpoofedView(Asset *asset, int level, User *user, uint64_t *reasons, int *levelOut, char *text,
                       size_t size);
bool AttackInsider(Asset *asset, int strength, bool record);
bool AttackDoS(Asset *asset, int strength, bool record);
bool AttackDoSFlood(Asset *asset, bool record);
void AttackIdentityStore(int strength);
// Composes the reason of an e-mail attack from the reason words; false
// when the words tell of none.
bool EmailAttackReason(Asset *asset, uint64_t reasons, char *out, size_t size);
