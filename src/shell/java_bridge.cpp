// The Java bridge: the virtual machine, the start of the dialog classes,
// the waiting pass and the message wait, and the message-like calls.
#include "base/java_bridge.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "base/timer.h"
#include "engine/gfx.h"
#include "hmui/hmui.h"
#include "model/game_clock.h"
#include "office/office.h"
#include "platform/plat_file.h"
#include "platform/plat_java.h"
#include "platform/plat_msgqueue.h"
#include "platform/plat_process.h"
#include "platform/plat_timer.h"
#include "platform/plat_window.h"
#include "screens/attack_log_button.h"
#include "shell/exchange_paths.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "shell/game_main.h"
#include "shell/game_window.h"
#include "shell/java_call.h"
#include "shell/java_help_link.h"

// Starts the Java virtual machine, makes static calls into the dialog classes and keeps the game
// window alive while a dialog is up. StartJava must succeed first: it sets javaUp, and JavaCall
// turns away each call until then. A blocking message sets the dialog flags, makes its Java call
// and then loops in JavaWaitMessageOK, which polls Java for an answer and runs PumpWhileWaiting
// between polls. The wait ends on an answer, on a timeout or through automatic dismissal, then
// returns the focus and clears the flags.
bool modalDialogOpen = false;
bool javaDialogOpen = false;
bool javaDialogWait = false;
int configChangeCount = 1;
// With autoDismiss set, a message wait gives up once its poll count exceeds this: at 200 the
// dialog is hidden after 201 passes. JavaShowReplayControl can lower it to 2.
int autoDismissPolls = 200;

namespace {

enum { FOLDER_SIZE = 1024 };

bool javaUp;                  // the environment is there
// Guards JavaCheckNextReplay, which must not call into the replay class before
// JavaShowReplayControl has found it.
bool replayClassFound;
int autoDismiss;
// A single slot, so saves do not nest: a second save before the swap would overwrite the kept
// value with the cleared 0.
int savedAutoDismiss;
char javaDataFolder[FOLDER_SIZE];
char javaWorkFolder[FOLDER_SIZE];

const char *const FORMS = "OVforms";
const char *const MENUS = "OVmenus";
const char *const CUSTOM = "OVcustomClass";
const char *const REPLAY = "ReplayControl";
const char *const DETAIL = "dedirevir";

// The virtual machine's options: those the dialogs were made for, with ':'
// between class path entries, without the boot class path option Java 17
// refuses, and with -Xrs so that SIGINT and SIGTERM stay the game's.
const char *const vmOptions[] = {
    "-Djava.compiler=NONE",
    ("-Djava.class.path=OVdialogs:OVdialogs/OVdialogs.jar:.:ZOL.jar:../x3d/Xj3D/xj3d-all_2.0.0.jar:../x3d:"
     "ZOL/Cplayer/org-jdesktop-layout.jar:ZOL/Cplayer/swing-layout-1.0.jar:"),
    "-Xmx450M",
    "-XX:MaxDirectMemorySize=350M",
    "-Dsun.java2d.noddraw=true",
    "-Djava.library.path=../x3d/Xj3D",
    "-Xrs",
};
// The tests have the machine check every JNI call (OV_JNI_CHECK=1); a game
// never pays for it.
const char *const jniCheckOption = "-Xcheck:jni";

bool vmTried;                 // StartJava tried to create the machine
char javaErrorFile[FOLDER_SIZE + 16];   // the javaError.txt written last ("" none)

// folder made absolute against the working directory.
void AbsoluteFolder(char *out, size_t size, const char *folder)
{
    // A null or empty folder gives an empty text, which StartJava takes as "do not change
    // directory". An absolute path, or one that cannot be joined, is copied as it stands, cut to
    // size if need be.
    char cwd[FOLDER_SIZE];
    if (!folder || !folder[0]) {
        out[0] = '\0';
        return;
    }
    if (folder[0] == '/' || !PlatGetCwd(cwd, sizeof cwd) || !PathJoin(out, size, cwd, folder))
        snprintf(out, size, "%s", folder);
}

bool FolderTooLong()
{
    // The longest folder accepted has 232 characters: 232 + 23 is 255 and passes, 233 gives 256
    // and is refused.
    if (strlen(javaWorkFolder) + 23 > 255) {
        WriteJavaError("ovse path too long", javaWorkFolder, 0);
        return true;
    }
    return false;
}

// Finds the class and runs main(String[]) with the texts.
void StartClass(const char *className, const char *missingClass, const char *const *texts, int count,
                const char *missingMain, bool mainFatal)
{
    // A missing class always ends the program. A missing main does so only with mainFatal;
    // otherwise it is noted in javaError.txt and the start goes on without that class.
    if (!PlatJavaFindClass(className))
        FatalError(missingClass, DETAIL, 0);
    if (!PlatJavaHasMethod(className, "main", "([Ljava/lang/String;)V")) {
        if (mainFatal)
            FatalError(missingMain, DETAIL, 0);
        WriteJavaError(missingMain, DETAIL, 0);
        return;
    }
    PlatJavaArg arg = PlatJavaTexts(texts, count, count);
    JavaCall(className, "main", "([Ljava/lang/String;)V", PLAT_JRET_VOID, &arg, 1, missingMain, DETAIL,
             JAVA_CHECK_FATAL);
}

int64_t NowSeconds()
{
    // The milliseconds are dropped, so differences between two results count whole second
    // boundaries, not elapsed time.
    int64_t seconds;
    int ms;
    PlatGetTime(&seconds, &ms);
    return seconds;
}

int GetMessageOK(int hasFocus)
{
    // 0 means the message is still unanswered; the wait loop takes any other value as the answer.
    PlatJavaArg arg = PlatJavaInt(hasFocus);
    PlatJavaResult r;
    JavaCall(FORMS, "getMessageOK", "(I)I", PLAT_JRET_INT, &arg, 1, "could not find getMessageOK java method", DETAIL,
             JAVA_CHECK_FATAL, &r);
    return r.value;
}

// Shows a text through a viewer method (text, x, y) or (text) and waits.
int ShowAndWait(const char *method, const char *signature, const char *missing, const char *text, int x, int y,
                bool withPosition, int runUpdate)
{
    PlatJavaArg args[3] = {PlatJavaString(text), PlatJavaInt(x), PlatJavaInt(y)};
    JavaCall(FORMS, method, signature, PLAT_JRET_VOID, args, withPosition ? 3 : 1, missing, DETAIL, JAVA_CHECK_FATAL);
    // The caller sets the dialog flags if it wants them; this wait clears both at its end.
    return JavaWaitMessageOK(runUpdate, 0);
}

}  // namespace

