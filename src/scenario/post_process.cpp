// Post-processing of a load: the wish lists resolved in a fixed order, the
// relations derived from them, the slaved triggers linked and the
// parse-error list closed.
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/asset_rights.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/pki_records.h"
#include "model/recipe.h"
#include "model/ssl_service_types.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "model/zones.h"
#include "scenario/name_index.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_loader.h"
#include "scenario/section_helpers.h"
#include "scenario/value_readers.h"
#include "scenario/wish_lists.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "shell/shell_utils_model.h"
#include "sim/email_goal_profiles.h"
#include "triggers/triggers.h"

// Turns the names that the sections stored as wishes into ids, once the objects they may refer to
// have been read. A resolver of a wish list walks it in order, skips or reports what it cannot
// resolve, applies the rest to the model and releases the list at its end. PostProcessScenario
// fixes the order, which matters because later steps look at what earlier ones made, certificates
// above all. Errors gather in postErrors and join parseErrorCount only at the end.
static int postErrors = 0;

// Counts into postErrors, not parseErrorCount. Code that reports through here must not raise
// parseErrorCount as well, or the error would be counted twice in the final sum.
static void PostError(const char *message, const char *token)
{
    ReportParseError(message, token);
    postErrors++;
}

// The error line of a name a wish of the object could not resolve:
// "<message> <object>:[<name>]".
static void BadName(const char *message, const char *object, const char *name)
{
    char text[160];
    size_t n = strlen(message);
    // A space is added only when the message does not end in one, so both styles of message work.
    // "bad CA name in certificate of " with object "Server" and name "Root" lists "bad CA name in
    // certificate of Server:[Root]". The object's name is cut at 60 characters to keep the line
    // inside the buffer.
    snprintf(text, sizeof text, "%s%s%.60s", message, n > 0 && message[n - 1] == ' ' ? "" : " ", object);
    PostError(text, name);
}

static Zone *WishZone(int zoneId)
{
    // The range is checked before the look-up. Callers take null as a wish without a zone and pass
    // over it without an error.
    return zoneId >= 0 && zoneId < Enterprise.numZones ? ZoneGetById(zoneId) : nullptr;
}

// A group principal: "*.*" the group Public, else the name after "*.".
static int GroupOfPrincipal(const char *name)
{
    if (strcmp(name, "*.*") == 0)
        return GroupFind("Public");
    // The first two characters are dropped without a look at what they are: "*.Sales" looks up
    // "Sales". A name shorter than two characters is looked up as the empty name, since skipping
    // two would run past its end.
    return GroupFind(strlen(name) >= 2 ? name + 2 : "");
}

static void ResolveZoneAccess()
{
    for (int i = 0; i < Wishes.zoneAccess.count; i++) {
        const ZoneAccessWish *w = &Wishes.zoneAccess.items[i];
        Zone *zone = WishZone(w->zoneId);
        if (!zone)
            continue;
        // The whole name is tried as a user first, and only if that fails is it read as a group
        // principal. A user whose name equals the text therefore wins over a group.
        int user = UserFind(w->name);
        int group = user < 0 ? GroupOfPrincipal(w->name) : -1;
        if (user >= 0) {
            RecipeAddUser(&zone->recipe, user, (int)w->mask);
        } else if (group >= 0) {
            RecipeAddGroup(&zone->recipe, group, (int)w->mask);
        } else {
            debugPrint("BAD WISH: %s not valid group or user in zone %s", w->name, zone->Name);
            PostError("BAD WISH: not valid group or user in zone ", zone->Name);
        }
    }
    Wishes.zoneAccess.Release();
    Wishes.componentAccess.Release();
}

