// The hover-hint routines of the office objects.
#include "shell/shell_utils_hover.h"

// The office world's entity record is not there yet: nothing to clear.
void ClearObjectHoverFlags() {}
void ClearObjectHints() {}
void DismissLabelsAt(int, int) {}
void ResetStatusLabels(int) {}
void ClearObjectTooltips() {}
