// The workstation of a goal: the choice among the reachable candidates,
// the software the servers do not provide, and the hardware filter.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/dslist.h"
#include "base/idset.h"
#include "base/mem.h"
#include "goals_support.h"
#include "model/device.h"
#include "model/group.h"
#include "model/rights.h"
#include "model/pki_records.h"
#include "model/software.h"
#include "model/ssl_tls.h"
#include "office/entity.h"
#include "scenario/filter_section.h"
#include "sim/goal_workstations.h"
#include "sim/missing_assets.h"
#include "sim/sim_pass.h"
#include "sim/user_goals.h"

using goaltest::GoalsTest;

// Of {3 = the user's own and a server, 5, 7} the swap puts 3 last, and the
// last that is no server is 5; the user's own desk wins when it is none.
TEST_F(GoalsTest, ChooseWorkstation)
{
    int ann = Worker("Ann");
    int ids[8];
    for (int i = 0; i < 8; i++)
        ids[i] = NewComputer("PC");
    ASSERT_EQ(ids[3], 3);
    C(3)->hardwareId = objtest::HW_SERVER;
    U(ann)->computer = 3;
    IDSet *reachable = IDSetCreate(3);
    for (int id : {3, 5, 7})
        IDSetAdd(reachable, id);
    EXPECT_EQ(GoalChooseWorkstation(nullptr, U(ann), reachable), 5);
    C(3)->hardwareId = objtest::HW_DESKTOP;
    EXPECT_EQ(GoalChooseWorkstation(nullptr, U(ann), reachable), 3);
    U(ann)->computer = INVALID_ID;
    EXPECT_EQ(GoalChooseWorkstation(nullptr, U(ann), reachable), 7);
    IDSetClear(reachable);
    EXPECT_EQ(GoalChooseWorkstation(nullptr, U(ann), reachable), INVALID_ID);
    IDSetDestroy(reachable);
}

