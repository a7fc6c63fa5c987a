// The VPN status of a component as its diagnosis reads it.
#pragma once
#include <cstdint>

struct Computer;

// 0x1000000 no root CAs, 0x2000000 no private key or certificate,
// 0x4000000 no protected network; 0 for no profiles or a shared secret.
uint64_t ComputerVPNStatusCode(Computer *computer);
// The component's VPN runs only on a measured boot.
bool ComputerVPNNeedsMeasuredBoot(Computer *computer);
