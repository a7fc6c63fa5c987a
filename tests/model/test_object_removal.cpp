// Removing a computer, a device, an asset and a user leaves no reference to
// their ids anywhere in the model, so a reused slot inherits nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/call_record.h"
#include "base/dslist.h"
#include "model/asset_rights.h"
#include "model/clearance.h"
#include "model/computer_access.h"
#include "model/pki_records.h"
#include "model/recipe.h"
#include "model/rights.h"
#include "model/user_thoughts.h"
#include "model/vpn_blocks.h"
#include "objects_support.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"

using namespace objtest;

namespace {

using Places = std::vector<std::string>;

// Appends the label when the set holds the id. A null set counts as empty, so callers can pass
// optional sets unchecked.
void In(Places &out, IDSet *set, int id, const std::string &where)
{
    if (set && IDSetIsMember(set, id))
        out.push_back(where);
}

// Every set of a rights record that can hold a user id.
void UserInRights(Places &out, const Rights *rights, int id, const std::string &where)
{
    // A missing record holds no one. This lets UserReferences pass an asset's three rights records
    // without testing them first.
    if (!rights)
        return;
    // The label does not carry the right's index, so a user listed under several rights of one
    // record yields the same text several times. Counts of places are therefore not counts of
    // distinct fields.
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        In(out, rights->grantUsers[r], id, where + ".grantUsers");
        In(out, rights->effectiveUsers[r], id, where + ".effectiveUsers");
        In(out, rights->dontCareUsers[r], id, where + ".dontCareUsers");
    }
    In(out, rights->excludedUsers, id, where + ".excludedUsers");
}

// Copies the ids of a set into a vector, so the searches below can use range loops. Their bodies
// use what the getters return without a null check, so each id in the Enterprise sets has to
// resolve to an object; an id left behind by a half-done removal would crash the search rather
// than be reported.
std::vector<int> Live(IDSet *ids)
{
    std::vector<int> v;
    for (int i = 0; i < IDSetSize(ids); i++)
        v.push_back(IDSetGet(ids, i));
    return v;
}

// Searches the route list of each network for one kind of object at a time; the caller passes -1
// for the two kinds it is not asking about. The ">= 0" tests keep that -1 from matching an entry
// whose own field is -1. An entry gives one label however many of its fields match.
void RouteLists(Places &out, int computerId, int assetId, int userId)
{
    for (int n : Live(Enterprise.networkIds)) {
        Network *network = NetworkGetById(n);
        for (auto *e = (NetworkRouteEntry *)DSListFirst(network->routeList); e;
             e = (NetworkRouteEntry *)DSListNext(e))
            if ((computerId >= 0 && e->componentId == computerId) || (assetId >= 0 && e->assetId == assetId) ||
                (userId >= 0 && e->userId == userId))
                out.push_back(std::string("route list of ") + network->name);
    }
}

