// The e-mail client dialog and the e-mail event that records its answer.
#include "sim/email_client_dialog.h"

#include "base/idset.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/pki_records.h"
#include "model/user.h"
#include "model/vpn_dialogs.h"
#include "base/screen_calls.h"
#include "base/event_log.h"
#include "shell/exchange_common.h"
#include "shell/exchange_files.h"
#include "base/fatal.h"
#include "shell/java_dialogs.h"
#include "shell/shell_utils_text.h"

namespace {

// Runs the e-mail client dialog for one user on one component and logs each answer that was taken.
// The dialog data goes out, the shell waits for an answer, the answer is read back into the
// profile, and the profile is then written as one main event plus one event per further root or
// goal. The current screen is global state: it is switched for the dialog and restored at the end.
enum { EMAIL_SCREEN = 18, EMAIL_CLIENT_TYPE = 22 };

const char *First(IDSet *goals) { return IDSetSize(goals) > 0 ? GoalNameOf(IDSetGet(goals, 0)) : ""; }

// Starts at member 1, because member 0 already stands in the main event. A set of three thus gives
// two events here, and a set of one or none gives none. The caller says whether the ids are
// computers or goals, since the set holds bare ids.
void FurtherMembers(const char *component, const char *user, int code, IDSet *set, bool computers)
{
    for (int i = 1; i < IDSetSize(set); i++) {
        LogEvent e;
        e.type = 49;
        e.code = code;
        ClearLogEvent(&e);
        e.texts[0] = component;
        e.texts[1] = user;
        e.texts[5] = computers ? ComputerNameOf(IDSetGet(set, i)) : GoalNameOf(IDSetGet(set, i));
        LogGameEvent(&e);
    }
}

} // namespace

void EmailEventLog(const PKIApp *profile, int componentId)
{
    if (!profile)
        return;
    const char *component = ComputerNameOf(componentId);
    const char *user = UserNameOf(profile->User);
    const char *level = AuthLevelToName(profile->measuredBoot);
    LogEvent e;
    e.type = 49;
    e.code = 0;
    ClearLogEvent(&e);
    e.texts[0] = component;
    e.texts[1] = user;
    e.texts[2] = level ? level : "";
    e.texts[3] = profile->myCA != INVALID_ID ? ComputerNameOf(profile->myCA) : "";
    e.values[0] = profile->index;
    e.texts[4] = profile->useCard ? "useCard" : "";
    e.texts[5] = IDSetSize(profile->root) > 0 ? ComputerNameOf(IDSetGet(profile->root, 0)) : "";
    e.texts[6] = First(profile->signGoals);
    e.texts[7] = First(profile->selfOKGoals);
    e.texts[8] = First(profile->encryptGoals);
    e.texts[9] = First(profile->crlGoals);
    LogGameEvent(&e);
    // The code tells a reader of the log which set the extra member came from; only the roots are
    // computer ids.
    FurtherMembers(component, user, 58, profile->root, true);
    FurtherMembers(component, user, 60, profile->encryptGoals, false);
    FurtherMembers(component, user, 59, profile->signGoals, false);
    FurtherMembers(component, user, 61, profile->selfOKGoals, false);
    FurtherMembers(component, user, 62, profile->crlGoals, false);
}

void ShowEmailClientDialog(int componentId, const char *userName)
{
    Computer *computer = ExchangeComputer(componentId);
    if (!computer)
        return;
    // A given name must resolve, while an empty one falls back to the first local worker. If there
    // is no such worker, the dialog still opens with INVALID_ID.
    int userId = INVALID_ID;
    if (userName && userName[0]) {
        userId = UserFind(userName);
        if (userId < 0)
            FatalError("bad user name from email menu? ", userName, 0);
    } else {
        userId = ComputerGetFirstLocalWorker(computer);
        if (userId < 0)
            userId = INVALID_ID;
    }
    int savedScreen = currentScreen;
    currentScreen = EMAIL_SCREEN;
    if (WriteEmailData(componentId, userId)) {
        PKIApp *profile = ComputerGetEmailProfile(CertListOwner(componentId), userId, true);
        JavaShowEmailClient();
        // An answer that could not be read changed nothing: unless an
        // earlier one was taken, no change is counted.
        bool taken = false, refused = false;
        // Answer 1 ends the dialog unread. Answer -1 is read and logged, then opens the
        // certificate validation dialog and waits again. Other answers are read and logged once,
        // and end the loop.
        for (;;) {
            int answer = JavaWaitDialogResponse("EmailClient");
            if (answer == 1)
                break;
            if (!ReadEmailData(profile, componentId, userId)) {
                refused = true;
                break;
            }
            taken = true;
            EmailEventLog(profile, componentId);
            if (answer != -1)
                break;
            CertValidateDialog(componentId, userId, EMAIL_CLIENT_TYPE, false);
        }
        // Only a failed reading with no successful one before it skips the commit.
        if (taken || !refused)
            DialogChangeCommit();
    }
    currentScreen = savedScreen;
}
