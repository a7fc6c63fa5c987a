// The navigation bar: eight tabs, the network view's two mode buttons, the
// pause button with its text, the camera buttons, the site label and
// button and the two help buttons.
#include <cstdio>
#include <cstring>

#include "hmui/button.h"
#include "hmui/hmui.h"
#include "hmui/textbox.h"
#include "hmui/ui_manager.h"
#include "hmui/widget.h"
#include "hmui/window.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/zones.h"
#include "office/camera_commands.h"
#include "office/office.h"
#include "platform/plat_window.h"
#include "scenario/scenario_loader.h"
#include "scenario/scenario_state.h"
#include "screens/other_screens.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "shell/game_window.h"
#include "base/java_bridge.h"
#include "shell/replay.h"
#include "sim/economy.h"

// Runs the bar that switches between the office and the tab screens and holds the pause and camera
// controls. A tab click passes NavTabClicked, which may refuse it, then SwitchTo, which closes the
// open screens before OpenTab shows the new one. SwitchTo sets modalDialogOpen, which turns away
// pause and camera clicks, and OpenOffice clears it again unless a Java dialog is up. BuildNavBar
// has to fill the layout first; the other public entries that touch its widgets check
// screensBuilt.
enum {
    TAB_OFFICE = 4, TAB_NETWORK = 5, TAB_USER = 7, TAB_ASSET = 305, TAB_COMPONENT = 216, TAB_ZONE = 6,
    TAB_OBJECTIVES = 728, TAB_GAME = 8, MODE_LIST = 629, MODE_DIAGRAM = 630, SCENARIO_LABEL = 285,
    PAUSE_BUTTON = 652, PAUSE_TEXT = 653, PAN_FORWARD = 724, PAN_BACK = 725, PAN_LEFT = 726, PAN_RIGHT = 727,
    ROTATE_LEFT = 729, ROTATE_RIGHT = 730, SITE_LABEL = 750, NEXT_SITE = 749, SITE_FRAME = 748,
    NEXT_VIEWPOINT = 755, ZOOM_IN = 753, ZOOM_OUT = 754, RAISE = 752, LOWER = 751, HELP_LOWER = 756,
    HELP_UPPER = 757, NEXT_COMPUTER = 758, NEXT_DEVICE = 759, NEXT_USER = 760,
};

static const ScreenRow kRows[] = {
    {TAB_OFFICE, 1}, {TAB_NETWORK, 1}, {TAB_USER, 1}, {TAB_ASSET, 1}, {TAB_COMPONENT, 1}, {TAB_ZONE, 1},
    {TAB_OBJECTIVES, 1}, {TAB_GAME, 1}, {MODE_LIST, 1}, {MODE_DIAGRAM, 1}, {SCENARIO_LABEL, 2},
    {PAUSE_BUTTON, 1}, {PAUSE_TEXT, 2}, {PAN_FORWARD, 1}, {PAN_BACK, 1}, {PAN_LEFT, 1}, {PAN_RIGHT, 1},
    {ROTATE_LEFT, 1}, {ROTATE_RIGHT, 1}, {SITE_LABEL, 2}, {NEXT_SITE, 1}, {SITE_FRAME, 0},
    {NEXT_VIEWPOINT, 1}, {ZOOM_IN, 1}, {ZOOM_OUT, 1}, {RAISE, 1}, {LOWER, 1}, {HELP_LOWER, 1},
    {HELP_UPPER, 1}, {NEXT_COMPUTER, 1}, {NEXT_DEVICE, 1}, {NEXT_USER, 1},
};
static ScreenLayout nav = {"navbar.hui", kRows, (int)(sizeof kRows / sizeof kRows[0]), nullptr, {}};

// The tab whose button is held down. It is null before BuildNavBar and while NavForceOpenTab
// changes screens, so test it before use.
static HMUIButton *currentTab = nullptr;

// The casts are unchecked: the id has to belong to a button here and to a text box in Text.
static HMUIButton *Button(int id) { return (HMUIButton *)ScreenWidget(&nav, id); }
static HMUITextBox *Text(int id) { return (HMUITextBox *)ScreenWidget(&nav, id); }