static void ResolveZoneLabelRanges()
{
    // The main zone is chosen anew from the zones in this list, in list order. Without label range
    // wishes the present choice is left alone.
    if (Wishes.zoneLabelRanges.count > 0)
        ZoneSetMainId(-1);
    for (int i = 0; i < Wishes.zoneLabelRanges.count; i++) {
        const ZoneLabelRangeWish *w = &Wishes.zoneLabelRanges.items[i];
        Zone *zone = WishZone(w->zoneId);
        if (!zone)
            continue;
        // The zone section made only zones whose corners span at least one cell.
        ZoneConsiderMain(w->zoneId);
        // Looked up again, so that no pointer is held across ZoneConsiderMain.
        zone = WishZone(w->zoneId);
        // A range end named but matching no label is listed; it stays unset.
        auto find = [zone](const char *key, const char *name) {
            int id = name[0] ? ClearanceFind(name) : -1;
            if (name[0] && id < 0)
                BadName(key, zone->Name, name);
            return id;
        };
        int minIntegrity = find("Zone Loader: MinIntegrityLabel: no such label in zone", w->minIntegrity);
        int maxIntegrity = find("Zone Loader: MaxIntegrityLabel: no such label in zone", w->maxIntegrity);
        int minSecrecy = find("Zone Loader: MinSecrecyLabel: no such label in zone", w->minSecrecy);
        int maxSecrecy = find("Zone Loader: MaxSecrecyLabel: no such label in zone", w->maxSecrecy);
        // The second argument picks the kind of label: 1 takes the integrity pair, 0 the secrecy
        // pair.
        RecipeSetLabelRange(&zone->recipe, 1, minIntegrity, maxIntegrity);
        RecipeSetLabelRange(&zone->recipe, 0, minSecrecy, maxSecrecy);
    }
    Wishes.zoneLabelRanges.Release();
}

// Gives an office to users posted to a zone that has an offsite one. Users without a name or with
// a post zone out of range are passed over, and where the zone has no such office officeIndex
// keeps its value.
static void SetOffsiteOffices()
{
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        User *user = UserGetById(IDSetGet(Enterprise.userIds, i));
        if (!user || !user->Name[0] || user->postZone < 0 || user->postZone >= Enterprise.numZones)
            continue;
        int office = ZoneGetOffsiteOffice(user->postZone);
        // officeIndex is one higher than the office number: office 0 is stored as 1.
        if (office != INVALID_ID)
            user->officeIndex = office + 1;
    }
}

static void ResolveZonePermits()
{
    for (int i = 0; i < Wishes.zonePermits.count; i++) {
        const ZonePermitWish *w = &Wishes.zonePermits.items[i];
        Zone *zone = WishZone(w->zoneId);
        if (!zone)
            continue;
        // The kind decides which table the name is looked up in, so the same text can mean a user,
        // a group or a label. A name that fails is reported and only that permit is lost.
        switch (w->kind) {
        case PERMIT_USER: {
            int user = UserFind(w->name);
            if (user < 0) {
                debugPrint("ZoneLoad cannot find user %s for zone %s\n", w->name, zone->Name);
                PostError("ZoneLoad cannot find user for zone", zone->Name);
            } else {
                ZoneAddUser(zone, user);
            }
            break;
        }
        case PERMIT_GROUP: {
            int group = GroupFind(w->name);
            if (group < 0) {
                debugPrint("ZoneLoad cannot find group %s for zone %s\n", w->name, zone->Name);
                PostError("ZoneLoad cannot find group for zone", zone->Name);
            } else {
                ZoneAddGroup(zone, group);
            }
            break;
        }
        case PERMIT_LABEL: {
            int label = ClearanceFind(w->name);
            if (label < 0) {
                debugPrint("ZoneLoad cannot find clearance %s for zone %s\n", w->name, zone->Name);
                PostError("ZoneLoad cannot find clearance for zone", zone->Name);
            } else {
                ZoneAddClearance(zone, label);
                // A label permit also refreshes what depends on the clearance; user and group
                // permits have no such step.
                ClearanceRefreshDependents(ClearanceGetById(label));
            }
            break;
        }
        default:
            debugPrint("Invalid Zone Perm Type: %d for zone %s\n", w->kind, zone->Name);
            PostError("ZoneLoad cannot find permission type for zone", zone->Name);
            break;
        }
    }
    Wishes.zonePermits.Release();
    Wishes.zoneNetworks.Release();
}