// ---- shared pieces of the dialog calls ----

bool JavaVmUp()
{
    return javaUp;
}

bool JavaCall(const char *className, const char *method, const char *signature, PlatJavaReturnKind returns,
              const PlatJavaArg *args, int argCount, const char *missingText, const char *missingDetail,
              JavaCheck check, PlatJavaResult *result, char *text, size_t textSize)
{
    PlatJavaResult local;
    // Callers that do not need the result may pass null; the local one keeps the code below free
    // of null checks.
    if (!result)
        result = &local;
    // Without a machine the outputs are still reset, so a caller that ignores the return value
    // reads a default result and an empty text instead of stale data.
    if (!javaUp) {
        *result = PlatJavaResult();
        if (text && textSize)
            text[0] = '\0';
        return false;
    }
    PlatJavaStatus status =
        PlatJavaCallStatic(className, method, signature, returns, args, argCount, result, text, textSize);
    switch (status) {
    case PLAT_JAVA_NO_VM:
        return false;
    case PLAT_JAVA_NO_CLASS: {
        char missing[96];
        snprintf(missing, sizeof missing, "Missing %s", className);
        FatalError(missing, DETAIL, 0);
        break;
    }
    case PLAT_JAVA_NO_METHOD:
        FatalError(missingText, missingDetail, 0);
        break;
    // With JAVA_CHECK_NOT_FATAL the call still returns true after an exception, so true says that
    // a machine was there, not that the method succeeded.
    case PLAT_JAVA_EXCEPTION:
        if (check == JAVA_CHECK_FATAL)
            FatalError("Exception in Java ", "", 0);
        break;
    case PLAT_JAVA_OK:
        break;
    }
    // Equal length is already too long because of the terminating zero: a buffer of 256 holds 255
    // characters.
    if (returns == PLAT_JRET_STRING && text && !result->isNull && result->length >= textSize)
        FatalError("question answer too long ", text, 0);
    return true;
}

int JavaHasFocus()
{
    // The null check matters: without a game window a null focus would otherwise compare equal and
    // report that the game has the focus.
    PlatHwnd window = PlatGetGameWindow();
    return window && PlatGetFocus() == window ? 1 : 0;
}

