// Least body until the attack engine's asset tries land: no try succeeds,
// no CA is compromised, no path is found.  The bodies are weak so that the
// engine's own definitions replace them.
#include "sim/attack_queries.h"

__attribute__((weak)) bool AttackTryAsset(Asset *, int, int, int, bool, uint32_t *, int *level, int *modeOut,
                                          int *user, int *cost)
{
    if (level)
        *level = 0;
    if (modeOut)
        *modeOut = 0;
    if (user)
        *user = -2;
    if (cost)
        *cost = 0;
    return false;
}

__attribute__((weak)) void AttackViaCA(Asset *, int, int, int) {}

__attribute__((weak)) bool AssetAttackPathBest(Asset *, uint32_t *) { return false; }
