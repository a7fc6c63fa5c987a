// Least body until the asset access lists land: each call is noted.
#include "model/asset_rights.h"

#include "base/call_record.h"

void AssetUpdateActualAccessList(Computer *, Asset *) { RecordCall("AssetUpdateActualAccessList"); }
void AssetUpdateEffectiveRights(Asset *) { RecordCall("AssetUpdateEffectiveRights"); }
void AssetMakePublic(Asset *) { RecordCall("AssetMakePublic"); }
