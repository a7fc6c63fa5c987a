// Least body until the info panel lands: no attack-log news is tracked, and
// the button's look is only remembered.
#include "screens/attack_log_button.h"

static int attackLogButtonLit;

int GetAttackLogState() { return 0; }

void ShowAttackLogButton(int lit) { attackLogButtonLit = lit; }