// The pause button is handed these as bare user data pointers, so they need static storage.
static const char *const kPausedHelp = "Game now paused.  Press button to play.";
static const char *const kPlayingHelp = "Game now playing.  Press button to pause.";

// A tip already up or waiting would still carry the old pause text, so SetPauseLook clears both
// the widget and the text after a change.
static void DropHelpTip()
{
    if (pendingToolTipWidget)
        uiRemoveAllToolTips();
    pendingToolTipWidget = nullptr;
    pendingToolTipText[0] = '\0';
}

// ---- tabs ----

static void OpenTab(HMUIButton *tab, int argument);

// Records the tab before its screen opens, so code run by the opening screen finds the new tab as
// current.
static void Select(HMUIButton *tab)
{
    currentTab = tab;
    tab->setState(HMUI_BUTTON_DOWN);
    ScreenBwing();
}

// Raises the old tab's button but leaves currentTab pointing at it; the caller's next step
// replaces it. The mode buttons are hidden here because they belong to the network view.
static void CloseAllTabScreens()
{
    CloseUserScreen();
    CloseAssetScreen();
    ClosePolicyScreen();
    CloseObjectives();
    HideNetView();
    Button(MODE_LIST)->setHidden(1);
    Button(MODE_DIAGRAM)->setHidden(1);
    CloseGamePanel();
    HideViewButtons();
    if (currentTab)
        currentTab->setState(HMUI_BUTTON_UP);
}

static void SwitchTo(HMUIButton *tab, int argument)
{
    // Set before anything closes, so pause and camera clicks are refused from here on. Of the
    // branches in OpenTab, the office is the one that clears it.
    modalDialogOpen = true;
    // A second click on the open tab leads back to the office: with the user tab open, clicking it
    // closes the user screen and opens the office.
    if (tab == currentTab)
        tab = Button(TAB_OFFICE);
    CloseAllTabScreens();
    OpenTab(tab, argument);
}

void NavTabClicked(HMUIButton *tab, int argument)
{
    if (!screensBuilt || !tab)
        return;
    ScreenTrace("tab %d", tab->id);
    // While an entity is being placed or a Java dialog is up, the switch is refused. The click may
    // have changed the button's look, so it is set again to match currentTab.
    if (PlacingEntityId() >= 0 || javaDialogOpen) {
        tab->setState(tab == currentTab ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP);
        ScreenClink();
        return;
    }
    SwitchTo(tab, argument);
}

static void OpenOffice()
{
    Select(Button(TAB_OFFICE));
    ShowViewButtons();
    // With a Java dialog still open the flag stays set, so the office's controls remain blocked.
    if (!javaDialogOpen)
        modalDialogOpen = false;
    InfoPanelSelect(3, -1);
    InfoPanelSelect(10, -1);
    Enterprise.changeCounter++;
    currentScreen = SCREEN_OFFICE;
    // Forgets a press begun before the switch, so the office does not take the mouse button as
    // still held.
    leftButtonDown = false;
    EnterpriseUpdate(1, 1, 1, 0, 1);
    RefreshInfoPanel();
    ScreenLogEvent(43, 0, "office");
}

