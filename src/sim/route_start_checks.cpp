// What lets traffic in at the start of a route and at every computer it
// passes: a user's plain access, or an attacker's remote break-in; the
// services a route uses, and the patch rules that halve a service.
#include <cstdio>
#include <cstring>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/group.h"
#include "model/network.h"
#include "model/os.h"
#include "model/physical_access.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/policy.h"
#include "model/rights.h"
#include "model/software.h"
#include "model/ssl_asset_auth.h"
#include "model/ssl_tls.h"
#include "model/user.h"
#include "model/zones.h"
#include "model/problem_marks.h"
#include "office/characters.h"
#include "scenario/organization_options.h"
#include "sim/attack_routes.h"
#include "sim/avenue_checks.h"
#include "sim/email_goals.h"
#include "sim/email_protection.h"
#include "sim/it_workload.h"
#include "sim/malware_caches.h"

// Decides whether traffic may enter a computer on a route, and with which services. A user's plain
// access goes through UserAssetServices. An attacker's goes through RemoteAccessCheck, which tries
// one entry after another and asks RemoteAccessGrant each time whether that entry reaches the
// asset. Both put the software the traffic uses into the caller's services set; the attacker's
// path also ORs bits into reasons, and what it finds on the way stays there after a refused entry.
// The zone and credential helpers settle whether an attacker can get to the place where a password
// lies, and the patch helpers halve a service's strength before it is held against the attack
// level.
static const int PUBLIC_GROUP = 0;

// The caller owns cachedId and starts it at INVALID_ID; once it holds an id the keyword is no
// longer looked at, so each keyword needs a variable of its own. An authentication setting is read
// from the computer's authentication server when it has one that can be found, any other setting
// from the computer itself.
bool RouteComputerHasSetting(Computer *computer, const char *keyword, int *cachedId)
{
    if (*cachedId == INVALID_ID)
        *cachedId = PolicyFind(keyword);
    int id = *cachedId;
    if (id < 0 || id >= POLICY_COUNT)
        return false;
    // Whether a setting is an authentication setting never changes.
    static int8_t authentication[POLICY_COUNT];
    // Zero means not asked yet, 1 an authentication setting and -1 any other, so the static
    // array's zero start makes the first use of each id ask.
    if (!authentication[id])
        authentication[id] = PolicyIsAuthentication(id) ? 1 : -1;
    IDSet *settings = computer->settings;
    if (authentication[id] > 0 && computer->authServer != INVALID_ID)
        if (Computer *server = ComputerGetById(computer->authServer))
            settings = server->settings;
    return settings && IDSetIsMember(settings, id);
}

static int selfAdministerId = INVALID_ID, remoteAuthenticationId = INVALID_ID;

static bool UsesSSL(int assetId, int type)
{
    SSLAssetEntry *e = assetId >= 0 ? SSLAssetFind(type, assetId) : nullptr;
    return e && e->useSSL;
}

static bool RequiresTLS(int assetId, int type)
{
    SSLAssetEntry *e = assetId >= 0 ? SSLAssetFind(type, assetId) : nullptr;
    return e && e->requiresTLS;
}

// Adds nothing when the computer has no software of the type, so a caller can succeed and still
// leave the set without that service.
static void AddSoftwareOfType(Computer *c, int type, IDSet *services)
{
    int id = ComputerGetSoftwareOfType(c, type);
    if (id != INVALID_ID)
        IDSetAdd(services, id);
}

// The receipt check of the user's e-mail client on the client computer;
// the user's complaint stays as it was (the goal check makes its own).
static bool ClientReadsEmail(AssetGoal *receive, User *user, int clientId)
{
    if (clientId < 0)
        return true;
    char complaint[sizeof user->complaint];
    memcpy(complaint, user->complaint, sizeof complaint);
    IDSet *client = IDSetCreate(1);
    IDSetAdd(client, clientId);
    // Both tests are needed: the check has to say yes and the client has to be still in the set it
    // was given.
    bool reads = EmailReceiveCheck(receive, user, client) && IDSetIsMember(client, clientId);
    IDSetDestroy(client);
    memcpy(user->complaint, complaint, sizeof complaint);
    return reads;
}

