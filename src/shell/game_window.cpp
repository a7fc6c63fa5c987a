/*
 * Creates the single game window and turns its messages into game state. Mouse and modifier keys
 * become global flags for other code to read, while typed characters run commands at once on the
 * camera, clock, dialogs, help or saved games. GameWndProc is the hub: it updates the focus flags
 * before looking at a message, offers most keyboard and mouse input to the toolkit through
 * IsMouseOverUi, and passes what is left to KeyDown, KeyUp and CharCommand. The focus logic
 * compares against gameWindow, which CreateGameWindow sets once the window exists.
 */
#include "shell/game_window.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/call_record.h"
#include "base/debug.h"
#include "engine/gfx.h"
#include "hmui/hmui.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "office/office.h"
#include "platform/game_rand.h"
#include "platform/plat_file.h"
#include "platform/plat_instance.h"
#include "platform/plat_msgbox.h"
#include "platform/plat_msgqueue.h"
#include "platform/plat_window.h"
#include "scenario/scenario_loader.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "shell/game_main.h"
#include "shell/help_viewer.h"
#include "base/java_bridge.h"
#include "shell/replay.h"
#include "shell/shell_utils_hover.h"
#include "sim/economy.h"
#include "triggers/triggers.h"

bool shiftDown, controlDown, altDown;
bool leftButtonDown, leftClicked, leftReleased;
bool rightButtonDown, rightClicked, rightReleased, rightDoubleClicked;
bool deviceDialogRequested;
bool gameWindowFocused = true;
int lastTypedChar;
FILE *viewpointFile;
PlatHwnd gameWindow;

static bool quitEventLogged;

void ClearKeyStateFlags()
{
    shiftDown = controlDown = altDown = false;
}

void LogQuitEvent()
{
    if (quitEventLogged)
        return;
    // Set before the event goes out and not cleared here, so a second WM_CLOSE while the game is
    // still running logs nothing more.
    quitEventLogged = true;
    LogEvent event;
    event.type = 15;
    event.code = 23;
    ClearLogEvent(&event);
    LogGameEvent(&event);
}

// A display whose DPI cannot be read passes the check. The limit itself is allowed: 100 by 100
// goes on, while 100 by 120 shows the message and ends the process.
void CheckDisplayDpi()
{
    int dpiX, dpiY;
    if (!PlatGetLogicalDpi(&dpiX, &dpiY))
        return;
    if (dpiX > 100 || dpiY > 100) {
        PlatMessageBox("Ostravelle detected display problem:",
                       "The User DPI settings are greater than 100.  Change your Display Settings so that items on your screen are displayed at 100 percent\n",
                       PLAT_MB_OK | PLAT_MB_ICONINFO);
        exit(1);
    }
}

void RegisterGameWindowClass()
{
    PlatRegisterWindowClass(GAME_WINDOW_CLASS, GameWndProc);
}

int CreateGameWindow(int showCommand)
{
    // Claimed before the window is created, so a second copy leaves with 0 without putting a
    // window of its own on the screen.
    if (!PlatInstanceAcquire(GAME_WINDOW_CLASS)) {
        fprintf(stderr, "ostravelle: another instance is running; it was asked to bring its window to the front, "
                        "and this one exits\n");
        return 0;
    }
    PlatHwnd window;
    // showCommand matters only for the fixed-size window, where zero and non-zero become false and
    // true. The other branch takes its size from the screen and ignores showCommand.
    if (fixedSizeWindow) {
        window = PlatCreateWindow(GAME_WINDOW_CLASS, GAME_WINDOW_TITLE, 0, -8, 1032, 796, true, showCommand != 0);
    } else {
        int w, h;
        PlatGetScreenSize(&w, &h);
        window = PlatCreateWindow(GAME_WINDOW_CLASS, GAME_WINDOW_TITLE, 0, 0, w, h, false, false);
    }
    if (!window)
        return -1;
    gameWindow = window;
    if (interactiveMode)
        PlatSetFocus(window);
    ovSeedFromTime();
    return 1;
}

