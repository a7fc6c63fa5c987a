// The Java dialog calls of OVforms: questions, data dialogs, the VPN tester
// and the certificate dialogs, with their waits.
#include "shell/java_dialogs.h"

#include <cstdio>
#include <cstring>

#include "base/call_record.h"
#include "model/game_clock.h"
#include "platform/plat_timer.h"
#include "shell/exchange_paths.h"
#include "shell/shell_utils_folders.h"
#include "shell/game_window.h"
#include "base/java_bridge.h"
#include "shell/java_call.h"

namespace {

// The Java calls below all go to this one class. Showing a dialog and waiting for it are separate
// steps: the show call sets the dialog flags and returns at once, and the matching response call
// polls until there is an answer, then gives the focus back and clears the flags.
const char *const FORMS = "OVforms";
const char *const DETAIL = "dedirevir";

// Filled by JavaQuestionAnswered while it polls and read afterwards through
// JavaLastQuestionResponse; the next question wait empties it.
char lastQuestionResponse[JAVA_QUESTION_TEXT_SIZE];

void CallVoid(const char *method, const char *signature, const PlatJavaArg *args, int count, const char *missing,
              const char *detail = DETAIL, JavaCheck check = JAVA_CHECK_FATAL)
{
    // Without a machine this does nothing, so callers with no other work to skip need no check of
    // their own.
    JavaCall(FORMS, method, signature, PLAT_JRET_VOID, args, count, missing, detail, check);
}

int PollInt(const char *method, const char *signature, PlatJavaReturnKind returns, int hasFocus, const char *missing,
            const char *detail, JavaCheck check)
{
    // The result comes back as an int for char methods too, so one helper serves both kinds of
    // poll.
    PlatJavaArg arg = PlatJavaInt(hasFocus);
    PlatJavaResult r;
    JavaCall(FORMS, method, signature, returns, &arg, 1, missing, detail, check, &r);
    return r.value;
}

int GetYN(int hasFocus)
{
    // 0 is no, 1 is yes, and anything above 1 means unanswered. An exception in this poll does not
    // end the program, unlike in GetABC.
    return PollInt("getYNResponse", "(I)I", PLAT_JRET_INT, hasFocus, "could not find getYNResponse java method",
                   DETAIL, JAVA_CHECK_NOT_FATAL);
}

int GetABC(int hasFocus)
{
    // 0 means that no choice has been made yet; any other value is the character chosen.
    return PollInt("getABCresponse", "(I)C", PLAT_JRET_CHAR, hasFocus, "could not find getABCresponse java method",
                   DETAIL, JAVA_CHECK_FATAL);
}

// The end of a wait: focus back to the game, both flags cleared.
void EndWait()
{
    JavaFocusGame();
    JavaDialogFlags(false);
}

// A re-evaluating waiting pass: the focus leaves the game window (nothing
// to do on this platform: the Java window takes it), a pass, a forced
// re-evaluation.
void ReevaluatingPass()
{
    // The pump is told not to update the simulation because the forced update follows here;
    // passing 1 would run it twice per pass.
    PumpWhileWaiting(0);
    EnterpriseUpdate(1, 0, 0, 1, 1);
}

// C(n): n polls, each with a pass and 100 ms, then the dispose method.
int PollAndDispose(int (*poll)(int), int n, const char *dispose, const char *missingDispose)
{
    JavaWaitScope scope;
    // All n polls are made even if an answer comes early, and the last poll's value is returned.
    // With n = 30 the sleeps alone take 3 seconds; with n = 0 the dialog is disposed of at once
    // and 0 is returned.
    int answer = 0;
    for (int i = 0; i < n; i++) {
        answer = poll(JavaHasFocus());
        PumpWhileWaiting(0);
        PlatSleep(100);
    }
    CallVoid(dispose, "()V", nullptr, 0, missingDispose, "");
    EndWait();
    return answer;
}

// A data dialog with its start and finish files at the client origin.
void ShowDataDialog(const char *method, const char *startPath, const char *finishPath, const char *missing,
                    JavaCheck check = JAVA_CHECK_FATAL)
{
    if (!JavaVmUp())
        return;
    JavaDialogFlags(true);
    int x, y;
    JavaDialogPosition(0, 0, &x, &y);
    PlatJavaArg args[4] = {PlatJavaString(startPath), PlatJavaString(finishPath), PlatJavaInt(x), PlatJavaInt(y)};
    CallVoid(method, "(Ljava/lang/String;Ljava/lang/String;II)V", args, 4, missing, DETAIL, check);
    // Keeps automatic dismissal off while the player works in the dialog. The waits in this file
    // do not undo it; JavaSwapAutoDismissBack does.
    JavaSaveAndClearAutoDismiss();
}

int ClampRows(int count, int limit)
{
    // With a limit of 10, a count of -3 gives 0, 7 stays 7 and 12 gives 10, so the row readers
    // never run past the limit or get a negative count.
    return count < 0 ? 0 : count > limit ? limit : count;
}

}  // namespace