// Expects the old screen to be closed already. Where a case here sets currentScreen, it does so
// before opening the screen, so the opening code sees the new value. The argument is passed
// through to the screen; a plain click sends -1.
static void OpenTab(HMUIButton *tab, int argument)
{
    switch (tab->id) {
    case TAB_GAME:
        Select(tab);
        InfoPanelSelect(101, -1);
        InfoPanelSelect(3, -1);
        InfoPanelSelect(9, -1);
        currentScreen = SCREEN_GAME_PANEL;
        OpenGamePanel();
        break;
    // Zone and component share one policy screen, and the flag passed to OpenPolicyScreen tells
    // which of the two is wanted.
    case TAB_COMPONENT:
    case TAB_ZONE:
        EnterpriseUpdate(0, 1, 1, 0, 1);
        Select(tab);
        InfoPanelSelect(9, -1);
        currentScreen = tab->id == TAB_ZONE ? SCREEN_ZONE_POLICY : SCREEN_COMPONENT_POLICY;
        OpenPolicyScreen(tab->id == TAB_ZONE, argument);
        break;
    case TAB_OBJECTIVES:
        EnterpriseUpdate(0, 1, 1, 0, 1);
        Select(tab);
        for (int mode : {9, 3, 9, 6, 8})
            InfoPanelSelect(mode, -1);
        OpenObjectives();
        break;
    case TAB_NETWORK:
        EnterpriseUpdate(0, 1, 1, 0, 1);
        Select(tab);
        InfoPanelSelect(101, -1);
        InfoPanelSelect(9, -1);
        currentScreen = SCREEN_NETWORK;
        OpenNetView(argument);
        // CloseAllTabScreens hid these two on the way here, so they have to be shown again.
        Button(MODE_LIST)->setHidden(0);
        Button(MODE_DIAGRAM)->setHidden(0);
        break;
    case TAB_USER:
        Enterprise.changeCounter++;
        EnterpriseUpdate(1, 1, 1, 0, 1);
        Select(tab);
        for (int mode : {3, 9, 6, 8})
            InfoPanelSelect(mode, -1);
        currentScreen = SCREEN_USER;
        OpenUserScreen(argument);
        break;
    case TAB_ASSET:
        Select(tab);
        for (int mode : {3, 9, 6, 8})
            InfoPanelSelect(mode, -1);
        currentScreen = SCREEN_ASSET;
        OpenAssetScreen(argument);
        break;
    // The office tab lands here, and so does an id that has no case of its own.
    default:
        OpenOffice();
        break;
    }
}

static void TabCallback(HMUIButton *tab, void *) { NavTabClicked(tab, -1); }

// Takes the same path as a click, so the refusal while placing applies too, and naming the tab
// that is already open leads to the office. Names match exactly, case included; an unknown one
// does nothing.
void NavOpenTab(const char *name, int argument)
{
    if (!screensBuilt || !name)
        return;
    static const struct {
        const char *name;
        int id;
    } kNames[] = {{"game", TAB_GAME},     {"user", TAB_USER},           {"zone", TAB_ZONE},
                  {"asset", TAB_ASSET},   {"component", TAB_COMPONENT}, {"objectives", TAB_OBJECTIVES},
                  {"office", TAB_OFFICE}, {"network", TAB_NETWORK}};
    for (const auto &n : kNames)
        if (strcmp(name, n.name) == 0) {
            NavTabClicked(Button(n.id), argument);
            return;
        }
}

// The office is really opened, after the tab screens are closed. For zone, user, component and
// asset the pressed look and currentTab move without a call to OpenTab, so opening the screen is
// left to the caller. Any other id is fatal.
void NavSelectTab(int widgetId)
{
    if (!screensBuilt)
        return;
    switch (widgetId) {
    case TAB_OFFICE:
        modalDialogOpen = true;
        CloseAllTabScreens();
        OpenOffice();
        leftButtonDown = false;
        break;
    case TAB_ZONE:
    case TAB_USER:
    case TAB_COMPONENT:
    case TAB_ASSET:
        Button(MODE_LIST)->setHidden(1);
        Button(MODE_DIAGRAM)->setHidden(1);
        if (currentTab && currentTab->id != widgetId)
            currentTab->setState(HMUI_BUTTON_UP);
        currentTab = Button(widgetId);
        currentTab->setState(HMUI_BUTTON_DOWN);
        ShowNetDiagram();
        leftButtonDown = false;
        break;
    default:
        FatalError("0", "UISCREEN\\navbar", 171);
    }
}

// Returns the widget id, or 0 when no tab is current.
int NavCurrentTab() { return currentTab ? currentTab->id : 0; }

// Office, objectives and no tab at all share index 6.
int GetNavTabIndex()
{
    switch (currentTab ? currentTab->id : 0) {
    case TAB_ZONE: return 0;
    case TAB_GAME: return 1;
    case TAB_USER: return 2;
    case TAB_ASSET: return 3;
    case TAB_NETWORK: return 4;
    case TAB_COMPONENT: return 5;
    default: return 6;
    }
}

// ---- the network view's mode buttons ----

static void ModeCallback(HMUIButton *button, void *)
{
    // The two buttons act as a pair: a click does not release the other one, so it is raised by
    // hand.
    if (button->id == MODE_LIST) {
        Button(MODE_DIAGRAM)->setState(HMUI_BUTTON_UP);
        ShowNetList();
    } else {
        Button(MODE_LIST)->setState(HMUI_BUTTON_UP);
        ShowNetDiagram();
    }
    for (int mode : {6, 8, 9})
        InfoPanelSelect(mode, -1);
}

