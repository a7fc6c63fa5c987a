// What the attack engine answers about one asset without booking anything:
// an attack try, the certificate-authority attack and the strongest attack
// path.  Reason words are (low, high).
#pragma once
#include <cstdint>

struct Asset;

// One attack of the kind and strength on the asset in the mode (0: read,
// then modify, then for kinds 2 and 9 a spoofed view); with record false
// nothing is booked.  The level, succeeding mode, user and cost go out.
bool AttackTryAsset(Asset *asset, int kind, int strength, int mode, bool record, uint32_t *reasons, int *level,
                    int *modeOut, int *user, int *cost);
// Every certificate authority's compromise words from the user's reach of
// it with the asset moved onto it for the search.
void AttackViaCA(Asset *asset, int level, int mode, int userId);
// The reason words of the strongest attack path to the asset; false when
// no path was found.
bool AssetAttackPathBest(Asset *asset, uint32_t *reasons);