// Tells whether the user may use the asset in this mode and collects the software that would serve
// it. The Web and the mail branch only note their success, so one call can add both services; the
// two later branches add type 7 software and return at once. What an earlier branch added stays in
// the set.
bool UserAssetServices(int userId, int assetId, int mode, int clientId, IDSet *services)
{
    Asset *asset = assetId >= 0 ? AssetGetById(assetId) : nullptr;
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    if (!asset || !user || asset->computerId == INVALID_ID)
        return false;
    Computer *S = ComputerGetById(asset->computerId);
    int serverId = asset->computerId;
    bool result = false;
    // An asset being moved is offered neither by Web nor by mail; the two branches below this
    // block still apply to it.
    if (!asset->moveInProgress) {
        int goalMode = 0;
        int web = RouteWebServerId();
        // Every bit of mode has to be in the Web server's rights: mode 3 against a mask of 1 gives
        // 1, not 3, and fails.
        if (web >= 0 && asset->ActualAccessList && (RightsGetEffectiveMask(asset->ActualAccessList, web) & mode) == mode &&
            ComputerHasSoftwareType(S, 0) && AssetGoalFindForType(assetId, 0, &goalMode) &&
            (!RequiresTLS(assetId, 0) || ServerAccessTLSCheck(userId, assetId, clientId, 0))) {
            if (!SSLAssetNeedsUserAuth(assetId) || ComputerHasLocalUser(S, userId)) {
                bool ssl = UsesSSL(assetId, 0);
                // With SSL the service is the type one above the plain one: 1 in place of 0 here,
                // 3 in place of 2 for mail.
                AddSoftwareOfType(S, ssl ? 1 : 0, services);
                result = true;
            }
        }
        AssetGoal *receive = RouteAssetReceiveGoal(assetId);
        // Mode 2 needs only that the asset has a receive goal; in any other mode the user must be
        // among the goal's users and the client must pass the receipt check.
        if (receive && (mode == 2 || IDSetIsMember(receive->users, userId)) &&
            (mode == 2 || ClientReadsEmail(receive, user, clientId))) {
            AddSoftwareOfType(S, UsesSSL(assetId, 2) ? 3 : 2, services);
            result = true;
        }
    }
    Computer *client = clientId >= 0 ? ComputerGetById(clientId) : nullptr;
    // The user counts as local with an account on the server, or when client and server share an
    // authentication server, the client's profile admits the user and its ID device reads cards.
    // The INVALID_ID test keeps two computers without any authentication server from matching each
    // other.
    bool local = ComputerHasLocalUser(S, userId) ||
                 (client && client->authServer != INVALID_ID && client->authServer == S->authServer &&
                  ComputerEffectiveProfileAdmitsUser(client, userId) && ComputerIdDeviceReadsCards(client));
    if (UserHasAssetRight(userId, serverId, assetId, mode) && local) {
        AddSoftwareOfType(S, 7, services);
        return true;
    }
    // Public rights help only where the server does not demand remote authentication; here one
    // shared bit between the public mask and mode is enough.
    if (!RouteComputerHasSetting(S, "RemoteAuthentication:", &remoteAuthenticationId) && asset->ActualAccessList &&
        (RightsGetGroupMask(asset->ActualAccessList, PUBLIC_GROUP) & mode)) {
        AddSoftwareOfType(S, 7, services);
        return true;
    }
    return result;
}