void JavaFocusGame()
{
    if (PlatGetGameWindow())
        PlatSetFocus(PlatGetGameWindow());
}

void JavaDialogFlags(bool open)
{
    modalDialogOpen = open;
    javaDialogOpen = open;
}

void JavaDialogPosition(int dx, int dy, int *x, int *y)
{
    PlatPoint origin;
    uiGetClientOrigin(&origin);
    *x = origin.x + dx;
    *y = origin.y + dy;
}

JavaWaitScope::JavaWaitScope() : saved(javaDialogWait)
{
    // The previous value is restored rather than false, so a wait that runs inside another one
    // leaves the flag set for the outer wait.
    javaDialogWait = true;
}

JavaWaitScope::~JavaWaitScope()
{
    javaDialogWait = saved;
}

void JavaSaveAndClearAutoDismiss()
{
    // Clearing the value keeps the poll limit from closing a dialog the player is meant to read or
    // fill in. JavaSwapAutoDismissBack must follow before the next save.
    savedAutoDismiss = autoDismiss;
    autoDismiss = 0;
}

void JavaSwapAutoDismissBack()
{
    // Exchanges the two values instead of only restoring. With 1 saved and 5 set during the
    // dialog, autoDismiss becomes 1 again and 5 stays in the saved slot.
    int found = autoDismiss;
    autoDismiss = savedAutoDismiss;
    savedAutoDismiss = found;
}

// ---- the virtual machine ----

void WriteJavaError(const char *text, const char *detail, int number)
{
    // Each error replaces the one before, so the file holds only the latest.
    FILE *f = fopen("javaError.txt", "w");
    if (!f)
        return;
    fprintf(f, "%s %s %d\n", text ? text : "", detail ? detail : "", number);
    if (fclose(f) != 0)
        return;
    // The path is recorded in absolute form because StartJava writes errors while in the Java
    // folder and then changes back; a bare file name would then point to the wrong place.
    char cwd[FOLDER_SIZE];
    if (!PlatGetCwd(cwd, sizeof cwd) || !PathJoin(javaErrorFile, sizeof javaErrorFile, cwd, "javaError.txt"))
        snprintf(javaErrorFile, sizeof javaErrorFile, "javaError.txt");
}

bool JavaVmWasTried() { return vmTried; }
const char *JavaErrorFile() { return javaErrorFile; }

void WriteJavaErrorCode(const char *text, int code)
{
    printf("error: %s :%d", text ? text : "", code);
    fflush(stdout);
    WriteJavaError("java error ", text, code);
}

const char *JavaDataFolder() { return javaDataFolder; }
const char *JavaWorkFolder() { return javaWorkFolder; }

bool CreateJavaVM()
{
    // A machine that already runs is used as it is, and the options below are not applied to it.
    if (PlatJavaRunning())
        return true;
    int code = 0;
    // Only a failed creation is tried a second time. A missing library, a missing export or a path
    // that is too long returns at once, since the same inputs would be used again.
    for (int attempt = 0; attempt < 2; attempt++) {
        if (FolderTooLong())
            return false;
        char library[FOLDER_SIZE + 64];
        if (!PlatJavaLibraryPath(javaWorkFolder, library, sizeof library)) {
            WriteJavaError("ovse path too long", javaWorkFolder, 0);
            return false;
        }
        if (attempt == 0) {
            printf("Creating Java VM\n");
            fflush(stdout);
        }
        // One slot more than the fixed options, for the JNI check option added below.
        const char *options[sizeof vmOptions / sizeof vmOptions[0] + 1];
        int optionCount = 0;
        for (const char *option : vmOptions)
            options[optionCount++] = option;
        const char *check = getenv("OV_JNI_CHECK");
        if (check && strcmp(check, "1") == 0)
            options[optionCount++] = jniCheckOption;
        PlatJavaCreateResult result = PlatJavaCreateVM(library, options, optionCount, &code);
        switch (result) {
        case PLAT_JAVA_CREATED:
            return true;
        case PLAT_JAVA_NO_LIBRARY:
            WriteJavaError("Could not get JVM Client dll (is it installed?):", library, 0);
            return false;
        case PLAT_JAVA_NO_EXPORT:
            WriteJavaError("Could not get jvm process address", DETAIL, 0);
            return false;
        case PLAT_JAVA_CREATE_FAILED:
            break;
        }
    }
    // Reached only after both attempts failed; code is the one passed to the last attempt.
    WriteJavaError("Could not create jvm", DETAIL, code);
    return false;
}

