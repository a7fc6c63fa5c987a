// The route search: small topologies, the row count and the first row's
// hops; searches from a network with the reserved temporary computer.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "route_support.h"

namespace {

using routetest::RouteTest;

// Builds small networks, runs the route search between two computers and compares the number of
// rows and the hops of the first one, which are listed from the target back to the source. The
// builders wire the model and write the ids of source and target; the test body then searches and
// frees. Found rows belong to a table that the search remembers, and AttackRouteFree accepts just
// the start of that table, so a result is freed before the next search. The second fixture
// searches from a network instead of a computer and compares the model's counters and sets before
// and after.
struct TopologyCase {
    const char *name;
    std::function<void(RouteTest *, int *source, int *target)> build;
    int level;
    int rows;
    const char *firstHops;
};

class AttackRouteTopologies : public RouteTest {
public:
    void BuildSameLan(int *s, int *t)
    {
        int lan = Lan("LAN");
        *s = Pc("Server1", {lan});
        *t = Pc("Desk", {lan});
    }
    void BuildTwoLans(int *s, int *t)
    {
        int a = Lan("LAN A"), b = Lan("LAN B");
        *s = Pc("Server1", {a});
        *t = Pc("Desk", {b});
        Router("Router", {a, b});
    }
    void BuildSwitchedOff(int *s, int *t)
    {
        BuildSameLan(s, t);
        C(*t)->state = COMPUTER_STATE_OFF;
    }
    void BuildViaInternet(int *s, int *t, bool working)
    {
        int a = Lan("LAN A"), net = Internet();
        *s = Pc("Server1", {a});
        *t = Pc("Outside", {net});
        Router("Border", {a, net});
        InternetWorking = working;
    }
    void BuildSolo(int *s, int *t)
    {
        // Server1 is alone on "Solo" (never used) and shares "LAN" with Desk.
        int solo = Lan("Solo"), lan = Lan("LAN");
        *s = Pc("Server1", {solo, lan});
        *t = Pc("Desk", {lan});
        Router("Stub", {solo, Lan("Elsewhere")});
    }
    // Offers two routes of four hops: Desk, R2, R1, Server1 and Desk, Crypt2, Crypt1, Server1. The
    // plain pair is expected first although it is created last, so the order of creation must not
    // settle the tie.
    void BuildEncryptorTie(int *s, int *t)
    {
        int a = Lan("LAN A"), b = Lan("LAN B"), mid = Lan("Middle"), wire = Lan("Wire");
        *s = Pc("Server1", {a});
        *t = Pc("Desk", {b});
        int e1 = Router("Crypt1", {a, wire}, objtest::HW_ENCRYPTOR);
        int e2 = Router("Crypt2", {wire, b}, objtest::HW_ENCRYPTOR);
        for (int e : {e1, e2}) {
            D(e)->encryptedNetwork = wire;
            D(e)->keyIndex = 1;
        }
        D(e1)->plainNetwork = a;
        D(e2)->plainNetwork = b;
        Router("R1", {a, mid});
        Router("R2", {mid, b});
    }
};

TEST_F(AttackRouteTopologies, RowCountAndTheHopsOfTheFirstRow)
{
    const TopologyCase cases[] = {
        {"same LAN", [](RouteTest *t, int *s, int *g) { ((AttackRouteTopologies *)t)->BuildSameLan(s, g); }, 0, 1,
         "Desk Server1"},
        {"two LANs and a router", [](RouteTest *t, int *s, int *g) { ((AttackRouteTopologies *)t)->BuildTwoLans(s, g); },
         0, 1, "Desk Router Server1"},
        {"switched-off target",
         [](RouteTest *t, int *s, int *g) { ((AttackRouteTopologies *)t)->BuildSwitchedOff(s, g); }, 0, 0, ""},
        {"InternetWorking on",
         [](RouteTest *t, int *s, int *g) { ((AttackRouteTopologies *)t)->BuildViaInternet(s, g, true); }, 0, 1,
         "Outside Border Server1"},
        {"InternetWorking off",
         [](RouteTest *t, int *s, int *g) { ((AttackRouteTopologies *)t)->BuildViaInternet(s, g, false); }, 0, 0, ""},
        {"a network of one computer and no device",
         [](RouteTest *t, int *s, int *g) { ((AttackRouteTopologies *)t)->BuildSolo(s, g); }, 0, 1, "Desk Server1"},
        {"tie through a paired link encryptor",
         [](RouteTest *t, int *s, int *g) { ((AttackRouteTopologies *)t)->BuildEncryptorTie(s, g); }, 0, 2,
         "Desk R2 R1 Server1"},
    };
    for (const TopologyCase &c : cases) {
        SCOPED_TRACE(c.name);
        // One test body runs the whole table, so the model is torn down and rebuilt by hand here;
        // the framework's own SetUp comes before the first round and its TearDown after the last,
        // which keeps the calls paired. Ids from an earlier round mean nothing afterwards.
        TearDown();
        SetUp();
        int source = -1, target = -1;
        c.build(this, &source, &target);
        // Starts at -1 so that a search which leaves the count unwritten fails even where 0 is
        // expected.
        int count = -1;
        AttackRoute *rows = Find(source, target, c.level, &count);
        EXPECT_EQ(count, c.rows);
        if (c.rows == 0) {
            EXPECT_EQ(rows, nullptr);
            // Without a table there is nothing to free, and AttackRouteFree treats null as fatal,
            // so the round must end here.
            continue;
        }
        ASSERT_NE(rows, nullptr);
        EXPECT_EQ(Hops(&rows[0]), c.firstHops);
        EXPECT_EQ(AttackRouteLength(&rows[0]), (int)rows[0].hops.size());
        // After every search the working route holds only the source hop.
        ASSERT_EQ(RouteWorkingHops().size(), 1u);
        EXPECT_EQ(RouteWorkingHops()[0]->componentId, source);
        if (std::string(c.name) == "tie through a paired link encryptor") {
            EXPECT_EQ(Hops(&rows[1]), "Desk Crypt2 Crypt1 Server1");
            EXPECT_GT(rows[1].hops[1]->encryptStrength, 0);
        }
        if (std::string(c.name) == "a network of one computer and no device") {
            // Server1 lists Solo before LAN, so this shows that the target was entered through the
            // network they share and not merely through the first one.
            EXPECT_EQ(rows[0].hops[0]->networkIn, NetworkFind("LAN"));
        }
        AttackRouteFree(rows);
    }
}

// Stone sits on both LANs and no router joins them, so a route exists only if a computer may serve
// as the middle hop. Level 35 gives no row and 36 gives one; the name tempComputer takes the row
// away again at the same level.
TEST_F(AttackRouteTopologies, ComputersAreSteppingStonesOnlyAboveLevel35)
{
    int a = Lan("LAN A"), b = Lan("LAN B");
    int source = Pc("Server1", {a});
    int target = Pc("Desk", {b});
    int stone = Pc("Stone", {a, b});
    struct {
        int level;
        const char *stoneName;
        int rows;
    } cases[] = {{35, "Stone", 0}, {36, "Stone", 1}, {36, "tempComputer", 0}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.stoneName);
        snprintf(C(stone)->name, sizeof C(stone)->name, "%s", c.stoneName);
        int count = -1;
        AttackRoute *rows = Find(source, target, c.level, &count);
        EXPECT_EQ(count, c.rows);
        if (rows) {
            EXPECT_EQ(Hops(&rows[0]), "Desk Stone Server1");
            EXPECT_TRUE(rows[0].hops[1]->reasons & REASON_STEPPING_STONE);
            AttackRouteFree(rows);
        }
    }
}

