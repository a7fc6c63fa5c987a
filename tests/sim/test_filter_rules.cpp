// The filter devices' rules: blocked types, exceptions by host and domain,
// both directions, open and closed rules, and the names they carry.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/dslist.h"
#include "base/mem.h"
#include "model/domains.h"
#include "model/objects_support.h"
#include "scenario/filter_section.h"
#include "sim/attacker_computer.h"
#include "sim/filter_blocks.h"

namespace {

// Every list in these tests is created with this pair, so memory taken by GameAlloc is given back
// through memFree; the two must stay matched.
void *Alloc(size_t size) { return GameAlloc(size); }
void Free(void *address) { memFree(address); }

// A table row for one exception, which Block turns into a FilterException: domain picks the kind,
// and justThis becomes blockJustThis, which blocks the named party instead of exempting it.
struct Except {
    const char *name;
    bool domain;
    bool justThis;
};

// One router, two networks and three hosts, with rules hung directly on the device. SetUp leaves
// the router unfiltered; each test adds entries with Rule and fills them with Block.
class FilterRulesTest : public objtest::ObjectsTest {
protected:
    int router = -1, lan = -1, wan = -1;
    int a = -1, b = -1, c = -1;

    void SetUp() override
    {
        ObjectsTest::SetUp();
        router = NewDevice("Router", objtest::HW_ROUTER);
        lan = NewNetwork("LAN");
        wan = NewNetwork("WAN");
        a = NewComputer("HostA");
        b = NewComputer("HostB");
        c = NewComputer("HostC");
        int domain = DomainAdd("corp.example", false, false);
        // All three domains are cleared before C gets its own. In the other order C would lose it,
        // and the domain cases could no longer tell C from A and B.
        C(a)->domain = C(b)->domain = C(c)->domain = INVALID_ID;
        C(c)->domain = domain;
    }
    // Appends an entry without looking for an earlier one of the same network and direction. The
    // pointer returned is to the list's own copy, since Block must later hang rules on that copy
    // and not on the local.
    FilterEntry *Rule(int network, int direction)
    {
        Device *device = D(router);
        if (!device->filterRules)
            device->filterRules = DSListCreate(Alloc, Free);
        FilterEntry entry{};
        entry.networkId = network;
        entry.direction = direction;
        DSListAppend(device->filterRules, DSListNewNodeCopy(device->filterRules, &entry, sizeof entry));
        return (FilterEntry *)DSListLast(device->filterRules);
    }
    // Appends one blocked type to the entry, again without a duplicate check, which
    // OpenAndClosedRules relies on. Exceptions keep the order given; with none, the rule's
    // exception list stays null.
    static FilterRule *Block(FilterEntry *entry, int type, const std::vector<Except> &exceptions = {})
    {
        if (!entry->rules)
            entry->rules = DSListCreate(Alloc, Free);
        FilterRule rule{};
        rule.type = type;
        DSListAppend(entry->rules, DSListNewNodeCopy(entry->rules, &rule, sizeof rule));
        FilterRule *added = (FilterRule *)DSListLast(entry->rules);
        for (const Except &x : exceptions) {
            if (!added->exceptions)
                added->exceptions = DSListCreate(Alloc, Free);
            FilterException e{};
            e.kind = x.domain ? FILTER_EXCEPTION_DOMAIN : FILTER_EXCEPTION_HOST;
            snprintf(e.name, sizeof e.name, "%s", x.name);
            e.blockJustThis = x.justThis ? 1 : 0;
            DSListAppend(added->exceptions, DSListNewNodeCopy(added->exceptions, &e, sizeof e));
        }
        return added;
    }
};

}  // namespace

TEST_F(FilterRulesTest, NoRuleBlocksNothing)
{
    EXPECT_FALSE(FilterBlocks(router, 0, lan, 0, INVALID_ID));
    EXPECT_TRUE(FilterPassesSomething(router, lan, 0));
    EXPECT_EQ(FilterRuleFind(router, lan, 0), nullptr);
    FilterRule *blocked = nullptr;
    EXPECT_FALSE(FilterCheck(router, 0, lan, 1, a, &blocked));
}

