// The credential checks of the attack avenues that remote access asks.
#pragma once

struct Computer;

// A weak or missing password on the computer.
bool WeakPasswordEx(Computer *computer, int userId, char *text, int textSize);
// A password-policy violation (strict: the remote form).
bool PolicyViolationEx(Computer *computer, int userId, bool strict, char *text, int textSize);
// Some LOCAL user of the computer holds the asset right for the mode.
bool LocalUserHasAssetRight(Computer *computer, int assetId, int mode);
