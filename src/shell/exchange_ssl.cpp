// The SSL client and server dialogs' files: the sslData start documents of
// one client or server application with their companion and certificate
// documents, and the readers of the finish document into the dialog's copy.
#include <cstring>

#include "base/debug.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/software.h"
#include "model/ssl_tls.h"
#include "model/user.h"
#include "base/event_log.h"
#include "shell/exchange_common.h"
#include "shell/exchange_files.h"
#include "shell/exchange_paths.h"
#include "shell/shell_utils_text.h"

namespace {

// Software type IDs this code tests for by value. The web type decides whether an SSL entry
// carries an asset name, the e-mail type picks the computers for the emailHosts block, and the
// empty client type is what a client answer with an empty type element is read as.
enum { WEB_SERVER_TYPE = 0, EMAIL_SERVER_TYPE = 2, EMPTY_CLIENT_TYPE = 34 };

const char *LevelName(int level)
{
    // The result goes straight into a %s of fprintf, so a level without a name has to become an
    // empty string; a null pointer there is undefined behaviour.
    const char *name = AuthLevelToName(level);
    return name ? name : "";
}

const char *TypeName(int type)
{
    const char *name = SoftwareTypeGetName(type);
    return name ? name : "";
}

// Gate for user IDs that come from components and callers. The range is tested before UserGetById,
// and a user whose exists flag is off counts as unknown, so callers need just one null test.
User *KnownUser(int userId)
{
    if (userId < 0 || userId >= Enterprise.totalUsers)
        return nullptr;
    User *u = UserGetById(userId);
    return u && u->exists ? u : nullptr;
}

// Gives INVALID_ID for an unknown user, so a result compared with a component's domain means
// something only after KnownUser has accepted the ID, as SharedExtraDomain does.
int DomainOfUser(int userId)
{
    User *u = KnownUser(userId);
    return u ? UserGetDomain(u) : INVALID_ID;
}

// The first usage entry of the component that names a live user.
int FirstUsageUser(Computer *c)
{
    for (int i = 0; i < c->usageCount; i++)
        if (KnownUser(c->usageEntries[i].userId))
            return c->usageEntries[i].userId;
    return INVALID_ID;
}

bool HasFailedGoals(User *u) { return u && IDSetSize(u->failedGoals) > 0; }

// The extra domain a shared client may take its CA from.
int SharedExtraDomain(Computer *c)
{
    // A live assigned user settles the question alone. With the component in domain 2 and the
    // assigned user in domain 2, the answer is INVALID_ID even if usage entries name users of
    // domain 3.
    if (KnownUser(c->assignedUser)) {
        int d = DomainOfUser(c->assignedUser);
        return d != c->domain ? d : INVALID_ID;
    }
    // Remembers whether a live user was seen at all. If the usage entries hold live users and all
    // of them belong to the component's own domain, the search ends with INVALID_ID and doesn't go
    // on to the users of the zone.
    bool anyUsage = false;
    for (int i = 0; i < c->usageCount; i++) {
        int u = c->usageEntries[i].userId;
        if (!KnownUser(u))
            continue;
        anyUsage = true;
        int d = DomainOfUser(u);
        // The first foreign domain in entry order wins. For a component in domain 2 with users
        // from domains 2, 3 and 4, the result is 3; domain 4 is not reported.
        if (d != c->domain)
            return d;
    }
    if (anyUsage)
        return INVALID_ID;
    // Reached when no live user is assigned or listed. Users posted to the component's zone then
    // count, but just those with failed goals, the same group WriteComponentIncomingGoals adds
    // from the zone. A component without a zone matches nobody.
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        User *u = KnownUser(id);
        if (!u || c->zone == INVALID_ID || u->postZone != c->zone || !HasFailedGoals(u))
            continue;
        int d = UserGetDomain(u);
        if (d != c->domain)
            return d;
    }
    return INVALID_ID;
}

void CaLines(FILE *file, const PKIApp *app, int componentId)
{
    // Three cases: no CA writes nothing, the component's own ID becomes the word "self-signed",
    // and another computer is written by name together with the certificate index. AnswerCA turns
    // the first two back into INVALID_ID and the component's ID.
    if (app->myCA == INVALID_ID)
        return;
    if (app->myCA == componentId) {
        fputs("\t<myCA>self-signed</myCA>\n", file);
    } else {
        fprintf(file, "\t<myCA>%s</myCA>\n", ComputerNameOf(app->myCA));
        fprintf(file, "\t<index>%d</index>\n", app->index);
    }
}