// The programs the asset's server provides need not run on the
// workstation; the last listed program decides; thin clients always stay.
TEST_F(GoalsTest, SoftwareFilter)
{
    int ann = Worker("Ann");
    int server = Desk("Server", ann, false);
    int desk = Desk("Desk", ann, true);
    int thin = Desk("Thin", ann, false);
    C(thin)->hardwareId = 4;
    int doc = PlacedAsset("Doc", server);
    int goal = Goal("Edit", {doc}, {ann});
    // Two plain programs: the lower not on the server, the higher on it (the
    // goal's list is ordered by id).
    std::vector<int> plain;
    for (int id = 1; id < softwareCount && plain.size() < 2; id++)
        if (!SoftwareTypeFlag2(SoftwareGetById(id)->SoftwareType))
            plain.push_back(id);
    ASSERT_EQ(plain.size(), 2u);
    int elsewhere = plain[0], onServer = plain[1];
    IDSetAdd(C(server)->software, onServer);
    struct Case {
        const char *what;
        std::vector<int> software;
        bool deskStays;
    } cases[] = {
        {"the server runs it", {onServer}, true},
        {"the last listed is on the server", {elsewhere, onServer}, true},
        {"not on the server: the workstation must run it", {elsewhere}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        IDSetClear(G(goal)->Software);
        for (int s : c.software)
            IDSetAdd(G(goal)->Software, s);
        IDSet *candidates = IDSetClone(U(ann)->loginComputers);
        candidates = GoalSoftwareFilter(U(ann), G(goal), candidates);
        EXPECT_EQ(IDSetIsMember(candidates, desk), c.deskStays);
        EXPECT_TRUE(IDSetIsMember(candidates, thin));
        IDSetDestroy(candidates);
    }
}

namespace {

// What the software filter keeps of the candidates for the user's goal, as
// a goal check asks it.
std::vector<int> FilterKeeps(int user, int goal, IDSet *from)
{
    IDSet *candidates = IDSetClone(from);
    GoalSoftwareSetsClear(candidates);
    candidates = GoalSoftwareFilter(UserGetById(user), AssetGoalGetById(goal), candidates);
    std::vector<int> ids;
    for (int i = 0; i < IDSetSize(candidates); i++)
        ids.push_back(IDSetGet(candidates, i));
    IDSetDestroy(candidates);
    return ids;
}

std::vector<int> GoalUses(int component)
{
    std::vector<int> ids;
    IDSet *set = GoalSoftwareSet(component);
    for (int i = 0; i < IDSetSize(set); i++)
        ids.push_back(IDSetGet(set, i));
    return ids;
}

}  // namespace

// Within a pass the filter keeps what each component runs for a list of
// requirements; a program installed meanwhile counts at once, the user's
// log-in to a client is the user's own, and the software the goal uses is
// that of the candidate asked about (none on a thin client).
TEST_F(GoalsTest, SoftwareFilterWithinAPassFollowsTheModel)
{
    int ann = Worker("Ann");
    int bob = Worker("Bob");
    int server = Desk("Server", ann, false);
    int desk = Desk("Desk", ann, true);
    int other = Desk("Other", ann, false);
    int thin = Desk("Thin", ann, false);
    C(thin)->hardwareId = 4;
    IDSetAdd(U(bob)->loginComputers, other);
    int doc = PlacedAsset("Doc", server);
    int goal = Goal("Edit", {doc}, {ann, bob});
    int client = INVALID_ID, plain = INVALID_ID;
    for (int id = 1; id < softwareCount; id++) {
        bool isClient = SoftwareTypeFlag2(SoftwareGetById(id)->SoftwareType) != 0;
        if (isClient && client == INVALID_ID)
            client = id;
        if (!isClient && plain == INVALID_ID)
            plain = id;
    }
    ASSERT_NE(client, INVALID_ID);
    ASSERT_NE(plain, INVALID_ID);
    IDSetAdd(C(desk)->software, client);
    IDSetAdd(C(other)->software, client);
    IDSetAdd(G(goal)->Software, client);
    // The candidates of Ann, asked for the user given.
    auto kept = [&](int user) { return FilterKeeps(user, goal, U(ann)->loginComputers); };
    auto uses = GoalUses;
    SimPassBegin();
    // Bob may log in to Other alone of the client's computers.
    EXPECT_EQ(kept(ann), (std::vector<int>{desk, other, thin}));
    EXPECT_EQ(uses(desk), std::vector<int>{client});
    EXPECT_TRUE(uses(thin).empty());
    EXPECT_EQ(kept(bob), (std::vector<int>{other, thin}));
    EXPECT_TRUE(uses(desk).empty());
    EXPECT_EQ(kept(ann), (std::vector<int>{desk, other, thin}));
    // Bob's log-ins too follow the model within the pass: one more, then
    // one less, each read at once.
    IDSetAdd(U(bob)->loginComputers, desk);
    Enterprise.changeCounter++;
    EXPECT_EQ(kept(bob), (std::vector<int>{desk, other, thin}));
    IDSetRemove(U(bob)->loginComputers, desk);
    Enterprise.changeCounter++;
    EXPECT_EQ(kept(bob), (std::vector<int>{other, thin}));
    // A second program the desk lacks, then installs.
    IDSetAdd(G(goal)->Software, plain);
    IDSetAdd(C(other)->software, plain);
    Enterprise.changeCounter++;
    EXPECT_EQ(kept(ann), (std::vector<int>{other, thin}));
    IDSetAdd(C(desk)->software, plain);
    Enterprise.changeCounter++;
    EXPECT_EQ(kept(ann), (std::vector<int>{desk, other, thin}));
    EXPECT_EQ(uses(desk), (std::vector<int>{std::min(client, plain), std::max(client, plain)}));
    IDSetRemove(C(other)->software, client);
    Enterprise.changeCounter++;
    EXPECT_EQ(kept(ann), (std::vector<int>{desk, thin}));
    SimPassEnd();
    // Outside a pass the same answers.
    EXPECT_EQ(kept(ann), (std::vector<int>{desk, thin}));
    EXPECT_EQ(kept(bob), std::vector<int>{thin});
}

// A shared goal's service types are looked up candidate by candidate (a
// messaging product is chosen on the way); within a pass too, what a
// component runs for a type follows what it has installed.
TEST_F(GoalsTest, SharedGoalsTypesWithinAPassFollowTheModel)
{
    int ann = Worker("Ann");
    int server = Desk("Server", ann, false);
    int desk = Desk("Desk", ann, true);
    int other = Desk("Other", ann, false);
    int doc = PlacedAsset("Doc", server);
    int goal = Goal("Share", {doc}, {ann});
    G(goal)->Shared = 1;
    // A plain program of a type no desk runs yet.
    int program = INVALID_ID, type = INVALID_ID;
    for (int id = 1; id < softwareCount && program == INVALID_ID; id++) {
        int t = SoftwareGetById(id)->SoftwareType;
        if (!SoftwareTypeFlag1(t) && !SoftwareTypeFlag2(t) && ComputerGetSoftwareOfType(C(server), t) == INVALID_ID) {
            IDSetAdd(C(other)->software, id);
            if (ComputerGetSoftwareOfType(C(other), t) == id) {
                program = id;
                type = t;
            } else {
                IDSetRemove(C(other)->software, id);
            }
        }
    }
    ASSERT_NE(program, INVALID_ID);
    IDSetAdd(G(goal)->SoftwareType, type);
    IDSet *logins = U(ann)->loginComputers;
    SimPassBegin();
    EXPECT_EQ(FilterKeeps(ann, goal, logins), std::vector<int>{other});
    EXPECT_EQ(GoalUses(other), std::vector<int>{program});
    IDSetAdd(C(desk)->software, program);
    Enterprise.changeCounter++;
    EXPECT_EQ(FilterKeeps(ann, goal, logins), (std::vector<int>{desk, other}));
    IDSetRemove(C(other)->software, program);
    Enterprise.changeCounter++;
    EXPECT_EQ(FilterKeeps(ann, goal, logins), std::vector<int>{desk});
    EXPECT_TRUE(GoalUses(other).empty());
    SimPassEnd();
}

TEST_F(GoalsTest, HardwareFilter)
{
    int ann = Worker("Ann");
    int desk = Desk("Desk", ann, true);
    int server = Desk("Server", ann, false);
    C(server)->hardwareId = objtest::HW_SERVER;
    int doc = PlacedAsset("Doc", desk);
    int goal = Goal("Edit", {doc}, {ann});
    IDSet *candidates = IDSetClone(U(ann)->loginComputers);
    GoalHardwareFilter(G(goal), candidates, U(ann), zone);
    EXPECT_EQ(IDSetSize(candidates), 2);   // no HwBase: nothing filtered
    IDSetAdd(G(goal)->HwBase, objtest::HW_SERVER);
    GoalHardwareFilter(G(goal), candidates, U(ann), zone);
    EXPECT_FALSE(IDSetIsMember(candidates, desk));
    EXPECT_TRUE(IDSetIsMember(candidates, server));
    IDSetDestroy(candidates);
}

// A goal that fails before any software was looked for says what kept the
// computers out, not a program that the user's own computer has: the
// complaint, the few words of the user screen and the filter's reason.
TEST_F(GoalsTest, AFailedGoalSaysWhatKeptItsComputersOut)
{
    std::vector<int> plain;
    for (int id = 1; id < softwareCount && plain.size() < 2; id++)
        if (!SoftwareTypeFlag2(SoftwareGetById(id)->SoftwareType))
            plain.push_back(id);
    ASSERT_EQ(plain.size(), 2u);
    std::string first = SoftwareGetById(plain[0])->name, second = SoftwareGetById(plain[1])->name;
    struct Case {
        const char *what;
        const char *user, *desk;
        bool loggedIn;          // the desk among the user's login computers
        int hardware;           // the goal's hardware
        bool deskRunsSecond;
        std::string why, complaintHas;
        bool spareOfTheHardware = false;   // a login computer of the goal's hardware, without the programs
    } cases[] = {
        {"cannot log in to the own desk", "Ann", "Desk A", false, -1, true, "cannot log in to Desk A",
         "because Ann cannot log in to Desk A."},
        {"the desk is not the goal's hardware", "Bea", "Desk B", true, objtest::HW_SERVER, true,
         "needs a Blato Server", "because Bea needs a Blato Server."},
        {"only the program the desk lacks is named", "Cid", "Desk C", true, -1, false, "lacks " + second,
         "no one machine with suitable software"},
        {"the desk runs them all, a spare of the hardware runs none", "Dee", "Desk D", true, objtest::HW_SERVER, true,
         "needs a Blato Server", "because Dee needs a Blato Server.", true},
    };
    int server = Desk("Server", -1, false);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        int user = Worker(c.user);
        int desk = Desk(c.desk, user, true);
        IDSetAdd(C(desk)->software, plain[0]);
        if (c.deskRunsSecond)
            IDSetAdd(C(desk)->software, plain[1]);
        if (!c.loggedIn)
            IDSetRemove(U(user)->loginComputers, desk);
        if (c.spareOfTheHardware)
            C(Desk("Spare", user, false))->hardwareId = objtest::HW_SERVER;
        int doc = PlacedAsset((std::string("Doc of ") + c.user).c_str(), server);
        int goal = Goal((std::string("Edit ") + c.user).c_str(), {doc}, {user});
        for (int s : plain)
            IDSetAdd(G(goal)->Software, s);
        if (c.hardware >= 0)
            IDSetAdd(G(goal)->HwBase, c.hardware);
        Enterprise.changeCounter++;
        Check();
        ASSERT_TRUE(Failed(user, goal));
        const UserGoalAccess *access = UserFindGoalAccess(U(user), goal);
        ASSERT_NE(access, nullptr);
        EXPECT_EQ(std::string(access->why), c.why);
        EXPECT_NE(std::string(U(user)->complaint).find(c.complaintHas), std::string::npos) << U(user)->complaint;
        // the filter alone: a program the desk runs is never said to lack
        IDSet *candidates = IDSetClone(U(user)->loginComputers);
        GoalHardwareFilter(G(goal), candidates, U(user), zone);
        IDSetDestroy(GoalSoftwareFilter(U(user), G(goal), candidates));
        EXPECT_EQ(std::string(GoalSoftwareFilterWhy()), c.why);
        EXPECT_EQ(c.why.find(first), std::string::npos);
    }
}

