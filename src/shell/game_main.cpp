// Start-up, the main loop and shutdown.  Everything runs on the main thread.
#include "shell/game_main.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/debug.h"
#include "base/idset.h"
#include "base/mem.h"
#include "base/resource.h"
#include "base/textstr.h"
#include "base/timer.h"
#include "engine/gfx.h"
#include "engine/sound.h"
#include "hmui/hmui.h"
#include "model/device_queries.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/packet_xform.h"
#include "model/pki.h"
#include "model/user_queries.h"
#include "model/vpn_dialogs.h"
#include "model/zones.h"
#include "office/building_doors.h"
#include "office/camera_state.h"
#include "office/office.h"
#include "platform/plat_event.h"
#include "platform/plat_file.h"
#include "platform/plat_inputscript.h"
#include "platform/plat_instance.h"
#include "platform/plat_locale.h"
#include "platform/plat_msgqueue.h"
#include "platform/plat_timer.h"
#include "platform/plat_window.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_loader.h"
#include "screens/screens.h"
#include "shell/command_line.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "shell/game_window.h"
#include "shell/help_viewer.h"
#include "shell/ini_file.h"
#include "base/java_bridge.h"
#include "shell/paths.h"
#include "shell/replay.h"
#include "shell/unattended.h"
#include "sim/attack_routes.h"
#include "sim/app_filter.h"
#include "sim/attack.h"
#include "sim/economy.h"
#include "triggers/triggers.h"

// Alt+"?" and Alt+"/" open the About box.
static const PlatAccel accelerators[] = {
    {true, '?', ABOUT_COMMAND},
    {true, '/', ABOUT_COMMAND},
    {true, VK_OEM_2, ABOUT_COMMAND},
};

static int idlePassCounter;

bool JoinCommandLine(int argc, char **argv, char *out, unsigned size)
{
    unsigned used = 0;
    out[0] = '\0';
    for (int i = 1; i < argc; i++) {
        const char *arg = argv[i];
        if (strchr(arg, '"')) {
            fprintf(stderr, "ostravelle: an argument may not hold a double quote: %s\n", arg);
            return false;
        }
        // The joined line is split at blanks again: a line break would end
        // an option inside its value.
        if (strpbrk(arg, "\n\r")) {
            fprintf(stderr, "ostravelle: an argument may not hold a line feed or carriage return\n");
            return false;
        }
        bool blank = strpbrk(arg, " \t") != nullptr;
        // An option keeps its letter in front: -F"my file.sdf".
        int keep = (blank && arg[0] == '-' && arg[1]) ? 2 : 0;
        int n = snprintf(out + used, size - used, "%s%.*s%s%s%s", i > 1 ? " " : "", keep, arg, blank ? "\"" : "",
                         arg + keep, blank ? "\"" : "");
        if (n < 0 || (unsigned)n >= size - used) {
            fprintf(stderr, "ostravelle: command line too long\n");
            return false;
        }
        used += n;
    }
    return true;
}

static void LogStartEvent()
{
    LogEvent event;
    event.type = 7;
    event.code = 0;
    ClearLogEvent(&event);
    LogGameEvent(&event);
}

// The batch game's own resume is logged as a player's would be, so that a
// replay of its log resumes where it did.
static void LogBatchResume()
{
    LogEvent event;
    event.type = 9;
    event.code = 0;
    ClearLogEvent(&event);
    event.texts[0] = "resume";
    LogGameEvent(&event);
}

static void EnsureCrlAssets()
{
    CRLEnsureAllAssets();
}

// Why the game runs without its Java dialogs: the javaError.txt line only
// when a machine was tried and the file written.
static char noJavaText[1200];
static void NoJavaMessage(char *out, size_t size)
{
    if (!JavaVmWasTried())
        snprintf(out, size, "No Java dialogs: the game was started without a data folder (option -Z)");
    else if (const char *slash = strrchr(JavaErrorFile(), '/'))
        snprintf(out, size, "Error creating jvm, see javaError.txt in %.*s", (int)(slash - JavaErrorFile()),
                 JavaErrorFile());
    else if (JavaErrorFile()[0])
        snprintf(out, size, "Error creating jvm, see javaError.txt");
    else
        snprintf(out, size, "Error creating jvm (javaError.txt could not be written in %s)",
                 JavaWorkFolder()[0] ? JavaWorkFolder() : workingDirectory);
}