TEST_F(AttackRouteTopologies, TheShortestRouteThroughTheInternetComesFirst)
{
    // Server1 - LAN A - R1 - Internet - R2 - Transit - R3 - Internet: the
    // only way to Outside2 goes Internet, R2, R3 and back to the Internet.
    int a = Lan("LAN A"), net = Internet(), transit = Lan("Transit"), far = Lan("Far");
    int source = Pc("Server1", {a});
    int target = Pc("Outside2", {far});
    Router("R1", {a, net});
    int r2 = Router("R2", {net, transit});
    int r3 = Router("R3", {transit, far});
    // Far is reached from Transit only through R3, which also joins the
    // Internet: R2 then R3 then the Internet again is the refused run.
    IDSetAdd(N(net)->devices, r3);
    // A link is held on both sides, in the network's device set and in the device's network set,
    // so both are written. It brings R3 next to R1 on the Internet: the route has four hops, where
    // going through R2 as well would take five.
    IDSetAdd(D(r3)->networks, net);
    D(r2)->osId = D(r3)->osId;
    int count = -1;
    AttackRoute *rows = Find(source, target, 0, &count);
    ASSERT_NE(rows, nullptr);
    // The route through R1 and R3 does not leave a run toward the Internet.
    EXPECT_EQ(Hops(&rows[0]), "Outside2 R3 R1 Server1");
    AttackRouteFree(rows);
}

TEST_F(AttackRouteTopologies, FreeingWithoutATableOrAForeignTableIsFatal)
{
    EXPECT_NE(modeltest::CrashText([] { AttackRouteFree(nullptr); }).find("_AttackRouteDesc != NULL"),
              std::string::npos);
    int lan = Lan("LAN");
    int s = Pc("Server1", {lan}), t = Pc("Desk", {lan});
    int count;
    AttackRoute *rows = Find(s, t, 0, &count);
    ASSERT_NE(rows, nullptr);
    // A pointer one row past the start is refused too: the check compares addresses, and the real
    // start can still be freed normally below.
    EXPECT_NE(modeltest::CrashText([rows] { AttackRouteFree(rows + 1); }).find("attackRoute == _AttackRouteDesc"),
              std::string::npos);
    AttackRouteFree(rows);
    // A reset holds nothing afterwards and may run twice.
    AttackRoutesDrop();
    AttackRoutesDrop();
}

// A search from the Internet with the reserved temporary computer.
class NetworkSearch : public RouteTest {};