// ---- pause ----

static void PauseCallback(HMUIButton *button, void *)
{
    // The refused click is undone by setting the button from the clock: up means paused, down
    // means playing.
    if (modalDialogOpen || javaDialogOpen) {
        ScreenTrace("pause refused: %s", modalDialogOpen ? "busy" : "Java dialog");
        button->setState(GameIsPaused() ? HMUI_BUTTON_UP : HMUI_BUTTON_DOWN);
        return;
    }
    // With pausing disabled the button goes back to down, the playing look.
    if (PauseIsDisabled()) {
        ScreenTrace("pause disabled");
        button->setState(HMUI_BUTTON_DOWN);
        return;
    }
    // The trace and the log entry name the coming action, so both must read GameIsPaused before
    // GameTogglePause flips it. A paused game logs "resume".
    ScreenTrace("pause %s", GameIsPaused() ? "resume" : "pause");
    ScreenLogEvent(9, 0, GameIsPaused() ? "resume" : "pause");
    GameTogglePause();
    ReplayCancelAutoResume();
    Enterprise.changeCounter++;
    EnterpriseUpdate(1, 0, 1, 0, 1);
}

// Once the game is over, the text and help set by SetGameOverLook stay as they are, but the tip is
// still dropped.
void SetPauseLook(bool paused)
{
    if (screensBuilt && !gameOver) {
        HMUIButton *pause = Button(PAUSE_BUTTON);
        pause->setState(paused ? HMUI_BUTTON_UP : HMUI_BUTTON_DOWN);
        Text(PAUSE_TEXT)->setText(paused ? "PAUSED" : "");
        pause->setUserData((void *)(paused ? kPausedHelp : kPlayingHelp));
    }
    DropHelpTip();
}

// Turning the look off gives the paused look, whatever the button showed before the game ended.
void SetGameOverLook(bool on)
{
    if (!screensBuilt)
        return;
    HMUIButton *pause = Button(PAUSE_BUTTON);
    if (on) {
        Text(PAUSE_TEXT)->setText("GAME OVER");
        pause->setUserData((void *)"Game is over.  Press 'r' to restart'.");
    } else {
        pause->setState(HMUI_BUTTON_UP);
        Text(PAUSE_TEXT)->setText("PAUSED");
        pause->setUserData((void *)kPausedHelp);
    }
}

// ---- camera buttons ----

static void CameraCallback(HMUIButton *button, void *)
{
    // Help comes before the modal check, so it still works while a tab screen keeps
    // modalDialogOpen set.
    if (button->id == HELP_LOWER || button->id == HELP_UPPER) {
        ShowContextHelp(button->id == HELP_LOWER ? 'e' : 'E');
        return;
    }
    if (modalDialogOpen)
        return;
    // Holding shift makes a pan step a fifth as long, 0.04 against 0.2.
    float step = shiftDown ? 0.04f : 0.2f;
    switch (button->id) {
    case PAN_FORWARD:
    case PAN_BACK:
    case PAN_LEFT:
    case PAN_RIGHT:
        // Panning needs the office screen and the window's focus; the other camera buttons test
        // neither here.
        if (currentScreen != SCREEN_OFFICE || !PlatGetFocus())
            return;
        if (button->id == PAN_FORWARD)
            PanCamera('w', step);
        else if (button->id == PAN_BACK)
            PanCamera('s', step);
        else if (button->id == PAN_LEFT)
            PanCamera('a', step);
        else
            PanCamera('d', step);
        break;
    case ROTATE_LEFT: RotateCameraLeft(); break;
    case ROTATE_RIGHT: RotateCameraRight(); break;
    case NEXT_SITE: NextSite(); break;
    case NEXT_VIEWPOINT: NextViewPoint(); break;
    case ZOOM_IN: CameraFollowFlagsOff(); ZoomIn(); break;
    case ZOOM_OUT: CameraFollowFlagsOff(); ZoomOut(); break;
    case RAISE: RaiseCamera(); break;
    case LOWER: LowerCamera(); break;
    case NEXT_COMPUTER: CameraNextComputer(true); break;
    case NEXT_DEVICE: CameraNextDevice(true); break;
    case NEXT_USER: CameraNextUser(true, false); break;
    default: break;
    }
}