// Collects a label for each place that still names the computer id; an empty result means nothing
// does. The id is compared and never looked up by itself, so the search works as well after the
// computer is gone. A new field that can hold a computer id needs a check here, or the removal
// test cannot notice it being left behind.
Places ComputerReferences(int id)
{
    Places out;
    if (IDSetIsMember(Enterprise.computerIds, id))
        out.push_back("computerIds");
    // While the computer is still live, this loop visits it too, so a computer naming itself would
    // also be reported.
    for (int c : Live(Enterprise.computerIds)) {
        Computer *other = ComputerGetById(c);
        std::string name = other->name;
        if (other->authServer == id)
            out.push_back(name + ".authServer");
        if (other->attachedIdDevice == id)
            out.push_back(name + ".attachedIdDevice");
        if (other->vpnComponent == id)
            out.push_back(name + ".vpnComponent");
    }
    // The PKI and VPN searches each answer yes or no, so the many records that SetUp plants add
    // one label apiece to the result. A failure here says that some record still names the id, but
    // not which one.
    if (PKIRecordsMention(id))
        out.push_back("PKI records");
    if (VPNBlocksMention(id))
        out.push_back("VPN blocks");
    for (int n : Live(Enterprise.networkIds))
        In(out, NetworkGetById(n)->computers, id, std::string(NetworkGetById(n)->name) + ".computers");
    for (int z : Live(Enterprise.zoneIds))
        In(out, ZoneGetById(z)->computerSet, id, "zone.computerSet");
    for (int d : Live(Enterprise.deviceIds)) {
        Device *device = DeviceGetById(d);
        // attachId is a computer id or a device id depending on attachKind, and the two kinds are
        // numbered separately. Without the kind test, a device attached to device 1 would be
        // reported as a reference to computer 1.
        if (device->attachKind == DEVICE_ATTACH_COMPUTER && device->attachId == id)
            out.push_back(std::string(device->name) + ".attachId");
        if (device->vpnComponent == id)
            out.push_back(std::string(device->name) + ".vpnComponent");
        In(out, device->vpnComponents, id, std::string(device->name) + ".vpnComponents");
    }
    // Goals are walked by index up to numAssetGoals, unlike the objects that are listed in an id
    // set.
    for (int g = 0; g < Enterprise.numAssetGoals; g++) {
        AssetGoal *goal = AssetGoalGetById(g);
        // Three fields share one label, so a goal naming the computer in two of them, as SetUp
        // arranges, still counts once.
        if (goal->EmailEncryptCA == id || goal->EmailSignCA == id || goal->EmailWorkstation == id)
            out.push_back(std::string(goal->name) + " e-mail fields");
        In(out, goal->emailComponents, id, std::string(goal->name) + ".emailComponents");
    }
    for (int a : Live(Enterprise.assetIds)) {
        Asset *asset = AssetGetById(a);
        if (asset->computerId == id)
            out.push_back(std::string(asset->name) + ".computerId");
        In(out, asset->dosComponents, id, std::string(asset->name) + ".dosComponents");
    }
    for (int u : Live(Enterprise.userIds)) {
        User *user = UserGetById(u);
        if (user->computer == id)
            out.push_back(std::string(user->Name) + ".computer");
        In(out, user->reachableComputers, id, std::string(user->Name) + ".reachableComputers");
        In(out, user->loginComputers, id, std::string(user->Name) + ".loginComputers");
        // The live bubbles sit at the end of the array: with a bubbleCount of 1, just the slot
        // USER_BUBBLE_COUNT - 1 is read. Slots before the live ones are skipped, so an old id
        // lying there is not taken for a reference.
        for (int b = USER_BUBBLE_COUNT - user->bubbleCount; b < USER_BUBBLE_COUNT; b++)
            if (user->bubbleComputer[b] == id)
                out.push_back(std::string(user->Name) + " bubble");
    }
    for (int w = 0; w < WorkspaceCount(); w++) {
        const Workspace *ws = WorkspaceAt(w);
        for (int32_t slot : ws->computers)
            if (slot == id)
                out.push_back("workspace computer slot");
        // The ID-device slots hold computer ids, as with the reader in SetUp, so they are searched
        // here and not in DeviceReferences.
        for (int32_t slot : ws->idDevices)
            if (slot == id)
                out.push_back("workspace ID-device slot");
    }
    RouteLists(out, id, -1, -1);
    return out;
}

// The same search for a device id. An attachment is looked for from both ends: attachId of the
// attached device, and attachedDevices of the computer that holds it.
Places DeviceReferences(int id)
{
    Places out;
    if (IDSetIsMember(Enterprise.deviceIds, id))
        out.push_back("deviceIds");
    for (int n : Live(Enterprise.networkIds))
        In(out, NetworkGetById(n)->devices, id, std::string(NetworkGetById(n)->name) + ".devices");
    for (int z : Live(Enterprise.zoneIds))
        In(out, ZoneGetById(z)->deviceSet, id, "zone.deviceSet");
    for (int d : Live(Enterprise.deviceIds)) {
        Device *device = DeviceGetById(d);
        if (device->attachKind == DEVICE_ATTACH_DEVICE && device->attachId == id)
            out.push_back(std::string(device->name) + ".attachId");
    }
    for (int c : Live(Enterprise.computerIds))
        In(out, ComputerGetById(c)->attachedDevices, id, std::string(ComputerGetById(c)->name) + ".attachedDevices");
    for (int w = 0; w < WorkspaceCount(); w++)
        for (int32_t slot : WorkspaceAt(w)->devices)
            if (slot == id)
                out.push_back("workspace device slot");
    return out;
}

