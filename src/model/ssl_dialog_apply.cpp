// The model side of the SSL dialogs: applying an answer and logging it.
#include "model/ssl_dialog_apply.h"

#include <cstdio>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/pki_records.h"
#include "model/software.h"
#include "model/user.h"
#include "base/event_log.h"
#include "shell/java_dialogs.h"
#include "shell/shell_utils_text.h"

namespace {

// Gives a name for the log, or null when the id is outside the range of computers or the record is
// no longer marked as existing. The range test comes first, so ComputerGetById is asked only for
// ids below Enterprise.totalComputers.
const char *ComputerName(int id)
{
    if (id < 0 || id >= Enterprise.totalComputers)
        return nullptr;
    Computer *computer = ComputerGetById(id);
    return computer && computer->exists ? computer->name : nullptr;
}

// An id that is out of range gives null, as in ComputerName, and the caller puts that null into
// the event as it is.
const char *GoalName(int id)
{
    AssetGoal *goal = id >= 0 && id < Enterprise.numAssetGoals ? AssetGoalGetById(id) : nullptr;
    return goal ? goal->name : nullptr;
}

// Unlike the computer and goal names, an asset id out of range gives an empty text, not null.
const char *AssetName(int id)
{
    Asset *asset = id >= 0 && id < Enterprise.totalAssets ? AssetGetById(id) : nullptr;
    return asset ? asset->name : "";
}

// A negative domain id in an SSL asset entry means any domain, so it is logged as "*". A domain
// without a stored name reads the same way.
const char *DomainText(int id)
{
    const char *name = id >= 0 ? DomainGetStoredName(id) : nullptr;
    return name ? name : "*";
}

// A negative group id means any group, the rule SSLAssetAdmitsUser applies, and is logged as "*".
// An id past the last group gives the same text.
const char *GroupText(int id)
{
    Group *group = id >= 0 && id < Enterprise.totalGroups ? GroupGetById(id) : nullptr;
    return group ? group->name : "*";
}

// Keeps the identity of the live record and takes every edited field.
void CopyBack(PKIApp *app, const PKIApp *edited, bool keepProxyReached)
{
    // This is a plain struct copy, so any pointers in it are dead once PKIAppFieldsFree has run.
    // Only simple identity values and proxyReached may be read back from it.
    PKIApp keep = *app;
    PKIAppFieldsFree(app);
    PKIAppFieldsCopy(app, edited);
    app->kind = keep.kind;
    app->componentId = keep.componentId;
    app->holderUser = keep.holderUser;
    // The server dialog keeps the live value because ServerPKIAppsCheckProxies computes it; the
    // client dialog takes the one from the edited copy.
    if (keepProxyReached)
        app->proxyReached = keep.proxyReached;
}

LogEvent Event(int type, int code, const char *component)
{
    LogEvent e;
    e.type = type;
    e.code = code;
    ClearLogEvent(&e);
    e.texts[0] = component;
    return e;
}

// Fills in the asset part of a server event: the asset, its settings and its first domain and
// group pair. Further pairs do not fit in one event and are left to PairLines. An entry without
// pairs leaves texts 5 and 6 unset here.
void AssetBlock(LogEvent *e, const SSLAssetEntry *entry)
{
    e->texts[4] = AssetName(entry->asset);
    e->values[0] = entry->useSSL;
    e->values[1] = entry->requiresTLS;
    e->values[2] = entry->userAuthentication;
    e->texts[7] = entry->policy;
    if (entry->pairCount > 0) {
        e->texts[5] = DomainText(entry->domains[0]);
        e->texts[6] = GroupText(entry->groups[0]);
    }
}

// Starts at 1 because AssetBlock has already logged pair 0. An entry with three pairs therefore
// gives two lines with code 65, and one with a single pair or none gives no line.
void PairLines(const char *component, const SSLAssetEntry *entry)
{
    for (int k = 1; k < entry->pairCount; k++) {
        LogEvent e = Event(53, 65, component);
        e.texts[4] = AssetName(entry->asset);
        e.texts[5] = DomainText(entry->domains[k]);
        e.texts[6] = GroupText(entry->groups[k]);
        LogGameEvent(&e);
    }
}

} // namespace

