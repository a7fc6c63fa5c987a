// What the layers below the screens call of them: the screen shown and its
// numbers, the pending tooltip, the info panel's selection and refresh, the
// ticker's texts, the network view's icon places and the link-encryptor
// popup.  The screens define all of it.
#pragma once

// The screen values of currentScreen.
enum ScreenId {
    SCREEN_MESSAGE = 1,
    SCREEN_OFFICE = 2,
    SCREEN_NETWORK = 3,
    SCREEN_COMPONENT_POLICY = 4,
    SCREEN_ZONE_POLICY = 5,
    SCREEN_USER = 6,
    SCREEN_ASSET = 7,
    SCREEN_GAME_PANEL = 8,
    SCREEN_BUY = 9,
    SCREEN_BUY_SOFTWARE = 10,
    SCREEN_IT_STAFF = 11,
    SCREEN_OBJECTIVES = 12,
    SCREEN_APP_FILTER = 13,
    SCREEN_ACL_EDITOR = 14,
    SCREEN_CLEARANCES = 15,
    SCREEN_LINK_ENCRYPTOR = 16,
    SCREEN_VPN_CLIENT = 17,
    SCREEN_EMAIL_CLIENT = 18,
    SCREEN_SSL_CLIENT = 19,
    SCREEN_SSL_SERVER = 20,
    SCREEN_SL_LABEL = 21,
    SCREEN_ML_LABEL = 22,
    SCREEN_ATTACK_LOG = 23,
    SCREEN_PACKET_LOG = 24,
};

// 1 modal message or briefing, 2 office view, 3 network view, ... up to 24.
extern int currentScreen;

// The pending tooltip's text (empty = none).
extern char pendingToolTipText[1024];

// Info panel
void InfoPanelSelect(int mode, int object);
void RefreshInfoPanel();

// Event ticker
int TickerPostText(const char *text);
void TickerCancel(int id, bool hideNow);

// Screen position of the network-view icon of kind 2 (component) or 12
// (device) and id; x and y stay unchanged when there is no such icon.
void GetNetViewIconPos(int id, int kind, int *x, int *y);

// Opens the link-encryptor key popup for the device.
void ShowLinkEncryptorPopup(int deviceId);