// The same search for an asset id, through the computer holding it, the goals, labels, groups,
// users and route lists.
Places AssetReferences(int id)
{
    Places out;
    if (IDSetIsMember(Enterprise.assetIds, id))
        out.push_back("assetIds");
    for (int c : Live(Enterprise.computerIds))
        In(out, ComputerGetById(c)->assets, id, std::string(ComputerGetById(c)->name) + ".assets");
    for (int g = 0; g < Enterprise.numAssetGoals; g++) {
        AssetGoal *goal = AssetGoalGetById(g);
        std::string name = goal->name;
        In(out, goal->assetSet, id, name + ".assetSet");
        if (AssetGoalFindAccess(goal, id))
            out.push_back(name + ".assetList");
        if (AssetGoalIsFilteredAsset(goal, id))
            out.push_back(name + ".filteredList");
        // A back-end entry carries two asset ids, and either one makes it a reference.
        for (int i = 0; i < goal->backEndList.count; i++)
            if (goal->backEndList.items[i].assetId == id || goal->backEndList.items[i].filteredAssetId == id)
                out.push_back(name + ".backEndList");
    }
    for (int c : Live(Enterprise.clearanceIds))
        In(out, ClearanceGetById(c)->labelledAssets, id, std::string(ClearanceGetById(c)->Name) + ".labelledAssets");
    for (int g : Live(Enterprise.groupIds))
        In(out, GroupGetById(g)->actualAssets, id, std::string(GroupGetById(g)->name) + ".actualAssets");
    for (int u : Live(Enterprise.userIds)) {
        User *user = UserGetById(u);
        In(out, user->usedAssets, id, std::string(user->Name) + ".usedAssets");
        In(out, user->triggerAssets, id, std::string(user->Name) + ".triggerAssets");
    }
    RouteLists(out, -1, id, -1);
    return out;
}

// The same search for a user id. It has the most places to look, because rights records occur in
// each access entry of a computer and three times in each asset.
Places UserReferences(int id)
{
    Places out;
    if (IDSetIsMember(Enterprise.userIds, id))
        out.push_back("userIds");
    for (int g : Live(Enterprise.groupIds))
        In(out, GroupGetById(g)->members, id, std::string(GroupGetById(g)->name) + ".members");
    for (int c : Live(Enterprise.clearanceIds))
        In(out, ClearanceGetById(c)->holders, id, std::string(ClearanceGetById(c)->Name) + ".holders");
    for (int c : Live(Enterprise.computerIds)) {
        Computer *computer = ComputerGetById(c);
        std::string name = computer->name;
        // The access entries are stored as an array of Rights with maxAccesses elements, and the
        // entry number goes into the label to tell them apart.
        Rights *entries = (Rights *)computer->accessEntries;
        for (int e = 0; e < computer->maxAccesses; e++)
            UserInRights(out, &entries[e], id, name + " entry " + std::to_string(e));
        In(out, computer->localUsers, id, name + ".localUsers");
        In(out, computer->usageUsers, id, name + ".usageUsers");
        for (int u = 0; u < computer->usageCount; u++)
            if (computer->usageEntries[u].userId == id)
                out.push_back(name + " usage entry");
        if (computer->assignedUser == id)
            out.push_back(name + ".assignedUser");
        Recipe *recipe = (Recipe *)computer->recipe;
        for (int r = 0; r < RIGHTS_COUNT; r++)
            In(out, recipe->allowUsers[r], id, name + " recipe");
    }
    for (int a : Live(Enterprise.assetIds)) {
        Asset *asset = AssetGetById(a);
        std::string name = asset->name;
        UserInRights(out, asset->AccessList, id, name + ".AccessList");
        UserInRights(out, asset->rights, id, name + ".rights");
        UserInRights(out, asset->ActualAccessList, id, name + ".ActualAccessList");
        In(out, asset->unreachableUsers, id, name + ".unreachableUsers");
        // The id of a cost entry means a user just when its kind says so; an equal number under
        // another kind is no match.
        for (int i = 0; i < asset->costCount; i++)
            if (asset->CostList[i].kind == COST_ENTRY_USER && asset->CostList[i].id == id)
                out.push_back(name + " cost entry");
    }
    for (int z : Live(Enterprise.zoneIds)) {
        Zone *zone = ZoneGetById(z);
        std::string name = zone->Name;
        In(out, zone->PermittedUsers, id, name + ".PermittedUsers");
        In(out, zone->allowedUsers, id, name + ".allowedUsers");
        // A user holding several of these three posts in one zone is reported once.
        if (zone->doorGuard == id || zone->patrolGuard == id || zone->zoneUser == id)
            out.push_back(name + " guards");
    }
    for (int g = 0; g < Enterprise.numAssetGoals; g++)
        In(out, AssetGoalGetById(g)->users, id, std::string(AssetGoalGetById(g)->name) + ".users");
    for (int u : Live(Enterprise.userIds))
        if (UserGetById(u)->waitingForUser == id)
            out.push_back(std::string(UserGetById(u)->Name) + ".waitingForUser");
    for (int w = 0; w < WorkspaceCount(); w++)
        if (WorkspaceAt(w)->userId == id)
            out.push_back("workspace user");
    RouteLists(out, -1, -1, id);
    return out;
}