void GoalLine(FILE *file, int goalId, const char *tag)
{
    fprintf(file, "\t<%s>%s</%s>\n", tag, GoalNameOf(goalId), tag);
}

// Lists goals of one user that use the given service type. With failedOnly the goals come from the
// user's failed set, otherwise from asset usages with a target above zero. A null user writes
// nothing, which lets callers pass the result of KnownUser unchecked.
void UserGoalLines(FILE *file, User *u, int type, bool failedOnly)
{
    if (!u)
        return;
    if (failedOnly) {
        for (int i = 0; i < IDSetSize(u->failedGoals); i++) {
            int g = IDSetGet(u->failedGoals, i);
            // The goal ID is range-checked before the lookup and the goal's exists flag after it,
            // so a stale ID in the user's set is passed over instead of being written.
            AssetGoal *goal = g >= 0 && g < Enterprise.totalAssetGoals ? AssetGoalGetById(g) : nullptr;
            if (goal && goal->exists && AssetGoalUsesService(goal, type))
                GoalLine(file, g, "incomingGoal");
        }
        return;
    }
    for (int i = 0; i < u->assetUsageCount; i++) {
        const UserAssetUsage *usage = &u->assetUsages[i];
        int g = usage->goalId;
        AssetGoal *goal = g >= 0 && g < Enterprise.totalAssetGoals ? AssetGoalGetById(g) : nullptr;
        if (usage->TargetUsage > 0 && goal && goal->exists && AssetGoalUsesService(goal, type))
            GoalLine(file, g, "incomingGoal");
    }
}

// The name as stored, so that the reader finds the same domain again.
const char *DomainOrStar(int id)
{
    // A star stands for "any" in a profile. ReadSslAsset resolves the written name with
    // DomainFind, so a display name that differs from the stored one would not lead back to the
    // same domain.
    const char *name = id >= 0 ? DomainGetStoredName(id) : nullptr;
    return name ? name : "*";
}

const char *GroupOrStar(int id)
{
    // A deleted or out-of-range group is also written as a star, the same text as an unset one, so
    // after a round trip through the dialog the two can't be told apart.
    if (id == INVALID_ID || id < 0 || id >= Enterprise.totalGroups)
        return "*";
    Group *g = GroupGetById(id);
    return g && g->exists ? g->name : "*";
}

// Writes a block for each active office domain that isn't an attacker's, with the groups that
// belong to it. A domain without groups still gets its block, holding just the name.
void DomainGroups(FILE *file)
{
    for (int d = 0; d < DomainCount(); d++) {
        if (!DomainOfficeIsActive(d) || DomainIsAttacker(d))
            continue;
        fprintf(file, "\t<domainGroups><domainName>%s</domainName>\n", DomainNameOf(d));
        for (int g = 0; g < Enterprise.totalGroups; g++) {
            Group *group = GroupGetById(g);
            if (!group || !group->exists)
                continue;
            bool named = group->Domain[0] && DomainFind(group->Domain) == d;
            // Groups that name no domain are listed under domain 0, except "Public", which is left
            // out when it has no domain. A group naming domain 3 appears under domain 3 alone.
            bool unnamed = d == 0 && !group->Domain[0] && strcmp(group->name, "Public") != 0;
            if (named || unnamed)
                fprintf(file, "\t\t<groupName>%s</groupName>\n", group->name);
        }
        fputs("\t</domainGroups>\n", file);
    }
}

void EmailHosts(FILE *file, int componentId, int domain)
{
    // The enclosing element is opened at the first match, so a component with no other e-mail
    // server under the same top-level domain leaves no emailHosts element at all instead of an
    // empty one.
    bool opened = false;
    for (int id = 0; id < Enterprise.totalComputers; id++) {
        Computer *c = ExchangeComputer(id);
        if (!c || id == componentId || IsPlaceholder(c->name) || !ComputerHasSoftwareType(c, EMAIL_SERVER_TYPE) ||
            !DomainSameTopLevel(c->domain, domain))
            continue;
        if (!opened)
            fputs("\t<emailHosts>\n", file);
        opened = true;
        fprintf(file, "\t\t<hostName>%s</hostName>\n", c->name);
    }
    if (opened)
        fputs("\t</emailHosts>\n", file);
}

