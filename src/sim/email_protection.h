// E-mail protection and the sender/receiver tests of e-mail assets that the
// route engine asks.
#pragma once
#include <cstdint>

struct Asset;
struct AssetGoal;

// The e-mail's own protection stops the attack.
bool EmailProtectionTest(int assetId, int mode, int level, int flags, int userId, uint64_t *reasons);
// The asset is an e-mail that the user sends.
bool AssetIsSentByUser(Asset *asset, int userId);
// The goal that receives the asset as an e-mail, none when none.
AssetGoal *AssetReceiveGoal(int assetId);
