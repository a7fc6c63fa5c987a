// The VPN status words of components and gateways.
#pragma once

struct Device;

// The status bits of a VPN gateway's configuration (0x1000000 no root CAs,
// 0x2000000 no key or certificate, 0x4000000 no protected network).
int DeviceVPNStatusCode(Device *device);