void CameraFollowOff()
{
    CameraState.cameraUserSel = false;
    CameraState.cameraComputerSel = false;
    CameraState.cameraDeviceSel = false;
    CameraState.cameraViewPointSel = false;
    CameraState.cameraZoneSel = false;
}

void PauseIfForceCamera()
{
    if (scenarioForceCamera)
        GamePause(true);
}

// Fills PendingMenu from the info panel's selection, the user first, then the computer, then the
// device. An id of 0 is a valid selection; only a negative one means nothing is selected. With no
// selection it sets the mouse flags as if the right button had been pressed and let go.
void OpenSelectionMenu()
{
    int user = InfoPanelUser(), computer = InfoPanelComputer(), device = InfoPanelDevice();
    if (user >= 0) {
        PendingMenu.kind = 1;
        PendingMenu.id = user;
    } else if (computer >= 0) {
        PendingMenu.kind = 2;
        PendingMenu.id = computer;
    } else if (device >= 0) {
        PendingMenu.kind = 12;
        PendingMenu.id = device;
    } else {
        rightButtonDown = false;
        rightClicked = true;
        rightReleased = true;
    }
}

// The first match wins: the help document for 'E', then the help topic, then a page chosen by what
// is on screen. For example, with key 0, no topic set, neither the buy nor the staff screen open,
// currentScreen other than 13, nav tab 1 and the policy list showing, page is 7, which
// help_viewer.cpp maps to Enterprise_Security_Policy.html.
void ShowContextHelp(int key)
{
    if (key == 'E' && helpDocumentSet) {
        ShowPdfDocument(helpDocument);
        return;
    }
    if (helpTopicSet) {
        ShowEncyclopedia(helpTopic);
        return;
    }
    int page;
    if (IsBuyScreenOpen())
        page = 1;
    else if (IsStaffScreenOpen())
        page = 8;
    else if (currentScreen == 13)
        page = 10;
    else {
        switch (GetNavTabIndex()) {
        case 0: page = 5; break;
        case 1: page = GamePanelShowsPolicyList() ? 7 : 6; break;
        case 2: page = 2; break;
        case 3: page = 4; break;
        case 4: page = 3; break;
        case 5: page = 1; break;
        default: page = 0; break;
        }
    }
    ShowHelpPage(page);
}

// Focus tracking: leaving the game window stops the clock in an
// interactive, running game.
static bool TrackFocus()
{
    if (!interactiveMode)
        return false;
    PlatHwnd focus = PlatGetFocus();
    // Acts once per loss of focus, because gameWindowFocused is then false and later messages skip
    // this branch. An open modal dialog, a replay or a paused game leaves the flags as they are.
    // The true result tells GameWndProc that this very message found the focus gone.
    if (gameWindowFocused && !modalDialogOpen && focus != gameWindow && !replayRunning && !GameIsPaused()) {
        windowActive = false;
        gameWindowFocused = false;
        modalDialogOpen = true;
        return true;
    } else if (!gameWindowFocused && focus == gameWindow && !javaDialogOpen) {
        // Undoes the modalDialogOpen set when the focus was lost. While a Java dialog is open this
        // waits, so the first message handled after it closes with the focus back here does the
        // reset.
        modalDialogOpen = false;
        gameWindowFocused = true;
    }
    return false;
}

static void SetSpeed(int speed)
{
    GameClock.timeCompression = speed;
}

static void TurnCamera(float degrees)
{
    PauseIfForceCamera();
    CameraState.cameraViewPointSel = false;
    CameraState.autoTurn = false;
    // A new turn is taken only when the camera is within 0.01 radian of its last target, so a held
    // key cannot pile up turns. The pause and the two cleared flags above apply even when the turn
    // is refused.
    if (fabsf(CameraState.cameraAngle - CameraState.targetYaw) >= 0.01f)
        return;
    const float twoPi = 6.28318530718f;
    float angle = CameraState.targetYaw + degrees * twoPi / 360.0f;
    // Keeps the yaw from 0 up to, but not including, a full circle. From 0.02, a turn of -4
    // degrees (-0.0698) gives -0.0498, which wraps to about 6.2334.
    while (angle < 0)
        angle += twoPi;
    while (angle >= twoPi)
        angle -= twoPi;
    CameraState.targetYaw = angle;
}