void JavaStartForms()
{
    // The Java main receives these by position, so their order is part of the interface.
    const char *texts[7] = {JavaHelpLink(), ".", javaDataFolder, VpnPotentialsPath(), CertStartPath(),
                            CertFinishPath(), AllCertsPath()};
    // The false makes a missing main in this class a logged error, whereas the menu and custom
    // classes end the program.
    StartClass(FORMS, "Missing formsClass", texts, 7, "could not find main java method", false);
}

void JavaStartMenus()
{
    const char *texts[1] = {JavaHelpLink()};
    StartClass(MENUS, "Missing menuClass", texts, 1, "could not find main java method", true);
}

void JavaStartCustomClass(const char *gameDataFolder)
{
    const char *texts[2] = {JavaHelpLink(), gameDataFolder};
    StartClass(CUSTOM, "Missing customClass", texts, 2, "could not find main java method for custom class", true);
}

bool StartJava(const char *gameDataFolder, const char *javaWorkFolderArg)
{
    // Both folders are made absolute before any change of directory, as relative ones would
    // resolve differently afterwards.
    AbsoluteFolder(javaDataFolder, sizeof javaDataFolder, gameDataFolder);
    AbsoluteFolder(javaWorkFolder, sizeof javaWorkFolder, javaWorkFolderArg);
    // The dialogs resolve relative paths against the Java working folder:
    // the answers script and the transcript are named from the game's.
    for (const char *name : {"OV_JAVA_ANSWERS", "OV_JAVA_TRANSCRIPT"}) {
        const char *value = getenv(name);
        char absolute[FOLDER_SIZE];
        if (value && value[0] && value[0] != '/') {
            AbsoluteFolder(absolute, sizeof absolute, value);
            // Written back to the environment before the machine is created. Absolute values are
            // left alone, and unset or empty ones stay as they are.
            PlatSetEnv(name, absolute);
        }
    }
    char saved[FOLDER_SIZE];
    bool haveSaved = PlatGetCwd(saved, sizeof saved);
    // The class path and library path options are relative, so the machine has to be created from
    // inside this folder.
    if (javaWorkFolder[0])
        PlatChdir(javaWorkFolder);
    vmTried = true;
    // Forgets the error of an earlier attempt, so that a path found here afterwards belongs to
    // this start.
    javaErrorFile[0] = '\0';
    bool up = CreateJavaVM();
    if (up) {
        // Must come before the three class starts: JavaCall returns without doing anything while
        // javaUp is false.
        javaUp = true;
        JavaStartForms();
        JavaStartMenus();
        JavaStartCustomClass(javaDataFolder);
    }
    // The game's own relative paths depend on its working folder, so it is restored whether or not
    // the machine came up.
    if (haveSaved)
        PlatChdir(saved);
    return up;
}

// ---- waits ----

// While a dialog waits the game window is drawn at most 60 times a second:
// a pass that took a message leaves out a frame that is not yet due (the
// next message comes at once), an idle pass sleeps until it is due.
static const uint64_t WAIT_FRAME_NS = 1000000000ull / 60;
static bool waitFrameDrawn = false;
static uint64_t lastWaitFrame = 0;

// Nanoseconds until the next waiting frame is due, 0 when it is.
static uint64_t WaitFrameRemaining()
{
    // The first waiting frame is due at once, since lastWaitFrame has no meaning before one was
    // drawn.
    if (!waitFrameDrawn)
        return 0;
    uint64_t since = PlatGetPerformanceCounter() - lastWaitFrame;
    // A frame lasts 16,666,666 ns. If 10,000,000 have passed, 6,666,666 remain; at or beyond the
    // full length the answer is 0, which also keeps the unsigned subtraction from wrapping.
    return since >= WAIT_FRAME_NS ? 0 : WAIT_FRAME_NS - since;
}

