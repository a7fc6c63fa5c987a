// Service-type classes of the SSL/TLS configuration.
#include "model/ssl_service_types.h"

bool SoftwareTypeIsServer(int type)
{
    return type == 0 || type == 2 || type == 4 || type == 5 || type == 8 || type == 15;
}

bool SoftwareTypeIsSecure(int type)
{
    return type == 1 || type == 3 || type == 6 || type == 16;
}

bool SoftwareTypeIsClientTool(int type)
{
    return type == 31 || type == 32 || type == 33;
}

bool SoftwareTypeIsClient(int type)
{
    return type == 21 || type == 22 || SoftwareTypeIsClientTool(type);
}

// Expects a plain type. The result is no fixed point: 0 gives 1, but 1 falls to the default and
// gives 6.
int SoftwareTypeSecureVariant(int type)
{
    switch (type) {
    case 0: return 1;
    case 2: return 3;
    case 15: return 16;
    default: return 6;
    }
}

// Undoes the secure variant only for 1, 3 and 16. Type 4 becomes 6 on the way there, and 6 comes
// back as 39, so the original type must be kept elsewhere if it is needed.
int SoftwareTypeInsecureVariant(int type)
{
    switch (type) {
    case 1: return 0;
    case 3: return 2;
    case 16: return 15;
    default: return 39;
    }
}