namespace {

void *ListAlloc(size_t size) { return GameAlloc(size); }
void ListFree(void *address) { memFree(address); }

// A desk on one LAN, the asset's server on another, a filtering router
// between them; the asset is read over the Network File Service.
class GoalRoutes : public GoalsTest {
protected:
    int ann = -1, desk = -1, server = -1, router = -1, doc = -1, goal = -1, far = -1;
    void SetUp() override
    {
        GoalsTest::SetUp();
        ann = Worker("Ann");
        desk = Desk("Desk", ann, true);
        far = NewNetwork("Server LAN");
        server = NewComputer("Files", objtest::HW_SERVER, objtest::OS_SERVER);
        C(server)->zone = zone;
        NetworkAddComputer(N(far), server);
        int nfs = INVALID_ID;
        for (int id = 0; id < softwareCount && nfs == INVALID_ID; id++)
            if (SoftwareGetById(id)->SoftwareType == 7)
                nfs = id;
        ASSERT_NE(nfs, INVALID_ID);
        IDSetAdd(C(server)->software, nfs);
        router = NewDevice("Gate", objtest::HW_ROUTER);
        for (int n : {lan, far}) {
            IDSetAdd(N(n)->devices, router);
            IDSetAdd(D(router)->networks, n);
        }
        doc = PlacedAsset("Plans", server);
        RightsSetGroup(A(doc)->ActualAccessList, GroupFind("Public"), 1);
        goal = Goal("Read plans", {doc}, {ann});
    }
    // The router's rule for the server's LAN blocks the Network File Service.
    void Block()
    {
        FilterRule rule{};
        rule.type = 7;
        FilterEntry entry{};
        entry.networkId = far;
        entry.direction = FILTER_INBOUND;
        entry.rules = DSListCreate(ListAlloc, ListFree);
        DSListAppend(entry.rules, DSListNewNodeCopy(entry.rules, &rule, sizeof rule));
        Device *d = D(router);
        if (!d->filterRules)
            d->filterRules = DSListCreate(ListAlloc, ListFree);
        DSListAppend(d->filterRules, DSListNewNodeCopy(d->filterRules, &entry, sizeof entry));
    }
    IDSet *Reachable(bool final)
    {
        IDSet *candidates = IDSetCreate(1);
        IDSetAdd(candidates, desk);
        IDSet *reachable = GoalWorkstationRoutes(false, nullptr, U(ann), candidates, G(goal), final);
        IDSetDestroy(candidates);
        return reachable;
    }
    static int Entries(int network, int user, int goalId)
    {
        int n = 0;
        if (N(network)->routeList)
            for (auto *e = (NetworkRouteEntry *)DSListFirst(N(network)->routeList); e;
                 e = (NetworkRouteEntry *)DSListNext(e))
                if (e->userId == user && e->goalId == goalId)
                    n++;
        return n;
    }
};

}  // namespace