void PotentialsTail(FILE *file, int domain)
{
    fprintf(file, "\t<dtimeGame>%s</dtimeGame>\n", FormatGameTime());
    WriteCardMinter(file);
    fprintf(file, "\t<domainName>%s</domainName>\n", DomainNameOf(domain));
}

// Both start documents open together; false (nothing open) when either
// cannot be written.
bool StartSslFiles(FILE **data, FILE **potentials)
{
    *data = ExchangeCreate(SslStartPath(), "sslData", "SSL_INFO.dtd");
    if (!*data)
        return false;
    *potentials = PotentialsOpen();
    if (!*potentials) {
        // The data file is already open at this point. Closing it and clearing the caller's
        // pointer keeps the promise that a false result leaves nothing for the caller to close.
        fclose(*data);
        *data = nullptr;
        return false;
    }
    return true;
}

void ReadRoots(const char *text, IDSet *roots)
{
    ChildWalker w(text);
    while (w.Next())
        if (strcmp(w.label, "hostName") == 0)
            AddComputerByName(roots, w.text, "SSL answer");
}

// A CA named in an answer: empty none, "self-signed" the component itself.
int AnswerCA(const char *text, int componentId)
{
    if (!text[0])
        return INVALID_ID;
    // The counterpart of CaLines, with case ignored: for component 7, "Self-Signed" gives 7, which
    // CaLines would write as "self-signed" again.
    if (textStrCompareNoCase(text, "self-signed") == 0)
        return componentId;
    return ComputerByName(text, "SSL answer");
}

// Fills one entry from the inner text of an sslAsset element. False means the named asset doesn't
// exist; the caller then drops this entry and goes on with the rest of the answer.
bool ReadSslAsset(const char *text, SSLAssetEntry *entry)
{
    memset(entry, 0, sizeof *entry);
    char value[TEXT_LABEL_MAX + 1];
    // Must follow the memset, because zero is a usable asset ID. An entry without an asset name,
    // as written for servers other than web servers, would otherwise point at asset 0.
    entry->asset = INVALID_ID;
    if (ChildText(text, "assetName", value, sizeof value) && value[0]) {
        int asset = AssetFind(value);
        if (asset < 0) {
            debugPrint("SSL answer: no asset named [%s], entry skipped\n", value);
            return false;
        }
        entry->asset = asset;
    }
    // These flags are carried by the presence of the element and its content is ignored, matching
    // the empty elements WriteSslServerData writes.
    entry->useSSL = HasChild(text, "useSSL") ? 1 : 0;
    entry->requiresTLS = HasChild(text, "requiresTLS") ? 1 : 0;
    entry->userAuthentication = HasChild(text, "userAuthentication") ? 1 : 0;
    ChildText(text, "policy", entry->policy, sizeof entry->policy);
    // A second pass over the same text, since profile may occur several times while ChildText
    // above fetches a single child by name.
    ChildWalker w(text);
    while (w.Next()) {
        if (strcmp(w.label, "profile") != 0)
            continue;
        char domain[TEXT_LABEL_MAX + 1], group[TEXT_LABEL_MAX + 1];
        ChildText(w.text, "domain", domain, sizeof domain);
        ChildText(w.text, "group", group, sizeof group);
        // An empty or starred side becomes INVALID_ID, meaning no restriction. A real name that
        // finds nothing must not be taken for a star, as that would widen the profile to everyone,
        // so such a pair is logged and skipped.
        int d = !domain[0] || strcmp(domain, "*") == 0 ? INVALID_ID : DomainFind(domain);
        int g = !group[0] || strcmp(group, "*") == 0 ? INVALID_ID : GroupFind(group);
        if (d == -1 || g == -1 || (domain[0] && strcmp(domain, "*") != 0 && d == INVALID_ID)) {
            debugPrint("SSL answer: profile [%s/%s] names nothing, skipped\n", domain, group);
            continue;
        }
        SSLAssetAddPair(entry, d, g);
    }
    return true;
}

} // namespace

void WriteIncomingGoals(FILE *file, int userId, int type) { UserGoalLines(file, KnownUser(userId), type, false); }