TEST_F(NetworkSearch, LeavesTheComputerTableAndTheAttackerAsTheyWere)
{
    int lan = Lan("LAN"), net = Internet();
    Router("Border", {lan, net});
    int first = -1;
    // Fills the table to its limit, so a search that needed an ordinary slot for its temporary
    // computer would find none. PC00, the first id, becomes the computer that is searched.
    for (int i = 0; i < COMPUTER_TABLE_SIZE; i++) {
        char name[16];
        snprintf(name, sizeof name, "PC%02d", i);
        int id = Pc(name, {lan});
        if (first < 0)
            first = id;
    }
    ASSERT_EQ(Enterprise.numComputers, COMPUTER_TABLE_SIZE);
    SetAttackerComputer("Mallory", "");
    IDSet *idsBefore = IDSetClone(Enterprise.computerIds);
    int unique = ComputerGetUniqueIDCount();
    uint64_t changes = Enterprise.changeCounter;
    for (bool anonymous : {false, true}) {
        SCOPED_TRACE(anonymous ? "anonymous" : "named");
        // A thousand rounds make a slot, an id or a counter step that leaks per search add up to
        // something the checks below see.
        for (int i = 0; i < 1000; i++) {
            AttackRoute *rows = nullptr;
            int count = 0;
            bool found = AttackRouteFromNetwork(C(first), nullptr, net, INVALID_ID, empty, 0, true, anonymous, &rows,
                                                &count);
            ASSERT_TRUE(found);
            ASSERT_EQ(count, 1);
            if (i == 0) {
                EXPECT_EQ(Hops(&rows[0]), "(temporary) Border PC00");
            }
            AttackRouteFree(rows);
        }
        EXPECT_EQ(Enterprise.numComputers, COMPUTER_TABLE_SIZE);
        EXPECT_TRUE(IDSetContainsAll(idsBefore, Enterprise.computerIds));
        // Containment in one direction plus equal size means that the two sets are equal.
        EXPECT_EQ(IDSetSize(idsBefore), IDSetSize(Enterprise.computerIds));
        EXPECT_EQ(ComputerGetUniqueIDCount(), unique);
        EXPECT_EQ(Enterprise.changeCounter, changes);
        EXPECT_STREQ(AttackerComputerName(), "Mallory");
        EXPECT_FALSE(ComputerIsTemporary(ComputerTemporaryId()));
        EXPECT_FALSE(IDSetIsMember(N(net)->computers, ComputerTemporaryId()));
    }
    IDSetDestroy(idsBefore);
}

// Hollow has no computer at all, while Island has one but no router to LAN. Both searches give
// false and leave rows null, and the count is set to 0 rather than left at -1.
TEST_F(NetworkSearch, AnEmptyNetworkOrAnUnreachableOneGivesNoRoute)
{
    int lan = Lan("LAN"), island = Lan("Island"), hollow = Lan("Hollow");
    int pc = Pc("PC", {lan});
    Pc("Other", {lan});
    Pc("Lonely", {island});
    AttackRoute *rows = nullptr;
    int count = -1;
    EXPECT_FALSE(AttackRouteFromNetwork(C(pc), nullptr, hollow, INVALID_ID, empty, 0, true, false, &rows, &count));
    EXPECT_EQ(count, 0);
    EXPECT_FALSE(AttackRouteFromNetwork(C(pc), nullptr, island, INVALID_ID, empty, 0, true, false, &rows, &count));
    EXPECT_EQ(rows, nullptr);
    EXPECT_FALSE(ComputerIsTemporary(ComputerTemporaryId()));
}

TEST_F(NetworkSearch, GoalBackEndComplaintsAreExact)
{
    int user = NewUser("Alice");
    int goal = NewGoal("Billing");
    int front = NewAsset("Orders"), back = NewAsset("Ledger");
    AssetGoalAddBackEnd(AssetGoalGetById(goal), front, 7, back);
    // Neither asset is placed: the back asset is named.
    EXPECT_FALSE(GoalBackEndReachable(goal, user));
    EXPECT_STREQ(U(user)->complaint, "Billing failed because Ledger is not on any computer!");
    int lan = Lan("LAN");
    int a = Pc("Front", {lan}), b = Pc("Back", {lan});
    // With both assets placed the check gets past the first complaint and reaches the one about
    // software, so the order of these steps matters.
    ComputerPutAsset(C(a), front, "SCENARIO_FILE");
    ComputerPutAsset(C(b), back, "SCENARIO_FILE");
    EXPECT_FALSE(GoalBackEndReachable(goal, user));
    EXPECT_STREQ(U(user)->complaint, "Billing failed because of missing backEnd software: Network File Service");
    // No back asset and no filtered asset: the entry is skipped.
    int lone = NewGoal("Lone");
    AssetGoalAddBackEnd(AssetGoalGetById(lone), front, 7, INVALID_ID);
    // Cleared because the complaint from the Billing goal is still there; the empty text
    // afterwards shows that a skipped entry writes none, though the result is still false.
    U(user)->complaint[0] = '\0';
    EXPECT_FALSE(GoalBackEndReachable(lone, user));
    EXPECT_STREQ(U(user)->complaint, "");
}

}  // namespace