static void NoJavaOk()
{
    FatalError("Exiting Ostravelle", "", 0);
}

void RequestQuit()
{
    if (viewpointFile) {
        fclose(viewpointFile);
        viewpointFile = nullptr;
    }
    quitRequested = true;
    JavaExit();
}

static void FollowUserRule()
{
    int user = CameraState.currentSelCameraUser;
    if (user != INVALID_ID && UserIsWorker(user)) {
        CameraResumeFollow(user);
        InfoPanelSelect(1, user);
        SetPendingCameraUser(user);
    } else {
        InfoPanelSelect(3, -1);
        CameraState.cameraUserSel = false;
    }
}

void FocusInitialUser()
{
    if (ViewPointCount == 0) {
        // a saved game's follow goes on where it stood rather than flying
        // in again from the office's start view
        bool following = CameraState.cameraUserSel;
        int followed = CameraState.currentSelCameraUser;
        FocusFirstUser();
        if (following && followed >= 0)
            CameraResumeFollow(followed);
        return;
    }
    if (!CameraState.cameraComputerSel && !CameraState.cameraDeviceSel) {
        if (CameraState.cameraUserSel) {
            FollowUserRule();
            return;
        }
        int user = ScenarioInitialUser();
        if (user < 0)
            user = FirstLiveWorkerId();
        if (user >= 0) {
            InfoPanelSelect(1, user);
            SetPendingCameraViewPoint(CameraState.currentViewPoint, user);
        }
        return;
    }
    if (CameraState.cameraUserSel) {
        FollowUserRule();
        return;
    }
    CameraState.cameraComputerSel = false;
    int user = FirstLiveUserId();
    InfoPanelSelect(1, user);
    InfoPanelSelect(5, user);
}

void StartReplayFromCommandLine()
{
    const char *marker = strstr(replaySpec, "::");
    if (!replaySpec[0] || !marker)
        return;
    int entry;
    if (sscanf(marker, "::%d", &entry) != 1)
        FatalError("error reading replay log entry", marker, 0);
    char file[FILE_NAME_SIZE];
    snprintf(file, sizeof file, "%.*s", (int)(marker - replaySpec), replaySpec);
    if (entry < 0) {
        replayStartsPaused = true;
        GamePause(true);
    }
    if (interactiveMode) {
        GameClock.timeCompression = 1;
        EconomyState.baseSpeed = 1;
    } else {
        // Nobody watches a batch replay: its clock runs as the batch game's
        // that it repeats, so the recorded times come on the same passes.
        GameClock.timeCompression = 128;
    }
    ReplayOpen(file, replayStartsPaused);
    replayRunning = true;
    currentScreen = 2;
    firstPassCounter = 1;
    JavaShowReplayControl(file, entry);
}

// A batch game is resumed once per loaded game (GameIdlePass).
static bool batchResumeTried = false;

void LoadGameFile(const char *path)
{
    FILE *test = PlatFileOpen(path, "r");
    if (!test) {
        debugPrint("Cannot load file: [%s]\n", path);
        return;
    }
    fclose(test);

    char loadPath[FILE_NAME_SIZE];
    snprintf(loadPath, sizeof loadPath, "%s", path);

    GamePause(true);
    scenarioLoaded = false;
    batchResumeTried = false;
    DestroyBuyItems();
    ResetPolicyScreen();
    EnterpriseFree();
    AttackRoutesReset();

    TriggerSystemInit(saveGameDir, workspacePath, !interactiveMode, gameDataDir, 1);
    PacketXformSetFolder(gameDataDir);

    EconomyResetState();
    memset(&Enterprise, 0, sizeof Enterprise);

    ResetWorkspaces();
    ReleaseAllShapes();
    ResetEntityList();
    ResetNetView();
    // A new game's clock, and its first goal check is due whatever the
    // change count of the model it replaces.
    GameClockReset();
    firstPassCounter = 0;
    ClearFloatingLabels();

    CloseGameLog();
    OpenGameLog(eventLogName);

    ResetNavButtons();
    EnterpriseInit();
    CreateDoorSet();
    AttackEngineReset();
    ResetInfoPanel();
    InfoPanelSelect(101, -1);
    InfoPanelSelect(3, -1);

    LoadScenarioFile(loadPath);
    SetScenarioDir(loadPath);
    HelpTakeTutorialDocument();
    LoadOfficeModel();
    PostProcessScenario();
    PaintZoneGrid();
    StaffCostUpdate();
    ResetScreens();

    LogStartEvent();
    SimulationStart(0);

    EnsureCrlAssets();
    ZonesUpdateStrength();
    AttackOrderAssets();
    UpdateSiteLabel();

    snprintf(scenarioFileName, sizeof scenarioFileName, "%s", loadPath);
    FocusInitialUser();
    NavSelectTab(4);
    SetGameOverLook(false);
    JavaClearAttackLog("");
    ShowSiteSwitch(ScenarioHasOffsiteOffices());

    if (interactiveMode) {
        currentScreen = 1;
        deviceDialogRequested = false;
    }
}