// Puts "; " after each place, the last one included, and gives an empty string for no places. The
// tests compare against this exact text, so "computerIds; " needs its trailing blank, and the
// order of the checks in the search functions matters.
std::string Join(const Places &places)
{
    std::string text;
    for (const std::string &p : places)
        text += p + "; ";
    return text;
}

// Builds a model with a victim and a survivor of most kinds, then plants references to each victim
// in the survivors. The links must hang on objects that outlive the victim, since a link held by
// something removed earlier proves nothing about the later removal.
class RemovalTest : public ObjectsTest {
protected:
    int lan = 0, internet = 0, zone = 0, desk = 0, rack = 0;
    int victimPc = 0, otherPc = 0, idReader = 0;
    int victimDevice = 0, stray = 0;
    int victimAsset = 0, otherAsset = 0;
    int victimUser = 0, otherUser = 0;
    int goal = 0, group = 0, label = 0;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        lan = NewNetwork("LAN");
        internet = NewNetwork("Internet");
        zone = NewZone("Main", 1, 60, 60, 1);
        ZoneSetMainId(zone);
        desk = AddWorkspace(0, 20, 20);
        rack = AddWorkspace(0, 30, 30);
        victimPc = PlacedComputer("Victim", 20, 20, HW_SERVER, OS_SERVER);
        otherPc = PlacedComputer("Other", 30, 30);
        idReader = PlacedComputer("Reader", 31, 31);
        victimDevice = NewDevice("VictimDev", HW_ROUTER, 30, 30);
        stray = NewDevice("Stray", HW_HUB);
        victimAsset = NewAsset("Secret");
        otherAsset = NewAsset("Memo");
        victimUser = NewUser("Victor");
        otherUser = NewUser("Olga");
        goal = NewGoal("Report");
        group = NewGroup("Eng");
        label = ClearanceGetId(ClearanceCreate(CLEARANCE_SECRECY));

        for (int pc : {victimPc, otherPc, idReader})
            ZoneAddComputer(ZoneGetById(zone), pc);
        DeviceUpdateZone(D(victimDevice));
        // The slots are filled by hand, with one workspace for the victim computer and its user
        // and another for the survivor, the reader and the device.
        WorkspaceAt(desk)->computers[0] = victimPc;
        WorkspaceAt(rack)->computers[0] = otherPc;
        WorkspaceAt(rack)->idDevices[0] = idReader;
        WorkspaceAt(rack)->devices[0] = victimDevice;
        WorkspaceAt(desk)->userId = victimUser;
        NetworkAddComputer(N(lan), victimPc);
        NetworkAddComputer(N(lan), otherPc);
        NetworkAddDevice(N(lan), victimDevice);
        NetworkAddDevice(N(internet), victimDevice);

