// The builders of the screens, in the order UiSetup runs them.
#pragma once

// Declares the functions that build the screens and popups, none of which returns a result to its
// caller. Only the staff screen and the file popup take an argument, an int and a game folder
// string.
void BuildNavBar();
void BuildInfoPanel();
void BuildTicker();
void BuildNetView();
void BuildGamePanel();
void BuildStaffScreen(int argument);
void BuildBriefing();
void BuildQuitBox();
void BuildPolicyScreen();
void BuildBuySoftwarePopup();
void BuildAclEditor();
void BuildUserScreen();
void BuildAssetScreen();
void BuildAssignAssetPopup();
void BuildClearancesScreen();
void BuildMultilevelLabelPopup();
void BuildSingleLevelLabelPopup();
void BuildFilePopup(const char *gameFolder);
void BuildAuthUsersPopup();
void BuildAuthClientsPopup();
void BuildAuthServerPopup();
void BuildLocalUsersPopup();
void BuildAuthProfilePopup();
void BuildLinkEncryptorPopup();
void BuildObjectives();
