// Packet transforms: the exchange file and the per-component packet logs.
#pragma once

// Empties the entry list and points the transform file and the packet-log
// folder into the given folder.
void PacketXformSetFolder(const char *folder);