int GameStartup(const char *commandLine, int showCommand)
{
    ClearKeyStateFlags();
    // From the start: a termination signal during the start-up closes the
    // game at its first pass instead of killing it.
    PlatInstallSignalHandlers();
    PlatVideoInit();
    CheckDisplayDpi();

    snprintf(scenarioFileName, sizeof scenarioFileName, "mini.sdf");
    snprintf(eventLogName, sizeof eventLogName, "logfile.txt");
    snprintf(resultsFileName, sizeof resultsFileName, "resultsfile.txt");
    replaySpec[0] = '\0';

    ParseCommandLine(commandLine);
    PlatEnsureCLocale();   // starting the Java VM may have switched it
    // A bad input script would leave a batch game without its end: refuse
    // it before anything starts (the reader names the line on stderr).
    if (!PlatInputScriptStart()) {
        fprintf(stderr, "ostravelle: the input script (OV_INPUT_SCRIPT) cannot be used\n");
        return 2;
    }
    // A widget line that cannot be carried out stops the run mid-game: the
    // event log is closed first, as at every other end.
    PlatInputScriptSetStopHandler(CloseGameLog);
    // The event log's folder receives the crash report and the parse-error
    // list: make it when it is not there yet.
    if (GetOutputDir()[0])
        PlatMakeDirs(GetOutputDir());

    RegisterGameWindowClass();
    graphicsReady = false;
    graphicsError = 0;
    soundWakeEvent = PlatEventCreate(false);
    DetectPdfViewer();

    int created = CreateGameWindow(showCommand);
    if (created == 0)
        return 0;
    if (created < 0) {
        fprintf(stderr, "ostravelle: the game window cannot be created: %s\n", PlatLastError());
        return EXIT_NO_WINDOW;
    }

    memInit(10);
    if (resInit("demo.HRF", HM_RES_HRF_DIRECTORY) != 1)
        FatalError("could not open resource demo.hrf", "", 0);
    if (!skipIniFile)
        ReadIniFile();

    if (PlatGetCwd(workingDirectory, sizeof workingDirectory))
        debugPrint("%s\n", workingDirectory);
    else
        perror("_getcwd error");

    textStrInit();
    timerInit(gameWindow, 10);

    if (!gfxInit(1, gameWindow, fixedSizeWindow))
        FatalError("Unable to access Direct3D Acceleration.  Try updating video driver from system manufacturer.", "", 0);
    graphicsReady = true;
    // Without a window on a screen and with no frame written out, nobody
    // sees a frame: the device leaves the drawing out.
    gfxSetFramesUnseen(PlatIsHeadless() && !PlatInputScriptShoots());
    PlatInvalidateWindow(gameWindow);

    if (graphicsError == 0) {
        gfxResetTimers();
        for (int n = 0; n < 4 && graphicsError == 0; n++)
            if (!gfxTimerStart(n))
                graphicsError = 1;
        if (graphicsError == 0 && !gfxCreateFont())
            graphicsError = 1;
        if (graphicsError && gfxGetErrorCode() == 0)
            gfxSetErrorCode(GFX_ERROR_STARTUP);
    }

    if (soundEnabled && soundInit(gameWindow, 10, 10, 10) != 0) {
        // The way out names this game's own configuration file and option.
        char text[sizeof workingDirectory + 400];
        snprintf(text, sizeof text,
                 "Sound driver not installed, or disabled in BIOS.  Enable sound or try another computer.  "
                 "Or start the game with the option -S (no sound), or edit inifile.txt in the game folder "
                 "(%s/inifile.txt) and set the sound entry to NOSOUND (Sound: NOSOUND :end).",
                 workingDirectory);
        fprintf(stderr, "%s\n", text);
        JavaShowMessage(text, 0);
        FatalError("0", "dedirevir", 854);
    }

    // The clock reads 12 AM on Jan 1 until a scenario sets it.
    GameClockReset();
    OpenGameLog(eventLogName);

    EnterpriseInit();
    CreateDoorSet();
    AttackEngineReset();

    if (graphicsError == 0) {
        if (!LoadParticleTexture() || !InitWorldLighting() || !InitSprites() || !InitEntityList(0)) {
            graphicsError = 1;
            if (gfxGetErrorCode() == 0)
                gfxSetErrorCode(GFX_ERROR_STARTUP);
        }
    }

    TriggerSystemInit(saveGameDir, workspacePath, !interactiveMode, gameDataDir, 0);
    PacketXformSetFolder(gameDataDir);
    renderQueueReset();

    if (interactiveMode)
        GamePause(true);
    else
        GameClock.timeCompression = 128;

    LoadScenarioFile(scenarioFileName);
    SetScenarioDir(scenarioFileName);
    HelpTakeTutorialDocument();

    if (parseErrorCount > 0) {
        interactiveMode = true;
        GamePause(true);
    }

    LoadOfficeModel();
    PostProcessScenario();
    PaintZoneGrid();
    StaffCostUpdate();
    UiSetup(gameWindow, saveGameDir);

    if (!javaRunning) {
        NoJavaMessage(noJavaText, sizeof noJavaText);
        fprintf(stderr, "%s\n", noJavaText);
        HMUIDialogBox(noJavaText, NoJavaOk, HMUI_DIALOG_OK_CENTRED | HMUI_DIALOG_MODAL, nullptr);
        interactiveMode = false;
    }
    // Parse errors and a missing Java VM can change the mode after the
    // trigger engine was reset: a batch game ends the process at game end,
    // a game that turned interactive does not.
    exitAtGameEnd = !interactiveMode;

    ShowSiteSwitch(ScenarioHasOffsiteOffices());
    currentScreen = interactiveMode ? 1 : 2;

    SimulationStart(1);

    EnsureCrlAssets();
    ZonesUpdateStrength();
    AttackOrderAssets();

    FocusInitialUser();

    if (authorMode) {
        char path[300];
        if (GetOutputDir()[0])
            PathJoin(path, sizeof path, GetOutputDir(), "viewpoints.txt");
        else
            snprintf(path, sizeof path, "viewpoints.txt");
        viewpointFile = PlatFileOpen(path, "w");
    }

    LogStartEvent();

    windowActive = true;
    realSecondFlag = true;
    UpdateSiteLabel();

    EnterpriseUpdate(1, 0, 1, 1, 1);
    UpdateTriggers(1);

    StartReplayFromCommandLine();
    PlatInputScriptStart();
    return -1;
}

