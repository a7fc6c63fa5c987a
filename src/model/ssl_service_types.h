// Service-type classes of the SSL/TLS configuration: server and client
// types and their secure variants.
#pragma once

// 0, 2, 4, 5, 8 and 15.
bool SoftwareTypeIsServer(int type);
// 1, 3, 6 and 16.
bool SoftwareTypeIsSecure(int type);
// 31, 32 and 33.
bool SoftwareTypeIsClientTool(int type);
// 21, 22, 31, 32 and 33.
bool SoftwareTypeIsClient(int type);
// 0 -> 1, 2 -> 3, 15 -> 16, anything else -> 6 (SSH).
int SoftwareTypeSecureVariant(int type);
// 1 -> 0, 3 -> 2, 16 -> 15, anything else -> 39 (none).
int SoftwareTypeInsecureVariant(int type);
