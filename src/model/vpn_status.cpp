// Least body until the VPN profiles land: no gateway reports a problem.
#include "model/vpn_status.h"

int DeviceVPNStatusCode(Device *) { return 0; }
