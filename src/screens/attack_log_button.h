// The info panel's attack-log button and its state.
#pragma once

// The attack-log state byte: non-zero while the log holds news.
int GetAttackLogState();
// Shows the attack-log button lit (1) or unlit (0).
void ShowAttackLogButton(int lit);
