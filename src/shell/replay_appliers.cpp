// The appliers of recorded zone, user and component entries: the recorded
// player action is repeated through the model operations the screens use.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/idset.h"
#include "base/vector.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/asset_rights.h"
#include "model/domains.h"
#include "model/pki_records.h"
#include "model/recipe.h"
#include "model/rights.h"
#include "model/vpn_blocks.h"
#include "model/vpn_profiles.h"
#include "office/characters.h"
#include "scenario/organization_options.h"
#include "base/event_log.h"
#include "base/textstr.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/network.h"
#include "model/policy.h"
#include "model/software.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/hire_pool.h"
#include "scenario/text_reader.h"
#include "screens/policy_screen.h"
#include "base/screen_calls.h"
#include "screens/staff_actions.h"
#include "shell/event_types.h"
#include "shell/exchange_files.h"
#include "base/fatal.h"
#include "base/java_bridge.h"
#include "shell/replay.h"
#include "shell/replay_placement.h"
#include "shell/shell_utils_text.h"
#include "sim/economy.h"

namespace {

// Repeats recorded zone, user and component entries on the model. Each of the three entry points
// looks for the child element that names the action, copies its text into a buffer, turns the
// names in it into ids and hands them to a helper or model operation. The first child found in the
// fixed test order decides, so one entry leads to one action. Entries are copied to the new log by
// explicit relog calls in some branches only. After the action the change counters are raised and
// dependent state is refreshed, except on a few early returns. Shared state includes the static
// block buffers, the cash in EconomyState and configChangeCount.
const size_t kNameSize = 256;

// The model's records by an id that a find may have left negative.
template <typename T> T *KnownRecord(T *(*get)(int), int id)
{
    // Lets a find and a get be chained in one expression: a find result of -1 gives null here and
    // is not passed to the getter. Callers therefore test only the record for null.
    return id >= 0 ? get(id) : nullptr;
}
Zone *KnownZoneGetById(int id) { return KnownRecord(ZoneGetById, id); }
User *KnownUserGetById(int id) { return KnownRecord(UserGetById, id); }
Group *KnownGroupGetById(int id) { return KnownRecord(GroupGetById, id); }
Clearance *KnownClearanceGetById(int id) { return KnownRecord(ClearanceGetById, id); }
Network *KnownNetworkGetById(int id) { return KnownRecord(NetworkGetById, id); }

// The replay's field readers by the log's element names.
bool GetField(const char *text, LogElement label, char *out, size_t size)
{
    return ReplayGetField(text, LogElementName(label), out, size);
}
bool GetShortField(const char *text, LogElement label, char *out)
{
    return ReplayGetShortField(text, LogElementName(label), out);
}

// Only the return value matters, so eight bytes are enough: longer contents are simply cut to
// seven characters and thrown away.
bool Has(const char *text, LogElement label)
{
    char unused[8];
    return GetField(text, label, unused, sizeof unused);
}

// The fallback survives in two cases: the element is missing, or its text does not start with a
// number. A text such as "12 units" gives 12.
int IntField(const char *text, LogElement label, int fallback)
{
    char value[REPLAY_SHORT_FIELD_SIZE];
    int result = fallback;
    if (GetField(text, label, value, sizeof value))
        sscanf(value, "%d", &result);
    return result;
}

// A child holding further children, as its own text.
char *Block(const char *text, LogElement label)
{
    // One buffer serves every call, so a returned block holds only until the next call. Callers
    // finish with one block before they ask for another, and copy names out of it into their own
    // arrays.
    static char block[TEXT_ELEMENT_SIZE];
    return GetField(text, label, block, sizeof block) ? block : nullptr;
}

// Changes the zone's policy first and then reports the purchase or its reversal through
// ZoneBuyPolicy. A setting name that PolicyFind does not know leaves the zone as it was.
void ApplyZoneSetting(Zone *zone, const char *block)
{
    char field[REPLAY_SHORT_FIELD_SIZE], value[REPLAY_SHORT_FIELD_SIZE];
    GetShortField(block, EL_FIELD, field);
    GetShortField(block, EL_VALUE, value);
    int setting = PolicyFind(field);
    if (setting < 0)
        return;
    // The comparison is exact: only the lower-case text "true" switches the setting on, and any
    // other text switches it off.
    if (strcmp(value, "true") == 0) {
        ZoneAddPolicy(zone, setting);
        ZoneBuyPolicy(setting, true, zone);
    } else {
        ZoneRemovePolicy(zone, setting);
        ZoneBuyPolicy(setting, false, zone);
    }
}

// False when the entry names nobody (a user fired meanwhile, whose removal
// logged its own zone changes).
bool ApplyZoneAccess(Zone *zone, const char *block, bool add)
{
    char name[kNameSize];
    // Stays negative when the block has none of the three elements or the name is not found, and
    // this is what the return value reports to the caller.
    int id = -1;
    // The kinds are tried as group, user, clearance, and the element that is present decides. A
    // group name that is not found does not lead to a second look among the users.
    if (GetField(block, EL_GROUP, name, sizeof name)) {
        id = GroupFind(name);
        if (id >= 0)
            add ? ZoneAddGroup(zone, id) : ZoneRemoveGroup(zone, id);
    } else if (GetField(block, EL_USER, name, sizeof name)) {
        id = UserFind(name);
        if (id >= 0)
            add ? ZoneAddUser(zone, id) : ZoneRemoveUser(zone, id);
    } else if (GetField(block, EL_CLEARANCE, name, sizeof name)) {
        id = ClearanceFind(name);
        if (id >= 0)
            add ? ZoneAddClearance(zone, id) : ZoneRemoveClearance(zone, id);
    }
    // the zone policy screen shows the changed list again
    if (id >= 0 && currentScreen == 5)
        ShowZonePolicy(zone);
    return id >= 0;
}

// Whether a recorded animation mode matches the character's current one.
bool AnimModeMatches(int recorded, int current)
{
    // The recorded number need not equal the current state: three recorded values also stand for
    // other states. Recorded 5 with current 12 matches, while recorded 5 with current 14 does not.
    if (recorded == current)
        return true;
    if (recorded == 5)
        return current >= 11 && current <= 13;
    // Recorded 2 accepts every state above 3, so 4 matches and 3 does not; 2 itself was already
    // accepted by the equality test.
    if (recorded == 2)
        return current > 3;
    if (recorded == 14)
        return current == 3;
    return false;
}

// Changes the computer's local accounts by one group or one user. The group element is tried
// first, and a user element is read only when there is no group element.
void AccountChange(Computer *computer, const char *block, bool add)
{
    char name[kNameSize];
    if (GetField(block, EL_GROUP, name, sizeof name)) {
        int id = GroupFind(name);
        // A computer without a local group set is left without one here, unlike in
        // ApplyProfileChange, which creates it. The cast gives both arms of the conditional the
        // type void, since IDSetRemove returns a value.
        if (id >= 0 && computer->localGroups)
            add ? IDSetAdd(computer->localGroups, id) : (void)IDSetRemove(computer->localGroups, id);
    } else if (GetField(block, EL_USER, name, sizeof name)) {
        int id = UserFind(name);
        if (id >= 0 && computer->localUsers)
            add ? IDSetAdd(computer->localUsers, id) : (void)IDSetRemove(computer->localUsers, id);
    }
    // Authentication and asset rights are derived from the account sets, so both are worked out
    // again after the change. This also runs when the name was not found.
    ComputerApplyAuthentication(computer);
    ComputerUpdateAssetsRights(computer);
}

// cost: the zone's price of the connection the record paid.
void ConnectNetwork(Computer *computer, Device *device, int computerId, int deviceId, const char *networkName,
                    bool connect, float cost = 0)
{
    // A network name that is not found ends the call before any connection is touched.
    Network *network = KnownNetworkGetById(NetworkFind(networkName));
    if (!network)
        return;
    // The caller resolves a name to a computer or to a device but not both, so testing the device
    // first does not hide a computer. The cost counts only when connecting; disconnecting has no
    // use for it.
    if (device)
        connect ? (void)NetworkAddDevice(network, deviceId, cost) : NetworkRemoveDevice(network, deviceId);
    else if (computer)
        connect ? (void)NetworkAddComputer(network, computerId, cost) : NetworkRemoveComputer(network, computerId);
}

} // namespace

