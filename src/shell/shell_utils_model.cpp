// Model tests and updates of the shell.
#include "shell/shell_utils_model.h"

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_rights.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/network_membership.h"
#include "model/policy.h"
#include "sim/email_goals.h"
#include "sim/it_workload.h"

enum { IT_STAFF_SUFFICIENT = 60, KIND_DEVICE = 12 };

void ApplyProtectWithACL(Computer *computer)
{
    // Both conditions are needed: a computer that has the setting but fails ComputerHasDAC takes
    // the unprotected path below.
    bool protect = ComputerHasSetting(computer, "ProtectWithACL:") && ComputerHasDAC(computer);
    IDSet *assets = computer->assets;
    int32_t count = assets ? IDSetSize(assets) : 0;
    if (protect) {
        for (int32_t i = 0; i < count; i++) {
            Asset *asset = AssetGetById(IDSetGet(assets, i));
            // An actual access list that is already there is kept; only assets without one get it
            // built, and their effective rights follow from the new list.
            if (asset && !asset->hasActualAccessList) {
                AssetUpdateActualAccessList(computer, asset);
                AssetUpdateEffectiveRights(asset);
            }
        }
        // This pass also reaches the assets that came with their own list, which the loop above
        // passed over.
        for (int32_t i = 0; i < count; i++) {
            Asset *asset = AssetGetById(IDSetGet(assets, i));
            if (asset)
                AssetUpdateEffectiveRights(asset);
        }
        return;
    }
    for (int32_t i = 0; i < count; i++) {
        Asset *asset = AssetGetById(IDSetGet(assets, i));
        // Even without protection an existing list stays untouched. Of the rest, e-mail assets
        // still get a list built and the others become public.
        if (!asset || asset->hasActualAccessList)
            continue;
        if (AssetIsEmail(asset)) {
            AssetUpdateActualAccessList(computer, asset);
            AssetUpdateEffectiveRights(asset);
            AssetUpdateEffectiveRights(asset);
        } else {
            AssetMakePublic(asset);
        }
    }
}

bool CanJoinAnyNetwork(int id, int kind)
{
    IDSet *networks = Enterprise.networkIds;
    int32_t count = networks ? IDSetSize(networks) : 0;
    for (int32_t i = 0; i < count; i++) {
        int network = IDSetGet(networks, i);
        // Any kind other than 12 is tested as a computer. The first network that accepts ends the
        // search; a null or empty network set gives false.
        bool accepts = kind == KIND_DEVICE ? NetworkCanAddDevice(network, id) : NetworkCanAddComputer(network, id);
        if (accepts)
            return true;
    }
    return false;
}

bool ITStaffSufficient() { return ITStaffStrength >= IT_STAFF_SUFFICIENT; }