static void TogglePauseByKey()
{
    if (PauseIsDisabled())
        return;
    LogEvent event;
    event.type = 9;
    event.code = 0;
    ClearLogEvent(&event);
    // The text names the change about to happen, so it must be chosen before GameTogglePause flips
    // the state: a paused game logs "resume".
    event.texts[0] = GameIsPaused() ? "resume" : "pause";
    LogGameEvent(&event);
    uiRemoveAllToolTips();
    GameTogglePause();
    ReplayCancelAutoResume();
    Enterprise.changeCounter++;
    EnterpriseUpdate(1, 0, 1, 1, 1);
}

static void WriteViewpoint()
{
    if (!viewpointFile)
        return;   // the output folder could not be written
    fprintf(viewpointFile, "VIEWPOINT:\n");
    fprintf(viewpointFile, "\tFromX: %4.1f :end\n", CameraState.eye[0]);
    fprintf(viewpointFile, "\tFromY: %4.1f :end\n", CameraState.eye[1]);
    fprintf(viewpointFile, "\tFromZ: %4.1f :end\n", CameraState.eye[2]);
    fprintf(viewpointFile, "\tToX: %4.1f :end\n", CameraState.target[0]);
    fprintf(viewpointFile, "\tToY: %4.1f :end\n", CameraState.target[1]);
    fprintf(viewpointFile, "\tToZ: %4.1f :end\n", CameraState.target[2]);
    fprintf(viewpointFile, "\tMagicHeight: %4.1f :end\n", CameraState.magicHeight);
    fprintf(viewpointFile, "\tZoomLevel: %d :end\n", CameraState.zoomLevel);
    fprintf(viewpointFile, ":end // viewpoint block \n");
    // The file stays open between key presses; flushing hands each finished block to the system,
    // so it is not lost in the buffer if the process ends abruptly.
    fflush(viewpointFile);
}

static void LoadLastSave()
{
    const char *last = LastSaveName();
    // With no last save to go back to, the scenario is loaded from its start instead.
    if (!last || !*last) {
        LoadGameFile(scenarioFileName);
        return;
    }
    char path[512];
    // The save folder is put in front only when one is set and the joined path fits; otherwise the
    // name is loaded as it stands.
    if (saveGameDir[0] && PathJoin(path, sizeof path, saveGameDir, last))
        LoadGameFile(path);
    else
        LoadGameFile(last);
}

static void StartReplayByKey()
{
    if (!replaySpec[0])
        return;
    char file[FILE_NAME_SIZE];
    snprintf(file, sizeof file, "%s", replaySpec);
    // Only the part before "::" is the file name: "run.log::5" opens "run.log". The cut is made in
    // a local copy, so replaySpec keeps its full text for the next time.
    char *cut = strstr(file, "::");
    if (cut)
        *cut = '\0';
    ReplayOpen(file, false);
    replayRunning = true;
    JavaShowReplayControl(file, -1);
    // '>' is commonly typed with Shift held. Clearing the flag here keeps it from staying set if
    // the key's release never reaches KeyUp.
    shiftDown = false;
}

static void DumpAuthorFigures()
{
    DumpConditions();
    char text[256];
    snprintf(text, sizeof text, "Total Loans: %d\nTotal Losses: %d\nLoan: %d\n", (int)EconomyState.TotalLoans,
             (int)EconomyState.TotalLosses, (int)EconomyState.Loan);
    JavaShowAttackLog(text);
}