        // The computer named everywhere.
        C(otherPc)->authServer = victimPc;
        C(otherPc)->attachedIdDevice = victimPc;
        C(otherPc)->vpnComponent = victimPc;
        // A root, an issuer, a VPN CA and a proxy target.
        VPNBlock *vpn = ComputerVPNBlock(otherPc);
        IDSetAdd(vpn->VPNRootList, victimPc);
        vpn->VPNMyCA = victimPc;
        // The device's block is filled as well as the computer's, so removal has to clean VPN
        // blocks of both owners.
        IDSetAdd(DeviceVPNBlock(stray)->VPNRootList, victimPc);
        Certificate cert = {};
        cert.CA = victimPc;
        CertAdd(otherPc, INVALID_ID, &cert);
        // The victim also owns a certificate, a server entry and a VPN block of its own, so both
        // the records naming it and the records belonging to it have to go.
        CertAdd(victimPc, INVALID_ID, &cert);
        PKIApp *client = ClientPKIAppAdd(otherPc);
        IDSetAdd(client->root, victimPc);
        client->myCA = victimPc;
        ServerPKIAppAdd(otherPc)->proxyFor = victimPc;
        ServerPKIAppAdd(victimPc);
        ComputerVPNBlock(victimPc);
        D(stray)->vpnComponent = victimPc;
        IDSetAdd(D(stray)->vpnComponents, victimPc);
        AssetGoal *g = AssetGoalGetById(goal);
        g->EmailEncryptCA = victimPc;   // not PKI-protected: cleared all the same
        g->EmailWorkstation = victimPc;
        IDSetAdd(g->emailComponents, victimPc);
        // The surviving asset sits on the victim computer, so removing the computer must also
        // clear the asset's computerId.
        ComputerPutAsset(C(victimPc), otherAsset, "SCENARIO_FILE");
        IDSetAdd(A(otherAsset)->dosComponents, victimPc);
        C(victimPc)->assignedUser = otherUser;
        U(otherUser)->computer = victimPc;
        IDSetAdd(U(otherUser)->reachableComputers, victimPc);
        UserSay(U(otherUser), "server is slow", 20, 2, victimPc);
        // Each of the three route entries planted here names a single victim and is otherwise
        // filled with survivors. This one has the computer, the next the asset, the last the user,
        // so dropping one entry cannot hide a failure to drop another.
        NetworkRouteEntry entry = {otherAsset, 1, 10, otherUser, goal, victimPc, nullptr, {0, 0}};
        NetworkRouteListAppend(N(lan), &entry);

        // The device.
        DeviceAttach(D(victimDevice), DEVICE_ATTACH_COMPUTER, otherPc);
        D(stray)->attachKind = DEVICE_ATTACH_DEVICE;   // one-sided, as a scenario may leave it
        D(stray)->attachId = victimDevice;
        DeviceCreateMarker(D(victimDevice));

        // The asset.
        ComputerPutAsset(C(otherPc), victimAsset, "SCENARIO_FILE");
        AssetSetClearance(A(victimAsset), label);
        AssetSetActualGroupRights(A(victimAsset), group, RIGHTS_READ);
        // The asset goes into the goal's set and its access, filtered and back-end lists, each of
        // which AssetReferences checks separately.
        AssetGoalAddAsset(g, victimAsset);
        AssetGoalSetAccessMode(g, victimAsset, RIGHTS_READ, false);
        AssetGoalAddFiltered(g, victimAsset, 0);
        AssetGoalAddBackEnd(g, otherAsset, 0, victimAsset);
        IDSetAdd(U(otherUser)->usedAssets, victimAsset);
        IDSetAdd(U(otherUser)->triggerAssets, victimAsset);
        NetworkRouteEntry assetEntry = {victimAsset, 1, 10, otherUser, goal, otherPc, nullptr, {0, 0}};
        NetworkRouteListAppend(N(lan), &assetEntry);