// Gathers goals from three sources: the assigned user, the users in the usage entries, and users
// posted to the component's zone, the last with failed goals only. Nothing removes duplicates, so
// a goal held by several of these users is written once for each.
void WriteComponentIncomingGoals(FILE *file, int componentId, int type)
{
    Computer *c = ExchangeComputer(componentId);
    if (!c)
        return;
    UserGoalLines(file, KnownUser(c->assignedUser), type, false);
    for (int i = 0; i < c->usageCount; i++)
        UserGoalLines(file, KnownUser(c->usageEntries[i].userId), type, false);
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        User *u = KnownUser(id);
        if (u && c->zone != INVALID_ID && u->postZone == c->zone)
            UserGoalLines(file, u, type, true);
    }
}

bool WriteSslClientData(int componentId, int userId, int type)
{
    Computer *c = ExchangeComputer(componentId);
    if (!c)
        return false;
    FILE *data = nullptr, *potentials = nullptr;
    if (!StartSslFiles(&data, &potentials))
        return false;
    PKIApp *app = ClientPKIAppGet(componentId, userId, type, true);
    // No user ID means the application belongs to the component as a whole. That changes the user
    // and domain lines, the extra CA domain, the source of the incoming goals and whether
    // statComponent may be written.
    bool shared = userId == INVALID_ID;
    fprintf(data, "\t<sslName>%s</sslName>\n", c->name);
    // This is the domain the potentials document ends with: the component's own for a shared
    // client, the user's otherwise. A visitor's domain goes into the data file but doesn't change
    // this value.
    int domain = c->domain;
    if (shared) {
        fputs("\t<user></user>\n", data);
        int visitor = FirstUsageUser(c);
        if (visitor != INVALID_ID) {
            fprintf(data, "\t<visitingUser>%s</visitingUser>\n", UserNameOf(visitor));
            fprintf(data, "\t<domain>%s</domain>\n", DomainNameOf(DomainOfUser(visitor)));
        } else {
            fprintf(data, "\t<domain>%s</domain>\n", DomainNameOf(c->domain));
        }
    } else {
        domain = DomainOfUser(userId);
        fprintf(data, "\t<user>%s</user>\n", UserNameOf(userId));
        fprintf(data, "\t<domain>%s</domain>\n", DomainNameOf(domain));
    }
    fprintf(data, "\t<type>%s</type>\n", TypeName(app->softwareType));
    fprintf(data, "\t<measuredBoot>%s</measuredBoot>\n", LevelName(app->measuredBoot));
    if (app->useCard) {
        fputs("\t<useCard></useCard>\n", data);
        fprintf(data, "\t<index>%d</index>\n", app->index);
    }
    CaLines(data, app, componentId);
    WriteRootsBlock(data, app->root);
    if (app->promiscRoots)
        fputs("\t<promiscRoots></promiscRoots>\n", data);
    for (int i = 0; i < IDSetSize(app->goal); i++)
        GoalLine(data, IDSetGet(app->goal, i), "goal");
    if (!shared && c->isStatic)
        fputs("\t<statComponent>yes</statComponent>\n", data);
    // The list is keyed by component and user, with INVALID_ID as the user of a shared client.
    // ReadSslClientData builds its key from copy->User, so both must name the same user for the
    // certificates to match.
    CertListRef list = {false, componentId, userId};
    // If the component's own certificates can't be written, the second document isn't tried. The
    // function still completes and closes both open files and reports the failure through ok at
    // the end.
    bool ok = WriteMyCerts(list, componentId, SUBJECT_COMPONENT, userId) &&
              WriteAllCerts(componentId, SUBJECT_COMPONENT);
    WritePotentialRoots(potentials);
    WritePotentialCAs(potentials, c->domain, shared ? SharedExtraDomain(c) : INVALID_ID);
    if (shared)
        WriteComponentIncomingGoals(potentials, componentId, type);
    else
        WriteIncomingGoals(potentials, userId, type);
    PotentialsTail(potentials, domain);
    ExchangeClose(data, "sslData");
    PotentialsClose(potentials);
    return ok;
}

