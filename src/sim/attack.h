// The attack dispatcher as the shell reaches it.
#pragma once

void AttackEngineReset();
void AttackOrderAssets();
// Runs the attack kind with the strength against the assets in order of
// motive; the number of successes.
int RunAttack(int kind, float strength);
void AttackRoutesReset();