        // The user.
        GroupAddUser(GroupGetById(group), victimUser);
        ClearanceAssignUser(ClearanceGetById(label), victimUser);
        // By the time the user is removed, the victim computer is already gone, so the entries on
        // the other computer are the ones that test UserRemove. The first set still counts in the
        // test of the set-up.
        for (int pc : {victimPc, otherPc}) {
            ComputerSetUserAccess(C(pc), victimUser, ACCESS_LOCAL, RIGHTS_MASK_ALL);
            ComputerSetUserAccess(C(pc), victimUser, ACCESS_FIRST_NETWORK, RIGHTS_READ);
            RecipeAddUser((Recipe *)C(pc)->recipe, victimUser, RIGHTS_READ);
        }
        C(otherPc)->assignedUser = victimUser;
        UserAddAssetUsage(U(victimUser), goal, 0, 0, 0);   // no active goal: the asset may go
        ComputerAddAssetUsage(C(otherPc), victimUser, goal);
        // The victim asset is deleted before the user, so the other asset has to carry the same
        // rights for the user's removal to be tested on assets.
        for (int a : {victimAsset, otherAsset}) {
            AssetSetUserRights(A(a), victimUser, RIGHTS_READ);
            AssetSetActualUserRights(A(a), victimUser, RIGHTS_READ);
            RightsExcludeUser(A(a)->rights, victimUser);
            IDSetAdd(A(a)->unreachableUsers, victimUser);
        }
        AssetAddCostEntry(A(otherAsset), "Victor", COST_ENTRY_USER, RIGHTS_READ, 5, 5);
        // The cost entry was added by name, while UserReferences compares ids, so it has to be
        // resolved before the search can find it.
        AssetResolveCostEntries(A(otherAsset));
        ZoneAddUser(ZoneGetById(zone), victimUser);
        ZoneGetById(zone)->doorGuard = victimUser;
        ZoneGetById(zone)->doorGuardPosted = 1;
        U(otherUser)->waitingForUser = victimUser;
        NetworkRouteEntry userEntry = {otherAsset, 1, 10, victimUser, goal, otherPc, nullptr, {0, 0}};
        NetworkRouteListAppend(N(lan), &userEntry);
    }
};

// Guards the removal test against passing on nothing: an empty result there means little unless
// the references existed first.
TEST_F(RemovalTest, TheSetUpNamesEveryObjectEverywhere)
{
    EXPECT_GE(ComputerReferences(victimPc).size(), 18u) << Join(ComputerReferences(victimPc));
    // The seven are the id set, LAN, Internet, the zone, the attachId of Stray, the
    // attachedDevices of Other and the rack slot.
    EXPECT_GE(DeviceReferences(victimDevice).size(), 7u) << Join(DeviceReferences(victimDevice));
    EXPECT_GE(AssetReferences(victimAsset).size(), 10u) << Join(AssetReferences(victimAsset));
    EXPECT_GE(UserReferences(victimUser).size(), 20u) << Join(UserReferences(victimUser));
}

// Removes the four victims in turn, searching for each id right after its removal, then creates
// new objects and checks that they get the same ids and none of the old links.
TEST_F(RemovalTest, NoReferenceSurvivesARemoval)
{
    ComputerRemove(victimPc, true);
    EXPECT_EQ(Join(ComputerReferences(victimPc)), "");
    // Three computers were placed; the other one and the reader remain.
    EXPECT_EQ(Enterprise.numComputers, 2);
    EXPECT_EQ(C(otherPc)->maxAccesses, 3);   // its own LAN entry stays

    DeviceRemove(victimDevice);
    EXPECT_EQ(Join(DeviceReferences(victimDevice)), "");
    EXPECT_EQ(D(victimDevice), nullptr);

    // The asset is taken off its computer first and deleted afterwards.
    ComputerRemoveAsset(C(otherPc), victimAsset, "PLAYER");
    AssetDelete(victimAsset);
    EXPECT_EQ(Join(AssetReferences(victimAsset)), "");

    UserRemove(victimUser);
    EXPECT_EQ(Join(UserReferences(victimUser)), "");

    // New objects in the old slots start with nothing.
    int pc = NewComputer("Fresh");
    // The equality is what gives the following checks their force: a leftover reference to the old
    // id would now point at the new computer.
    EXPECT_EQ(pc, victimPc);
    EXPECT_TRUE(IDSetIsEmpty(C(pc)->networks));
    EXPECT_TRUE(IDSetIsEmpty(C(pc)->assets));
    // This computer is on no network and has two entries; the one on LAN above has three, one more
    // for its network.
    EXPECT_EQ(C(pc)->maxAccesses, 2);
    EXPECT_EQ(C(pc)->assignedUser, INVALID_ID);
    EXPECT_EQ(C(pc)->usageCount, 0);
    EXPECT_EQ(Join(ComputerReferences(pc)), "computerIds; ");
    int device = NewDevice("FreshDev", HW_HUB);
    EXPECT_EQ(device, victimDevice);
    EXPECT_EQ(Join(DeviceReferences(device)), "deviceIds; ");
    int asset = NewAsset("FreshAsset");
    EXPECT_EQ(asset, victimAsset);
    EXPECT_EQ(Join(AssetReferences(asset)), "assetIds; ");
    int user = NewUser("Fresh");
    EXPECT_EQ(user, victimUser);
    // The new user is only in "Public", as every new user, and holds what
    // "Public" is granted (Memo is public) and nothing of the old user's.
    Places places;
    // The label can occur once per right, so it is filtered by its text rather than by dropping a
    // fixed number of places.
    for (const std::string &p : UserReferences(user))
        if (p != "Memo.rights.effectiveUsers")
            places.push_back(p);
    EXPECT_EQ(Join(places), "userIds; Public.members; ");
    EXPECT_EQ(RightsGetEffectiveMask(A(otherAsset)->rights, user), RIGHTS_MASK_ALL);
    // The old user had been given read on this same asset in SetUp, so a zero mask shows that the
    // direct grant went with him.
    EXPECT_EQ(RightsGetUserMask(A(otherAsset)->ActualAccessList, user), 0);
    EXPECT_EQ(UserGetById(user)->bubbleCount, 0);
}