// ---- yes/no ----

void JavaShowYesNo(const char *question, const char *yesLabel, const char *noLabel)
{
    // Recorded before the machine check, so the call shows up in the record even when no dialog
    // can open.
    RecordCall("JavaShowYesNo");
    if (!JavaVmUp())
        return;
    JavaDialogFlags(true);
    int x, y;
    JavaDialogPosition(300, 150, &x, &y);
    // Question, yes label and no label travel as one array in this order; null texts become empty
    // ones.
    const char *texts[3] = {question ? question : "", yesLabel ? yesLabel : "", noLabel ? noLabel : ""};
    PlatJavaArg args[3] = {PlatJavaTexts(texts, 3, 3), PlatJavaInt(x), PlatJavaInt(y)};
    CallVoid("showYesNo", "([Ljava/lang/String;II)V", args, 3, "could not find showYesNoMethod java method");
    gameWindowFocused = false;
}

bool JavaGetYesNoResponse()
{
    // Without a machine the answer is yes, so a run without dialogs carries on.
    if (!JavaVmUp())
        return true;
    JavaWaitScope scope;
    int answer = GetYN(0);
    while (answer > 1) {
        // The poll comes before the pump, so one more pass runs after the answer has arrived.
        answer = GetYN(JavaHasFocus());
        PumpWhileWaiting(0);
    }
    // EndWait is not used because the order differs: here the focus returns while javaDialogOpen
    // is still set, and that flag is cleared last.
    modalDialogOpen = false;
    JavaFocusGame();
    javaDialogOpen = false;
    return answer != 0;
}

bool JavaWaitYesNoDispose(int n)
{
    if (!JavaVmUp())
        return true;
    // Any value but 0 counts as true, which includes a question still unanswered after the n
    // polls.
    return PollAndDispose(GetYN, n, "disposeYN", "could not find  java disposeYN method") != 0;
}

// ---- multiple choice ----

void JavaShowABC(const char (*rows)[JAVA_ABC_ROW_SIZE])
{
    if (!JavaVmUp())
        return;
    JavaDialogFlags(true);
    int x, y;
    JavaDialogPosition(300, 150, &x, &y);
    // Null rows are passed as zero rows, while the array length stays JAVA_ABC_ROWS in either
    // case.
    PlatJavaArg args[3] = {PlatJavaRows(rows ? rows[0] : nullptr, JAVA_ABC_ROW_SIZE, rows ? JAVA_ABC_ROWS : 0,
                                        JAVA_ABC_ROWS),
                           PlatJavaInt(x), PlatJavaInt(y)};
    CallVoid("showABC", "([Ljava/lang/String;II)V", args, 3, "could not find showABCMethod java method");
    gameWindowFocused = false;
}

char JavaGetABCResponse()
{
    // The first choice stands in for the player when no machine runs.
    if (!JavaVmUp())
        return 'a';
    JavaWaitScope scope;
    int answer;
    // Pumps only while there is no choice, so the loop ends right after the poll that brings one.
    while ((answer = GetABC(JavaHasFocus())) == 0)
        PumpWhileWaiting(0);
    EndWait();
    // The Java char is narrowed to one byte: 98 comes back as 'b'.
    return (char)answer;
}

void JavaWaitABCDispose(int n)
{
    // The choice itself is dropped; only the timed display and the disposal matter here.
    if (JavaVmUp())
        PollAndDispose(GetABC, n, "disposeABC", "could not find  java disposeABC method");
}

// ---- question files ----

void JavaShowQuestion(const char *file, const char *text2, const char *recordedAnswer)
{
    if (!JavaVmUp())
        return;
    JavaDialogFlags(true);
    int x, y;
    // Opens higher than the other question dialogs, 20 below the client origin instead of 150.
    JavaDialogPosition(300, 20, &x, &y);
    PlatJavaArg args[5] = {PlatJavaString(file ? file : ""), PlatJavaString(text2 ? text2 : ""),
                           PlatJavaString(recordedAnswer ? recordedAnswer : ""), PlatJavaInt(x), PlatJavaInt(y)};
    CallVoid("showQuestion", "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;II)V", args, 5,
             "could not find questionMethod java method");
    gameWindowFocused = false;
}

