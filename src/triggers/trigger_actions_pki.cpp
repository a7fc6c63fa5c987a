// The trigger actions on certificates, VPN authorities, exposed keys, the
// Internet link, offsite sites and packet transforms.
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "base/idset.h"
#include "model/access_matrix.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/packet_xform.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/software.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "model/vpn_profiles.h"
#include "model/zones.h"
#include "office/office_layout.h"
#include "scenario/organization_options.h"
#include "base/screen_calls.h"
#include "base/fatal.h"
#include "base/java_bridge.h"
#include "sim/email_goal_profiles.h"
#include "triggers/trigger_pass.h"

namespace {

// How often the certificate actions advanced the configuration counter
// themselves: those advances do not re-arm the other certificate actions.
int certActionAdvances;

// Accepts the -1 of a failed name search, so callers can pass a lookup's result straight in. The
// bounds are tested before the id is used.
Computer *LiveComputer(int id)
{
    if (id < 0 || id >= Enterprise.totalComputers)
        return nullptr;
    Computer *c = ComputerGetById(id);
    return c && c->exists ? c : nullptr;
}

// The message comes from the caller, and the error shows the trigger's name after it, whichever
// text held the computer's name.
Computer *ComputerNamedOrFatal(const char *name, const char *message, const Trigger *t)
{
    Computer *c = LiveComputer(name && name[0] ? ComputerFind(name) : -1);
    if (!c)
        FatalError(message, t->TriggerName, 0);
    return c;
}

// Takes the address of the owner's pointer, so that a set created on first use is stored with its
// owner.
void AddTo(IDSet **set, int id)
{
    if (!*set)
        *set = IDSetCreate(1);
    IDSetAdd(*set, id);
}

// The pair of the user's route to the asset; the end P1 chooses.
bool ChosenCA(const Trigger *t, int *chosen)
{
    // An unknown user or asset is an error in the scenario and stops the game.
    int userId = t->TriggerText[0] ? UserFind(t->TriggerText) : -1;
    User *u = userId >= 0 ? UserGetById(userId) : nullptr;
    if (!u || !u->slotTaken)
        FatalError("Bad user name: ", t->TriggerText, 0);
    int assetId = t->SecondTriggerText[0] ? AssetFind(t->SecondTriggerText) : -1;
    if (assetId < 0)
        FatalError("bad asset name in trigger ", t->TriggerName, 0);
    int a = INVALID_ID, b = INVALID_ID;
    // A route without a protecting pair is an ordinary outcome: VpnCA then changes nothing, and
    // VpnXCertCA reports failure.
    if (!RouteFindProtectingPair(assetId, userId, &a, &b))
        return false;
    *chosen = t->Parameter[0] == 1 ? a : b;
    // The chosen end can be unset even when a pair was found, and a negative id counts as no
    // choice.
    return *chosen >= 0;
}

// Makes the chosen computer the certificate authority of one end of a VPN, and a trusted root
// there. The trigger's own name says which end: a gateway device if the second parameter is 1,
// otherwise a client computer.
bool VpnCA(Trigger *t)
{
    int chosen;
    if (!ChosenCA(t, &chosen))
        return true;
    if (t->Parameter[1] == 1) {
        int id = DeviceFind(t->TriggerName);
        Device *d = id >= 0 ? DeviceGetById(id) : nullptr;
        if (!d || !d->exists || !DeviceIsVPNGateway(d))
            FatalError("bad gateway name in ", t->TriggerName, 0);
        VPNBlock *block = DeviceVPNBlock(id);
        block->VPNMyCA = chosen;
        AddTo(&block->VPNRootList, chosen);
        // The key type is held both in the VPN block and on the device or computer, so the two are
        // set together.
        block->keyType = 1;
        d->vpnKeyType = 1;
    } else {
        Computer *client = ComputerNamedOrFatal(t->TriggerName, "bad client name in ", t);
        VPNBlock *block = ComputerVPNBlock(ComputerGetId(client));
        block->VPNMyCA = chosen;
        AddTo(&block->VPNRootList, chosen);
        block->keyType = 1;
        client->vpnKeyType = 1;
    }
    return true;
}

bool VpnXCertCA(Trigger *t)
{
    int chosen;
    if (!ChosenCA(t, &chosen) || !LiveComputer(chosen))
        return false;
    Computer *ca = ComputerNamedOrFatal(t->TriggerName, "bad CA name in ", t);
    // The direction matters: the computer named by the trigger becomes a root of the chosen one,
    // not the reverse.
    AddTo(&ComputerVPNBlock(chosen)->VPNRootList, ComputerGetId(ca));
    return true;
}

// Adds the named authority as a root on the live computers that run authority software and share
// the main zone's top-level domain. The result is false if none qualifies.
bool XCertCA(Trigger *t)
{
    Computer *ca = ComputerNamedOrFatal(t->TriggerName, "bad CA name in ", t);
    int caId = ComputerGetId(ca);
    int mainDomain = ZoneGetDomain(ZoneGetMainId());
    bool any = false;
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        Computer *c = LiveComputer(id);
        // Negative domains are ruled out first, so the comparison gets only usable ids. If the
        // main zone has no domain, no computer qualifies.
        if (!c || !ComputerHasSoftwareType(c, CA_SOFTWARE_TYPE) || c->domain < 0 || mainDomain < 0 ||
            !DomainSameTopLevel(c->domain, mainDomain))
            continue;
        AddTo(&ComputerVPNBlock(id)->VPNRootList, caId);
        any = true;
    }
    return any;
}