bool PumpWhileWaiting(int runUpdate)
{
    PlatMsg msg;
    // At most one message is taken per pass, so a burst of input is worked off over several
    // passes, with the caller's poll in between.
    bool have = PlatPeekMessage(&msg, true);
    timerPoll();
    if (have)
        DispatchGameMessage(&msg);
    gfxCheckDevice();
    uint64_t remaining = WaitFrameRemaining();
    if (remaining == 0 || !have) {
        // Rounded up to whole milliseconds so the frame is not drawn early: 6,666,666 ns becomes a
        // sleep of 7 ms. A pass that took a message gets here only when the frame is already due,
        // and so does not sleep.
        if (remaining > 0)
            PlatSleep((uint32_t)((remaining + 999999) / 1000000));
        float instant, ms, average;
        gfxTimerLap(2, &instant, &ms, &average);
        RenderFrame();
        waitFrameDrawn = true;
        // Taken after the drawing, so the interval runs from the end of one frame and a slow frame
        // does not make the next one due at once.
        lastWaitFrame = PlatGetPerformanceCounter();
    }
    if (runUpdate)
        EnterpriseUpdate(1, 0, 0, 1, 1);
    return true;
}

int JavaWaitMessageOK(int runUpdate, int timeoutSeconds)
{
    // Without a machine nobody could answer, so the message counts as acknowledged with 1 and the
    // flags are cleared as after a real wait.
    if (!javaUp) {
        JavaDialogFlags(false);
        return 1;
    }
    JavaWaitScope scope;
    int answer = GetMessageOK(0);
    int64_t start = NowSeconds();
    int polls = 0;
    bool timedOut = false;
    bool dismissed = false;
    while (answer == 0) {
        // Checked before the next poll. A dismissed wait returns 0, which tells it apart from an
        // answer.
        if ((autoDismiss && polls > autoDismissPolls) || timedOut) {
            dismissed = true;
            break;
        }
        answer = GetMessageOK(JavaHasFocus());
        // During a startup refresh the loop only sleeps: no messages are dispatched and no frame
        // is drawn.
        if (startupRefresh)
            PlatSleep(500);
        else
            PumpWhileWaiting(runUpdate);
        // Whole seconds are compared with "greater than", so a limit of 5 expires when the
        // difference reaches 6, between five and six seconds after the start. An answer that
        // arrived in the same pass still wins, as the loop condition is tested first.
        if (timeoutSeconds > 0 && NowSeconds() - start > timeoutSeconds)
            timedOut = true;
        polls++;
    }
    JavaFocusGame();
    // Only an unanswered dialog is hidden from here.
    if (dismissed)
        JavaHideMessage();
    JavaDialogFlags(false);
    return answer;
}

void CheckJavaException()
{
    // Clears the pending exception and ends the program if there was one; JavaClearException does
    // the same without ending it.
    if (javaUp && PlatJavaClearException())
        FatalError("Exception in Java ", "", 0);
}

void JavaClearException()
{
    if (javaUp)
        PlatJavaClearException();
}

int JavaSetAutoDismiss(int value)
{
    // The old value is returned so that a caller can put it back later.
    int previous = autoDismiss;
    autoDismiss = value;
    return previous;
}

int JavaGetAutoDismiss()
{
    return autoDismiss;
}

// ---- messages, logs and viewers ----

int JavaShowMessage(const char *text, int timeoutSeconds)
{
    // Texts of fewer than two characters are not worth a dialog; they return 1, as if the player
    // had confirmed them.
    if (!text || strlen(text) < 2 || !javaUp)
        return 1;
    JavaDialogFlags(true);
    int x, y;
    // During a startup refresh the position is fixed at (400, 250) instead of being taken from the
    // game window's client area.
    if (startupRefresh) {
        x = 100 + 300;
        y = 100 + 150;
    } else {
        JavaDialogPosition(300, 150, &x, &y);
    }
    PlatJavaArg args[3] = {PlatJavaString(text), PlatJavaInt(x), PlatJavaInt(y)};
    JavaCall(FORMS, "showMessage", "(Ljava/lang/String;II)V", PLAT_JRET_VOID, args, 3,
             "could not find showMessage java method", DETAIL, JAVA_CHECK_FATAL);
    gameWindowFocused = false;
    return JavaWaitMessageOK(0, timeoutSeconds);
}

void JavaHideMessage()
{
    JavaCall(FORMS, "hideMessage", "()V", PLAT_JRET_VOID, nullptr, 0, "could not find hideMessage java method", DETAIL,
             JAVA_CHECK_FATAL);
}

void JavaExit()
{
    JavaCall(FORMS, "exit", "()V", PLAT_JRET_VOID, nullptr, 0, "could not find exitEntry java method", DETAIL,
             JAVA_CHECK_FATAL);
}

