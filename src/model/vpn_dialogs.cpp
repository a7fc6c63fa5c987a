// Least body until the VPN dialogs land.
#include "model/vpn_dialogs.h"

#include "base/call_record.h"

void VPNClientDialog(int, int) { RecordCall("VPNClientDialog"); }
