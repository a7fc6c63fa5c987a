// Whether an asset's SSL settings require users to authenticate.
#pragma once

bool SSLAssetNeedsUserAuth(int assetId);