// Collects the services that can be used without a certificate. For a given asset, a type that
// requires TLS is left out here, and RemoteAccessCheck puts the certificate's own type back when a
// certificate was found. Without an asset no TLS or SSL rule is applied.
void ComputerServiceSoftware(Computer *computer, IDSet *services, int assetId)
{
    Asset *asset = assetId >= 0 ? AssetGetById(assetId) : nullptr;
    for (int i = 0; i < IDSetSize(computer->software); i++) {
        int id = IDSetGet(computer->software, i);
        SoftwareRow *row = id >= 0 ? SoftwareGetById(id) : nullptr;
        if (!row || row->SoftwareType > 16)
            continue;
        int type = row->SoftwareType;
        if (asset && RequiresTLS(assetId, type))
            continue;
        // Type 2 counts only for an e-mail asset with a receive goal, so a call without an asset
        // never lists it.
        if (type == 2 && !(asset && AssetIsEmail(asset) && RouteAssetReceiveGoal(assetId)))
            continue;
        IDSetAdd(services, id);
        if (asset && UsesSSL(assetId, type)) {
            int ssl = SoftwareFindSSLVariant(id);
            if (ssl != INVALID_ID)
                IDSetAdd(services, ssl);
        }
    }
}

// Tries the attacker's ways in, in a fixed order: admin access, weak password, policy violation,
// then one of Trojan horse, OS flaw or the group of service, stolen password and certificate
// entries. The first one granted ends the search, so the order decides which reason and which
// sentence the player gets. text is written only by some entries, so the caller should hand it
// over already holding a valid string.
bool RemoteAccessCheck(Computer *C, int level, int assetId, int mode, int userId, int networkId, uint64_t *reasons,
                       IDSet *services, char *text, int textSize)
{
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    int id = ComputerGetId(C);
    bool admin = false, granted = false, tried = false, local = false;
    // Admin access needs the setting and a local account of this very user. It skips every other
    // entry, and services then gets nothing from this call.
    if (RouteComputerHasSetting(C, "SelfAdminister:", &selfAdministerId) && user && ComputerHasLocalUser(C, userId)) {
        *reasons |= 0x100ull << 32;
        snprintf(text, (size_t)textSize, " %s has admin access.", user->Name);
        admin = true;
    }
    // A bogus certificate: a weak CA among the server's roots, or one that
    // cross-certification brings into the user's domain; a legitimate one:
    // a root that would issue one to the user.
    bool bogus = false, legitimate = false;
    int ca = INVALID_ID, certType = INVALID_ID;
    char protocol[256] = "";
    if (assetId >= 0) {
        bool needsAuth = false, requiresTLS = false, accepted = false, cross = false, weak = false;
        uint32_t flags[2] = {0, 0};
        int strength = CA_STRENGTH_NONE;
        TLSCheckAllServers(assetId, userId, level, &needsAuth, &requiresTLS, &accepted, &cross, &weak, flags, &ca,
                           &strength, protocol, sizeof protocol, &certType);
        bogus = cross || weak;
        legitimate = accepted;
        // Without a sentence of the check the protocol is named by its service.
        if (!protocol[0] && certType >= 0 && SoftwareTypeGetName(certType))
            snprintf(protocol, sizeof protocol, "%s", SoftwareTypeGetName(certType));
    }
    IDSet *L = IDSetCreate(4);
    ComputerServiceSoftware(C, L, assetId);
    // Either certificate opens the service of its type, which ComputerServiceSoftware leaves out
    // when it requires TLS. A certificate also counts as having services when the computer has no
    // software of that type.
    bool certificate = bogus || legitimate;
    if (certificate && certType >= 0)
        AddSoftwareOfType(C, certType, L);
    bool haveServices = !IDSetIsEmpty(L) || certificate;
    bool certificateEntry = false;
    if (!admin) {
        int exposed = INVALID_ID, place = INVALID_ID, code = 0;
        uint64_t kind = 0;
        // Looked up before any entry is tried, because its reason is recorded even when another
        // entry lets the attacker in or none does.
        bool exposure = CredentialExposureFind(C, userId, level, &exposed, &kind, &place, &code);
        if (exposure)
            *reasons |= kind;
        char scratch[256];
        // The weak password opens from level 21 and the policy violation below from level 26; both
        // need a service to log in through.
        if (haveServices && level > 20 && WeakPasswordEx(C, userId, scratch, sizeof scratch)) {
            *reasons |= 0x2;
            IDSetCopy(services, L);
            tried = true;
            granted = RemoteAccessGrant(C, assetId, true, false, false, reasons, services, mode, level, networkId);
        }
        if (!granted && haveServices && level >= 26 && PolicyViolationEx(C, userId, true, scratch, sizeof scratch)) {
            *reasons |= 0x8;
            IDSetCopy(services, L);
            tried = true;
            granted = RemoteAccessGrant(C, assetId, true, false, false, reasons, services, mode, level, networkId);
        }
        OSRow *os = ComputerGetOS(C);
        int dac = os ? os->dacStrength : 0;
        bool done = granted;
        // Only one of the three branches runs. A Trojan horse that is found but refused by the
        // grant therefore ends the attempt without trying the OS flaw or the service entries.
        if (!done && assetId >= 0 && level > 50 && TrojanCheck(C, level, false)) {
            tried = true;
            if (RemoteAccessGrant(C, assetId, true, false, false, reasons, services, mode, level, networkId)) {
                RouteFlagsRead(C);
                // The sentence depends on the computer's problem flags: without the high bit the
                // Trojan horse itself gave access, with it 0x800 chooses the trap door over the
                // flaw.
                const char *t = !(C->problemFlags & (0x80000ull << 32)) ? "Remote Trojan horse provided access."
                                : (C->problemFlags & 0x800)            ? "Remote Trojan horse triggerd OS trap door."
                                                                        : "Remote Trojan horse exploited OS flaw.";
                snprintf(text, (size_t)textSize, "%s", t);
                *reasons |= 0x200;
                granted = done = true;
            }
        } else if (!done && level > (dac > 50 ? dac : 50)) {
            tried = true;
            if (RemoteAccessGrant(C, assetId, true, false, false, reasons, services, mode, level, networkId)) {
                snprintf(text, (size_t)textSize, "remote O/S flaw exploited.");
                *reasons |= 0x1000;
                granted = done = true;
            }
        } else if (!done) {
            // Some TLS server type (Web, eMail, SSH) of the asset requires TLS.
            if (!RouteComputerHasSetting(C, "RemoteAuthentication:", &remoteAuthenticationId) &&
                (assetId < 0 || !AssetRequiresTLS(assetId))) {
                // Stays true when the grant refuses: the next grant is told of it, and for a call
                // without an asset it is enough for the final answer.
                local = true;
                granted = RemoteAccessGrant(C, assetId, false, true, false, reasons, services, mode, level, networkId);
            }
            // The check adds the weak services to the set as it goes, and the grant then compares
            // that set with the software serving the asset, so the check has to come first.
            if (!granted && ComputerVulnerableServices(C, services, level))
                granted = RemoteAccessGrant(C, assetId, false, local, true, reasons, services, mode, level, networkId);
            if (!granted && haveServices && exposure) {
                const char *exposedName = exposed >= 0 && UserGetById(exposed) ? UserGetById(exposed)->Name : "";
                const char *placeName = "";
                if (code == 2 && place >= 0 && ComputerGetById(place))
                    placeName = ComputerGetById(place)->name;
                else if (code == 3 && place >= 0 && NetworkGetById(place))
                    placeName = NetworkGetById(place)->name;
                // The code tells what place is: a computer for 2, a network for 3. The sentence is
                // written before the grant is asked, so it stays in text after a refusal until a
                // later entry overwrites it.
                if (code == 2)
                    snprintf(text, (size_t)textSize,
                             (kind & 0x1)   ? "%s's password was stolen by malware on %s."
                             : (kind & 0x8) ? "%s left a post-it with the password under the keyboard of %s."
                                            : "%s's password was stolen.",
                             exposedName, placeName);
                else
                    snprintf(text, (size_t)textSize,
                             (kind & 0x8000) ? "%s's password was read by tapping %s." : "%s's password was stolen.",
                             exposedName, placeName);
                IDSetCopy(services, L);
                tried = true;
                granted = RemoteAccessGrant(C, assetId, true, false, false, reasons, services, mode, level, networkId);
            }
            const char *userName = user ? user->Name : "";
            Computer *caComputer = ca >= 0 ? ComputerGetById(ca) : nullptr;
            const char *caName = caComputer ? caComputer->name : "";
            // The bogus certificate is the way in only when nothing else was.
            if (!granted && bogus) {
                // Marks the certificate as already told, so that the block after the entries does
                // not append the same sentence again.
                certificateEntry = true;
                snprintf(text, (size_t)textSize, "%s issued a bogus certificate and %s used it for the TLS protocol %s.",
                         caName, userName, protocol);
                AddSoftwareOfType(C, certType, services);
                tried = true;
                granted = RemoteAccessGrant(C, assetId, true, false, false, reasons, services, mode, level, networkId);
            }
            // A legitimate certificate is tried only when there is no bogus one, and its reason is
            // recorded only once the grant agrees.
            if (!granted && legitimate && !bogus) {
                snprintf(text, (size_t)textSize, "%s issued a legitimate certificate and %s used it for the TLS protocol.",
                         caName, userName);
                AddSoftwareOfType(C, certType, services);
                tried = true;
                granted = RemoteAccessGrant(C, assetId, true, false, false, reasons, services, mode, level, networkId);
                if (granted)
                    *reasons |= 0x8000ull << 32;
            }
        }
        // Another entry let the attacker in: the bogus certificate that got
        // the traffic past TLS is told after it.
        if (bogus && granted && !certificateEntry) {
            // Built in a temporary: the text so far is one of the arguments.
            char joined[ROUTE_TEXT_SIZE];
            Computer *caComputer = ca >= 0 ? ComputerGetById(ca) : nullptr;
            snprintf(joined, sizeof joined, "%s %s issued a bogus certificate and %s used it for the TLS protocol %s.",
                     text, caComputer ? caComputer->name : "", user ? user->Name : "", protocol);
            snprintf(text, (size_t)textSize, "%s", joined);
        }
    }
    IDSetDestroy(L);
    (void)id;
    if (admin)
        return true;
    // Without an asset RemoteAccessGrant always refuses, so granted stays false and the question
    // becomes whether any entry was open at all.
    return granted || (assetId < 0 && (tried || local));
}

