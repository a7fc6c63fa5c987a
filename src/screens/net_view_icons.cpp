// Least body until the network view lands: there are no icons.
#include "screens/net_view_icons.h"

void GetNetViewIconPos(int, int, int *, int *) {}