// A goal is active while at least one existing user has a target above 0 for it, so an assigned
// goal with target 0 does not count.
bool GoalActive(int goalId)
{
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        User *u = UserGetById(IDSetGet(Enterprise.userIds, i));
        for (int j = 0; u && u->exists && j < u->assetUsageCount; j++)
            if (u->assetUsages[j].goalId == goalId && u->assetUsages[j].TargetUsage > 0)
                return true;
    }
    return false;
}

bool EmailInstallRoot(Trigger *t)
{
    int goalId = t->TriggerText[0] ? AssetGoalFind(t->TriggerText) : -1;
    AssetGoal *goal = goalId >= 0 ? AssetGoalGetById(goalId) : nullptr;
    if (!goal)
        FatalError("bad goal name in trigger ", t->TriggerName, 0);
    Computer *client = LiveComputer(t->SecondTriggerText[0] ? ComputerFind(t->SecondTriggerText) : -1);
    if (!client)
        FatalError("bad client name in trigger ", t->TriggerName, 0);
    if (!AssetGoalFindSender(goal))
        return false;
    // The root to be installed is the goal's server computer itself, by its id.
    int root = GoalServerComputer(goal);
    if (root < 0)
        return false;
    int clientId = ComputerGetId(client);
    bool installed = false;
    // With parameter 1 the root goes into the machine's client applications, whoever uses them.
    // Otherwise it goes only into the assigned user's email profile, and only while the goal is
    // active.
    if (t->Parameter[0] == 1) {
        PKIApp *apps[64];
        int n = ComputerPKIApps(clientId, apps, 64);
        for (int i = 0; i < n; i++) {
            if (apps[i]->kind != PKI_APP_CLIENT)
                continue;
            AddTo(&apps[i]->root, root);
            installed = true;
        }
        return installed;
    }
    if (client->assignedUser < 0)
        FatalError("can't install root on client with no user ", t->TriggerName, 0);
    PKIApp *profile = ComputerGetEmailProfile(clientId, client->assignedUser, false);
    if (profile && GoalActive(goalId)) {
        AddTo(&profile->root, root);
        installed = true;
    }
    return installed;
}