static void CharCommand(int ch)
{
    // Outside screen 2, or while a Java dialog is open, only the characters in the string below
    // still act as commands. Others are kept in lastTypedChar, except a newline typed during a
    // Java dialog, which is dropped. The separate test for 0 is needed because strchr also finds
    // the string's terminating zero.
    if (javaDialogOpen || currentScreen != 2) {
        if (!strchr("eEpPbr\x1b", ch) || ch == 0) {
            if (!(ch == '\n' && javaDialogOpen))
                lastTypedChar = ch;
            return;
        }
    }
    ClearHoverWorkspace();
    switch (ch) {
    // Escape undoes one layer per press: stopped trigger passes or the quit dialog first, then the
    // briefing, then a popup, then a pending info panel action or the buy screen, depending on the
    // screen.
    case 27:
        if (triggerPassesStopped || IsQuitDialogUp()) {
            triggerPassesStopped = false;
            CloseQuitDialog();
        } else if (currentScreen == 1) {
            uiRemoveAllToolTips();
            CloseBriefing();
        } else {
            uiRemoveAllToolTips();
            ClearHoverWorkspace();
            ClearObjectTooltips();
            ClearObjectHints();
            ClearObjectHoverFlags();
            ClearHoverComputer();
            if (!javaDialogOpen)
                modalDialogOpen = false;
            // Taken before ModalEscape runs, so the choice below depends on the screen the key was
            // pressed on, even if closing a popup changes it.
            int s = currentScreen;
            // (while a Java dialog waits, which its close button may have
            // asked, the popup stays as it is)
            if (ModalEscape(!javaDialogOpen)) {
                // the popup on top went as its close button takes it
            } else if (s == 2 || s == 3 || s == 10 || s == 13 || s == 16) {
                if (InfoPanelHasPendingAction())
                    InfoPanelCancelAction();
            } else {
                CloseBuyScreen();
                NavSelectTab(4);
            }
        }
        break;
    case ' ': case 'P': case 'p':
        TogglePauseByKey();
        break;
    case '1': case '2': case '3': case '4': case '5': case '6': case '7': case '8': case '9':
        // View points count from 0, so '1' selects 0 and '9' selects 8.
        GoToViewPoint(ch - '1');
        break;
    case '\t': case '+': case '=':
        NextViewPoint();
        break;
    case 'E':
        ShowContextHelp('E');
        break;
    case 'e':
        if (currentScreen == 1)
            ShowContextHelp(0);
        else
            TurnCamera(4);
        break;
    case 'q':
        TurnCamera(-4);
        break;
    case 'w': PanCamera('w', 0.5f); break;
    case 's': PanCamera('s', 0.5f); break;
    case 'a': PanCamera('a', 0.5f); break;
    case 'd': PanCamera('d', 0.5f); break;
    case 'z': case 'x':
        CameraState.cameraViewPointSel = false;
        CameraState.cameraZoneSel = false;
        if (ch == 'z')
            ZoomIn();
        else
            ZoomOut();
        break;
    // 'r' has two meanings: with the quit dialog or the game panel up it restarts the scenario,
    // otherwise it raises the camera. 'b' has only the first kind of meaning and does nothing at
    // other times.
    case 'r':
        if (IsQuitDialogUp() || IsGamePanelShown()) {
            CloseQuitDialog();
            LoadGameFile(scenarioFileName);
        } else {
            RaiseCamera();
        }
        break;
    case 't':
        LowerCamera();
        break;
    case 'b':
        if (IsQuitDialogUp() || IsGamePanelShown()) {
            SetPauseLook(true);
            CloseQuitDialog();
            LoadLastSave();
        }
        break;
    case 'u': case 'U': case 'i': case 'I':
        PauseIfForceCamera();
        if (ch == 'U' || ch == 'I')
            CameraState.cameraViewPointSel = false;
        // The case of the letter sets the first argument and the letter itself the second: 'u'
        // passes true, false; 'i' true, true; 'U' false, false; 'I' false, true.
        CameraNextUser(!(ch == 'U' || ch == 'I'), ch == 'i' || ch == 'I');
        break;
    case 'm': case 'M':
        PauseIfForceCamera();
        CameraState.cameraViewPointSel = false;
        CameraNextComputer(ch != 'M');
        break;
    case 'n':
        GamePause(true);
        CameraNextDevice(true);
        break;
    case 'L': case 'l':
        NextSite();
        break;
    // 'c' doubles the speed up to 16 (1, 2, 4, 8, 16), and Control+C carries the doubling on to
    // 128. Once the speed is above 16, 'c' has no effect, while 'v' still halves it down to 1.
    case 'c':
        if (GameClock.timeCompression < 16)
            SetSpeed(GameClock.timeCompression * 2);
        break;
    case 3:   // Control+C
        if (GameClock.timeCompression < 128)
            SetSpeed(GameClock.timeCompression * 2);
        break;
    case 'v':
        if (GameClock.timeCompression > 1)
            SetSpeed(GameClock.timeCompression / 2);
        break;
    case 'H': case 'h':
        GamePause(true);
        SetSpeed(1);
        OverviewCamera();
        break;
    case 'K': case 'k':
        ShowHelpPage(9);
        break;
    case 'G': case 'g':
        gridOverlayOn = !gridOverlayOn;
        break;
    case 'F':
        SetWireframe(true);
        break;
    case 'f':
        SetWireframe(false);
        break;
    // Without authorMode this key, like '?', is swallowed: nothing is written and lastTypedChar
    // keeps its old value.
    case '[':
        if (authorMode)
            WriteViewpoint();
        break;
    case '>':
        StartReplayByKey();
        break;
    case '?':
        if (authorMode)
            DumpAuthorFigures();
        break;
    default:
        lastTypedChar = ch;
        break;
    }
}