// A rule blocks the types it lists, on its own network and direction only.
TEST_F(FilterRulesTest, BlockedTypesByNetworkAndDirection)
{
    FilterEntry *in = Rule(lan, 0);
    Block(in, 0);
    Block(in, 2);
    FilterEntry *out = Rule(lan, 1);
    Block(out, 6);
    // The refused rows each miss in one way: type 1 is not listed at all, type 6 inbound and type
    // 0 outbound are listed only for the other direction, and the WAN has no entry.
    struct Case {
        int type, network, direction;
        bool blocked;
    } cases[] = {
        {0, lan, 0, true},  {2, lan, 0, true},  {1, lan, 0, false}, {6, lan, 0, false},
        {6, lan, 1, true},  {0, lan, 1, false}, {0, wan, 0, false}, {6, wan, 1, false},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(FilterBlocks(router, k.type, k.network, k.direction, INVALID_ID), k.blocked)
            << "type " << k.type << " direction " << k.direction;
        // With no exception lists, naming a component must not change the answer.
        EXPECT_EQ(FilterBlocks(router, k.type, k.network, k.direction, a), k.blocked);
    }
    EXPECT_EQ(FilterRuleFind(router, lan, 1), out);
}

// The exception walk: each list against hosts A, B and C (C lies in the
// domain corp.example).
TEST_F(FilterRulesTest, ExceptionWalk)
{
    struct Case {
        const char *what;
        std::vector<Except> list;
        bool blockedA, blockedB, blockedC;
    } cases[] = {
        {"no exceptions block everybody", {}, true, true, true},
        {"host A is exempt", {{"HostA", false, false}}, false, true, true},
        {"names compare without case", {{"hosta", false, false}}, false, true, true},
        {"A with BlockJustThis: only A is blocked", {{"HostA", false, true}}, true, false, false},
        {"domain D exempts its hosts", {{"corp.example", true, false}}, true, true, false},
        {"domain D, BlockJustThis: only its hosts", {{"CORP.example", true, true}}, false, false, true},
        {"A, then B with BlockJustThis: A exempt, B blocked", {{"HostA", false, false}, {"HostB", false, true}},
         false, true, false},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        // The framework has already run SetUp, so each case tears down first and sets up again,
        // which keeps the calls paired. Without the fresh router, Rule would add another inbound
        // LAN entry beside those of earlier cases.
        TearDown();
        SetUp();
        FilterEntry *in = Rule(lan, 0);
        FilterRule *rule = Block(in, 0, k.list);
        EXPECT_EQ(FilterBlocks(router, 0, lan, 0, a), k.blockedA);
        EXPECT_EQ(FilterBlocks(router, 0, lan, 0, b), k.blockedB);
        EXPECT_EQ(FilterBlocks(router, 0, lan, 0, c), k.blockedC);
        // A match means the component is let through, not that it is named: for HostA with
        // BlockJustThis the list names A, yet the result is false because A is blocked.
        EXPECT_EQ(FilterExceptionMatches(rule, a), !k.blockedA);
        // Without a component the type is blocked whatever the exceptions.
        EXPECT_TRUE(FilterBlocks(router, 0, lan, 0, INVALID_ID));
    }
}

// Outbound checks of the route search answer whether the type is listed
// without exceptions; a listed type with exceptions hands its entry out.
TEST_F(FilterRulesTest, BothDirectionsOfTheRouteSearch)
{
    FilterEntry *out = Rule(lan, 1);
    Block(out, 0);
    FilterRule *withExceptions = Block(out, 2, {{"HostA", false, false}});
    FilterEntry *in = Rule(lan, 0);
    Block(in, 2, {{"HostA", false, false}});
    FilterRule *blocked = nullptr;
    EXPECT_TRUE(FilterCheck(router, 0, lan, 1, b, &blocked));
    EXPECT_EQ(blocked, nullptr);
    // B is not exempt, yet the answer is false: outbound, the exceptions are not applied here, and
    // the caller receives the rule to judge them itself.
    EXPECT_FALSE(FilterCheck(router, 2, lan, 1, b, &blocked));
    EXPECT_EQ(blocked, withExceptions);
    EXPECT_FALSE(FilterCheck(router, 3, lan, 1, b, &blocked));
    // Inbound: the exceptions decide.
    EXPECT_FALSE(FilterCheck(router, 2, lan, 0, a, nullptr));
    EXPECT_TRUE(FilterCheck(router, 2, lan, 0, b, nullptr));
}