void JavaShowAttackLog(const char *text)
{
    if (!javaUp)
        return;
    JavaDialogFlags(true);
    // The log stays until the player closes it; the setting is swapped back once the wait is over.
    JavaSaveAndClearAutoDismiss();
    gameWindowFocused = false;
    int answer = ShowAndWait("showAttackLog", "(Ljava/lang/String;)V", "could not find showAttackLog java method",
                             text ? text : "", 0, 0, false, 1);
    JavaSwapAutoDismissBack();
    // The button stays lit only if the log state is still set and the viewer did not answer 2.
    ShowAttackLogButton(GetAttackLogState() && answer != 2 ? 1 : 0);
}

void JavaClearAttackLog(const char *text)
{
    PlatJavaArg arg = PlatJavaString(text ? text : "");
    JavaCall(FORMS, "clearAttackLog", "(Ljava/lang/String;)V", PLAT_JRET_VOID, &arg, 1,
             "could not find clearAttackLog java method", DETAIL, JAVA_CHECK_FATAL);
}

void JavaAddAttackLogEntry(const char *text, bool lightButton)
{
    if (!text || strlen(text) < 2)
        return;
    PlatJavaArg arg = PlatJavaString(text);
    JavaCall(FORMS, "addAttackLogEntry", "(Ljava/lang/String;)V", PLAT_JRET_VOID, &arg, 1,
             "could not find addAttackLogEntry java method", DETAIL, JAVA_CHECK_FATAL);
    // Does not depend on the Java call, so the button also lights when no machine runs. An entry
    // too short to log leaves it as it was.
    if (lightButton)
        ShowAttackLogButton(1);
}

void JavaAddIDSLogEntry(const char *text, int networkId)
{
    if (!text || strlen(text) < 2)
        return;
    PlatJavaArg args[2] = {PlatJavaString(text), PlatJavaInt(networkId)};
    JavaCall(FORMS, "addIDSLogEntry", "(Ljava/lang/String;I)V", PLAT_JRET_VOID, args, 2,
             "could not find addIDSLogEntry java method", DETAIL, JAVA_CHECK_FATAL);
}

int JavaShowChark(const char *path)
{
    if (!javaUp)
        return 1;
    gameWindowFocused = false;
    // The viewer opens at the fixed position (20, 150), and the simulation is updated on each
    // pumped pass of the wait.
    return ShowAndWait("showOstraChark", "(Ljava/lang/String;II)V", "could not find showOstraChark java method",
                       path ? path : "", 20, 150, true, 1);
}

void JavaPacketXform(const char *a, const char *b, const char *c)
{
    PlatJavaArg args[3] = {PlatJavaString(a ? a : ""), PlatJavaString(b ? b : ""), PlatJavaString(c ? c : "")};
    JavaCall(FORMS, "packetXform", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", PLAT_JRET_VOID, args,
             3, "could not find packetXform java method", DETAIL, JAVA_CHECK_FATAL);
}

void JavaShowReplayControl(const char *file, int n)
{
    if (!javaUp)
        return;
    // Looked up first so that a missing class ends the program with its own text, before main and
    // then showReplayGUI are called. This returns without waiting.
    if (!PlatJavaFindClass(REPLAY))
        FatalError("Missing replayClass", DETAIL, 0);
    replayClassFound = true;
    const char *texts[1] = {file ? file : ""};
    PlatJavaArg arg = PlatJavaTexts(texts, 1, 1);
    JavaCall(REPLAY, "main", "([Ljava/lang/String;)V", PLAT_JRET_VOID, &arg, 1, "could not find main java method",
             DETAIL, JAVA_CHECK_FATAL);
    PlatJavaArg value = PlatJavaInt(n);
    JavaCall(REPLAY, "showReplayGUI", "(I)V", PLAT_JRET_VOID, &value, 1, "could not find showReplay java method",
             DETAIL, JAVA_CHECK_FATAL);
    // Values of -2 and below shorten the limit for later automatic dismissals to 2 polls. Nothing
    // here raises it again.
    if (n < -1)
        autoDismissPolls = 2;
}

bool JavaCheckNextReplay(int index)
{
    // True without a replay control, so a caller is not held up by a replay that was never opened.
    if (!javaUp || !replayClassFound)
        return true;
    PlatJavaArg arg = PlatJavaInt(index);
    PlatJavaResult r;
    JavaCall(REPLAY, "checkNextReplay", "(I)Z", PLAT_JRET_BOOL, &arg, 1, "could not find checkNextReplay java method",
             DETAIL, JAVA_CHECK_FATAL, &r);
    return r.value != 0;
}
