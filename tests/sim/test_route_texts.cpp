// The route and hop texts, the tunnel list, the filter checks at a hop and
// the users the walks look up by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/asset.h"
#include "model/software.h"
#include "model/vpn_blocks.h"
#include "route_support.h"
#include "scenario/filter_section.h"
#include "scenario/organization_options.h"
#include "shell/shell_utils_text.h"
#include "sim/sim_pass.h"

namespace {

using routetest::RouteTest;

// Fixture with one LAN that joins a server holding the asset and a desk. Tests get a route either
// from a real search, whose rows they release with AttackRouteFree, or by hand through Hop and
// HandRow, which keep the row in row_ until FreeHand. The text functions write into buffers of the
// asset, the row or the test, and the tests compare these with exact strings.
class RouteTexts : public RouteTest {
protected:
    void SetUp() override
    {
        RouteTest::SetUp();
        // needIDS lives outside the fixture and changes the attacker's label, so it is cleared
        // here and again in TearDown; a test that turns it on cannot affect the next one.
        needIDS = false;
        lan = Lan("LAN");
        server = Pc("Server1", {lan});
        desk = Pc("Desk", {lan});
        asset = NewAsset("Plans");
        ComputerPutAsset(C(server), asset, "SCENARIO_FILE");
    }
    void TearDown() override
    {
        needIDS = false;
        RouteTest::TearDown();
    }
    // A row built by hand: source first in the list given, as the search
    // pushes them; stored target end first.
    AttackRoute *HandRow(std::initializer_list<AttackRouteHop *> fromSource)
    {
        // Starting from a fresh row drops the old hop pointers without deleting them, so hops of
        // an earlier row must have gone through FreeHand first.
        row_ = AttackRoute{};
        // Inserting at the front reverses the list: {src, g, t} is stored as t, g, src, which
        // leaves the source at the back, where lastHop is taken from.
        for (AttackRouteHop *h : fromSource)
            row_.hops.insert(row_.hops.begin(), h);
        row_.lastHop = row_.hops.back();
        row_.endCount = 2;
        // The two ends are not passed through, so three hops give a passCount of 1.
        row_.passCount = (int)row_.hops.size() - 2;
        return &row_;
    }
    // The hop is allocated with new and belongs to the row it is put in; FreeHand deletes it.
    static AttackRouteHop *Hop(int kind, int id, int in, int out)
    {
        AttackRouteHop *h = new AttackRouteHop{};
        h->kind = kind;
        h->componentId = id;
        h->networkIn = in;
        h->networkOut = out;
        return h;
    }
    // Deletes the hops of row_ together with their tunnel lists. TearDown does not do this, so a
    // test that builds hops calls it once it has finished with the row.
    void FreeHand()
    {
        for (AttackRouteHop *h : row_.hops) {
            RouteHopListFree(&h->tunnels);
            delete h;
        }
        // Without this the row would keep pointers to deleted hops.
        row_.hops.clear();
    }
    int lan = -1, server = -1, desk = -1, asset = -1;
    AttackRoute row_{};
};

TEST_F(RouteTexts, PrintedRoutesGiveTheExactText)
{
    // Two hops from a real search.
    int count = 0;
    AttackRoute *rows = Find(server, desk, 0, &count);
    ASSERT_EQ(count, 1);
    uint64_t reasons = 0;
    // The printed text runs from the source to the target, the reverse of the stored hop order,
    // and lands in the asset's route text.
    AttackRoutePrint(&rows[0], A(asset), &reasons);
    EXPECT_STREQ(AssetText(A(asset), ASSET_TEXT_ROUTE),
                 "<start attack route>\n\tAsset: Plans on component:\n\t[Server1]\n\t\t<=== LAN ===>\n\t[Desk]\n"
                 "<end attack route>\n");
    AttackRouteFree(rows);

    // The attacker's computer: a search from the network, printed after the
    // temporary computer is gone; without IDS lines.
    SetAttackerComputer("Mallory", "");
    // Forgets the calls recorded so far, so that the count of IDS log entries below covers only
    // this search and its printing.
    RecordedCallsClear();
    ASSERT_TRUE(AttackRouteFromNetwork(C(server), nullptr, lan, INVALID_ID, empty, 0, true, false, &rows, &count));
    reasons = 0;
    AttackRoutePrint(&rows[0], A(asset), &reasons);
    EXPECT_STREQ(AssetText(A(asset), ASSET_TEXT_ROUTE),
                 "<start attack route>\n\tAsset: Plans on component:\n\t[Server1]\n\t\t<=== LAN ===>\n"
                 "\t[Attacker's computer]\n<end attack route>\n");
    EXPECT_EQ(RecordedCallCount("JavaAddIDSLogEntry"), 0);
    AttackRouteFree(rows);

    // A real computer named as the attacker's.
    snprintf(C(desk)->name, sizeof C(desk)->name, "Mallory");
    // The label goes by name: the desk is an ordinary computer, but it now carries the name given
    // to SetAttackerComputer. With needIDS off only the general wording appears.
    char label[128];
    ComputerRouteLabel(nullptr, C(desk), label, sizeof label);
    EXPECT_STREQ(label, "Attacker's computer");
    // With needIDS on and a domain set, the same computer is labelled with its name and domain.
    needIDS = true;
    SetAttackerComputer("Mallory", "evil.example");
    ComputerRouteLabel(nullptr, C(desk), label, sizeof label);
    EXPECT_STREQ(label, "Attackers' computer Mallory in domain evil.example");
}

TEST_F(RouteTexts, AGatewayWithoutTunnelsAheadIsUnprotected)
{
    int outside = Lan("Outside");
    int gw = Router("Gate", {lan, outside}, objtest::HW_VPN);
    DeviceVPNBlock(gw)->VPNProtectedNetwork = lan;
    int far = Pc("Far", {outside});
    AttackRouteHop *src = Hop(ROUTE_KIND_COMPUTER, server, INVALID_ID, INVALID_ID);
    // The network line printed above a hop is the one it was entered by: LAN stands above Gate.
    // The source has no network on either side.
    AttackRouteHop *g = Hop(ROUTE_KIND_DEVICE, gw, lan, outside);
    AttackRouteHop *t = Hop(ROUTE_KIND_COMPUTER, far, outside, outside);
    AttackRoute *row = HandRow({src, g, t});
    uint64_t reasons = 0;
    // Cleared so that the 0x80 found below can only have been set by the printing, which marks
    // both the reasons and the device.
    D(gw)->problemFlags = 0;
    AttackRoutePrint(row, A(asset), &reasons);
    EXPECT_STREQ(AssetText(A(asset), ASSET_TEXT_ROUTE),
                 "<start attack route>\n\tAsset: Plans on component:\n\t[Server1]\n\t\t<=== LAN ===>\n"
                 "\t{Gate!!unprotected!!}\n\t\t<=== Outside ===>\n\t[Far]\n<end attack route>\n");
    EXPECT_TRUE(reasons & 0x80);
    EXPECT_TRUE(D(gw)->problemFlags & 0x80);
    // With the gateway's own tunnel on the hop it arrived on, it is a VPN hop.
    g->tunnels = new RouteHopList;
    g->tunnels->addDeviceHop(gw, 0, INVALID_ID);
    g->tunnels->get(0)->kind = TUNNEL_EA;
    // Printing again replaces the earlier route text, so the search below sees only the new form
    // of the gateway.
    AttackRoutePrint(row, A(asset), &reasons);
    EXPECT_NE(std::string(AssetText(A(asset), ASSET_TEXT_ROUTE)).find("\t{Gate-vpn-}\n"), std::string::npos);
    FreeHand();
}

// The server runs one service that lets the user in, so the row carries REASON_PERMITTED.
// Comparing the whole text shows that no sentence about a compromise is added to it.
TEST_F(RouteTexts, APermittedStartGivesOnlyTheAccessSentence)
{
    int web = INVALID_ID;
    ASSERT_TRUE(OSFindSoftware(&web, objtest::OS_SERVER, 0, 0));
    ComputerAddSoftware(C(server), web);
    int count = 0;
    AttackRoute *rows = Find(server, desk, 0, &count);
    ASSERT_EQ(count, 1);
    EXPECT_TRUE(rows[0].reasons & REASON_PERMITTED);
    RouteServiceCompromiseText(&rows[0], A(asset));
    EXPECT_EQ(std::string(rows[0].text), std::string("access was permitted.  The ") + SoftwareGetById(web)->name +
                                             " service was used to access the asset.");
    EXPECT_FALSE(rows[0].reasons & 0x20000);
    AttackRouteFree(rows);
}

TEST_F(RouteTexts, LongRoutesAreCutNotOverrun)
{
    char text[32] = "";
    // Each piece is 22 characters long. The first fits whole, the second is cut after 9 to fill
    // the 31 usable bytes, and the other eight must add nothing.
    for (int i = 0; i < 10; i++)
        RouteTextAppend(text, sizeof text, "\t{%s}\n", "a-long-device-name");
    EXPECT_EQ(strlen(text), sizeof text - 1);
    // 0x30000 includes the 0x20000 bit, yet has its own text, so testing that bit alone would not
    // tell the first two cases apart.
    EXPECT_STREQ(PatchLevelText(0x30000), "Old patch level, vulnerable application.");
    EXPECT_STREQ(PatchLevelText(0x20000), "Latest of many patches, but zero-day a month club member.");
    EXPECT_STREQ(PatchLevelText(0), "Patches up-to-date.");
}

// A text longer than its buffer keeps the whole text's first bytes, however
// the pieces fall about the cut: the printed route, the hop list, the label.
TEST_F(RouteTexts, CutTextsKeepTheWholeTextsStart)
{
    std::vector<AttackRouteHop *> hops{Hop(ROUTE_KIND_COMPUTER, server, INVALID_ID, INVALID_ID)};
    std::string whole = "<start attack route>\n\tAsset: Plans on component:\n\t[Server1]\n";
    // Each round adds 24 characters, 9600 in all. Every entry is a separate hop object even though
    // all name the same desk, because FreeHand deletes each one.
    for (int i = 0; i < 400; i++) {
        hops.push_back(Hop(ROUTE_KIND_COMPUTER, desk, lan, lan));
        whole += "\t\t<=== LAN ===>\n\t[Desk]\n";
    }
    row_ = AttackRoute{};
    for (AttackRouteHop *h : hops)
        row_.hops.insert(row_.hops.begin(), h);
    row_.lastHop = row_.hops.back();
    uint64_t reasons = 0;
    AttackRoutePrint(&row_, A(asset), &reasons);
    const size_t cap = ASSET_TEXT_SIZE - 1;
    // The expected text has no end line. That is right only while the cut falls inside it, which
    // this check makes sure of.
    ASSERT_GT(whole.size(), cap);
    EXPECT_EQ(std::string(AssetText(A(asset), ASSET_TEXT_ROUTE)), whole.substr(0, cap));

    // The hop list after a text already there, at sizes cutting in and
    // between the pieces.
    std::string hopsWhole = "x";
    // The hop list follows the stored order, so it starts with the desks and ends with the server,
    // unlike the printed route.
    for (AttackRouteHop *h : row_.hops)
        hopsWhole += h->componentId == server ? "\tServer1\n" : "\tDesk\n\t\t<=== LAN ===>\n";
    for (int size : {2, 3, 9, 10, 11, 29, 30, 64}) {
        std::vector<char> text((size_t)size, '\0');
        text[0] = 'x';
        FormatRouteHops(&row_, text.data(), size);
        std::vector<char> expected((size_t)size, '\0');
        memcpy(expected.data(), hopsWhole.data(), (size_t)size - 1);
        // The expected text is cut first and escaped afterwards within the same size; the other
        // order would give different bytes near the cut.
        XmlEscape(expected.data(), (size_t)size);
        EXPECT_EQ(std::string(text.data()), std::string(expected.data())) << size;
    }
    FreeHand();

    for (int size : {1, 2, 5, 7, 8, 20}) {
        char label[32];
        // The filler makes a missing terminator show up. Size 1 leaves room for the terminator
        // alone, and size 20 holds the whole 17-character label.
        memset(label, '#', sizeof label);
        C(desk)->problemFlags = 0x800;
        ComputerRouteLabel(nullptr, C(desk), label, size);
        EXPECT_EQ(std::string(label), std::string("Desk!!SUBVERTED!!").substr(0, (size_t)size - 1)) << size;
    }
    C(desk)->problemFlags = 0;
}

// The attacker's and the web server's ids are looked up once while the
// walks' stamp holds: kept across a booking's own move of the counter, made
// again on any other move, and looked up afresh outside a pass.
TEST_F(RouteTexts, TheWalksUsersByNameFollowTheWalksStamp)
{
    const int firstWeb = UserFind("Web Server");
    ASSERT_GE(firstWeb, 0);
    SimPassBegin();
    EXPECT_EQ(RouteWebServerId(), firstWeb);
    EXPECT_EQ(RouteAttackerId(), -1);
    snprintf(U(firstWeb)->Name, sizeof U(firstWeb)->Name, "Web Proxy");
    // The rename itself does not move the counter; this step makes the next lookup search again
    // and find nobody of that name.
    Enterprise.changeCounter++;
    EXPECT_EQ(RouteWebServerId(), -1);
    int web = NewUser("Web Server");
    int attacker = NewUser("Attacker");
    Enterprise.changeCounter++;
    EXPECT_EQ(RouteWebServerId(), web);
    EXPECT_EQ(RouteAttackerId(), attacker);
    // The counter is read before the move, because SimPassBooked needs the old value to carry the
    // ids across it.
    uint64_t before = Enterprise.changeCounter;
    Enterprise.changeCounter++;
    SimPassBooked(before);
    EXPECT_EQ(RouteWebServerId(), web);
    EXPECT_EQ(RouteAttackerId(), attacker);
    SimPassEnd();
    // The names are swapped without moving the counter, so the right answer below can only come
    // from a fresh lookup.
    snprintf(U(web)->Name, sizeof U(web)->Name, "Web Client");
    snprintf(U(firstWeb)->Name, sizeof U(firstWeb)->Name, "Web Server");
    EXPECT_EQ(RouteWebServerId(), firstWeb);
}

TEST(RouteHopListTest, LookupsCopiesAndEquality)
{
    RouteHopList a, b;
    EXPECT_EQ(a.findValue(7), -1);
    // An id that was never visited gives the value -1 and the kind 4.
    EXPECT_EQ(a.findKind(7), 4);
    a.addVisit(7, 55, TUNNEL_A);
    a.addVisit(8, 55, TUNNEL_OTHER);
    EXPECT_EQ(a.findValue(7), 55);
    // A visit of kind TUNNEL_OTHER reads back as 0, whatever value it was added with.
    EXPECT_EQ(a.findValue(8), 0);
    // An empty list and a null one count as equal.
    EXPECT_TRUE(RouteHopList::equals(&b, nullptr));
    a.addComputerHop(3, 0, INVALID_ID);
    b.addComputerHop(3, 1, 4);
    b.get(0)->peerId = 9;
    b.get(0)->kind = TUNNEL_EA;
    // Equality looks at which computers and devices the hops name. The visits in a, and the
    // differing peer, kind and other arguments in b, do not matter.
    EXPECT_TRUE(RouteHopList::equals(&a, &b));
    b.addDeviceHop(3, 0, INVALID_ID);
    EXPECT_FALSE(RouteHopList::equals(&a, &b));
    b.get(0)->value = 300;
    RouteHopList *c = RouteHopList::copy(&b);
    EXPECT_EQ(c->count(), 2);
    // A copy keeps the peer but starts with the value 0, although the source holds 300.
    EXPECT_EQ(c->get(0)->value, 0);
    EXPECT_EQ(c->get(0)->peerId, 9);
    // Only the last entry stays, so device 3 remains and computer 3, which has the same id, is
    // gone.
    c->removeBeforeLast();
    EXPECT_TRUE(c->hasDevice(3));
    EXPECT_FALSE(c->hasComputer(3));
    RouteHopListFree(&c);
    EXPECT_EQ(c, nullptr);
}

// Freed lists are reused: a list handed out again holds nothing of its
// earlier life, neither tunnels nor visits.
TEST(RouteHopListTest, AReusedListStartsEmpty)
{
    std::vector<RouteHopList *> lists;
    // All four lists are held at once, so that four used lists are free together before any is
    // handed out again.
    for (int i = 0; i < 4; i++) {
        RouteHopList *list = RouteHopList::copy(nullptr);
        list->addDeviceHop(5, 0, INVALID_ID);
        list->addVisit(7, 55, TUNNEL_A);
        lists.push_back(list);
    }
    for (RouteHopList *&list : lists)
        RouteHopListFree(&list);
    RouteHopList source;
    source.addComputerHop(3, 0, INVALID_ID);
    // Each round takes one list through the null copy and one through a real copy, since both ways
    // must clear what the list held before.
    for (int i = 0; i < 4; i++) {
        RouteHopList *empty = RouteHopList::copy(nullptr);
        EXPECT_EQ(empty->count(), 0);
        EXPECT_EQ(empty->find(7), nullptr);
        RouteHopList *copied = RouteHopList::copy(&source);
        EXPECT_EQ(copied->count(), 1);
        EXPECT_TRUE(copied->hasComputer(3));
        EXPECT_FALSE(copied->hasDevice(5));
        EXPECT_EQ(copied->findValue(7), -1);
        RouteHopListFree(&empty);
        RouteHopListFree(&copied);
    }
}

// Adds filter rules straight to a device and reads back its newest log line, so the filter checks
// can be tested alone as well as through a search.
class RouteFilters : public RouteTest {
protected:
    // A rule on the device for the network and direction blocking the types.
    static void Block(int device, int network, int direction, std::initializer_list<int> types)
    {
        Device *d = D(device);
        // The list is made once, and later calls add to it; a test that wants only its own rules
        // sets filterRules to null first.
        if (!d->filterRules)
            d->filterRules = DSListCreate(nullptr, nullptr);
        FilterEntry entry{};
        entry.networkId = network;
        entry.direction = direction;
        entry.rules = DSListCreate(nullptr, nullptr);
        for (int t : types) {
            FilterRule rule{};
            rule.type = t;
            DSListAppend(entry.rules, DSListNewNodeCopy(entry.rules, &rule, sizeof rule));
        }
        // The node holds a copy of the entry, but the copied pointer still refers to the same rule
        // list, which must therefore outlive this call.
        DSListAppend(d->filterRules, DSListNewNodeCopy(d->filterRules, &entry, sizeof entry));
    }
    // Gives an empty string when the device has no log or no newest message.
    static std::string LastLogLine(int device)
    {
        Device *d = D(device);
        return d->messageLog && d->messageNewest >= 0 ? d->messageLog[d->messageNewest] : "";
    }
};

TEST_F(RouteFilters, BlockedTrafficIsLoggedWithItsOrigin)
{
    int a = Lan("LAN A"), b = Lan("LAN B");
    int server = Pc("Server1", {a});
    int desk = Pc("Desk", {b});
    int r = Router("Wall", {a, b});
    Block(r, b, 1, {2});
    struct {
        const char *deskName;
        const char *line;
    } cases[] = {
        {"Desk", "Blocked EMAIL SERVER traffic from Desk, destined for Server1\n"},
        {"tempComputer", "Blocked EMAIL SERVER traffic from unknown address, destined for Server1\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deskName);
        // A computer named tempComputer is logged as an unknown address instead of by its name.
        snprintf(C(desk)->name, sizeof C(desk)->name, "%s", c.deskName);
        IDSet *S = IDSetCreate(2);
        IDSetAdd(S, b);
        IDSet *types = IDSetCreate(1);
        IDSetAdd(types, 2);
        std::vector<RouteBlocked> list;
        EXPECT_EQ(FilterDeviceNextNetworks(S, &list, D(r), types, a, 0, false, desk, server), 2);
        // The set held only the blocked network, so removing it leaves the route nowhere to go.
        EXPECT_TRUE(IDSetIsEmpty(S));
        std::string line = LastLogLine(r);
        EXPECT_NE(line.find(c.line), std::string::npos) << line;
        IDSetDestroy(S);
        IDSetDestroy(types);
    }
    // The search with that service type finds no route; without it, one.
    IDSet *types = IDSetCreate(1);
    IDSetAdd(types, 2);
    // Starts at -1 so that a count of 0 must have been written by the search.
    int count = -1;
    AttackRoute *rows =
        AttackRouteFind(C(server), nullptr, desk, 1, 0, &count, types, INVALID_ID, false, 0, INVALID_ID);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(rows, nullptr);
    IDSetDestroy(types);
    rows = Find(server, desk, 0, &count);
    EXPECT_EQ(count, 1);
    AttackRouteFree(rows);
}

TEST_F(RouteFilters, BlockingTheMailServerButNotItsSecureFormKeepsTheSoftware)
{
    int a = Lan("LAN A"), b = Lan("LAN B");
    int server = Pc("Server1", {a});
    int desk = Pc("Desk", {b});
    int r = Router("Wall", {a, b});
    int mail = INVALID_ID;
    ASSERT_TRUE(OSFindSoftware(&mail, objtest::OS_SERVER, 2, 0));
    struct {
        std::initializer_list<int> blocked;
        bool kept;
    } cases[] = {{{2}, true}, {{2, 3}, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.kept);
        // Drops the rules of the case before, so that the second case tests one entry blocking
        // both types.
        D(r)->filterRules = nullptr;
        Block(r, b, 1, c.blocked);
        IDSet *services = IDSetCreate(1);
        IDSetAdd(services, mail);
        uint64_t reasons = 0;
        std::vector<RouteBlocked> list;
        // The check edits the set of services in place. With type 2 blocked alone the mail
        // software stays and traffic passes; with 2 and 3 blocked it is removed and the device
        // stops the route.
        bool stops = FilterDevicePasses(services, a, b, 1000, 1, &reasons, desk, server, 0, &list, 40, D(r));
        EXPECT_EQ(stops, !c.kept);
        EXPECT_EQ(IDSetIsMember(services, mail), c.kept);
        IDSetDestroy(services);
    }
}

}  // namespace