static void ResolveZoneGoals()
{
    for (int i = 0; i < Wishes.zoneGoals.count; i++) {
        const ZoneGoalWish *w = &Wishes.zoneGoals.items[i];
        Zone *zone = WishZone(w->zoneId);
        if (!zone)
            continue;
        // Goes through the loader's name index while a load is active and through the goal table
        // otherwise; the answer is the same.
        int goal = LoaderGoalFind(w->name);
        if (goal < 0) {
            BadName("ZoneLoad cannot find asset goal for zone", zone->Name, w->name);
            continue;
        }
        // A zone's goals are carried by its pseudo-user. A negative zoneUser means there is none,
        // and a user record with an empty name counts as none too, so the goal is reported instead
        // of being attached to it.
        User *user = zone->zoneUser >= 0 ? UserGetById(zone->zoneUser) : nullptr;
        if (!user || !user->Name[0]) {
            BadName("ZoneLoad zone has no pseudo-user for asset goal", zone->Name, w->name);
            continue;
        }
        UserAddAssetUsage(user, goal, w->usage, 0, 0);
    }
    Wishes.zoneGoals.Release();
}

// Resolves the cost entries in place: they sit in the assets themselves, so there is no wish list
// to release.
static void ResolveCostLists()
{
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++) {
        Asset *asset = AssetGetById(IDSetGet(Enterprise.assetIds, i));
        if (!asset)
            continue;
        for (int e = 0; e < asset->costCount; e++) {
            AssetCostEntry *entry = &asset->CostList[e];
            // Cleared first, so an entry that fails stays recognisable by INVALID_ID. An entry
            // that is neither of kind group nor user keeps id at -1 and ends up in the error
            // below.
            entry->id = INVALID_ID;
            int id = -1;
            if (entry->kind == COST_ENTRY_GROUP)
                id = GroupFind(entry->Access);
            else if (entry->kind == COST_ENTRY_USER)
                id = UserFind(entry->Access);
            if (id >= 0) {
                entry->id = id;
                continue;
            }
            debugPrint("Invalid Cost Entry %s for asset %s\n", entry->Access, asset->name);
            PostError("Invalid Cost Entry for asset", asset->name);
            // A bad entry is fatal only with debugBreakEnabled; otherwise it is listed and the
            // loop goes on.
            if (debugBreakEnabled)
                FatalError("costEntry->id != INVALID_ID", "ScenarioLoader", 2082);
        }
    }
}

static void ResolveAssetAccess()
{
    for (int i = 0; i < Wishes.assetAccess.count; i++) {
        const AssetAccessWish *w = &Wishes.assetAccess.items[i];
        Asset *asset = w->assetId >= 0 ? AssetGetById(w->assetId) : nullptr;
        if (!asset)
            continue;
        // List 0 holds the actual rights, any other value the plain ones. Together with the kind
        // this selects one of the four setters below; a kind other than WISH_USER is taken as a
        // group.
        bool actual = w->list == 0;
        int id = w->kind == WISH_USER ? UserFind(w->name) : GroupFind(w->name);
        if (id < 0) {
            BadName("BAD WISH: not valid group or user in asset ", asset->name, w->name);
            continue;
        }
        if (w->kind == WISH_USER && actual)
            AssetSetActualUserRights(asset, id, (int)w->mask);
        else if (w->kind == WISH_USER)
            AssetSetUserRights(asset, id, (int)w->mask);
        else if (actual)
            AssetSetActualGroupRights(asset, id, (int)w->mask);
        else
            AssetSetGroupRights(asset, id, (int)w->mask);
    }
    Wishes.assetAccess.Release();
}

static void ResolveAuthServers()
{
    for (int i = 0; i < Wishes.authServers.count; i++) {
        const AuthServerWish *w = &Wishes.authServers.items[i];
        Computer *computer = ComputerGetById(w->computerId);
        int server = ComputerFind(w->name);
        // Tested before the server's name, so a wish whose computer does not exist is dropped
        // without an error even if its server is unknown as well.
        if (!computer)
            continue;
        if (server < 0) {
            BadName("bad component name in AuthServerList of ", computer->name, w->name);
            continue;
        }
        ComputerAddAuthServer(computer, server);
    }
    Wishes.authServers.Release();
}

// A certificate issued by ca now.
static Certificate MakeCertificate(int ca, int type)
{
    Certificate cert;
    // Zeroing also leaves revoked and exposed false, so a certificate made here starts out valid.
    memset(&cert, 0, sizeof cert);
    cert.Type = type;
    cert.CA = ca;
    // The date is the game time at the moment of the load, not one from the scenario file.
    CopyText(cert.Date, sizeof cert.Date, FormatGameTime());
    CopyText(cert.SerialNum, sizeof cert.SerialNum, CertMakeSerial(ca));
    return cert;
}

