// Model tests and updates of the shell.
#include "shell/shell_utils_model.h"

// The component, asset and network tables are not there yet.
void ApplyProtectWithACL(Computer *) {}
bool CanJoinAnyNetwork(int, int) { return false; }
bool ITStaffSufficient() { return false; }