bool WriteSslServerData(int componentId, int type)
{
    Computer *c = ExchangeComputer(componentId);
    if (!c)
        return false;
    // Fetched before any file is opened, so that a server without an application can return with
    // nothing to close.
    PKIApp *app = ServerPKIAppGet(componentId, type, true);
    if (!app)
        return false;
    FILE *data = nullptr, *potentials = nullptr;
    if (!StartSslFiles(&data, &potentials))
        return false;
    int software = ComputerGetSoftwareOfType(c, type);
    SoftwareRow *row = software != INVALID_ID ? SoftwareGetById(software) : nullptr;
    fprintf(data, "\t<sslName>%s</sslName>\n", c->name);
    fprintf(data, "\t<software>%s</software>\n", row ? row->name : "");
    fprintf(data, "\t<type>%s</type>\n", TypeName(type));
    fprintf(data, "\t<measuredBoot>%s</measuredBoot>\n", LevelName(app->measuredBoot));
    CaLines(data, app, componentId);
    WriteRootsBlock(data, app->root);
    for (int s = 0; s < app->sslAssetCount && s < PKI_SSL_ASSET_LIMIT; s++) {
        const SSLAssetEntry *e = &app->sslAssets[s];
        fputs("\t<sslAsset>\n", data);
        // Asset names apply to web servers only. For another type the element is left out, and the
        // reader then leaves the entry's asset at INVALID_ID.
        if (type == WEB_SERVER_TYPE && e->asset >= 0 && e->asset < Enterprise.totalAssets)
            fprintf(data, "\t\t<assetName>%s</assetName>\n", AssetGetById(e->asset)->name);
        if (e->useSSL)
            fputs("\t\t<useSSL></useSSL>\n", data);
        if (e->requiresTLS)
            fputs("\t\t<requiresTLS></requiresTLS>\n", data);
        if (e->userAuthentication)
            fputs("\t\t<userAuthentication></userAuthentication>\n", data);
        if (e->policy[0])
            fprintf(data, "\t\t<policy>%s</policy>\n", e->policy);
        for (int p = 0; p < e->pairCount && p < SSL_PAIR_LIMIT; p++)
            fprintf(data, "\t\t<profile><domain>%s</domain><group>%s</group></profile>\n",
                    DomainOrStar(e->domains[p]), GroupOrStar(e->groups[p]));
        fputs("\t</sslAsset>\n", data);
    }
    if (c->isStatic)
        fputs("\t<statComponent>yes</statComponent>\n", data);
    if (app->proxyFor != INVALID_ID)
        fprintf(data, "\t<proxyFor>%s</proxyFor>\n", ComputerNameOf(app->proxyFor));
    CertListRef list = {false, componentId, INVALID_ID};
    bool ok = WriteMyCerts(list, componentId, SUBJECT_COMPONENT, INVALID_ID) &&
              WriteAllCerts(componentId, SUBJECT_COMPONENT);
    WritePotentialRoots(potentials);
    WritePotentialCAs(potentials, c->domain, INVALID_ID);
    // Sorted on a copy, so the component's own set keeps its order. The copy belongs to this
    // function and is destroyed once the names are written.
    IDSet *assets = IDSetClone(c->assets);
    IDSetSort(assets);
    for (int i = 0; i < IDSetSize(assets); i++) {
        Asset *a = AssetGetById(IDSetGet(assets, i));
        if (a && a->exists && !AssetHasNoUtility(a))
            fprintf(potentials, "\t<assetName>%s</assetName>\n", a->name);
    }
    IDSetDestroy(assets);
    DomainGroups(potentials);
    EmailHosts(potentials, componentId, c->domain);
    PotentialsTail(potentials, c->domain);
    ExchangeClose(data, "sslData");
    PotentialsClose(potentials);
    return ok;
}