void SSLClientDialogApply(int componentId, PKIApp *app, const PKIApp *edited)
{
    if (!app || !edited)
        return;
    // The copy goes back before anything is logged, so the events below describe the live
    // application as it stands after the edit.
    CopyBack(app, edited, false);
    const char *component = ComputerName(componentId);
    const char *user = app->User >= 0 && app->User < Enterprise.totalUsers ? UserGetById(app->User)->Name : nullptr;
    const char *type = SoftwareTypeGetName(app->softwareType);
    LogEvent e = Event(52, 0, component);
    e.texts[1] = user;
    e.texts[8] = type;
    e.texts[2] = AuthLevelToName(app->measuredBoot);
    e.texts[3] = ComputerName(app->myCA);
    e.values[0] = app->index;
    e.values[1] = app->promiscRoots;
    e.values[2] = app->useCard;
    // The main event has room for one root and one goal; the loops below start at 1 and log the
    // rest. With roots 4, 9 and 12, root 4 is in the main event and 9 and 12 each get a line with
    // code 58.
    if (IDSetSize(app->root) > 0)
        e.texts[5] = ComputerName(IDSetGet(app->root, 0));
    if (IDSetSize(app->goal) > 0)
        e.texts[6] = GoalName(IDSetGet(app->goal, 0));
    LogGameEvent(&e);
    for (int i = 1; i < IDSetSize(app->root); i++) {
        LogEvent r = Event(52, 58, component);
        r.texts[1] = user;
        r.texts[8] = type;
        r.texts[5] = ComputerName(IDSetGet(app->root, i));
        LogGameEvent(&r);
    }
    for (int i = 1; i < IDSetSize(app->goal); i++) {
        LogEvent g = Event(52, 63, component);
        g.texts[1] = user;
        g.texts[8] = type;
        g.texts[6] = GoalName(IDSetGet(app->goal, i));
        LogGameEvent(&g);
    }
}

void SSLServerDialogApply(int componentId, PKIApp *app, const PKIApp *edited)
{
    if (!app || !edited)
        return;
    CopyBack(app, edited, true);
    const char *component = ComputerName(componentId);
    LogEvent e = Event(53, 0, component);
    e.texts[1] = AuthLevelToName(app->measuredBoot);
    e.texts[8] = SoftwareTypeGetName(app->softwareType);
    // A server whose CA is its own component signed its certificate itself, so a fixed text is
    // logged in place of the component's name.
    e.texts[2] = app->myCA == componentId ? "self-Signed" : ComputerName(app->myCA);
    if (IDSetSize(app->root) > 0)
        e.texts[3] = ComputerName(IDSetGet(app->root, 0));
    e.texts[9] = ComputerName(app->proxyFor);
    if (app->sslAssetCount > 0)
        AssetBlock(&e, &app->sslAssets[0]);
    LogGameEvent(&e);
    for (int i = 1; i < IDSetSize(app->root); i++) {
        LogEvent r = Event(53, 58, component);
        r.texts[5] = ComputerName(IDSetGet(app->root, i));
        LogGameEvent(&r);
    }
    // The first asset's block is part of the main event, so only its further pairs need lines
    // here. Later assets get an event of their own, each followed by its pair lines, which keeps
    // the pairs next to their asset in the log.
    if (app->sslAssetCount > 0)
        PairLines(component, &app->sslAssets[0]);
    // The second bound keeps the index inside the fixed number of asset entries even if the count
    // is larger.
    for (int s = 1; s < app->sslAssetCount && s < PKI_SSL_ASSET_LIMIT; s++) {
        LogEvent a = Event(53, 64, component);
        AssetBlock(&a, &app->sslAssets[s]);
        LogGameEvent(&a);
        PairLines(component, &app->sslAssets[s]);
    }
}

// A missing name becomes an empty text, because a null must not reach the %s of snprintf. A
// question longer than the buffer is cut at 511 characters.
bool AskInstallKey(const char *userName, const char *caName)
{
    char question[512];
    snprintf(question, sizeof question, "Install private key issued to %s by %s?", userName ? userName : "",
             caName ? caName : "");
    JavaShowYesNo(question, "Install Key", "Cancel");
    return JavaGetYesNoResponse();
}

bool AskInstallSharedCert(const char *caName, const char *userName)
{
    char question[512];
    snprintf(question, sizeof question,
             "%s can't issue a certificate for %s.  Would you like to install a generic shared client certificate?",
             caName ? caName : "", userName ? userName : "");
    JavaShowYesNo(question, "Install Cert", "Cancel");
    return JavaGetYesNoResponse();
}