// A final check leaves one entry per crossed network; a trial leaves none.
TEST_F(GoalRoutes, AFinalCheckLeavesItsRouteOnEveryCrossedNetwork)
{
    IDSet *reachable = Reachable(false);
    EXPECT_TRUE(IDSetIsMember(reachable, desk));
    IDSetDestroy(reachable);
    EXPECT_EQ(Entries(lan, ann, goal) + Entries(far, ann, goal), 0);
    reachable = Reachable(true);
    EXPECT_TRUE(IDSetIsMember(reachable, desk));
    IDSetDestroy(reachable);
    EXPECT_EQ(Entries(lan, ann, goal), 1);
    EXPECT_EQ(Entries(far, ann, goal), 1);
    auto *e = (NetworkRouteEntry *)DSListFirst(N(far)->routeList);
    EXPECT_EQ(e->assetId, doc);
    EXPECT_EQ(e->mode, 1);
    EXPECT_EQ(e->componentId, desk);
    NetworkRouteListClear(N(lan));
    NetworkRouteListClear(N(far));
}

// The goal's service goes through the route search, so an application
// filter on the way stops the goal, and the device names the blocked type.
TEST_F(GoalRoutes, AFilterBlockingTheServiceStopsTheGoal)
{
    Block();
    IDSet *reachable = Reachable(true);
    EXPECT_FALSE(IDSetIsMember(reachable, desk));
    IDSetDestroy(reachable);
    EXPECT_EQ(Entries(lan, ann, goal) + Entries(far, ann, goal), 0);
    // The block is noted; the desk still reaches the blocking network with
    // the service, so the block is this one and its complaint stays.
    EXPECT_EQ(U(ann)->lastBlock, router);
    EXPECT_EQ(U(ann)->lastBlockType, 7);
    EXPECT_EQ(U(ann)->lastBlockNetwork, lan);
    EXPECT_NE(std::string(U(ann)->complaint).find("Gate"), std::string::npos) << U(ann)->complaint;
}