static void OpenDeviceDialog(int id)
{
    if (DeviceIsVpnGateway(id))
        VPNClientDialog(id, 12);
    else if (DeviceIsFilter(id))
        ShowAppFilterDialog(id);
}

static void OpenPendingMenu()
{
    if (PendingMenu.kind == 0)
        return;
    int id = PendingMenu.id;
    if (deviceDialogRequested) {
        if (PendingMenu.kind == 12)
            OpenDeviceDialog(id);
        deviceDialogRequested = false;
    } else {
        switch (PendingMenu.kind) {
        case 2: ShowComputerMenu(id); break;
        case 12: ShowDeviceMenu(id); break;
        case 4: ShowFloorMenu(id); break;
        case 1: ShowUserMenu(id); break;
        case 5: ShowAssetMenu(id); break;
        default: break;
        }
    }
    PendingMenu.kind = 0;
}

static void ShowPendingToolTip()
{
    if (!pendingToolTipText[0] || pendingToolTipWidget)
        return;
    int64_t seconds;
    int ms;
    PlatGetTime(&seconds, &ms);
    int64_t elapsed = (seconds - pendingToolTipSeconds) * 1000 + (ms - pendingToolTipMs);
    if (elapsed <= 550)
        return;
    int x, y;
    GetMousePosition(&x, &y);
    if (x > 700)
        x -= 300;
    pendingToolTipWidget = HMUIToolTip(pendingToolTipText, 0, x, y, x, y, 300);
}