void JavaGetQuestionType(char *out, size_t outSize)
{
    char text[JAVA_TEXT_SIZE];
    PlatJavaResult r;
    JavaCall(FORMS, "getQuestionType", "()Ljava/lang/String;", PLAT_JRET_STRING, nullptr, 0,
             "could not find  getQuestionType method", "", JAVA_CHECK_FATAL, &r, text, sizeof text);
    // Without a machine JavaCall has already emptied text, so out becomes an empty string. A type
    // of 256 characters or more ends the program there.
    snprintf(out, outSize, "%s", text);
    // Asking for the type also closes the wait state: focus back, both flags cleared. Without a
    // machine the flags are left untouched.
    if (JavaVmUp())
        EndWait();
}

bool JavaQuestionAnswered(char *out, size_t outSize, bool noSpeakingUser)
{
    // Emptied first so that a reply to an earlier question cannot be taken for this one's.
    lastQuestionResponse[0] = '\0';
    if (!JavaVmUp()) {
        // Counts as answered with choice a, in line with JavaGetABCResponse.
        snprintf(out, outSize, "a");
        return true;
    }
    JavaWaitScope scope;
    char text[JAVA_TEXT_SIZE];
    PlatJavaResult r;
    // Each poll overwrites the shared text and r, so text holds the answer once this returns true.
    // A null string from Java means that there is no answer yet.
    auto answered = [&](int hasFocus) {
        PlatJavaArg args[2] = {PlatJavaInt(hasFocus), PlatJavaBool(noSpeakingUser)};
        JavaCall(FORMS, "questionAnswered", "(IZ)Ljava/lang/String;", PLAT_JRET_STRING, args, 2,
                 "could not find questionAnswered java method", DETAIL, JAVA_CHECK_FATAL, &r, text, sizeof text);
        return !r.isNull;
    };
    bool got = answered(0);
    while (!got) {
        if ((got = answered(JavaHasFocus())))
            break;
        PlatJavaResult reply;
        JavaCall(FORMS, "questionResponse", "()Ljava/lang/String;", PLAT_JRET_STRING, nullptr, 0,
                 "could not find questionReply java method", DETAIL, JAVA_CHECK_FATAL, &reply, lastQuestionResponse,
                 sizeof lastQuestionResponse);
        // A reply other than "None" ends the wait without an answer: the function returns false
        // with an empty out, and the reply is fetched with JavaLastQuestionResponse.
        if (!reply.isNull && strcmp(lastQuestionResponse, "None") != 0)
            break;
        if (reply.isNull) {
            // A null reply can also come with a pending exception, which has to end the program
            // before the game runs another pass.
            CheckJavaException();
            PumpWhileWaiting(0);
        }
    }
    if (got)
        snprintf(out, outSize, "%s", text);
    else if (outSize)
        out[0] = '\0';
    EndWait();
    return got;
}

void JavaLastQuestionResponse(char *out, size_t outSize)
{
    // Holds the reply from the last poll of the question wait, and is empty if the answer was
    // there on the first poll or no machine runs.
    snprintf(out, outSize, "%s", lastQuestionResponse);
}

bool JavaPeekQuestionCorrect()
{
    if (!JavaVmUp())
        return true;
    PlatJavaResult r;
    JavaCall(FORMS, "peekQuestionCorrect", "()Z", PLAT_JRET_BOOL, nullptr, 0,
             "could not find  peekQuestionCorrect method", "", JAVA_CHECK_FATAL, &r);
    // More than a look: the focus goes back to the game and both dialog flags are cleared, as
    // after a finished wait.
    EndWait();
    return r.value != 0;
}

// ---- data dialogs ----

void JavaShowEmailClient()
{
    ShowDataDialog("showEmailClient", EmailStartPath(), EmailFinishPath(), "could not find showEmailclient java method");
}

void JavaShowSSLClient()
{
    ShowDataDialog("showSSLClient", SslStartPath(), SslFinishPath(), "could not find showSSLclient java method");
}

void JavaShowSSLServer()
{
    // Client and server work on the same pair of files, so what one leaves there is what the other
    // is given.
    ShowDataDialog("showSSLServer", SslStartPath(), SslFinishPath(), "could not find showSSLserver java method");
}

