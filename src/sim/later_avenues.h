// The avenues that the dispatcher reaches beyond entry, credentials and
// taps: the exposure cache, keys, trojans, certificate authorities, e-mail
// spoofing, the spoofed view, the insider, denial of service and identity
// stores.
#pragma once
#include <cstddef>
#include <cstdint>

struct Asset;
struct User;

struct Computer;

// The exposure cache (AttackExposureRefresh, ExposureUserReachable) lives
// in malware_caches.h.
#include "sim/malware_caches.h"

// A protected e-mail attacked through the key that protects it, a key its
// holder exposed, or malware on an endpoint; kind 8 attacks the endpoints
// with the trojan avenue. Books only with record set.
bool AttackKeys(Asset *asset, int mode, int level, User *user, bool record, uint64_t *reasons, int kind = 8);
// "<user>'s private key on <holder>", cut to the size.
void KeyAssetName(char *out, size_t size, const char *holderUser, const char *holder);
// The Attacker's software on or near the asset's component (kind 8); a
// strength of 0 or more replaces the level and books at a cost of 1.
bool AttackTrojans(Asset *asset, int mode, int level, bool record, uint64_t *reasons, int strength = -2);
// The weakest service that an asset goal of the asset uses (and the
// component's own, without labels) is below the level (random: a draw).
bool ServiceWeakness(Computer *component, Asset *asset, int level, int mode, bool random);
// Another component of the asset component's domain corrupts the asset.
bool MalwareRelay(Computer *component, int level, Asset *asset, uint64_t *reasons, char *text, size_t size);
// Tries every certification authority as the attacker's way to the user's
// goal computers; a CA that falls keeps the reason words (nothing booked).
bool AttackViaCA(Asset *asset, int mode, int level, User *user, bool record, uint64_t *reasons);
bool AttackEmailSpoof(Asset *asset, int mode, int level, User *user, uint64_t *reasons, char *text, size_t size);
// levelOut: the level at which the success is booked.
// Modes 1 and 16; in mode 16 the level and the cost become the goal's
// integrity motive and cost.
bool AttackSpoofedView(Asset *asset, int mode, int level, User *user, uint64_t *reasons, int *levelOut,
                       int *costOut, char *text, size_t size);
struct AssetGoal;
// The sender's signing card also serves another of his goals' TLS clients.
bool SigningKeyMisuse(AssetGoal *sending, uint64_t *reasons, char *text, size_t size, Asset *email);
bool AttackInsider(Asset *asset, int strength, bool record);
bool AttackDoS(Asset *asset, int strength, bool record);
bool AttackDoSFlood(Asset *asset, bool record);
void AttackIdentityStore(int strength);
// The asset of the card issuer's smart-card goal when some unguarded door
// reads cards; -2 none.
int IdentityStoreAssetFind();
// Composes the reason of an e-mail attack from the reason words; false
// when the words tell of none.
bool EmailAttackReason(Asset *asset, uint64_t reasons, char *out, size_t size, int mode);