bool ReadSslClientData(PKIApp *copy, int componentId)
{
    if (!copy)
        return false;
    // The answer is checked as a whole, the certificates with it, before
    // the copy is reset.
    TextReader reader;
    // A file that can't be opened, or certificates that are refused, leave the dialog's copy as it
    // was. The reader is released on this path too, whichever of the two tests failed.
    if (!ExchangeOpenFinish(SslFinishPath(), "sslData", &reader) || !ExchangeCertAnswerAcceptable()) {
        ExchangeRelease(&reader);
        return false;
    }
    // The flags and the goals arrive as elements that are simply absent when unset, so they have
    // to be cleared first or an option switched off in the dialog would stay on. softwareType is
    // not reset and survives an answer without a usable type.
    copy->useCard = 0;
    copy->promiscRoots = 0;
    copy->myCA = INVALID_ID;
    copy->measuredBoot = 0;
    IDSetClear(copy->root);
    IDSetClear(copy->goal);
    // This walker isn't walked here; its text member serves as the buffer that NextElement fills
    // with the content of each top-level element.
    ChildWalker w("");
    char label[TEXT_LABEL_MAX + 1];
    while (NextElement(&reader, label, w.text)) {
        if (strcmp(label, "measuredBoot") == 0) {
            copy->measuredBoot = AuthLevelFromName(w.text);
        } else if (strcmp(label, "useCard") == 0) {
            copy->useCard = 1;
        } else if (strcmp(label, "promiscRoots") == 0) {
            copy->promiscRoots = 1;
        } else if (strcmp(label, "goal") == 0) {
            if (w.text[0])
                AddGoalByName(copy->goal, w.text, "SSL answer");
        } else if (strcmp(label, "myCA") == 0) {
            copy->myCA = AnswerCA(w.text, componentId);
        } else if (strcmp(label, "type") == 0) {
            // An empty type is a deliberate choice and gives type 34, whereas a name that isn't
            // found leaves the old type in place.
            int type = w.text[0] ? SoftwareTypeFind(w.text) : EMPTY_CLIENT_TYPE;
            if (type != INVALID_ID && type >= 0)
                copy->softwareType = type;
        } else if (strcmp(label, "roots") == 0) {
            ReadRoots(w.text, copy->root);
        }
    }
    ExchangeRelease(&reader);
    CertListRef list = {false, componentId, copy->User};
    // The stored index is handed in and replaced by the one returned, so the copy refers to the
    // certificate chosen after the new list is booked.
    copy->index = ReadAndBookCerts(list, copy->User, componentId, SUBJECT_COMPONENT, copy->index);
    return true;
}

bool ReadSslServerData(PKIApp *copy, int componentId)
{
    if (!copy)
        return false;
    TextReader reader;
    // The number of sslAsset elements is checked against the table size before anything is
    // cleared, so an answer that is too long is refused whole rather than cut off after the old
    // entries are gone.
    if (!ExchangeOpenFinish(SslFinishPath(), "sslData", &reader) || !ExchangeCertAnswerAcceptable() ||
        !ExchangeAnswerFits(SslFinishPath(), "sslData", "sslAsset", PKI_SSL_ASSET_LIMIT, "SSL assets")) {
        ExchangeRelease(&reader);
        return false;
    }
    IDSetClear(copy->root);
    copy->sslAssetCount = 0;
    copy->myCA = INVALID_ID;
    copy->proxyFor = INVALID_ID;
    ChildWalker w("");
    char label[TEXT_LABEL_MAX + 1];
    while (NextElement(&reader, label, w.text)) {
        if (strcmp(label, "measuredBoot") == 0) {
            copy->measuredBoot = AuthLevelFromName(w.text);
        } else if (strcmp(label, "sslAsset") == 0) {
            SSLAssetEntry entry;
            // The entry is built apart from the table and stored only if its asset resolved, so
            // skipped entries leave no gaps: of three entries with the second unknown, the first
            // and third end up in slots 0 and 1.
            if (ReadSslAsset(w.text, &entry) && copy->sslAssetCount < PKI_SSL_ASSET_LIMIT)
                copy->sslAssets[copy->sslAssetCount++] = entry;
        } else if (strcmp(label, "myCA") == 0) {
            copy->myCA = AnswerCA(w.text, componentId);
        } else if (strcmp(label, "type") == 0) {
            int type = w.text[0] ? SoftwareTypeFind(w.text) : INVALID_ID;
            if (type >= 0)
                copy->softwareType = type;
        } else if (strcmp(label, "roots") == 0) {
            ReadRoots(w.text, copy->root);
        } else if (strcmp(label, "proxyFor") == 0) {
            if (w.text[0])
                copy->proxyFor = ComputerByName(w.text, "SSL answer");
        }
    }
    ExchangeRelease(&reader);
    CertListRef list = {false, componentId, INVALID_ID};
    ReadAndBookCerts(list, INVALID_ID, componentId, SUBJECT_COMPONENT, 0);
    return true;
}
