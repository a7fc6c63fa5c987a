// The right-click menus of the office and the network view: built as up to
// three levels of entries, shown by the Java menu dialog, the chosen entry
// carried out; and the component dialog of custom configurations.
#pragma once

enum {
    MENU_TOP_ENTRIES = 20,
    MENU_SUB_ENTRIES = 400,
    MENU_THIRD_ENTRIES = 400,
    MENU_ENTRY_SIZE = 64,       // 63 characters and the terminator
    MENU_ANSWER_LIMIT = 1023,   // longer answers are no choice
};

// A menu as it goes to the dialog: the top entries with the count of their
// second-level entries, the second-level ones with the count of their
// third-level ones, the third-level ones.
struct MenuBuild {
    char title[MENU_ENTRY_SIZE];
    char top[MENU_TOP_ENTRIES][MENU_ENTRY_SIZE];
    int topSubs[MENU_TOP_ENTRIES];
    int topCount;
    char sub[MENU_SUB_ENTRIES][MENU_ENTRY_SIZE];
    int subThirds[MENU_SUB_ENTRIES];
    int subCount;
    char third[MENU_THIRD_ENTRIES][MENU_ENTRY_SIZE];
    int thirdCount;
};
void MenuStart(MenuBuild *menu, const char *title);
// Entries past a level's limit are dropped; texts are cut to 63 characters.
// A sub-entry belongs to the last top entry, a third-level one to the last
// sub-entry.
void MenuTop(MenuBuild *menu, const char *text);
void MenuSub(MenuBuild *menu, const char *text);
void MenuThird(MenuBuild *menu, const char *text);

// Cuts an answer at its first two "|": false (all three empty) for an
// answer without "|" or longer than 1023 characters.
bool SplitMenuAnswer(const char *answer, char *top, char *second, char *third);

void ShowComputerMenu(int computerId);
void ShowDeviceMenu(int deviceId);
// The floor menu of the zone under the mouse (-2 none).
void ShowFloorMenu(int zoneId);
void ShowNetworkMenu(int networkId);
void ShowUserMenu(int userId);
void ShowAssetMenu(int assetId);
// Carries out a chosen entry of the menu the last Show*Menu built (tests
// and the fuzzer give answers straight to it).
void RunComputerMenuChoice(int computerId, const char *answer);
void RunDeviceMenuChoice(int deviceId, const char *answer);
void RunFloorMenuChoice(int zoneId, const char *answer);
void RunUserMenuChoice(int userId, const char *answer);

void ShowComponentNetworks(int componentId, int kind);
// The component dialog: the event-log file it writes is replayed; the
// replay's result, 0 when the dialog gave no file.
int RunComponentDialog(const char *componentName, int kind);

// The last menu sent to the dialog.
extern MenuBuild lastMenuSent;
// Tests: answers the menu in place of the dialog when set.
extern const char *(*menuAnswerHook)(const MenuBuild *menu);
