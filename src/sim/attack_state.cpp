// The attack state the model reads (an attack under way, the ticker switch,
// the count and time of the last success) and its two small helpers.
#include "sim/attack_state.h"

bool attackInProgress = false;
bool AttackTickers = true;
int AttackCount = 0;
int LastAttackKind = -1;
int LastAttackTime = 0;

void UpdateLevelRange(int level, int *min, int *max)
{
    if (*min == -1 || level < *min)
        *min = level;
    if (*max == -1 || level > *max)
        *max = level;
}

void AttackCountSuccess(int kind, int gameSecond)
{
    AttackCount++;
    LastAttackKind = kind;
    LastAttackTime = gameSecond;
}
