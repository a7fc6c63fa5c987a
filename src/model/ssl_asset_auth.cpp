// Whether an asset's web server requires users to authenticate.
#include "model/ssl_asset_auth.h"

#include "model/ssl_tls.h"

bool SSLAssetNeedsUserAuth(int assetId)
{
    return SSLAssetNeedsUserAuth(assetId, 0);
}