void JavaShowVPNConfigure()
{
    // An exception thrown here is described and the game goes on.
    ShowDataDialog("showVPNConfigure", VpnStartFilePath(), VpnFinishFilePath(),
                   "could not find showVPNConfig java method", JAVA_CHECK_NOT_FATAL);
}

void JavaShowVPNClient()
{
    // Shares its start and finish files with the configuration dialog; here an exception ends the
    // program.
    ShowDataDialog("showVPNClient", VpnStartFilePath(), VpnFinishFilePath(), "could not find showVPNClient java method");
}

void JavaShowFilter()
{
    ShowDataDialog("showFilter", FilterStartPath(), FilterFinishPath(), "could not find showfilter java method");
}

void JavaShowDiscover()
{
    if (!JavaVmUp())
        return;
    JavaDialogFlags(true);
    int x, y;
    JavaDialogPosition(0, 0, &x, &y);
    // There is a start file but no finish file, so the signature differs and ShowDataDialog cannot
    // be used. The flags and the dismissal setting are handled in the same way.
    PlatJavaArg args[3] = {PlatJavaString(DiscoverStartPath()), PlatJavaInt(x), PlatJavaInt(y)};
    CallVoid("showDiscover", "(Ljava/lang/String;II)V", args, 3, "could not find showDiscover java method");
    JavaSaveAndClearAutoDismiss();
}

void JavaShowIDS(int networkId, const char *text)
{
    if (!JavaVmUp())
        return;
    JavaDialogFlags(true);
    int x, y;
    JavaDialogPosition(0, 0, &x, &y);
    // The order is fixed: discover file, IDS file, then the text. The network number goes
    // separately, after the position.
    const char *texts[3] = {DiscoverStartPath(), IdsStartPath(), text ? text : ""};
    PlatJavaArg args[4] = {PlatJavaTexts(texts, 3, 3), PlatJavaInt(x), PlatJavaInt(y), PlatJavaInt(networkId)};
    CallVoid("showIDS", "([Ljava/lang/String;III)V", args, 4, "could not find showIDS java method");
    JavaSaveAndClearAutoDismiss();
}

void JavaShowVPNTester(bool isComponent, const char *protectedNetwork)
{
    if (!JavaVmUp())
        return;
    JavaDialogFlags(true);
    int x, y;
    JavaDialogPosition(0, 0, &x, &y);
    // The component flag comes last, after the position, to match the IIZ at the end of the
    // signature.
    PlatJavaArg args[5] = {PlatJavaString(VpnPotentialsPath()), PlatJavaString(protectedNetwork ? protectedNetwork : ""),
                           PlatJavaInt(x), PlatJavaInt(y), PlatJavaBool(isComponent)};
    CallVoid("showVPNTester", "(Ljava/lang/String;Ljava/lang/String;IIZ)V", args, 5,
             "could not find showVPNTester java method");
    JavaSaveAndClearAutoDismiss();
}

int JavaWaitDialogResponse(const char *dialogName)
{
    // Returns 1 without a machine, so callers see a finished dialog and not a pending one.
    if (!JavaVmUp())
        return 1;
    JavaWaitScope scope;
    auto poll = [&](int hasFocus) {
        // The dialog name goes along with each poll, so this one wait serves several dialogs.
        PlatJavaArg args[2] = {PlatJavaString(dialogName ? dialogName : ""), PlatJavaInt(hasFocus)};
        PlatJavaResult r;
        JavaCall(FORMS, "getOstraDialogResponse", "(Ljava/lang/String;I)I", PLAT_JRET_INT, args, 2,
                 "could not find  java getOstraDialogResponse method", "", JAVA_CHECK_FATAL, &r);
        return r.value;
    };
    int answer = poll(0);
    while (answer == JAVA_DIALOG_PENDING) {
        answer = poll(JavaHasFocus());
        // Runs after each poll in the loop, including the one that brought the answer, so the
        // simulation is re-evaluated once more before the return.
        ReevaluatingPass();
    }
    EndWait();
    return answer;
}

int JavaPollIntMethod(const char *method)
{
    // Unlike JavaWaitDialogResponse, this reports a missing machine as -1.
    if (!JavaVmUp())
        return -1;
    JavaWaitScope scope;
    int answer;
    // The method name doubles as the error detail, since the fixed text does not say which method
    // was missing. No pass follows the poll that ends the loop.
    while ((answer = PollInt(method, "(I)I", PLAT_JRET_INT, JavaHasFocus(), "could not find  java method", method,
                             JAVA_CHECK_FATAL)) == JAVA_DIALOG_PENDING)
        ReevaluatingPass();
    EndWait();
    return answer;
}