// The controls that come and go with the office view. The tabs and the two help buttons are not
// listed, so they stay visible on the tab screens.
static const int kViewButtons[] = {PAUSE_BUTTON, PAN_FORWARD,    PAN_BACK, PAN_LEFT, PAN_RIGHT,   ROTATE_LEFT,
                                   ROTATE_RIGHT, SITE_LABEL,     SITE_FRAME, NEXT_SITE, NEXT_VIEWPOINT, ZOOM_IN,
                                   ZOOM_OUT,     RAISE,          LOWER,    NEXT_COMPUTER, NEXT_DEVICE, NEXT_USER};

void HideViewButtons()
{
    if (!screensBuilt)
        return;
    for (int id : kViewButtons)
        ScreenWidget(&nav, id)->setHidden(1);
}

void ShowViewButtons()
{
    if (!screensBuilt)
        return;
    bool offsite = ScenarioHasOffsiteOffices();
    for (int id : kViewButtons) {
        // The site label, frame and button have a use just when the scenario has off-site offices;
        // without any they stay hidden while the rest are shown.
        bool siteControl = id == SITE_LABEL || id == SITE_FRAME || id == NEXT_SITE;
        ScreenWidget(&nav, id)->setHidden(siteControl && !offsite);
    }
}

// A narrower close than CloseAllTabScreens: it makes no call for objectives, the mode buttons or
// the view buttons. No new tab is chosen, so currentTab keeps its value though its button is now
// up.
void CloseTabScreens()
{
    if (!screensBuilt)
        return;
    if (currentTab)
        currentTab->setState(HMUI_BUTTON_UP);
    CloseUserScreen();
    ClosePolicyScreen();
    CloseGamePanel();
    CloseAssetScreen();
    HideNetView();
}

void ResetNavButtons()
{
    if (!screensBuilt)
        return;
    for (int id : {PAN_FORWARD, PAN_BACK, PAN_LEFT, PAN_RIGHT, ROTATE_LEFT, ROTATE_RIGHT})
        Button(id)->setState(HMUI_BUTTON_UP);
}

void UpdateSiteLabel()
{
    if (!screensBuilt)
        return;
    const Zone *zone = nullptr;
    // Site 0 or below is the main site, and a site n above it is off-site office n - 1, so site 2
    // looks up office 1. A missing off-site zone is fatal, while a missing main zone just leaves
    // the label empty.
    int site = CameraState.currentSite;
    if (site <= 0) {
        // a scenario that failed to load may have no main zone
        int mainZone = ZoneGetMainId();
        zone = mainZone >= 0 ? ZoneGetById(mainZone) : nullptr;
    } else {
        zone = OffsiteZoneOfOffice(site - 1);
        if (!zone)
            FatalError("Offsite Zone conflict", "UISCREEN\\navbar", 300);
    }
    Text(SITE_LABEL)->setText(zone ? zone->Name : "");
}

void UpdateScenarioLabel()
{
    if (!screensBuilt)
        return;
    char text[SCENARIO_TEXT_SIZE];
    // The name is cut to fit the buffer. Passing it as an argument keeps a percent sign in it from
    // being read as a format.
    snprintf(text, sizeof text, "%s", ScenarioInfo.orgName);
    Text(SCENARIO_LABEL)->setText(text);
}

void ShowSiteSwitch(bool show)
{
    if (!screensBuilt)
        return;
    // Changes the upper help button alone; the site label, frame and button follow
    // ShowViewButtons.
    Button(HELP_UPPER)->setHidden(!show);
}

