// Model tests and updates the shell and the screens share.
#pragma once

struct Computer;

// Brings the access lists of the component's assets in line with its
// "ProtectWithACL:" setting.
void ApplyProtectWithACL(Computer *computer);
// Some network would accept the object: a device when kind is 12, else a
// computer.
bool CanJoinAnyNetwork(int id, int kind);
// The IT staff is strong enough (a strength of 60 or more).
bool ITStaffSufficient();