// A web goal whose browser serves it while the asset's page is not
// secured: the TLS path removes the workstation with code 1, the goal
// fails and its user says why.
TEST_F(GoalRoutes, AnUnsecuredPageFailsTheGoalWithTheTLSCode)
{
    int web = INVALID_ID, browser = INVALID_ID;
    for (int id = 0; id < softwareCount; id++) {
        int type = SoftwareGetById(id)->SoftwareType;
        if (type == 0 && web == INVALID_ID)
            web = id;
        if (type == 21 && browser == INVALID_ID)
            browser = id;
    }
    ASSERT_NE(web, INVALID_ID);
    ASSERT_NE(browser, INVALID_ID);
    IDSetAdd(C(server)->software, web);
    IDSetAdd(C(desk)->software, browser);
    AssetGoalAddFiltered(G(goal), doc, 0);
    IDSetAdd(G(goal)->SoftwareType, 21);   // read in the browser
    // A trial check asks modify access of every asset.
    RightsSetGroup(A(doc)->ActualAccessList, GroupFind("Public"), 3);
    int reached = 0, level = 0, availability = 100, workstation = INVALID_ID, tlsCode = 0;
    MissingAssetList missing;
    // Without a client application serving the goal the route alone decides.
    bool ok = GoalCheck(&reached, U(ann), G(goal), &level, &availability, &missing, &workstation, false, &tlsCode);
    ASSERT_TRUE(ok) << U(ann)->complaint;
    EXPECT_EQ(tlsCode, 0);
    PKIApp *client = ClientPKIAppGet(desk, ann, 0, true);
    ASSERT_NE(client, nullptr);
    if (!client->goal)
        client->goal = IDSetCreate(1);
    IDSetAdd(client->goal, goal);
    U(ann)->complaint[0] = '\0';
    ok = GoalCheck(&reached, U(ann), G(goal), &level, &availability, &missing, &workstation, false, &tlsCode);
    EXPECT_FALSE(ok);
    EXPECT_EQ(tlsCode, TLS_CODE_NO_LOCK);
    EXPECT_STREQ(U(ann)->complaint, "I need to see that little lock, but it is not there.");
    GoalFailThought(U(ann), "Read plans failed.", tlsCode);
    bool said = false;
    for (int i = 0; i < USER_BUBBLE_COUNT; i++)
        said |= U(ann)->bubbleText[i] &&
                std::string(U(ann)->bubbleText[i]) ==
                    "Read plans failed. I need to see that little lock, but it is not there.";
    EXPECT_TRUE(said);
}

