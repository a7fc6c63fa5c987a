// Start values of the scenario options.
#include "scenario/scenario_options.h"

#include "scenario/scenario_loader.h"
#include "sim/attack_state.h"
#include "sim/economy.h"

// The initializer covers the time before the first call of ScenarioOptionsDefaults; the call
// clears the flag again.
bool endOnCompromise = false;

// Takes no input and cannot fail, and calling it twice gives the same values. A switch missing
// from this list would carry over from the previously loaded scenario.
void ScenarioOptionsDefaults()
{
    internetNetworkId = -1;
    InternetWorking = true;
    SimpleVPNs = true;
    needIDS = false;
    ZoneAccessEquip = false;
    HideAssetsWithoutUtil = false;
    HideUsers = false;
    EasyTraining = false;
    CASA = false;
    LanPWHash = false;
    endOnCompromise = false;
    EasyACLs = true;
    AttackTickers = true;
    AssetTickers = true;
    UserWSNames = true;
    DefaultWSaccounts = true;
    AllowVPNs = true;
    tutorialMode = false;
    UseScenarioCatalogItems = false;
    NonServerDefaultPublicAccess = true;
    NetworksEverywhere = true;
    GuardCostsAtStartup = false;
    foreignUsers = true;
    Custom = false;
    HideNight = false;
    scenarioForceCamera = false;
    beenUnpaused = false;   // a new game has not been resumed yet
    // Just this one member of EconomyState is set here.
    EconomyState.loansAllowed = true;
}
