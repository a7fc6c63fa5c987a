// The SSL client and server dialogs: start files, the wait for the Java
// dialog, the answers read into a working copy and applied.
#include "model/ssl_dialogs.h"

#include <cstring>

#include "model/computer.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "model/pki_records.h"
#include "model/ssl_dialog_apply.h"
#include "model/user.h"
#include "model/vpn_dialogs.h"
#include "base/screen_calls.h"
#include "shell/exchange_common.h"
#include "shell/exchange_files.h"
#include "base/fatal.h"
#include "shell/java_dialogs.h"

namespace {

enum { SSL_CLIENT_SCREEN = 19, SSL_SERVER_SCREEN = 20 };

// The old fields are freed first because the copy owns its own. The copy must have been zeroed or
// filled before, or the free would work on garbage pointers.
void Recopy(PKIApp *copy, const PKIApp *app)
{
    PKIAppFieldsFree(copy);
    PKIAppFieldsCopy(copy, app);
}

// An answer that gave the client a new CA on a component whose assigned
// user belongs to another domain: the player says whose the key is.  False
// when the player refused (the answer is dropped).
bool SettleOwnership(Computer *computer, PKIApp *copy, int caBefore)
{
    // No question is asked when the CA is unchanged or unset, or when the assigned user is missing
    // or in the component's own domain. The answer then stands as it was read.
    int assigned = computer->assignedUser;
    if (assigned < 0 || assigned >= Enterprise.totalUsers || copy->myCA == caBefore || copy->myCA == INVALID_ID)
        return true;
    User *user = UserGetById(assigned);
    if (!user || !user->exists)
        return true;
    int userDomain = UserGetDomain(user);
    if (userDomain == computer->domain)
        return true;
    Computer *ca = ExchangeComputer(copy->myCA);
    if (!ca)
        return true;
    // A public CA or one in the user's own domain can issue a key to that user. With the component
    // in domain 1 and the user in domain 2, a CA in domain 2 leads to the key question, while a CA
    // in domain 1 leads to the shared certificate question below.
    if (ca->publicCA || ca->domain == userDomain) {
        if (!AskInstallKey(user->Name, ca->name))
            return false;
        copy->User = assigned;
        return true;
    }
    if (!AskInstallSharedCert(ca->name, user->Name))
        return false;
    // An application without a user holds the shared certificate. TLSServerCheck relies on this to
    // tell a rejected shared certificate from a rejected personal one.
    copy->User = INVALID_ID;
    return true;
}

} // namespace

void SSLClientDialog(int componentId, const char *userName, int type)
{
    Computer *computer = ExchangeComputer(componentId);
    if (!computer)
        return;
    int userId = INVALID_ID;
    if (userName && userName[0]) {
        userId = UserFind(userName);
        if (userId < 0)
            FatalError("bad user name from ssl menu? ", userName, 0);
    } else {
        userId = ComputerGetFirstLocalWorker(computer);
        if (userId < 0)
            userId = INVALID_ID;
    }
    // From here on there is no early return, so the screen is put back on every path.
    int savedScreen = currentScreen;
    currentScreen = SSL_CLIENT_SCREEN;
    PKIApp *app = ClientPKIAppGet(componentId, userId, type, true);
    if (app && WriteSslClientData(componentId, userId, type)) {
        JavaShowSSLClient();
        PKIApp copy;
        // Zeroing gives the field copy an empty record to fill, with no stray pointers in it.
        memset(&copy, 0, sizeof copy);
        PKIAppFieldsCopy(&copy, app);
        // An answer that could not be read changed nothing: unless an
        // earlier one was applied, no change is counted.
        bool applied = false, refused = false;
        for (;;) {
            // Answer 1 closes the dialog without reading anything. Answer -1 applies the edit,
            // shows the certificate validation and waits again. Any other answer applies the edit
            // and closes.
            int answer = JavaWaitDialogResponse("SSLClient");
            if (answer == 1)
                break;
            // Must be taken before the read, which may overwrite myCA in the copy; SettleOwnership
            // compares the two.
            int caBefore = copy.myCA;
            if (!ReadSslClientData(&copy, componentId)) {
                refused = true;
                break;
            }
            if (!SettleOwnership(computer, &copy, caBefore)) {
                // The refused answer is still in the copy, so the copy is taken anew from the live
                // application before the dialog goes on.
                Recopy(&copy, app);
                continue;
            }
            SSLClientDialogApply(componentId, app, &copy);
            applied = true;
            if (answer != -1)
                break;
            // The user is taken from the live application, not from userId, because the edit just
            // applied may have changed whose certificate it is.
            CertValidateDialog(componentId, app->User, type, true);
        }
        PKIAppFieldsFree(&copy);
        if (applied || !refused)
            DialogChangeCommit();
    }
    currentScreen = savedScreen;
}

void SSLServerDialog(int componentId, int type)
{
    if (!ExchangeComputer(componentId))
        return;
    int savedScreen = currentScreen;
    currentScreen = SSL_SERVER_SCREEN;
    PKIApp *app = ServerPKIAppGet(componentId, type, true);
    if (app && WriteSslServerData(componentId, type)) {
        JavaShowSSLServer();
        PKIApp copy;
        memset(&copy, 0, sizeof copy);
        PKIAppFieldsCopy(&copy, app);
        bool applied = false, refused = false;
        for (;;) {
            int answer = JavaWaitDialogResponse("SSLServer");
            if (answer == 1)
                break;
            // Runs the same loop as the client dialog but without an ownership question, since a
            // server application is looked up by component and type alone. That is also why the
            // validation below is called with INVALID_ID as the user.
            if (!ReadSslServerData(&copy, componentId)) {
                refused = true;
                break;
            }
            SSLServerDialogApply(componentId, app, &copy);
            applied = true;
            if (answer != -1)
                break;
            CertValidateDialog(componentId, INVALID_ID, type, true);
        }
        PKIAppFieldsFree(&copy);
        if (applied || !refused)
            DialogChangeCommit();
    }
    currentScreen = savedScreen;
}
