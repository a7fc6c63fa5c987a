// The attack engine's state that the model's bookkeeping reads and updates.
#pragma once

// 1 while an attack run is in progress.
extern bool attackInProgress;
// "AttackTickers:" (default on): successes may post ticker lines.
extern bool AttackTickers;
// Successes so far, the kind and game second of the last one.
extern int AttackCount;
extern int LastAttackKind;
extern int LastAttackTime;

// Widens [min, max] to hold level; -1 means unset.
void UpdateLevelRange(int level, int *min, int *max);
// Counts one success of the kind at the game second.
void AttackCountSuccess(int kind, int gameSecond);
