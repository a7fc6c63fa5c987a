// Which networks accept a component or a device.
#pragma once

bool NetworkCanAddComputer(int networkId, int computerId);
bool NetworkCanAddDevice(int networkId, int deviceId);
