// Least body until the packet-transform module lands.
#include "model/packet_xform.h"

void PacketXformSetFolder(const char *folder)
{
}