// Finds the zone by name, applies the one change in the entry and brings the permitted users up to
// date. For an unknown zone only the counter and the enterprise update at the end still run.
void ReplayApplyZone(const char *text)
{
    char name[kNameSize];
    GetField(text, EL_NAME, name, sizeof name);
    Zone *zone = KnownZoneGetById(ZoneFind(name));
    if (zone) {
        const char *block;
        // Each Block call refills the same buffer, so the assignments inside the conditions must
        // stay with the branch that uses them. Settings are tried before access changes, and
        // removal before addition.
        if ((block = Block(text, EL_SETTING)) || (block = Block(text, EL_DEFAULT_PROC))) {
            // Procedural defaults are replayed as the zone's own settings.
            ApplyZoneSetting(zone, block);
        } else if ((block = Block(text, EL_ACCESS_REMOVE))) {
            // The entry goes into the new log only when the named group, user or clearance was
            // found. The setting branch above makes no relog call of its own.
            if (ApplyZoneAccess(zone, block, false))
                ReplayRelog(LogElementName(EL_ZONE_EVENT), text);
        } else if ((block = Block(text, EL_ACCESS_ADD))) {
            if (ApplyZoneAccess(zone, block, true))
                ReplayRelog(LogElementName(EL_ZONE_EVENT), text);
        }
        // The permitted users depend on the access lists and settings changed above, so this has
        // to come after them.
        ZoneUpdatePermittedUsers(zone);
    }
    // False because a zone entry is not a configuration change: the model counter goes up but
    // configChangeCount does not.
    ReplayCountChange(false);
    EnterpriseUpdate(1, 0, 1, 1, 1);
}

// Picks the action by the first child present, in the order written. Names are read from that
// child's block, while a cost is read from the whole entry. Most branches go on to the counter at
// the end, but a mode entry that does not match returns before it.
void ReplayApplyUser(const char *text)
{
    char name[kNameSize];
    const char *block;
    if ((block = Block(text, EL_TRAIN))) {
        GetField(block, EL_NAME, name, sizeof name);
        // Training is the one action whose recorded cost is a charge.
        EconomyState.cash -= IntField(text, EL_COST, 0);
        // The level is the training the purchase gave (what the user
        // screen's training changes).
        User *user = KnownUserGetById(UserFind(name));
        // With no level in the block the user's present value is the fallback, so the assignment
        // changes nothing. The cost above has been charged whether or not the user was found.
        if (user)
            user->InitialTraining = IntField(block, EL_LEVEL, user->InitialTraining);
        ReplayRelog(LogElementName(EL_USER_EVENT), text);
    } else if ((block = Block(text, EL_HIRE))) {
        GetField(block, EL_NAME, name, sizeof name);
        // A candidate already on staff is not hired a second time.
        for (int i = NumberInHirePool - 1; i >= 0; i--)
            if (textStrCompareNoCase(HirePool[i].Name, name) == 0 && UserFind(HirePool[i].Name) < 0)
                HireStaff(i);
    } else if ((block = Block(text, EL_ASSIGN))) {
        GetField(block, EL_NAME, name, sizeof name);
        // An unknown user is not assigned anywhere. A missing position is passed on as -1.
        int id = UserFind(name);
        if (id >= 0)
            ReplayAssignUser(id, IntField(block, EL_POSITION, -1));
    } else if ((block = Block(text, EL_BACKGROUND_CHECK))) {
        char level[REPLAY_SHORT_FIELD_SIZE];
        GetShortField(block, EL_NEW_CHECK, level);
        // The level name is converted once, ahead of the choice between group and clearance,
        // because both store the same kind of value.
        int check = CheckLevelFromName(level);
        // The entry must name a group or a clearance. A name that is not found is passed over, but
        // a block with neither element is fatal, with the entry's text in the message.
        if (GetField(block, EL_GROUP, name, sizeof name)) {
            Group *group = KnownGroupGetById(GroupFind(name));
            if (group)
                group->InitialBackGroundCheck = check;
        } else if (GetField(block, EL_CLEARANCE, name, sizeof name)) {
            Clearance *clearance = KnownClearanceGetById(ClearanceFind(name));
            if (clearance)
                clearance->InitialBackGroundCheck = check;
        } else {
            FatalError("bad group/clearance in replay log ", text, 0);
        }
        // The new check level belongs to a group or clearance rather than to one person, so the
        // trust of each enterprise user is worked out again. The set may be null, in which case
        // the loop ends at once.
        for (int i = 0; Enterprise.userIds && i < IDSetSize(Enterprise.userIds); i++)
            if (User *user = UserGetById(IDSetGet(Enterprise.userIds, i)))
                UserUpdateTrust(user);
        ReplayRelog(LogElementName(EL_USER_EVENT), text);
    } else if ((block = Block(text, EL_FIRE))) {
        GetField(block, EL_NAME, name, sizeof name);
        int id = UserFind(name);
        if (id >= 0)
            FireStaffUser(id);
    } else if ((block = Block(text, EL_NEW_MODE))) {
        GetField(block, EL_NAME, name, sizeof name);
        User *user = KnownUserGetById(UserFind(name));
        // A user without a character has the state -1, which keeps the comparison below free of a
        // null pointer.
        int current = user && user->character ? user->character->animState : -1;
        // Returns without raising the change counter: a mode entry counts only when the
        // character's current state agrees with the recorded one.
        if (!user || !AnimModeMatches(IntField(block, EL_ANIM_MODE, -1), current))
            return;
        EnterpriseUpdate(1, 0, 1, 1, 1);
    } else {
        // Only a cost: charged as recorded.
        EconomyState.cash -= IntField(text, EL_COST, 0);
    }
    ReplayCountChange(false);
}

