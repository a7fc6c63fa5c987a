// The VPN tester, VPN client and certificate dialogs.
#pragma once

void VPNClientDialog(int deviceId, int kind);