static void KeyDown(PlatWParam key)
{
    switch (key) {
    case VK_SHIFT: shiftDown = true; break;
    case VK_CONTROL: controlDown = true; break;
    case VK_MENU: altDown = true; break;
    case VK_UP: PrevInfoPanelPage(); break;
    case VK_DOWN: NextInfoPanelPage(); break;
    case VK_F1: ShowContextHelp(0); break;
    case VK_F4: gfxSpyBreak(); break;
    case VK_F9: statsOverlayOn = !statsOverlayOn; break;
    case VK_F10:
        // Relies on shiftDown from an earlier VK_SHIFT message, so Shift must go down before F10.
        // The pair serves as a right click from the keyboard.
        if (shiftDown)
            OpenSelectionMenu();
        break;
    default: break;
    }
}

static void KeyUp(PlatWParam key)
{
    switch (key) {
    case VK_SHIFT: shiftDown = false; break;
    case VK_CONTROL: controlDown = false; break;
    case VK_MENU: altDown = false; break;
    // Takes back the right-button flags OpenSelectionMenu may have raised. Shift is not checked,
    // since it may have been let go first.
    case VK_F10:
        rightClicked = false;
        rightReleased = false;
        rightButtonDown = false;
        break;
    default: break;
    }
}

PlatLResult GameWndProc(PlatHwnd window, uint32_t message, PlatWParam wParam, PlatLParam lParam)
{
    // Runs for each message, whatever its type, so a change of focus is noticed even without a
    // focus message.
    bool focusJustLost = TrackFocus();
    switch (message) {
    case WM_DESTROY:
        quitRequested = true;
        JavaExit();
        PlatPostQuitMessage(0);
        return 0;
    case WM_SETFOCUS:
        windowActive = true;
        // If TrackFocus declared the focus lost during this same message, its decision stands and
        // the flag stays false.
        if (!focusJustLost)
            gameWindowFocused = true;
        return 0;
    case WM_KILLFOCUS:
        windowActive = false;
        return PlatDefWindowProc(window, message, wParam, lParam);
    case WM_PAINT:
        if (graphicsReady || graphicsError)
            gfxDrawHardwareStatus();
        return 0;
    // Returns without the default procedure, so closing the window is left to RequestQuit. The
    // quit event is logged and the working directory restored before that.
    case WM_CLOSE:
        LogQuitEvent();
        if (workingDirectory[0])
            PlatChdir(workingDirectory);
        RequestQuit();
        return 0;
    case WM_APP_RAISE:
        debugPrint("raise request\n");
        PlatRaiseWindow(window);
        return 0;
    case WM_SETCURSOR: {
        if (graphicsErrorReported || !uiEnabled) {
            PlatSetCursor(PLAT_CURSOR_NONE);
        } else {
            int x, y;
            PlatGetMousePosition(&x, &y);
            // The top 30 pixel rows keep the arrow; below them the system cursor is blank or
            // absent.
            if (y < 30)
                PlatSetCursor(PLAT_CURSOR_ARROW);
            else
                PlatSetCursor(blankCursorEnabled ? PLAT_CURSOR_BLANK : PLAT_CURSOR_NONE);
        }
        return 1;
    }
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // A key that scrolls the briefing is used up here. System keys skip this test, and all
        // other keys still reach the default procedure after the game has seen them.
        if (message == WM_KEYDOWN && BriefingScrollKey((uint32_t)wParam))
            return 0;
        if (!IsMouseOverUi(message, wParam, lParam))
            KeyDown(wParam);
        return PlatDefWindowProc(window, message, wParam, lParam);
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (!IsMouseOverUi(message, wParam, lParam))
            KeyUp(wParam);
        return PlatDefWindowProc(window, message, wParam, lParam);
    case WM_CHAR:
        if (uiEnabled && IsMouseOverUi(message, wParam, lParam))
            return 0;
        CharCommand((int)wParam);
        return 0;
    case WM_COMMAND:
        if ((wParam & 0xFFFF) == ABOUT_COMMAND)
            PlatMessageBox("About", "dedirevir Version 1.0", PLAT_MB_OK | PLAT_MB_ICONINFO);
        return 0;
    case WM_MOUSEMOVE:
        // The result is ignored: the call is made only to let the toolkit see the movement.
        IsMouseOverUi(message, wParam, lParam);
        return 0;
    case WM_LBUTTONDOWN:
        if (currentScreen == 2 && !leftButtonDown) {
            ClearObjectTooltips();
            ClearHoverWorkspace();
            if (!javaDialogOpen)
                modalDialogOpen = false;
        }
        if (!IsMouseOverUi(message, wParam, lParam))
            leftButtonDown = leftClicked = true;
        return 0;
    case WM_LBUTTONDBLCLK:
        // Set before the toolkit is asked, so the request stands even when the double click lands
        // on a widget.
        deviceDialogRequested = true;
        if (!IsMouseOverUi(message, wParam, lParam))
            leftButtonDown = leftClicked = true;
        return 0;
    case WM_LBUTTONUP: {
        // Cleared before the toolkit can claim the message, so a press that began in the office
        // and ends over a widget does not leave the button held.
        leftButtonDown = false;
        // the toolkit sees the release that ends its drag, and so does the
        // office behind it
        bool toolkitDrag = uiIsDragging();
        if (IsMouseOverUi(message, wParam, lParam) && !toolkitDrag)
            return 0;
        leftReleased = true;
        uiRemoveAllToolTips();
        return 0;
    }
    case WM_RBUTTONDOWN:
        if (!IsMouseOverUi(message, wParam, lParam))
            rightButtonDown = rightClicked = true;
        return 0;
    case WM_RBUTTONUP:
        if (!IsMouseOverUi(message, wParam, lParam)) {
            rightButtonDown = false;
            // While a Java dialog is open the button still goes up, but no release is reported to
            // the game.
            if (!javaDialogOpen)
                rightReleased = true;
        }
        return 0;
    case WM_RBUTTONDBLCLK:
        if (!IsMouseOverUi(message, wParam, lParam))
            rightButtonDown = rightClicked = rightDoubleClicked = true;
        return 0;
    case WM_MOUSEWHEEL:
        // The high word is a signed wheel distance. A wParam of 0xFF880000 holds -120, which
        // scrolls the briefing by 3 lines or, if the briefing does not take it, zooms out; a
        // positive distance scrolls by -3 or zooms in.
        if (BriefingScrollLines((int16_t)((wParam >> 16) & 0xFFFF) > 0 ? -3 : 3))
            return 0;
        if ((int16_t)((wParam >> 16) & 0xFFFF) > 0)
            ZoomIn();
        else
            ZoomOut();
        return 0;
    default:
        return PlatDefWindowProc(window, message, wParam, lParam);
    }
}