namespace {

// Where the entry's own child element opens (a child nested in another
// child does not count); none when it has no such child.
const char *TopChild(const char *text, LogElement element)
{
    // Walks the tags and keeps the nesting depth; only an opening tag met at depth 0 can match.
    // Looking for b in <a><b>1</b></a><b>2</b>, the first b is met at depth 1 and passed over, the
    // closing tags bring the depth back to 0, and the second b is returned. Opening and closing
    // tags must balance for this to hold.
    const char *label = LogElementName(element);
    size_t length = strlen(label);
    int depth = 0;
    for (const char *p = text; p && *p; p++) {
        if (*p != '<')
            continue;
        if (p[1] == '/') {
            depth--;
        } else {
            // Checking for '>' right after the label makes the match exact: a label "key" does not
            // match the tag <keyType>. The depth test comes first, so nested tags are not compared
            // at all.
            if (depth == 0 && strncmp(p + 1, label, length) == 0 && p[1 + length] == '>')
                return p;
            depth++;
        }
        // Jumps to the end of the tag so that its name is not scanned again. A tag that is cut off
        // before its '>' ends the search with no result.
        p = strchr(p, '>');
        if (!p)
            break;
    }
    return nullptr;
}

// As GetField, but starting from the tag TopChild found. A nested element of the same name earlier
// in the entry is therefore not taken for the action itself.
bool Child(const char *text, LogElement label, char *out, size_t size)
{
    const char *at = TopChild(text, label);
    if (!at) {
        // A miss leaves an empty string rather than the text of an earlier lookup.
        // ReplayApplyComponent reuses one buffer for many lookups and relies on this.
        if (size)
            out[0] = '\0';
        return false;
    }
    return GetField(at, label, out, size);
}

// A child's text that holds further children.
struct BlockText {
    // Large enough for a whole element. Helpers that read a child out of a block keep their own
    // copy of this type, because the block they read from must stay intact meanwhile.
    char text[TEXT_ELEMENT_SIZE];
};

int ComputerByName(const char *name)
{
    // An empty name is not looked up, and every negative find result becomes INVALID_ID, so
    // callers compare with that one value.
    int id = name[0] ? ComputerFind(name) : -1;
    return id >= 0 ? id : INVALID_ID;
}

void IDSetEnsure(IDSet **set)
{
    // Takes the address of the owner's pointer so that the new set is stored in the owner. An
    // existing set is kept with its members.
    if (!*set)
        *set = IDSetCreate(4);
}

// "pkiRoot" replaces the roots with one computer, "addRoot" adds one,
// "rootClear" empties them.
void ApplyRoots(IDSet **roots, const char *block)
{
    // The three steps run in this order so that one block can combine them. With roots 3 and 7, a
    // "pkiRoot" naming computer 5 and an "addRoot" naming computer 9, the set is emptied, then
    // holds 5, then 5 and 9. Adding before replacing would lose the 9.
    char name[kNameSize];
    if (GetField(block, EL_ROOT_CLEAR, name, sizeof name) && *roots)
        IDSetClear(*roots);
    // The old roots go before the name is looked up, so an unknown computer leaves an empty set
    // rather than the old one.
    if (GetField(block, EL_PKI_ROOT, name, sizeof name)) {
        IDSetEnsure(roots);
        IDSetClear(*roots);
        int id = ComputerByName(name);
        if (id != INVALID_ID)
            IDSetAdd(*roots, id);
    }
    if (GetField(block, EL_ADD_ROOT, name, sizeof name)) {
        int id = ComputerByName(name);
        IDSetEnsure(roots);
        // The membership test keeps a root that is already listed from being entered twice when
        // the same addition is replayed.
        if (id != INVALID_ID && !IDSetIsMember(*roots, id))
            IDSetAdd(*roots, id);
    }
}

void AddGoal(IDSet **goals, const char *block, LogElement label)
{
    // Adds one goal by name. Without the element the set is not even created; with an unknown goal
    // name it is created but gains no member, and a goal already present is not repeated.
    char name[kNameSize];
    if (!GetField(block, label, name, sizeof name))
        return;
    int goal = AssetGoalFind(name);
    IDSetEnsure(goals);
    if (goal >= 0 && !IDSetIsMember(*goals, goal))
        IDSetAdd(*goals, goal);
}

// A certificate issued now by the CA.
Certificate NewCertificate(int ca, int kind)
{
    // Zeroed first, so the fields not set below, such as the cost, start at 0. The date is the
    // present game time and the serial is made afresh, unlike ApplyPkiCertificate, which takes
    // both from the record.
    Certificate cert{};
    cert.CA = ca;
    cert.Type = kind;
    snprintf(cert.Date, sizeof cert.Date, "%s", FormatGameTime());
    snprintf(cert.SerialNum, sizeof cert.SerialNum, "%s", CertMakeSerial(ca));
    return cert;
}

// Repeats a change to one user's email profile on a computer. The order matters: old goals are
// dropped before new ones are added, and the CA and card choice are settled before a certificate
// is looked for. The entry's full text is passed in only for the fatal message.
void ApplyEmail(int computerId, const char *block, const char *entry)
{
    char name[kNameSize];
    if (!GetField(block, EL_USER, name, sizeof name))
        FatalError("no user in email event ", entry, 0);
    int user = UserFind(name);
    if (user < 0)
        FatalError("bad user in replay email event ", name, 0);
    PKIApp *profile = ComputerGetEmailProfile(computerId, user, true);
    if (!profile)
        return;
    // Naming a CA turns the card off. The card element is read further down, so a block with both
    // ends with the card in use.
    if (GetField(block, EL_MY_CA, name, sizeof name)) {
        profile->myCA = ComputerByName(name);
        profile->useCard = 0;
    }
    if (GetField(block, EL_INDEX, name, sizeof name))
        profile->index = atoi(name);
    // The presence of this element also means the goal lists are being set anew. The user's used
    // goals are dropped here, ahead of the loop that adds goals; done after it, the drop could
    // take away goals just added.
    if (GetField(block, EL_MEASURED_BOOT, name, sizeof name)) {
        IDSet **sets[4] = {&profile->encryptGoals, &profile->signGoals, &profile->selfOKGoals, &profile->crlGoals};
        for (IDSet **set : sets)
            if (*set)
                UserDropUsedGoals(*set, user);
        profile->measuredBoot = AuthLevelFromName(name);
    }
    // Row i of the labels belongs to set i below, so both arrays must keep the same order. Within
    // a row the two element names lead to the same addition.
    const LogElement labels[4][2] = {
        {EL_ENCRYPT, EL_ADD_ENCRYPT}, {EL_SIGN, EL_ADD_SIGN}, {EL_SELF_OK, EL_ADD_SELF_OK}, {EL_CRL, EL_ADD_CRL}};
    IDSet **sets[4] = {&profile->encryptGoals, &profile->signGoals, &profile->selfOKGoals, &profile->crlGoals};
    for (int i = 0; i < 4; i++) {
        AddGoal(sets[i], block, labels[i][0]);
        AddGoal(sets[i], block, labels[i][1]);
    }
    ApplyRoots(&profile->root, block);
    if (GetField(block, EL_USE_CARD, name, sizeof name))
        profile->useCard = 1;
    // The issuer is the card issuer when a card is used, otherwise the profile's own CA. A
    // negative result means there is nobody to issue, and no certificate is made.
    int issuer = profile->useCard ? ComputerFindCardIssuer() : profile->myCA;
    // Issues a certificate only if this user has none of this kind from the issuer on the
    // computer, so a second entry for the same profile does not pile up certificates.
    if (issuer >= 0 && !CertFind(computerId, user, CERT_KIND_EMAIL, issuer)) {
        Certificate cert = NewCertificate(issuer, CERT_KIND_EMAIL);
        // Replaces any index read from the block above. CertAdd's result less one is stored, so a
        // result of 3 gives index 2.
        profile->index = CertAdd(computerId, user, &cert) - 1;
    }
    configChangeCount++;
}

// The fallback covers only a missing element. A name that is present but unknown gives whatever
// SoftwareTypeFind returns for it.
int SoftwareTypeField(const char *block, int fallback)
{
    char name[REPLAY_SHORT_FIELD_SIZE];
    if (!GetField(block, EL_SOFTWARE_TYPE, name, sizeof name))
        return fallback;
    return SoftwareTypeFind(name);
}

// Repeats a change to the computer's settings for serving SSL. One block can set the CA and boot
// level, change the roots, and add one asset entry or one domain and group pair, in that order.
void ApplySslServer(int computerId, const char *block)
{
    char name[kNameSize];
    int type = SoftwareTypeField(block, INVALID_ID);
    PKIApp *server = ServerPKIAppGet(computerId, type, true);
    if (!server)
        return;
    if (GetField(block, EL_MY_CA, name, sizeof name))
        server->myCA = ComputerByName(name);
    if (GetField(block, EL_MEASURED_BOOT, name, sizeof name))
        server->measuredBoot = AuthLevelFromName(name);
    // A block without one of the three "add" elements describes the asset list from the start.
    // With two entries stored, the count drops to 0 and the asset named below becomes entry 0,
    // leaving a count of 1. With an "add" element the stored entries stay.
    if (server->sslAssetCount > 0 && !Has(block, EL_ADD_SSL_ASSET) && !Has(block, EL_ADD_SSL_PROFILE) &&
        !Has(block, EL_ADD_ROOT))
        server->sslAssetCount = 0;
    // INVALID_ID stands in the user's place because the certificate belongs to the computer and
    // not to one of its users.
    if (server->myCA >= 0 && !CertFind(computerId, INVALID_ID, CERT_KIND_IDENTITY, server->myCA)) {
        Certificate cert = NewCertificate(server->myCA, CERT_KIND_IDENTITY);
        server->index = CertAdd(computerId, INVALID_ID, &cert) - 1;
    }
    if (GetField(block, EL_PROXY_FOR, name, sizeof name))
        server->proxyFor = ComputerByName(name);
    ApplyRoots(&server->root, block);
    SSLAssetEntry *entry = nullptr;
    if (GetField(block, EL_ASSET_NAME, name, sizeof name)) {
        int asset = AssetFind(name);
        if (asset < 0)
            asset = INVALID_ID;
        // Adding a profile extends the entry the asset already has. Only when there is none does
        // the code below open a new one, so the pair still has an entry to go to.
        if (Has(block, EL_ADD_SSL_PROFILE))
            for (int i = 0; i < server->sslAssetCount && !entry; i++)
                if (server->sslAssets[i].asset == asset)
                    entry = &server->sslAssets[i];
        // At PKI_SSL_ASSET_LIMIT no entry is opened; the pointer stays null and the domain and
        // group pair below is skipped as well.
        if (!entry && server->sslAssetCount < PKI_SSL_ASSET_LIMIT) {
            entry = &server->sslAssets[server->sslAssetCount++];
            // Resetting the count does not erase the array, so a reused slot may still hold the
            // flags and pairs of an earlier entry.
            memset(entry, 0, sizeof *entry);
            entry->asset = asset;
            entry->useSSL = Has(block, EL_USE_SSL);
            entry->requiresTLS = Has(block, EL_REQUIRE_TLS);
            entry->userAuthentication = Has(block, EL_USER_AUTHENTICATION);
            GetField(block, EL_POLICY, entry->policy, sizeof entry->policy);
        }
    }
    if (entry && GetField(block, EL_DOMAIN_NAME, name, sizeof name)) {
        // In both halves of the pair the text "*" is stored as INVALID_ID and is not looked up as
        // a name.
        int domain = strcmp(name, "*") == 0 ? INVALID_ID : DomainFind(name);
        char group[kNameSize] = "*";
        GetField(block, EL_GROUP, group, sizeof group);
        int groupId = strcmp(group, "*") == 0 ? INVALID_ID : GroupFind(group);
        SSLAssetAddPair(entry, domain < 0 ? INVALID_ID : domain, groupId < 0 ? INVALID_ID : groupId);
    }
}

// Repeats a change to a client's SSL settings, kept per computer, user and software type. Without
// a user name the profile is the computer's own, marked by INVALID_ID. Old goals are removed
// first, then the new settings are written, and a certificate is issued last, when the issuer is
// known.
void ApplySslClient(int computerId, const char *block)
{
    char name[kNameSize];
    int user = INVALID_ID;
    if (GetField(block, EL_USER, name, sizeof name) && name[0]) {
        user = UserFind(name);
        if (user < 0)
            user = INVALID_ID;
    }
    int type = SoftwareTypeField(block, 21);
    PKIApp *client = ClientPKIAppGet(computerId, user, type, true);
    if (!client)
        return;
    // A block that adds neither a goal nor a root starts the goals over. For a named user this
    // goes through UserDropUsedGoals; without a user the set is just emptied.
    if (!Has(block, EL_ADD_GOAL) && !Has(block, EL_ADD_ROOT) && client->goal) {
        if (user == INVALID_ID)
            IDSetClear(client->goal);
        else
            UserDropUsedGoals(client->goal, user);
    }
    // A plain goal element replaces the set while the "add" form extends it. With goals 1 and 2
    // stored, a block with goal 4 and added goal 6 first empties the set and then leaves 4 and 6.
    if (GetField(block, EL_GOAL, name, sizeof name) && client->goal)
        IDSetClear(client->goal);
    AddGoal(&client->goal, block, EL_GOAL);
    AddGoal(&client->goal, block, EL_ADD_GOAL);
    client->User = user;
    if (GetField(block, EL_MY_CA, name, sizeof name)) {
        client->myCA = ComputerByName(name);
        client->useCard = 0;
    }
    if (GetField(block, EL_MEASURED_BOOT, name, sizeof name))
        client->measuredBoot = AuthLevelFromName(name);
    // Read after the CA, whose element clears the card flag; in the other order a block with both
    // would end without the card.
    if (Has(block, EL_USE_CARD))
        client->useCard = 1;
    if (GetField(block, EL_INDEX, name, sizeof name))
        client->index = atoi(name);
    if (Has(block, EL_PROMISC_ROOTS))
        client->promiscRoots = 1;
    ApplyRoots(&client->root, block);
    int issuer = client->useCard ? ComputerFindCardIssuer() : client->myCA;
    // By now CA, card and roots are settled. A certificate is issued only when none from this
    // issuer exists for the user, and its index then replaces the one read from the block.
    if (issuer >= 0 && !CertFind(computerId, user, CERT_KIND_IDENTITY, issuer)) {
        Certificate cert = NewCertificate(issuer, CERT_KIND_IDENTITY);
        client->index = CertAdd(computerId, user, &cert) - 1;
    }
}

// Repeats one change to an asset's actual access list and then refreshes the rights derived from
// it. An unknown asset, or one without a list, is left alone.
void ApplyAccessList(const char *block)
{
    char name[kNameSize];
    GetField(block, EL_ASSET_NAME, name, sizeof name);
    int assetId = AssetFind(name);
    Asset *asset = assetId >= 0 ? AssetGetById(assetId) : nullptr;
    if (!asset || !asset->ActualAccessList)
        return;
    Rights *list = asset->ActualAccessList;
    // Each row ties an element name to the lookup for its kind of name and to the operation on the
    // list. A change that needs just a name can be added as a row; those that also carry a mode
    // are handled after the loop.
    struct Named {
        LogElement label;
        bool group;
        void (*apply)(Rights *, int);
    } named[] = {
        {EL_ADD_DENIED_USER, false, RightsExcludeUser},      {EL_REMOVE_DENIED_USER, false, RightsUnexcludeUser},
        {EL_ADD_DENIED_GROUP, true, RightsExcludeGroup},     {EL_REMOVE_DENIED_GROUP, true, RightsUnexcludeGroup},
        {EL_REMOVE_USER, false, RightsRemoveUser},          {EL_REMOVE_GROUP, true, RightsRemoveGroup},
        {EL_REMOVE_DONT_CARE_USER, false, RightsRemoveUserDontCare},
    };
    bool done = false;
    for (const Named &n : named) {
        if (!GetField(block, n.label, name, sizeof name))
            continue;
        int id = n.group ? GroupFind(name) : UserFind(name);
        if (id >= 0)
            n.apply(list, id);
        // Set even when the name was not found: the element has been recognised, so the mode
        // changes below must not be tried for the same block.
        done = true;
        break;
    }
    BlockText inner;
    // These three changes hold two values, a name and a mode, inside their own child, so that
    // child is copied out before its parts are read. A missing mode counts as 0.
    if (!done && GetField(block, EL_ADD_DONT_CARE_USER, inner.text, sizeof inner.text)) {
        GetField(inner.text, EL_USER_NAME, name, sizeof name);
        int id = UserFind(name);
        if (id >= 0)
            RightsSetUserDontCare(list, id, IntField(inner.text, EL_MODE, 0));
    } else if (!done && GetField(block, EL_CHANGE_USER_MASK, inner.text, sizeof inner.text)) {
        GetField(inner.text, EL_USER_NAME, name, sizeof name);
        int id = UserFind(name);
        if (id >= 0)
            RightsSetUser(list, id, IntField(inner.text, EL_MODE, 0));
    } else if (!done && GetField(block, EL_CHANGE_GROUP_MASK, inner.text, sizeof inner.text)) {
        GetField(inner.text, EL_GROUP_NAME, name, sizeof name);
        int id = GroupFind(name);
        if (id >= 0)
            RightsSetGroup(list, id, IntField(inner.text, EL_MODE, 0));
    }
    // The effective rights are computed from the list, so they are refreshed after the change,
    // including when the name was unknown.
    AssetUpdateEffectiveRights(asset);
}

// The clearance's kind: 0 secrecy, 1 integrity; -1 when unknown.
int ClearanceKind(int id)
{
    Clearance *clearance = KnownClearanceGetById(id);
    return clearance ? clearance->type : -1;
}

// Sets one or two labels on the computer's access entry for a network. Without such an entry there
// is nothing to label and the call ends.
void ApplyNetworkLabel(Computer *computer, const char *block)
{
    char name[kNameSize];
    GetField(block, EL_NETWORK, name, sizeof name);
    int network = NetworkFind(name);
    Rights *entry = network >= 0 ? ComputerFindNetworkAccess(computer, network) : nullptr;
    if (!entry)
        return;
    GetField(block, EL_LABEL, name, sizeof name);
    int label = ClearanceFind(name);
    int kind = ClearanceKind(label);
    if (kind >= 0)
        RightsSetLabel(entry, kind, label);
    if (GetField(block, EL_OTHER_LABEL, name, sizeof name)) {
        int other = ClearanceFind(name);
        // The second label belongs to the other kind, worked out as 1 - kind: beside a secrecy
        // label (0) it is stored as integrity (1), and the reverse. If the first label was
        // unknown, the second is placed by its own type.
        int otherKind = kind >= 0 ? 1 - kind : ClearanceKind(other);
        if (other >= 0 && otherKind >= 0)
            RightsSetLabel(entry, otherKind, other);
    }
    RightsUpdate(entry);
}

// Gives a network access entry a range of labels. The lowest label alone decides the kind, so with
// an unknown minimum neither range is changed.
void ApplyMultiLevelLabel(Computer *computer, const char *block)
{
    char name[kNameSize];
    GetField(block, EL_NETWORK, name, sizeof name);
    int network = NetworkFind(name);
    Rights *entry = network >= 0 ? ComputerFindNetworkAccess(computer, network) : nullptr;
    if (!entry)
        return;
    GetField(block, EL_MIN, name, sizeof name);
    int low = ClearanceFind(name);
    GetField(block, EL_MAX, name, sizeof name);
    int high = ClearanceFind(name);
    int kind = ClearanceKind(low);
    if (kind == 0) {
        // The old labels of this kind are removed before the new bounds are stored. The other
        // kind's bounds are left as they are, and a maximum that is not found is stored as
        // RIGHTS_NO_LABEL.
        RightsRemoveSecrecyLabels(entry);
        entry->minSecrecyLabel = low;
        entry->maxSecrecyLabel = high >= 0 ? high : RIGHTS_NO_LABEL;
    } else if (kind == 1) {
        RightsRemoveIntegrityLabels(entry);
        entry->minIntegrityLabel = low;
        entry->maxIntegrityLabel = high >= 0 ? high : RIGHTS_NO_LABEL;
    }
    RightsUpdate(entry);
}

void ApplyLabelRange(Computer *computer, const char *block)
{
    Recipe *recipe = (Recipe *)computer->recipe;
    if (!recipe)
        return;
    BlockText range;
    // 0 means secrecy, tried first, and 1 integrity, the same numbering as ClearanceKind. A block
    // with neither range returns without touching the recipe.
    int kind = 0;
    if (!GetField(block, EL_SECRECY_RANGE, range.text, sizeof range.text)) {
        if (!GetField(block, EL_INTEGRITY_RANGE, range.text, sizeof range.text))
            return;
        kind = 1;
    }
    char name[kNameSize];
    GetField(range.text, EL_MIN, name, sizeof name);
    int low = ClearanceFind(name);
    GetField(range.text, EL_MAX, name, sizeof name);
    int high = ClearanceFind(name);
    // Each bound is resolved on its own: one that is not found is passed as INVALID_ID while the
    // other keeps its clearance.
    RecipeSetLabelRange(recipe, kind, low >= 0 ? low : INVALID_ID, high >= 0 ? high : INVALID_ID);
}

// Changes the profile of groups or clearances set on a computer, then recomputes authentication
// and asset rights even when the name was not found.
void ApplyProfileChange(Computer *computer, const char *block, bool add)
{
    char name[kNameSize];
    if (GetField(block, EL_GROUP, name, sizeof name)) {
        int id = GroupFind(name);
        if (id >= 0) {
            IDSetEnsure(&computer->groupProfile);
            if (add) {
                if (!IDSetIsMember(computer->groupProfile, id))
                    IDSetAdd(computer->groupProfile, id);
                // Adding a group to the profile also makes it a local group of the computer.
                // Removal takes it out of the profile only; the local group stays until an account
                // entry removes it.
                if (!ComputerHasLocalGroup(computer, id)) {
                    IDSetEnsure(&computer->localGroups);
                    IDSetAdd(computer->localGroups, id);
                }
            } else {
                IDSetRemove(computer->groupProfile, id);
            }
        }
    } else if (GetField(block, EL_CLEARANCE, name, sizeof name)) {
        int id = ClearanceFind(name);
        if (id >= 0) {
            IDSetEnsure(&computer->clearanceProfile);
            if (add) {
                if (!IDSetIsMember(computer->clearanceProfile, id))
                    IDSetAdd(computer->clearanceProfile, id);
            } else {
                IDSetRemove(computer->clearanceProfile, id);
            }
        }
    }
    ComputerApplyAuthentication(computer);
    ComputerUpdateAssetsRights(computer);
}

// Empties the VPN profile list or appends one row to it, and then makes sure the zone holds the
// keys the list uses. A negative deviceId means the block belongs to the computer.
void ApplyConnectionProfile(int computerId, int deviceId, VPNBlock *vpn, const char *block)
{
    if (Has(block, EL_CLEAR)) {
        vpn->profileCount = 0;
    } else {
        ConnectionProfile row{};
        // Only a device's row names the network and component it applies to; on a computer both
        // are the wildcard "*".
        if (deviceId >= 0) {
            GetShortField(block, EL_NETWORK_NAME, row.lanName);
            GetShortField(block, EL_COMPONENT_NAME, row.hostName);
        } else {
            snprintf(row.lanName, sizeof row.lanName, "*");
            snprintf(row.hostName, sizeof row.hostName, "*");
        }
        GetShortField(block, EL_PROTECTION, row.protection);
        GetShortField(block, EL_DOMAIN_NAME, row.domainName);
        GetShortField(block, EL_REMOTE_HOST, row.remoteHost);
        GetShortField(block, EL_KEY_ID, row.keyID);
        GetShortField(block, EL_POLICY_ID, row.policyID);
        // As the dialog's finish file: protection N or B keeps no key id.
        VpnProfileListAppend(vpn, &row);
    }
    if (!SimpleVPNs) {
        // Exactly one of the two ids refers to a component, and a non-negative deviceId decides
        // which getter is used.
        int zoneId = deviceId >= 0 ? DeviceGetById(deviceId)->zone : ComputerGetById(computerId)->zone;
        Zone *zone = KnownZoneGetById(zoneId);
        // A component whose zone has no record puts its keys into the main zone.
        if (!zone)
            zone = KnownZoneGetById(ZoneGetMainId());
        // Collects the key ids of the whole list, not just of the new row, so the membership test
        // below is what keeps repeated entries from storing a key twice.
        IDSet *keys = VPNProfileGetKeyIds(vpn);
        if (zone && keys) {
            IDSetEnsure(&zone->KeySet);
            for (int i = 0; i < IDSetSize(keys); i++)
                if (!IDSetIsMember(zone->KeySet, IDSetGet(keys, i)))
                    IDSetAdd(zone->KeySet, IDSetGet(keys, i));
        }
        // The set returned above belongs to this function, so it is released even when no zone was
        // found to receive the keys.
        if (keys)
            IDSetDestroy(keys);
    }
    configChangeCount++;
}

// Adds a bought certificate just as it was recorded, date and serial number included, and charges
// its price. A device's certificate carries no user.
void ApplyPkiCertificate(int computerId, int deviceId, const char *block, const char *entry)
{
    char name[kNameSize];
    Certificate cert{};
    GetField(block, EL_CA_NAME, name, sizeof name);
    // "self-signed" is not a computer's name, so it is stored as INVALID_ID without a lookup.
    cert.CA = strcmp(name, "self-signed") == 0 ? INVALID_ID : ComputerByName(name);
    GetField(block, EL_DTIME_GAME, cert.Date, sizeof cert.Date);
    GetField(block, EL_SERIAL_NUM, cert.SerialNum, sizeof cert.SerialNum);
    GetField(block, EL_TYPE, name, sizeof name);
    cert.Type = CertKindFromName(name);
    int user = INVALID_ID;
    if (GetField(block, EL_USER_NAME, name, sizeof name) && name[0]) {
        user = UserFind(name);
        if (user < 0)
            user = INVALID_ID;
    }
    // The price is written beside the certificate, as the entry's cost.
    int cost = IntField(block, EL_COST, IntField(entry, EL_COST, 0));
    cert.cost = cost;
    if (deviceId >= 0)
        DeviceCertAdd(deviceId, &cert);
    else
        CertAdd(computerId, user, &cert);
    // The price goes to both totals: with a cost of 50 the losses rise by 50 and a cash balance of
    // 1000 falls to 950.
    EconomyState.TotalLosses += cost;
    EconomyState.cash -= cost;
}

// Sets the CA for a component's VPN block. With SimpleVPNs on, or with an unknown CA, the block
// keeps its old value.
void ApplyMyCA(int computerId, int deviceId, VPNBlock *vpn, const char *value)
{
    int ca = ComputerByName(value);
    if (SimpleVPNs || ca == INVALID_ID)
        return;
    vpn->VPNMyCA = ca;
    if (deviceId >= 0 && DeviceCertCount(deviceId) < 0) {
        Certificate cert = NewCertificate(ca, CERT_KIND_IDENTITY);
        DeviceCertAdd(deviceId, &cert);
    }
    (void)computerId;
}

// Here computerId is the signer and the value names the computer that receives the certificate.
// The target first takes the signer into its root list, without repeating it, and then gets a
// certificate issued by it.
void ApplySignCertificate(int computerId, const char *value)
{
    int target = ComputerByName(value);
    if (target == INVALID_ID)
        return;
    VPNBlock *vpn = ComputerVPNBlock(target);
    IDSetEnsure(&vpn->VPNRootList);
    if (!IDSetIsMember(vpn->VPNRootList, computerId))
        IDSetAdd(vpn->VPNRootList, computerId);
    Certificate cert = NewCertificate(computerId, CERT_KIND_IDENTITY);
    CertAdd(target, INVALID_ID, &cert);
}

// Adds or removes one asset in the list of databases the computer selects. The list is created on
// first use, and an addition is tried before a removal.
void ApplyIdDeviceDatabase(Computer *computer, const char *block)
{
    char name[kNameSize];
    if (!computer->selectedDatabases)
        computer->selectedDatabases = VectorCreate(4);
    if (GetField(block, EL_ADD_DB, name, sizeof name)) {
        int asset = AssetFind(name);
        if (asset >= 0 && !VectorIsMember(computer->selectedDatabases, asset))
            VectorAdd(computer->selectedDatabases, asset);
    } else if (GetField(block, EL_REMOVE_DB, name, sizeof name)) {
        int asset = AssetFind(name);
        if (asset >= 0)
            VectorRemove(computer->selectedDatabases, asset);
    }
}

} // namespace

