// The filter devices' rules as the device attack check asks them.
#pragma once

// Whether the device's rule for the network and direction blocks the
// service type for the component (-2 none); false without a rule.
bool FilterBlocks(int deviceId, int serviceType, int networkId, int direction, int componentId);