// Decides whether an entry into the computer reaches the asset. tried stands for an entry with
// credentials or through an exploit, local for one needing no remote authentication, vulnerable
// for a weak service; with none of them, or without an asset, the answer is no. The tests run from
// the cheapest way to the hardest: mail, public rights, a local user's rights, then the OS's
// strength.
bool RemoteAccessGrant(Computer *C, int assetId, bool tried, bool local, bool vulnerable, uint64_t *reasons,
                       IDSet *services, int mode, int level, int networkId)
{
    Asset *asset = assetId >= 0 ? AssetGetById(assetId) : nullptr;
    if (!asset || !(tried || local || vulnerable))
        return false;
    // Mail that the route can deliver through the computer's type 2 software needs no rights, and
    // no reason is added for it.
    if (RouteAssetReceiveGoal(assetId)) {
        int mail = ComputerGetSoftwareOfType(C, 2);
        if (mail != INVALID_ID && IDSetIsMember(services, mail))
            return true;
    }
    // The last test matters: a mode of 0 would equal the masked rights whatever they are.
    if ((AssetGetGroupRights(asset, PUBLIC_GROUP) & mode) == mode && mode) {
        *reasons |= REASON_PUBLIC_RIGHTS;
        return true;
    }
    if (tried && LocalUserHasAssetRight(C, assetId, mode))
        return true;
    if (!tried && !local && !vulnerable)
        return false;
    OSRow *os = ComputerGetOS(C);
    uint64_t bit;
    // The OS holds when its strength is at least the level: strength 50 stops level 50 but not 51.
    // If it holds, the attacker still gets through by a key asset on a shared network or by a weak
    // service that serves the asset. A computer without an OS row takes the other branch.
    if (os && os->dacStrength >= level) {
        if (!KeyAssetOnSharedNetwork(C, asset, networkId)) {
            // Weak services are looked up here only for a local entry that did not have them yet;
            // the call fills services, which the intersection below reads.
            if (local && !vulnerable)
                vulnerable = ComputerVulnerableServices(C, services, level);
            if (!vulnerable || !asset->servedBy || !IDSetIntersects(services, asset->servedBy))
                return false;
        }
        bit = 0x20000;
    } else {
        bit = 0x1000;
    }
    *reasons |= bit;
    return true;
}