void JavaCallStringGetter(const char *method, char *out, size_t outSize)
{
    // Results are limited to 255 characters; a longer one ends the program in JavaCall.
    char text[JAVA_TEXT_SIZE];
    PlatJavaResult r;
    JavaCall(FORMS, method, "()Ljava/lang/String;", PLAT_JRET_STRING, nullptr, 0, "could not find  java method", method,
             JAVA_CHECK_FATAL, &r, text, sizeof text);
    snprintf(out, outSize, "%s", text);
    // Reading the value counts as the end of the dialog, so the focus and the flags are reset here
    // as well.
    if (JavaVmUp())
        EndWait();
}

void JavaCallStringMethod(const char *method, const char *text)
{
    // Texts of fewer than two characters are dropped without a call, as with the log entries of
    // the bridge.
    if (!text || strlen(text) < 2)
        return;
    PlatJavaArg arg = PlatJavaString(text);
    CallVoid(method, "(Ljava/lang/String;)V", &arg, 1, "could not find java method ", method);
}

// ---- certificates ----

void JavaShowCertSign(const char *text, const char (*listA)[JAVA_CERT_ROW_SIZE], int countA,
                      const char (*listB)[JAVA_CERT_ROW_SIZE], int countB)
{
    if (!JavaVmUp())
        return;
    JavaDialogFlags(true);
    int x, y;
    JavaDialogPosition(300, 150, &x, &y);
    // Both lists are declared with JAVA_CERT_ROWS entries, whatever their count. The count is
    // clamped to that range, and a null list counts as zero rows, so no row beyond the limit is
    // read.
    PlatJavaArg args[5] = {
        PlatJavaString(text ? text : ""),
        PlatJavaRows(listA ? listA[0] : nullptr, JAVA_CERT_ROW_SIZE, listA ? ClampRows(countA, JAVA_CERT_ROWS) : 0,
                     JAVA_CERT_ROWS),
        PlatJavaRows(listB ? listB[0] : nullptr, JAVA_CERT_ROW_SIZE, listB ? ClampRows(countB, JAVA_CERT_ROWS) : 0,
                     JAVA_CERT_ROWS),
        PlatJavaInt(x), PlatJavaInt(y)};
    CallVoid("showCertSign", "(Ljava/lang/String;[Ljava/lang/String;[Ljava/lang/String;II)V", args, 5,
             "could not find certSignMethod java method");
    gameWindowFocused = false;
}

void JavaShowCertVal(const char *text, const char (*rows)[JAVA_CERT_ROW_SIZE], int count)
{
    if (!JavaVmUp())
        return;
    JavaDialogFlags(true);
    int x, y;
    JavaDialogPosition(300, 150, &x, &y);
    PlatJavaArg args[4] = {
        PlatJavaString(text ? text : ""),
        PlatJavaRows(rows ? rows[0] : nullptr, JAVA_CERT_ROW_SIZE, rows ? ClampRows(count, JAVA_CERT_ROWS) : 0,
                     JAVA_CERT_ROWS),
        PlatJavaInt(x), PlatJavaInt(y)};
    CallVoid("showCertVal", "(Ljava/lang/String;[Ljava/lang/String;II)V", args, 4,
             "could not find showCertVal java method");
    // Marks the game window as no longer focused, since the dialog has just opened over it. The
    // answer is collected by a separate call.
    gameWindowFocused = false;
}

void JavaSetCertValText(const char *text)
{
    // A short or null text is ignored and the dialog keeps what it shows.
    if (!text || strlen(text) < 2)
        return;
    PlatJavaArg arg = PlatJavaString(text);
    CallVoid("setCertValText", "(Ljava/lang/String;)V", &arg, 1, "could not find setCertValText java method");
}

void JavaDisableDialogs()
{
    // Changes neither the flags nor the focus, so it can be paired with JavaEnableDialogs around
    // other work while a dialog stays up.
    CallVoid("disableOstraDialog", "()V", nullptr, 0, "could not find  java disableOstraDialog method", "");
}

void JavaEnableDialogs()
{
    CallVoid("enableOstraDialog", "()V", nullptr, 0, "could not find  java enableOstraDialog method", "");
}