void GameIdlePass()
{
    ClockAdvance();
    if (GameClock.minutePassed)
        EconomyMinute();
    gfxCheckDevice();

    // While a command-line replay runs its log resumes the game: a batch
    // game's log holds this resume, a player's log the player's.
    if (!interactiveMode && !beenUnpaused && !replayStartsPaused && !replayRunning && !batchResumeTried) {
        batchResumeTried = true;
        Enterprise.changeCounter++;
        GamePause(false);
        GameClock.timeCompression = 128;
        Enterprise.changeCounter++;
        EnterpriseUpdate(1, 0, 0, 0, 1);
        if (!GameIsPaused())
            LogBatchResume();
    }

    if (!triggerPassesStopped)
        UpdateTriggers(0);
    else if (exitAtGameEnd && gameOver)
        EndBatchGame();   // a batch game lost on a compromise ends here

    if (windowActive) {
        if (graphicsError == 0 && !RenderFrame())
            graphicsError = 1;
    }
    if (!windowActive) {
        PlatSleep(100);
        if (graphicsError == 0 && !RenderFrame())
            graphicsError = 1;
    }

    if (idlePassCounter > 50) {
        EnterpriseUpdate(0, 1, 1, 1, 1);
        idlePassCounter = 0;
    } else {
        idlePassCounter++;
    }

    if (!GameIsPaused()) {
        RunCharacterCallbacks();
        UpdateBuildingDoors();
    }

    // The replay's actions come due at their own game time: the log is
    // asked on every pass, after the pass's characters and doors have
    // moved, where the recorded game took the player's input (between two
    // passes).  Stepping it less often applied a pause a pass late.
    if (replayRunning) {
        if (ReplayStep(GameClock) < 0)
            replayRunning = false;
        if (replayResumeRequest && GameIsPaused()) {
            GameTogglePause();
            Enterprise.changeCounter++;
            replayResumeRequest = false;
            EnterpriseUpdate(1, 0, 1, 1, 1);
        }
        if (!replayRunning)
            UnattendedReplayEnded();
    }

    leftClicked = leftReleased = rightClicked = rightReleased = false;
    if (PendingMenu.kind == 0)
        deviceDialogRequested = rightDoubleClicked = false;

    if (firstPassCounter == 0 && uiEnabled && interactiveMode) {
        GamePause(true);
        OpenBriefing();
    }
    firstPassCounter++;

    ShowPendingToolTip();
    UnattendedCheck();
    // a pass that drew no frame still commits what it logged
    CommitGameLog();
}

void DispatchGameMessage(PlatMsg *msg)
{
    // A matching accelerator is sent to the window procedure as WM_COMMAND.
    if (!PlatTranslateAccelerator(gameWindow, accelerators, sizeof accelerators / sizeof accelerators[0], msg)) {
        PlatTranslateMessage(msg);
        PlatDispatchMessage(msg);
    }
}

void GameMainLoopPass()
{
    PlatMsg msg;
    bool have = PlatPeekMessage(&msg, true);
    timerPoll();
    if (have) {
        DispatchGameMessage(&msg);
    } else {
        GameIdlePass();
    }
    OpenPendingMenu();
    if (graphicsError && !graphicsErrorReported) {
        graphicsErrorReported = true;
        gfxReportError();
    }
}

// Everything after the last logged event: the log closed, the toolkit with
// the widgets still waiting for deletion, the timers, the graphics.
static void GameTearDown()
{
    CloseGameLog();
    ShutdownUi();
    timerShutdown();
    // The office's entities give their instances back while the engine runs.
    ResetEntityList();
    gfxShutdown();
    // The window and its GL context go before the process ends, so the
    // driver's threads are done with them.
    PlatVideoShutdown();
    // The route engine allocates directly, but its id sets live in the pools.
    AttackRoutesDrop();
    memShutdown();
    soundShutdown();
    PlatInstanceRelease();
    PlatPostQuitMessage(0);
}

void GameShutdown()
{
    LogQuitEvent();
    GameTearDown();
}

int GameExitCode()
{
    return GameLogWriteFailed() ? EXIT_LOG_WRITE_FAILED : UnattendedExitCode();
}

void EndGameProcess()
{
    GameTearDown();
    exit(GameExitCode());
}

int GameMain(const char *commandLine, int showCommand)
{
    int early = GameStartup(commandLine, showCommand);
    if (early >= 0)
        return early;
    while (!quitRequested)
        GameMainLoopPass();
    GameShutdown();
    exit(GameExitCode());
}