// Adds every service weaker than the level to the set and tells whether there was one. A service
// whose cached value holds gets a second test on its assurance, halved by the patch rules.
bool ComputerVulnerableServices(Computer *C, IDSet *services, int level)
{
    int count = 0;
    const ServiceExposure *cache = ComputerServiceCache(ComputerGetId(C), &count);
    bool any = false;
    uint64_t patchBits = 0;
    bool current = count > 0 && ComputerPatchesCurrent(C);
    for (int i = 0; i < count; i++) {
        const ServiceExposure &e = cache[i];
        if (e.value < level) {
            IDSetAdd(services, e.softwareId);
            any = true;
            continue;
        }
        SoftwareRow *row = SoftwareGetById(e.softwareId);
        if (!row)
            continue;
        int strength = row->Assurance;
        // Two or more patches always halve the strength, a single one only when patches are not
        // kept current. An assurance of 60 with one patch falls to 30 on a neglected computer and
        // gives way at level 40; on a current one it stays 60 and holds.
        if (row->Patches > 1 || (row->Patches > 0 && !current)) {
            strength /= 2;
            patchBits |= current ? 0x20000 : 0x10000;
        }
        if (strength < level) {
            // The bits gather over the loop, so the mark also carries those of services halved
            // earlier that still held.
            ProblemMarkComputer(C, patchBits);
            IDSetAdd(services, e.softwareId);
            any = true;
        }
    }
    return any;
}