// Resolves the name to a computer or a device and then runs through a chain of tests for the
// action's element. A branch marked with computer or device is passed over for the other kind, so
// the order of the tests is part of the behaviour.
void ReplayApplyComponent(const char *text)
{
    char name[kNameSize];
    char value[kNameSize];
    static BlockText blockText;
    // Points at the one buffer that child fills, so after a successful child call it is the text
    // of that child. A failed call empties the buffer.
    const char *block = blockText.text;
    GetField(text, EL_NAME, name, sizeof name);
    int computerId = ComputerFind(name);
    Computer *computer = computerId >= 0 ? ComputerGetById(computerId) : nullptr;
    // Devices are searched only when no computer has the name, so at most one of the two pointers
    // is set. The helpers take a negative deviceId to mean a computer.
    int deviceId = computer ? -1 : DeviceFind(name);
    Device *device = deviceId >= 0 ? DeviceGetById(deviceId) : nullptr;
    bool known = computer || device;
    auto child = [&](LogElement label) { return Child(text, label, blockText.text, sizeof blockText.text); };
    // Set by branches that have the entry copied into the new log at the end. It is copied after
    // the change has been applied.
    bool relog = false;

    // Being computer settings, these are skipped for devices by the first operand, before the
    // buffer is touched.
    if (computer && (child(EL_PROC_SETTING) || child(EL_CONFIG_SETTING))) {
        char field[REPLAY_SHORT_FIELD_SIZE], on[REPLAY_SHORT_FIELD_SIZE];
        GetShortField(block, EL_FIELD, field);
        GetShortField(block, EL_VALUE, on);
        int setting = PolicyFind(field);
        if (setting >= 0) {
            if (strcmp(on, "true") == 0) {
                ComputerAddPolicy(computer, setting);
                ComputerBuyPolicy(setting, true, computer);
            } else {
                ComputerRemovePolicy(computer, setting);
                ComputerBuyPolicy(setting, false, computer);
            }
        }
    } else if (computer && child(EL_ACCOUNT_ADD)) {
        AccountChange(computer, block, true);
        relog = true;
    } else if (computer && child(EL_ACCOUNT_REMOVE)) {
        AccountChange(computer, block, false);
        relog = true;
    } else if (computer && child(EL_PROFILE_ADD)) {
        ApplyProfileChange(computer, block, true);
        relog = true;
    } else if (computer && child(EL_PROFILE_REMOVE)) {
        ApplyProfileChange(computer, block, false);
        relog = true;
    } else if (computer && Child(text, EL_AUTH_SERVER_ADD, value, sizeof value)) {
        int server = ComputerFind(value);
        // A server name that is not found clears the present server, just as the removal entry
        // does.
        computer->authServer = server >= 0 ? server : INVALID_ID;
        ComputerUpdateAssetsRights(computer);
        relog = true;
    } else if (computer && TopChild(text, EL_AUTH_SERVER_REMOVE)) {
        computer->authServer = INVALID_ID;
        ComputerUpdateAssetsRights(computer);
    } else if (child(EL_BUY)) {
        // Has to come before the test for unknown components, since the name in a purchase entry
        // is that of a component still to be created. It is handed over as the new component's
        // name.
        char catalogue[kNameSize];
        GetField(block, EL_CATALOG_NAME, catalogue, sizeof catalogue);
        ReplayBuyComponent(catalogue, IntField(block, EL_POSITION, -1), name);
    } else if (known && TopChild(text, EL_SELL)) {
        // Only a known component is scrapped.
        computer ? ScrapComputer(computerId) : ScrapDevice(deviceId);
    } else if (!known) {
        // Leaves without raising the counters or updating the enterprise. From here on exactly one
        // of computer and device is set, so the branches below can choose between them by testing
        // the device alone.
        return;
    } else if (child(EL_MOVE)) {
        ReplayMoveComponent(computerId, deviceId, IntField(block, EL_POSITION, -1));
    } else if (device && child(EL_APP_FILTER)) {
        ReplayApplyFilterRules(deviceId, block);
    } else if (Child(text, EL_NETWORK_CONNECT, value, sizeof value)) {
        // The price is read from the entry and not from the connect element, which holds only the
        // network's name.
        ConnectNetwork(computer, device, computerId, deviceId, value, true, (float)IntField(text, EL_COST, 0));
    } else if (Child(text, EL_NETWORK_DISCONNECT, value, sizeof value)) {
        ConnectNetwork(computer, device, computerId, deviceId, value, false);
        relog = true;
    } else if (device && Child(text, EL_KEY, value, sizeof value)) {
        LinkEncryptorSetKey(device, atoi(value));
        relog = true;
    } else if (Child(text, EL_ENCRYPT_LINK, value, sizeof value)) {
        int network = NetworkFind(value);
        if (network < 0)
            network = INVALID_ID;
        if (device && DeviceIsLinkEncryptor(device)) {
            LinkEncryptorSetEncryptedNetwork(device, network);
            // The plain network is the connected one that is not encrypted. With networks 4 and 9
            // and 9 encrypted, the loop leaves 4; with no other network it stays INVALID_ID.
            int plain = INVALID_ID;
            for (int i = 0; device->networks && i < IDSetSize(device->networks); i++)
                if (IDSetGet(device->networks, i) != network)
                    plain = IDSetGet(device->networks, i);
            LinkEncryptorSetPlainNetwork(device, plain);
        } else {
            (device ? DeviceVPNBlock(deviceId) : ComputerVPNBlock(computerId))->VPNProtectedNetwork = network;
        }
        relog = true;
    } else if (computer && child(EL_ALLOC)) {
        ApplyLabelRange(computer, block);
    } else if (computer && child(EL_NETWORK_LABEL)) {
        ApplyNetworkLabel(computer, block);
        relog = true;
    } else if (computer && child(EL_ML_NETWORK_LABEL)) {
        ApplyMultiLevelLabel(computer, block);
        relog = true;
    } else if (computer && Child(text, EL_SOFTWARE_ADD, value, sizeof value)) {
        int software = SoftwareFind(value);
        if (software != INVALID_ID) {
            ComputerAddSoftware(computer, software);
            // The charge is the price in the present software table, not a cost from the entry.
            if (SoftwareRow *row = software >= 0 ? SoftwareGetById(software) : nullptr)
                EconomyState.cash -= row->Cost;
        }
        relog = true;
    } else if (computer && Child(text, EL_SOFTWARE_REMOVE, value, sizeof value)) {
        int software = SoftwareFind(value);
        if (software >= 0)
            ComputerRemoveSoftware(computer, software);
        relog = true;
    } else if (computer && TopChild(text, EL_SCAN)) {
        // Scanning, reimaging and replacing the drive share one operation, told apart by its
        // second argument.
        ComputerScanMalware(computer, 0);
    } else if (computer && TopChild(text, EL_REIMAGE)) {
        ComputerScanMalware(computer, 69);
    } else if (computer && TopChild(text, EL_REPLACE_DRIVE)) {
        ComputerScanMalware(computer, 70);
    } else if (child(EL_ASSET_ACL)) {
        ApplyAccessList(block);
        relog = true;
    } else if (child(EL_CONNECTION_PROFILE)) {
        ApplyConnectionProfile(computerId, deviceId, device ? DeviceVPNBlock(deviceId) : ComputerVPNBlock(computerId),
                               block);
        relog = true;
    } else if (Child(text, EL_PROTECTED_NETWORK, value, sizeof value)) {
        int network = NetworkFind(value);
        (device ? DeviceVPNBlock(deviceId) : ComputerVPNBlock(computerId))->VPNProtectedNetwork =
            network >= 0 ? network : INVALID_ID;
        relog = true;
    } else if (Child(text, EL_KEY_TYPE, value, sizeof value)) {
        // With SimpleVPNs on the key type is not applied, yet the entry still goes into the new
        // log.
        if (!SimpleVPNs)
            device ? DeviceSetVPNKeyType(device, value) : ComputerSetVPNKeyType(computer, value);
        relog = true;
    } else if (Child(text, EL_MY_CA, value, sizeof value)) {
        ApplyMyCA(computerId, deviceId, device ? DeviceVPNBlock(deviceId) : ComputerVPNBlock(computerId), value);
        relog = true;
    } else if (computer && Child(text, EL_VPN_MEASURED_BOOT, value, sizeof value)) {
        ComputerVPNBlock(computerId)->VPNMeasuredBoot = (uint8_t)AuthLevelFromName(value);
        relog = true;
    } else if (Child(text, EL_VPN_ROOT, value, sizeof value)) {
        int root = ComputerByName(value);
        if (!SimpleVPNs && root != INVALID_ID) {
            VPNBlock *vpn = device ? DeviceVPNBlock(deviceId) : ComputerVPNBlock(computerId);
            // The root list may not exist before the first root is added, while the branch that
            // clears it leaves a missing list alone.
            IDSetEnsure(&vpn->VPNRootList);
            if (!IDSetIsMember(vpn->VPNRootList, root))
                IDSetAdd(vpn->VPNRootList, root);
        }
    } else if (TopChild(text, EL_VPN_ROOT_CLEAR)) {
        if (!SimpleVPNs) {
            VPNBlock *vpn = device ? DeviceVPNBlock(deviceId) : ComputerVPNBlock(computerId);
            if (vpn->VPNRootList)
                IDSetClear(vpn->VPNRootList);
        }
        relog = true;
    } else if (computer && child(EL_ID_DEVICE_DB)) {
        ApplyIdDeviceDatabase(computer, block);
        relog = true;
    } else if (computer && child(EL_EMAIL_EVENT)) {
        ApplyEmail(computerId, block, text);
        relog = true;
    } else if (computer && Child(text, EL_SIGN_CERT, value, sizeof value)) {
        ApplySignCertificate(computerId, value);
        relog = true;
    } else if (Child(text, EL_NEW_NAME, value, sizeof value)) {
        char *target = computer ? computer->name : device->name;
        size_t size = computer ? sizeof computer->name : sizeof device->name;
        // Cuts the new name to what the target array holds, one byte being kept for the
        // terminator: an array of 8 bytes would take at most 7 characters.
        size_t length = strnlen(value, size - 1);
        memcpy(target, value, length);
        target[length] = '\0';
        relog = true;
    } else if (computer && child(EL_SSL_SERVER_EVENT)) {
        ApplySslServer(computerId, block);
        relog = true;
    } else if (computer && child(EL_SSL_CLIENT_EVENT)) {
        ApplySslClient(computerId, block);
    } else if (child(EL_PKI_CERT)) {
        ApplyPkiCertificate(computerId, deviceId, block, text);
        relog = true;
    }
    // Writes the whole recorded entry and not just the child that was applied, so the new log can
    // itself be replayed in the same way.
    if (relog)
        ReplayRelog(LogElementName(EL_COMPONENT_EVENT), text);
    // Component entries change the configuration, hence true, where zone and user entries pass
    // false. Every known component gets here, even when no branch above matched.
    ReplayCountChange(true);
    EnterpriseUpdate(1, 0, 1, 1, 1);
}
