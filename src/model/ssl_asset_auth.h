// Whether an asset's web server requires users to authenticate (the
// asset's SSL entry of the Web Server type).
#pragma once

bool SSLAssetNeedsUserAuth(int assetId);