// True while the asset is being moved from a computer with type 29 software over a network others
// share: more than two computers, or any device. Two computers alone on a network give false.
bool KeyAssetOnSharedNetwork(Computer *computer, Asset *asset, int networkId)
{
    Network *n = networkId >= 0 ? NetworkGetById(networkId) : nullptr;
    return ComputerHasSoftwareType(computer, 29) && asset && asset->moveInProgress && n &&
           (IDSetSize(n->computers) > 2 || !IDSetIsEmpty(n->devices));
}

// Takes the first exposure in the list that this attacker can use. The four results are written
// only on success, so the caller sets them beforehand. A kind with no test below is usable as it
// stands.
bool CredentialExposureFind(Computer *computer, int attacker, int level, int *exposedUser, uint64_t *kind,
                            int *place, int *code)
{
    int count = 0;
    const CredentialExposure *list = ComputerCredentialExposures(ComputerGetId(computer), &count);
    for (int i = 0; i < count; i++) {
        const CredentialExposure &e = list[i];
        bool usable = true;
        if (e.kind & 0x8) {
            // This password lies at a computer, so the attacker has to get into that computer's
            // zone.
            Computer *p = e.place >= 0 ? ComputerGetById(e.place) : nullptr;
            bool brokeIn = false;
            usable = p && UserCanReachZone(attacker, p->zone, level, &brokeIn);
        } else if ((e.kind & 0x8000) && e.code == 3) {
            // Tapping needs level 50 and a network that is the Internet or a main office network
            // of use 2.
            usable = level >= 50 && (NetworkIsInternet(e.place) ||
                                     (NetworkInMainOffice(e.place) && NetworkGetUse(e.place) == 2));
            // A network that runs through several zones is tapped where the
            // attacker gets in: the main zone, or a zone that lists it.
            if (!usable && level >= 50 && NetworksEverywhere && NetworkInMainOffice(e.place) &&
                NetworkInSeveralZones(e.place)) {
                bool brokeIn = false;
                usable = UserCanReachZone(attacker, ZoneGetMainId(), level, &brokeIn);
                for (int z = 0; !usable && z < IDSetSize(Enterprise.zoneIds); z++) {
                    int zoneId = IDSetGet(Enterprise.zoneIds, z);
                    Zone *zone = ZoneGetById(zoneId);
                    if (zone && ZoneHasNetwork(zone, e.place))
                        usable = UserCanReachZone(attacker, zoneId, level, &brokeIn);
                }
            }
        }
        if (usable) {
            *exposedUser = e.userId;
            *kind = e.kind;
            *place = e.place;
            *code = e.code;
            return true;
        }
    }
    return false;
}