// Marks a user's email key as exposed and goes on as far as the records allow: first the profile,
// then its certificate, then the revocation. A missing record ends it quietly, keeping the marks
// already made.
void KeyExposed(Trigger *t)
{
    int userId = t->TriggerText[0] ? UserFind(t->TriggerText) : -1;
    User *u = userId >= 0 ? UserGetById(userId) : nullptr;
    if (!u || !u->slotTaken)
        FatalError("unknown user in trigger ", t->TriggerName, 0);
    int goalId = t->SecondTriggerText[0] ? AssetGoalFind(t->SecondTriggerText) : -1;
    if (goalId < 0)
        FatalError("unknown goal in trigger ", t->TriggerName, 0);
    int type = t->ThirdTriggerText[0] ? SoftwareTypeFind(t->ThirdTriggerText) : INVALID_ID;
    if (type != 22)
        FatalError("key expose trigger only supports email for now ", t->ThirdTriggerText, 0);
    int computerId = UserGetGoalComputer(u, goalId);
    if (!LiveComputer(computerId))
        return;
    PKIApp *profile = ComputerGetEmailProfile(computerId, userId, false);
    if (!profile || profile->index < 1)
        return;
    profile->exposedKey = 1;
    Certificate *cert = CertListGet(computerId, userId, profile->index);
    if (!cert)
        return;
    cert->exposed = 1;
    Computer *ca = LiveComputer(cert->CA);
    if (!ca || ca->domain < 0)
        return;
    int crl = CRLAssetFind(ca->domain);
    Asset *a = crl >= 0 ? AssetGetById(crl) : nullptr;
    // Revocation needs the revocation list of the authority's domain to exist as a placed asset.
    // Without it the certificate stays exposed but is not revoked.
    if (a && a->exists && a->placed) {
        cert->revoked = 1;
        CRLRevokeNotice(ca->name, u->Name);
    }
}

// The certificate actions' common end.
void CertificateActionDone(Trigger *t)
{
    Enterprise.changeCounter++;
    configChangeCount++;
    // Moves together with configChangeCount, so the difference the triggers compare stays the
    // same.
    certActionAdvances++;
    t->lastCertChange = CertChangeCount();
    EnterpriseUpdate(1, 0, 0, 0, 1);
    RefreshInfoPanel();
}

} // namespace

// With 12 changes and 4 of them by certificate actions the result is 8. A further certificate
// action makes it 13 - 5, still 8, while a change made elsewhere gives 14 - 5 = 9 and lets the
// triggers run again.
int CertChangeCount() { return configChangeCount - certActionAdvances; }

bool RunSecurityAction(Trigger *t, bool *followed)
{
    *followed = true;
    switch (t->kind) {
    case 54:
        Enterprise.changeCounter++;
        // Parameter 1 cuts the link and other values restore it. The flag is set before the access
        // matrix is rebuilt, so that the rebuild can take it into account.
        InternetWorking = t->Parameter[0] != 1;
        AccessMatrixBuild();
        EnterpriseUpdate(1, 0, 0, 0, 1);
        return true;
    case 57:
    case 60:
    case 61:
    case 62: {
        // The configuration has not changed since this trigger last ran, so trying again is put
        // off and reported as not followed.
        if (CertChangeCount() == t->lastCertChange) {
            *followed = false;
            return true;
        }
        bool done = t->kind == 57 ? VpnCA(t) : t->kind == 60 ? VpnXCertCA(t) : t->kind == 61 ? XCertCA(t)
                                                                                            : EmailInstallRoot(t);
        // Runs even if the action achieved nothing, so a failed attempt also waits for the next
        // outside change.
        CertificateActionDone(t);
        *followed = t->kind == 57 || done;
        return true;
    }
    case 58: {
        int zoneId = t->TriggerText[0] ? ZoneFind(t->TriggerText) : -1;
        if (zoneId < 0 || !ZoneGetById(zoneId))
            FatalError("bad zone name in trigger ", t->TriggerName, 0);
        int office = ZoneGetOffsiteOffice(zoneId);
        // The flags are shifted by one against the office numbers: office 2 uses entry 3. A
        // parameter below 1 makes the site active, 1 or more makes it inactive.
        if (office >= 0 && office < MAX_OFFSITE_OFFICES)
            OfficeType.active[office + 1] = t->Parameter[0] < 1;
        return true;
    }
    case 76:
        if (t->SecondTriggerText[0]) {
            const char *packetLog = PacketXformWrite(t->TriggerText);
            // The log is written only when a second text is given, and a null result is passed on
            // as an empty string.
            JavaPacketXform(t->SecondTriggerText, PacketLogFolder(), packetLog ? packetLog : "");
        }
        return true;
    case 78: KeyExposed(t); return true;
    default: return false;
    }
}