// Adds the certificates the scenario spells out. This must come before the VPN roots and PKI
// applications, which look for an existing certificate and make one only if none is found.
static void ResolveCertificates()
{
    for (int i = 0; i < Wishes.certificates.count; i++) {
        const CertWish *w = &Wishes.certificates.items[i];
        Certificate cert;
        memset(&cert, 0, sizeof cert);
        cert.Type = CertKindFromName(w->type);
        // Stays INVALID_ID when the wish names no CA. A CA that is named but unknown drops the
        // whole certificate.
        cert.CA = INVALID_ID;
        if (w->ca[0]) {
            int ca = ComputerFind(w->ca);
            if (ca < 0) {
                BadName("bad CA name in certificate of ", w->component, w->ca);
                continue;
            }
            cert.CA = ca;
        }
        CopyText(cert.Date, sizeof cert.Date, w->date);
        CopyText(cert.SerialNum, sizeof cert.SerialNum, w->serial);
        cert.revoked = w->revoked;
        cert.exposed = w->exposed;
        // The component is found by name, in the device or the computer table according to
        // isDevice. If it is not there, the certificate is passed over without an error.
        if (w->isDevice) {
            int device = DeviceFind(w->component);
            if (device >= 0)
                DeviceCertAdd(device, &cert);
        } else {
            int computer = ComputerFind(w->component);
            if (computer >= 0)
                CertAdd(computer, w->ownerUserId, &cert);
        }
    }
    Wishes.certificates.Release();
}

static bool ComputerRunsType(int computerId, int type)
{
    Computer *computer = ComputerGetById(computerId);
    return computer && ComputerHasSoftwareType(computer, type);
}

// Adds each named CA to the roots of a computer or device and, for a wish marked isMyCA, makes it
// the component's own CA. Computers may also be given an identity certificate from that CA.
static void ResolveVpnRoots()
{
    for (int i = 0; i < Wishes.vpnRoots.count; i++) {
        const VpnRootWish *w = &Wishes.vpnRoots.items[i];
        int ca = ComputerFind(w->name);
        if (ca < 0) {
            // Stands in for the name in the error line when the component itself cannot be found.
            const char *owner = "-";
            if (w->kind == WISH_KIND_COMPUTER && ComputerGetById(w->componentId))
                owner = ComputerGetById(w->componentId)->name;
            else if (w->kind == WISH_KIND_DEVICE && DeviceGetById(w->componentId))
                owner = DeviceGetById(w->componentId)->name;
            BadName("bad component name in VPNRootList of ", owner, w->name);
            continue;
        }
        if (w->kind == WISH_KIND_COMPUTER) {
            VPNBlock *vpn = ComputerVPNBlock(w->componentId);
            IDSetAdd(vpn->VPNRootList, ca);
            // Looks for an identity certificate from this CA that belongs to the component itself:
            // the owner INVALID_ID means no user. This keeps a certificate listed by the scenario
            // from being doubled.
            bool noCert = !CertFind(w->componentId, INVALID_ID, CERT_KIND_IDENTITY, ca);
            if (w->isMyCA) {
                // The own CA is set in either case, but myCertIndex changes only when a
                // certificate is made here.
                vpn->VPNMyCA = ca;
                if (noCert) {
                    Certificate cert = MakeCertificate(ca, CERT_KIND_IDENTITY);
                    vpn->myCertIndex = CertAdd(w->componentId, INVALID_ID, &cert);
                }
            } else if (noCert && ComputerRunsType(w->componentId, 29)) {
                Certificate cert = MakeCertificate(ca, CERT_KIND_IDENTITY);
                CertAdd(w->componentId, INVALID_ID, &cert);
            }
        } else {
            VPNBlock *vpn = DeviceVPNBlock(w->componentId);
            IDSetAdd(vpn->VPNRootList, ca);
            if (w->isMyCA) {
                vpn->VPNMyCA = ca;
                if (DeviceCertCount(w->componentId) < 0) {
                    Certificate cert = MakeCertificate(ca, CERT_KIND_IDENTITY);
                    vpn->myCertIndex = DeviceCertAdd(w->componentId, &cert);
                }
            }
        }
    }
    Wishes.vpnRoots.Release();
}