static bool ZoneOpenTo(Zone *zone, User *user, int zoneId)
{
    return ZoneAdmitsPublic(zone) || (user->zoneSet && IDSetIsMember(user->zoneSet, zoneId));
}

// Walks the user from where the character stands to the zone, breaking in where it is not
// admitted. brokeIn is only ever set to true, so the caller starts it at false; it can be true
// with a false result, when the main zone gave way but the inner one held.
bool UserCanReachZone(int userId, int zoneId, int level, bool *brokeIn)
{
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    Zone *zone = zoneId >= 0 ? ZoneGetById(zoneId) : nullptr;
    if (!user || !zone || !user->character)
        return false;
    const float *p = user->character->position;
    Zone *standing = ZoneAtPosition(p[0], p[1], p[2]);
    if (!standing)
        return false;
    bool attacker = user->jobDesc == 7;
    // Anyone but job 7 who stands on site is not sent to an offsite zone.
    if (!attacker && !ZoneIsOffsite(standing) && ZoneIsOffsite(zone))
        return false;
    int mainId = ZoneGetMainId();
    Zone *mainZone = mainId >= 0 ? ZoneGetById(mainId) : nullptr;
    // A zone inside the site is reached through the main zone, so that one has to admit the user
    // or give way first.
    if (!ZoneIsOffsite(zone) && zoneId != mainId && mainZone && !ZoneOpenTo(mainZone, user, mainId)) {
        if (!ZoneWeakerThanAttack(userId, mainId, level))
            return false;
        *brokeIn = true;
    }
    if (ZoneOpenTo(zone, user, zoneId))
        return true;
    if (!ZoneWeakerThanAttack(userId, zoneId, level))
        return false;
    *brokeIn = true;
    return true;
}

// A zone gives way when its strength is below the level: strength 50 holds against 50 and falls to
// 51. A stronger zone can still fall above level 200, if it has no door guard, a bogus smart card
// is marked and the door's reader is one of the kinds listed at the end.
bool ZoneWeakerThanAttack(int userId, int zoneId, int level)
{
    Zone *zone = zoneId >= 0 ? ZoneGetById(zoneId) : nullptr;
    if (!zone)
        return false;
    if (zone->strength < level)
        return true;
    if (level <= 200 || zone->doorGuard != INVALID_ID || !BogusSmartCardMarked())
        return false;
    int x, y, device, check;
    if (!ZoneFindDoorIDDevice(zone, &x, &y, &device, &check))
        return false;
    Computer *reader = device >= 0 ? ComputerGetById(device) : nullptr;
    int kind = reader ? ComputerGetIdDeviceKind(reader) : 0;
    return kind == 6 || kind == 7 || kind == 8 || kind == 10;
}

