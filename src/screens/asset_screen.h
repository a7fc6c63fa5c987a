// The asset tab: the assets, the selected one's description and places,
// and who is meant to reach it.
#pragma once

void OpenAssetScreen(int argument);
// The asset tab on the asset of that list text (the asset's menu).
void OpenAssetScreenByName(const char *name);
void CloseAssetScreen();
// The asset shown, -1 none.
int AssetScreenShownAsset();
