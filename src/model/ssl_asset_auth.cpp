// Least body until the SSL configuration lands: no asset requires it.
#include "model/ssl_asset_auth.h"

bool SSLAssetNeedsUserAuth(int) { return false; }