void BuildNavBar()
{
    HMUIWindow *window = ScreenBuild(&nav);
    window->show();
    for (int id : {TAB_OFFICE, TAB_NETWORK, TAB_USER, TAB_ASSET, TAB_COMPONENT, TAB_ZONE, TAB_OBJECTIVES, TAB_GAME})
        Button(id)->setClickCallback(TabCallback);
    // The office starts as the current tab without a call to OpenOffice, so building the bar
    // changes no info panel and logs no event.
    currentTab = Button(TAB_OFFICE);
    currentTab->setState(HMUI_BUTTON_DOWN);
    currentScreen = SCREEN_OFFICE;
    Button(MODE_LIST)->setHidden(1);
    Button(MODE_DIAGRAM)->setHidden(1);
    // The diagram is the starting mode, matching BuildNetView, which ends by showing the diagram.
    Button(MODE_DIAGRAM)->setState(HMUI_BUTTON_DOWN);
    Button(MODE_LIST)->setClickCallback(ModeCallback);
    Button(MODE_DIAGRAM)->setClickCallback(ModeCallback);
    UpdateScenarioLabel();
    HMUIButton *pause = Button(PAUSE_BUTTON);
    pause->setClickCallback(PauseCallback);
    ScreenSetHelp(pause, "Toggle between paused and play state.");
    Text(PAUSE_TEXT)->setText("PAUSED");
    Text(PAUSE_TEXT)->setColour(0xFFFF0000);
    // A smaller interval repeats sooner: rotating uses 1, panning 2, and raising or lowering 10.
    for (int id : {PAN_FORWARD, PAN_BACK, PAN_LEFT, PAN_RIGHT})
        Button(id)->setRepeatInterval(2);
    Button(ROTATE_LEFT)->setRepeatInterval(1);
    Button(ROTATE_RIGHT)->setRepeatInterval(1);
    Button(RAISE)->setRepeatInterval(10);
    Button(LOWER)->setRepeatInterval(10);
    static const struct {
        int id;
        const char *help;
    } kHelp[] = {{PAN_FORWARD, "Move camera forward (hold to keep moving). <w>"},
                 {PAN_BACK, "Move camera back (hold to keep moving). <s>"},
                 {PAN_LEFT, "Move camera left (hold to keep moving). <a>"},
                 {PAN_RIGHT, "Move camera right (hold to keep moving). <d>"},
                 {ROTATE_LEFT, "Turn camera left (hold to keep turning). <q>"},
                 {ROTATE_RIGHT, "Turn camera right (hold to keep turning). <e>"},
                 {NEXT_VIEWPOINT, "Camera to next viewpoint. <Tab>"},
                 {ZOOM_IN, "Zoom in. <z>"},
                 {ZOOM_OUT, "Zoom out. <x>"},
                 {RAISE, "Raise camera <r>"},
                 {LOWER, "Lower camera. <t>"},
                 {NEXT_COMPUTER, "Camera to next computer. <m>"},
                 {NEXT_DEVICE, "Camera to next device. <n>"},
                 {NEXT_USER, "Camera to next user. <u>"}};
    for (int id : {PAN_FORWARD, PAN_BACK, PAN_LEFT, PAN_RIGHT, ROTATE_LEFT, ROTATE_RIGHT, NEXT_SITE,
                   NEXT_VIEWPOINT, ZOOM_IN, ZOOM_OUT, RAISE, LOWER, HELP_LOWER, HELP_UPPER, NEXT_COMPUTER,
                   NEXT_DEVICE, NEXT_USER})
        Button(id)->setClickCallback(CameraCallback);
    for (const auto &h : kHelp)
        ScreenSetHelp(Button(h.id), h.help);
    if (ScenarioHasOffsiteOffices()) {
        // A filler text that UpdateSiteLabel replaces with the zone's name.
        Text(SITE_LABEL)->setText("da place");
        Text(SITE_LABEL)->setColour(0xFFFFFFFF);
        Text(SITE_LABEL)->setHidden(0);
        Button(NEXT_SITE)->setHidden(0);
        Button(NEXT_VIEWPOINT)->setHidden(0);
    } else {
        Text(SITE_LABEL)->setHidden(1);
        Button(NEXT_SITE)->setHidden(1);
        ScreenWidget(&nav, SITE_FRAME)->setHidden(1);
    }
}

// Skips the refusal in NavTabClicked and the return to the office in SwitchTo, so the asked tab
// opens even when it is already current or a Java dialog is up.
void NavForceOpenTab(int tabId)
{
    if (!screensBuilt)
        return;
    modalDialogOpen = true;
    CloseAllTabScreens();
    // The old button has just been raised; clearing the pointer means no tab counts as current
    // until Select records the new one.
    currentTab = nullptr;
    OpenTab(Button(tabId), -1);
}