// 16 types leave the rule open, all 17 close it, one exception list among
// them opens it again; a type listed twice counts once.
TEST_F(FilterRulesTest, OpenAndClosedRules)
{
    struct Case {
        const char *what;
        int types;
        bool duplicate, exception;
        bool open;
    } cases[] = {
        {"16 types", 16, false, false, true},
        {"17 types", 17, false, false, false},
        {"17 types, one with an exception list", 17, false, true, true},
        {"16 distinct types, one listed twice", 16, true, false, true},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.what);
        TearDown();
        SetUp();
        FilterEntry *out = Rule(lan, 1);
        for (int t = 0; t < k.types; t++)
            Block(out, t, k.exception && t == 5 ? std::vector<Except>{{"HostA", false, false}} : std::vector<Except>{});
        // Type 0 is now listed twice, giving 17 list nodes but 16 distinct types. Counting nodes
        // instead of types would wrongly close the rule.
        if (k.duplicate)
            Block(out, 0);
        EXPECT_EQ(FilterRuleOpen(out), k.open);
        // A caller passing direction 0 asks the outbound rule.
        EXPECT_EQ(FilterPassesSomething(router, lan, 0), k.open);
        // The direction is reversed here too: 1 asks the inbound rule, which this test never adds,
        // so something passes even when all 17 types close the outbound one.
        EXPECT_TRUE(FilterPassesSomething(router, lan, 1));
    }
    // A missing entry counts as open, in line with a router without rules blocking nothing.
    EXPECT_TRUE(FilterRuleOpen(nullptr));
}

// The route search's stand-in for the attacker takes the Internet domain
// an exception names; a real component keeps its own.
TEST_F(FilterRulesTest, AttackerComputerAdoptsTheInternetDomain)
{
    int internet = DomainAdd("outside.example", true, false);
    FilterEntry *in = Rule(wan, 0);
    FilterRule *rule = Block(in, 0, {{"outside.example", true, false}});
    SetAttackerComputer("tempComputer", "");
    Computer *temp = ComputerCreateTemporary(objtest::OS_DESKTOP, objtest::HW_DESKTOP);
    snprintf(temp->name, sizeof temp->name, "%s", AttackerComputerName());
    // Starting without a domain shows that the match below comes from adoption. The query is not
    // read-only: it writes the Internet domain's id into the component.
    temp->domain = INVALID_ID;
    int tempId = ComputerGetId(temp);
    EXPECT_TRUE(FilterExceptionMatches(rule, tempId));
    EXPECT_EQ(temp->domain, internet);
    ComputerRemove(tempId, false);

    // Bearing the name is not enough: host A is an ordinary component, so it neither matches nor
    // has its domain changed.
    snprintf(C(a)->name, sizeof C(a)->name, "%s", AttackerComputerName());
    EXPECT_FALSE(FilterExceptionMatches(rule, a));
    EXPECT_EQ(C(a)->domain, INVALID_ID);
}

// The host exception sits in the second rule, so the search must go past the first. It ignores
// case and counts a BlockJustThis exception as naming its host; HostA exists as a computer but no
// exception names it.
TEST_F(FilterRulesTest, AnyFilterNamesComponent)
{
    FilterEntry *in = Rule(lan, 0);
    Block(in, 0, {{"corp.example", true, false}});
    Block(in, 1, {{"HostB", false, true}});
    EXPECT_TRUE(AnyFilterNamesComponent("hostb"));
    EXPECT_FALSE(AnyFilterNamesComponent("HostA"));
    EXPECT_FALSE(AnyFilterNamesComponent("corp.example"));   // a domain, not a host
}
