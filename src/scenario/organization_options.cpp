// The organisation's switches and the Internet network.
#include "scenario/organization_options.h"

// Holds the storage and the program-start values of the global switches. Nothing here resets them
// between loads, so a value one scenario sets stays until other code writes it again.
int internetNetworkId = -1;
bool InternetWorking = true;
bool SimpleVPNs = true;
bool needIDS = false;
bool ZoneAccessEquip = false;
bool HideAssetsWithoutUtil = false;
bool HideUsers = false;

bool EasyTraining = false;
bool CASA = false;
bool LanPWHash = false;
bool EasyACLs = true;
bool AssetTickers = true;
bool UserWSNames = true;
bool DefaultWSaccounts = true;
bool AllowVPNs = true;
bool tutorialMode = false;

bool UseScenarioCatalogItems = false;
bool NonServerDefaultPublicAccess = true;
bool NetworksEverywhere = true;
bool GuardCostsAtStartup = false;
bool foreignUsers = true;
bool Custom = false;
bool HideNight = false;