// A goal with a back end: its front asset's server must reach the back
// asset with the service, or the goal fails.
TEST_F(GoalRoutes, TheBackEndMustBeReached)
{
    int nfs = ComputerGetSoftwareOfType(C(server), 7);
    int dbServer = NewComputer("DB", objtest::HW_SERVER, objtest::OS_SERVER);
    C(dbServer)->zone = zone;
    IDSetAdd(C(dbServer)->software, nfs);
    int db = PlacedAsset("Records", dbServer);
    RightsSetGroup(A(db)->ActualAccessList, GroupFind("Public"), 3);
    RightsSetGroup(A(doc)->ActualAccessList, GroupFind("Public"), 3);
    AssetGoalAddAsset(G(goal), db);
    AssetGoalSetAccessMode(G(goal), db, 1, false);
    AssetGoalAddBackEnd(G(goal), db, 7, doc);
    for (bool wired : {false, true}) {
        SCOPED_TRACE(wired);
        if (wired)
            NetworkAddComputer(N(far), dbServer);
        U(ann)->complaint[0] = '\0';
        int reached = 0, level = 0, availability = 100, workstation = INVALID_ID, tlsCode = 0;
        MissingAssetList missing;
        EXPECT_EQ(GoalCheck(&reached, U(ann), G(goal), &level, &availability, &missing, &workstation, false, &tlsCode),
                  wired)
            << U(ann)->complaint;
    }
}

// A goal served over SSL: its route entries carry the server software's
// strength, the weakest end of the encrypted traffic.
TEST_F(GoalRoutes, AnSSLServedGoalsEntriesCarryTheServersStrength)
{
    int web = INVALID_ID;
    for (int id = 0; id < softwareCount && web == INVALID_ID; id++)
        if (SoftwareGetById(id)->SoftwareType == 0)
            web = id;
    ASSERT_NE(web, INVALID_ID);
    IDSetAdd(C(server)->software, web);
    AssetGoalAddFiltered(G(goal), doc, 0);
    PKIApp *app = ServerPKIAppGet(server, 0, true);
    ASSERT_NE(app, nullptr);
    SSLAssetEntry *e = &app->sslAssets[app->sslAssetCount++];
    *e = SSLAssetEntry{};
    e->asset = doc;
    e->useSSL = 1;
    G(goal)->cryptoOnly = 0;
    G(goal)->weakestCrypto = 1000;
    IDSet *reachable = Reachable(true);
    EXPECT_TRUE(IDSetIsMember(reachable, desk)) << U(ann)->complaint;
    IDSetDestroy(reachable);
    EXPECT_EQ(G(goal)->cryptoOnly, 1);
    EXPECT_EQ(G(goal)->weakestCrypto, SoftwareGetById(web)->Assurance);
    ASSERT_EQ(Entries(far, ann, goal), 1);
    EXPECT_EQ(((NetworkRouteEntry *)DSListFirst(N(far)->routeList))->value, SoftwareGetById(web)->Assurance);
    NetworkRouteListClear(N(lan));
    NetworkRouteListClear(N(far));
}