// Fills the PKI record of an application with its roots or its own CA. The record is an e-mail
// profile, a user's client application or the computer's server application, and that choice also
// decides who owns a certificate made for it.
static void ResolvePkiApps()
{
    for (int i = 0; i < Wishes.pkiApps.count; i++) {
        const PkiAppWish *w = &Wishes.pkiApps.items[i];
        Computer *computer = ComputerGetById(w->computerId);
        if (!computer)
            continue;
        // The CA comes from the name in one of three ways: "self-signed" in any case means the
        // computer itself, an empty name means the card issuer, and anything else is looked up as
        // a computer.
        bool selfSigned = TextEqualsNoCase(w->name, "self-signed");
        int ca;
        if (selfSigned)
            ca = w->computerId;
        else if (!w->name[0])
            ca = ComputerFindCardIssuer();
        else
            ca = ComputerFind(w->name);
        if (ca < 0) {
            ReportParseError("bad component name in pki record ", w->name[0] ? w->name : "(card issuer)");
            // Counted directly, since ReportParseError counts nothing and PostError is not used
            // here. PostProcessScenario adds postErrors on top, so this error still counts once.
            parseErrorCount++;
            continue;
        }
        int type = w->softwareType;
        // Type 22 is an e-mail profile only when server is false. With server false, email is
        // true, client is false and the certificate kind becomes CERT_KIND_EMAIL; with server
        // true, SoftwareTypeIsClient decides between the client and server branches.
        bool email = type == 22 && !w->server;
        bool client = !email && SoftwareTypeIsClient(type);
        PKIApp *app;
        if (email) {
            app = ComputerGetEmailProfile(w->computerId, w->ownerUserId, true);
        } else if (client) {
            app = ClientPKIAppGet(w->computerId, w->ownerUserId, type, true);
        } else {
            app = ServerPKIAppGet(w->computerId, type, true);
            if (!app) {
                ReportParseError("Component Loader: PKIApp: a server application on a computer that is no server, "
                                 "dropped",
                                 computer->name);
                parseErrorCount++;
                continue;
            }
        }
        // A root wish ends here; the steps below concern only the own CA.
        if (!w->isMyCA) {
            IDSetAdd(app->root, ca);
            continue;
        }
        app->myCA = ca;
        // For a self-signed application myCA holds the computer's own id, but the certificate
        // carries INVALID_ID as its issuer. The search below must use the same value, or it would
        // miss a self-signed certificate already present.
        int issuer = selfSigned ? INVALID_ID : ca;
        bool serverApp = !email && !client;
        // A server's certificate belongs to the computer, that of a client or e-mail profile to
        // its user.
        int key = serverApp ? INVALID_ID : w->ownerUserId;
        int certType = email ? CERT_KIND_EMAIL : CERT_KIND_IDENTITY;
        if (CertFind(w->computerId, key, certType, issuer))
            continue;
        // A user without a local account on this computer gets no certificate, though myCA is
        // already set by then. A negative owner is not tested.
        if (!serverApp && w->ownerUserId >= 0 && !ComputerHasLocalUser(computer, w->ownerUserId))
            continue;
        Certificate cert = MakeCertificate(issuer, certType);
        int position = CertAdd(w->computerId, key, &cert);
        // Only client and e-mail records note the position of their new certificate; a server
        // record's index stays as it was.
        if (!serverApp)
            app->index = position;
    }
    Wishes.pkiApps.Release();
}

