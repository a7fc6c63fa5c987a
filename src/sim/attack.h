// The attack dispatcher as the shell reaches it.
#pragma once

void AttackEngineReset();
void AttackOrderAssets();
void AttackRoutesReset();
