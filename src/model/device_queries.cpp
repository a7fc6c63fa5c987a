// Least body until the device table lands: there are no devices.
#include "model/device_queries.h"

bool DeviceIsVpnGateway(int) { return false; }
bool DeviceIsFilter(int) { return false; }