static void ResolveEmailGoals()
{
    for (int i = 0; i < Wishes.emailGoals.count; i++) {
        const EmailGoalWish *w = &Wishes.emailGoals.items[i];
        AssetGoal *goal = AssetGoalGetById(w->goalId);
        if (!goal)
            continue;
        int user = w->user[0] ? UserFind(w->user) : -1;
        int workstation = ComputerFind(w->workstation);
        // A goal may go without a user only when the wish is locked and names none. A user that is
        // named but unknown is an error in both cases.
        bool userless = !w->user[0] && w->locked;
        if ((user < 0 && !userless) || workstation < 0) {
            BadName("bad user or workstation in e-mail goal ", goal->name, user < 0 ? w->user : w->workstation);
            continue;
        }
        // A locked wish writes the workstation and CAs straight into the goal. A CA that is empty
        // or not found leaves the goal's field as it was.
        if (w->locked) {
            goal->EmailWorkstation = workstation;
            goal->locked = 1;
            int encrypt = w->encryptCA[0] ? ComputerFind(w->encryptCA) : -1;
            int sign = w->signCA[0] ? ComputerFind(w->signCA) : -1;
            if (encrypt >= 0)
                goal->EmailEncryptCA = encrypt;
            if (sign >= 0)
                goal->EmailSignCA = sign;
        } else if (AssetGoalSentEmail(goal) != INVALID_ID && AssetGoalFindReceiver(goal)) {
            EmailGoalApplySenderProfile(goal, workstation, user);
        } else if (AssetGoalReceivedEmail(goal) != INVALID_ID && AssetGoalFindSender(goal)) {
            EmailGoalApplyReceiverProfile(goal, workstation, user);
        }
    }
    Wishes.emailGoals.Release();
}

// Builds what follows from the resolved data, so it has to run after the resolvers: the access
// lists, for example, are made from the rights ResolveAssetAccess has set.
static void DeriveRelations()
{
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++) {
        Asset *asset = AssetGetById(IDSetGet(Enterprise.assetIds, i));
        if (asset)
            AssetAccessListFromRights(asset);
    }
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        Computer *computer = ComputerGetById(id);
        if (!computer)
            continue;
        ApplyProtectWithACL(computer);
        // Fetched again, so that no pointer is held across ApplyProtectWithACL.
        computer = ComputerGetById(id);
        // ID devices that belong to a zone's door are left out; the others get their default
        // databases.
        if (ComputerIsIdDevice(computer) && ZoneOfDoorIDDevice(id) == INVALID_ID)
            IdDeviceSelectDefaultDatabases(id);
    }
}

// E-mail goals come in pairs: a goal that sends an e-mail needs one that
// receives it, with a user, and the other way round.  The goal check fails
// such a goal with a complaint; the scenario's author learns of it here.
static void CheckEmailGoalPairs()
{
    for (int id = 0; id < Enterprise.numAssetGoals; id++) {
        AssetGoal *goal = AssetGoalGetById(id);
        if (!goal || !goal->exists)
            continue;
        // The sending goal answers for the pair: it reports a missing receiver and also a receiver
        // without users. The receiving goal reports only a missing sender, so a pair lacking users
        // is listed once.
        if (AssetGoalSentEmail(goal) != INVALID_ID) {
            AssetGoal *receiver = AssetGoalFindReceiver(goal);
            if (!receiver)
                PostError("unbalanced email goal ", goal->name);
            else if (!receiver->users || IDSetIsEmpty(receiver->users))
                PostError("no receiver for goal", goal->name);
        } else if (AssetGoalReceivedEmail(goal) != INVALID_ID && !AssetGoalFindSender(goal)) {
            PostError("unbalanced email goal ", goal->name);
        }
    }
}

void PostProcessScenario()
{
    postErrors = 0;
    // Kept to tell the errors of this pass from those of reading the sections.
    int before = parseErrorCount;
    ResolveZoneAccess();
    ResolveZoneLabelRanges();
    SetOffsiteOffices();
    ResolveZonePermits();
    ResolveZoneGoals();
    ResolveCostLists();
    ResolveAssetAccess();
    ResolveAuthServers();
    ResolveCertificates();
    ResolveVpnRoots();
    ResolvePkiApps();
    ResolveEmailGoals();
    CheckEmailGoalPairs();
    DeriveRelations();
    LinkSlavedTriggers();
    // Closed only after the steps above have reported, because a later error would open a new file
    // and overwrite this list.
    CloseParseErrorList();
    // With 3 errors on entry, 2 counted directly by ResolvePkiApps and 4 in postErrors, the count
    // goes from 5 to 9 here and the line below prints 6.
    parseErrorCount += postErrors;
    debugPrint("POST PROCESS finished with %d errors\n", parseErrorCount - before);
}