// Covers two special paths: leaving a network marked static while a scenario is loaded, and
// removing a computer that was created without being placed.
TEST_F(RemovalTest, RemovingAComponentWithoutAnEntityOrOnAStaticNetwork)
{
    int bare = NewComputer("Bare");
    N(lan)->isStatic = 1;
    scenarioLoaded = true;
    NetworkDetachComputer(N(lan), otherPc);   // ComputerRemove's path ignores the guard
    EXPECT_FALSE(IDSetIsMember(N(lan)->computers, otherPc));
    // The flag is global, so it is switched back before the next network change.
    scenarioLoaded = false;
    NetworkAddComputer(N(lan), bare);
    ComputerRemove(bare, false);   // no entity to remove, no fatal check
    EXPECT_FALSE(IDSetIsMember(N(lan)->computers, bare));
    EXPECT_EQ(Join(ComputerReferences(bare)), "");
}

}  // namespace

// A member taken off several networks by its removal is re-evaluated once,
// off the last of them, so each goal failure is judged (and logged) once.
TEST_F(RemovalTest, ARemovalOffSeveralNetworksReevaluatesOnce)
{
    // The device was already on LAN and Internet, and the computer on LAN. Third is shared by
    // both, and Second is added for the computer, which gives each of them three networks.
    int third = NewNetwork("Third");
    NetworkAddDevice(N(third), victimDevice);
    int second = NewNetwork("Second");
    NetworkAddComputer(N(second), victimPc);
    NetworkAddComputer(N(third), victimPc);
    // Three networks are the precondition of the test: with a single one, a re-evaluation per
    // network would also count 1.
    ASSERT_EQ(IDSetSize(D(victimDevice)->networks), 3);
    ASSERT_EQ(IDSetSize(C(victimPc)->networks), 3);
    scenarioLoaded = true;
    // Each re-evaluation checks the goals in a first and a second pass.
    auto checks = [] { return RecordedCallCount("CheckUserGoals(0)"); };
    // The call log is emptied before each removal, so a count covers that removal alone. A
    // re-evaluation for each network left would record 3 calls instead of 1.
    RecordedCallsClear();
    DeviceRemove(victimDevice);
    int deviceChecks = checks();
    RecordedCallsClear();
    ComputerRemove(victimPc, false);
    int computerChecks = checks();
    // The counts are kept in locals and the flag is restored before any of them is judged.
    scenarioLoaded = false;
    EXPECT_EQ(deviceChecks, 1);
    EXPECT_EQ(computerChecks, 1);
    EXPECT_TRUE(IDSetIsEmpty(N(third)->devices));
    EXPECT_FALSE(IDSetIsMember(N(second)->computers, victimPc));
}
