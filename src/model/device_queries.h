// Questions the shell asks of the device table.
#pragma once

bool DeviceIsVpnGateway(int deviceId);
bool DeviceIsFilter(int deviceId);