// The mail servers of the user among the hops, from the target end; with a
// client only those whose TLS check with it passes (the value goes onto
// the target end's hop).
static bool SendsViaMailServer(const std::vector<AttackRouteHop *> &targetFirst, int userId, int clientId, int goal,
                               uint8_t *secure, int *mailServer, int *tlsCode)
{
    // Only exactly one mail server counts, so the walk stops at the second. mailServer and secure
    // are then already written, and are valid only when the result is true.
    int found = 0;
    for (AttackRouteHop *hop : targetFirst) {
        if (found >= 2)
            break;
        if (hop->kind != ROUTE_KIND_COMPUTER)
            continue;
        Computer *c = ComputerGetById(hop->componentId);
        if (!c || !ComputerHasSoftwareType(c, 2) || !ComputerHasLocalUser(c, userId))
            continue;
        if (clientId >= 0) {
            int value = 0;
            uint32_t flags[2] = {0, 0};
            bool ok = false;
            AssetGoal *goalRecord = goal >= 0 ? AssetGoalGetById(goal) : nullptr;
            if (!TLSCheckClientServer(clientId, userId, hop->componentId, 2, flags, &ok, &value, nullptr, goalRecord)) {
                // The check's word is its complaint code; a server whose
                // certificate the client cannot validate leaves none.
                if (tlsCode && !*tlsCode)
                    *tlsCode = flags[0] ? (int)flags[0] : TLS_CODE_SERVER_CERT_INVALID;
                continue;
            }
            *secure = ok ? 1 : 0;
            // The value goes to the route's target end, which need not be the mail server's own
            // hop.
            targetFirst.front()->tlsValue = value;
        }
        *mailServer = hop->componentId;
        found++;
    }
    return found == 1;
}

bool RouteSendsViaMailServer(int userId, int clientId, int goal, uint8_t *secure, int *mailServer)
{
    std::vector<AttackRouteHop *> &hops = RouteWorkingHops();
    // The working route runs from the start, so it is reversed for the walk; stored rows are
    // passed on as they are.
    std::vector<AttackRouteHop *> targetFirst(hops.rbegin(), hops.rend());
    return SendsViaMailServer(targetFirst, userId, clientId, goal, secure, mailServer, nullptr);
}

bool RouteRowSendsViaMailServer(const AttackRoute *row, int userId, int clientId, int goal, uint8_t *secure,
                                int *mailServer, int *tlsCode)
{
    return row && !row->hops.empty() &&
           SendsViaMailServer(row->hops, userId, clientId, goal, secure, mailServer, tlsCode);
}

// With no policy patches are never current. Under ApplyPatches: it rests on the computer's own use
// and training (80 or more); under any other policy on the staff's strength as a percentage of the
// workload.
bool ComputerPatchesCurrent(Computer *computer)
{
    int training = ComputerGetTraining(computer);
    int policy = ComputerGetPatchPolicy(computer);
    // At least 1, so the division below cannot be by zero. Strength 43 against workload 50 gives
    // 86, which passes; 42 gives 84, which does not.
    int workload = ITWorkload > 1 ? ITWorkload : 1;
    int ratio = ITStaffStrength * 100 / workload;
    if (policy == INVALID_ID)
        return false;
    if (policy == PolicyFind("ApplyPatches:"))
        return computer->usageLoad > 10 && training > 79;
    return ratio > 85;
}

// Applies the same halving rule as ComputerVulnerableServices, so a change to one belongs in the
// other. The division drops the remainder: 75 becomes 37. Unknown software has strength 0.
int ApplyPatchLevel(Computer *computer, int softwareId, uint64_t *reasons)
{
    SoftwareRow *row = SoftwareGetById(softwareId);
    if (!row)
        return 0;
    int strength = row->Assurance;
    bool current = ComputerPatchesCurrent(computer);
    if (row->Patches >= 2 || (row->Patches >= 1 && !current)) {
        strength /= 2;
        *reasons |= current ? 0x20000 : 0x10000;
    }
    return strength;
}

// Reads the bits ApplyPatchLevel sets; the old patch level wins when both are there.
// RemoteAccessGrant uses 0x20000 for an outcome of its own, so pass only reasons gathered from the
// patch rules.
const char *PatchLevelText(uint64_t reasons)
{
    if (reasons & 0x10000)
        return "Old patch level, vulnerable application.";
    if (reasons & 0x20000)
        return "Latest of many patches, but zero-day a month club member.";
    return "Patches up-to-date.";
}
