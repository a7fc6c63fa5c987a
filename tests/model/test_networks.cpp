// Networks and domains: the connection rules with their events, the reach
// through devices, the domain table and the smartcard pseudo-networks.
#include <gtest/gtest.h>

#include <string>

#include "model/computer_access.h"
#include "model/domains.h"
#include "model/hardware.h"
#include "model/network_membership.h"
#include "objects_support.h"
#include "office/entity.h"
#include "sim/email_goal_kinds.h"

using namespace objtest;

namespace {

class NetworkTest : public ObjectsTest {};

TEST_F(NetworkTest, ConnectionRulesStatesAndEvents)
{
    int internet = NewNetwork("Internet");
    internetNetworkId = internet;
    int lan = NewNetwork("LAN");
    int fixed = NewNetwork("Fixed");
    N(fixed)->isStatic = 1;
    int pc = NewComputer("Desk");
    int router = NewDevice("router", HW_ROUTER);
    StartLog();

    // While the scenario is read: never the Internet for a computer, static
    // networks still accept members.
    EXPECT_FALSE(NetworkAddComputer(N(internet), pc));
    EXPECT_TRUE(NetworkAddDevice(N(internet), router));
    EXPECT_TRUE(NetworkAddComputer(N(fixed), pc));
    EXPECT_EQ(C(pc)->state, COMPUTER_STATE_NETWORKED);
    EXPECT_TRUE(NetworkAddComputer(N(lan), pc));
    int entries = C(pc)->maxAccesses;
    // Two entries with no network and one more for each connected one: two networks give 4, and
    // the count falls back to 2 after both are left.
    EXPECT_EQ(entries, 4);
    // A second connect changes nothing and logs nothing.
    EXPECT_TRUE(NetworkAddComputer(N(lan), pc));
    EXPECT_EQ(C(pc)->maxAccesses, entries);

    // After the load the static network is closed both ways.
    scenarioLoaded = true;
    int late = NewComputer("Late");
    EXPECT_FALSE(NetworkAddComputer(N(fixed), late));
    // The refusal is silent, so the test looks at the member set to see that the computer is still
    // connected.
    NetworkRemoveComputer(N(fixed), pc);
    EXPECT_TRUE(IDSetIsMember(N(fixed)->computers, pc));
    EXPECT_FALSE(NetworkAddComputer(N(internet), late));
    scenarioLoaded = false;

    // The last disconnect: a running component goes idle, an off one stays off.
    N(fixed)->isStatic = 0;
    NetworkRemoveComputer(N(fixed), pc);
    NetworkRemoveComputer(N(lan), pc);
    EXPECT_EQ(C(pc)->state, COMPUTER_STATE_IDLE);
    EXPECT_EQ(C(pc)->maxAccesses, 2);
    EXPECT_TRUE(NetworkAddComputer(N(lan), pc));
    C(pc)->state = COMPUTER_STATE_OFF;
    NetworkRemoveComputer(N(lan), pc);
    EXPECT_EQ(C(pc)->state, COMPUTER_STATE_OFF);
    // Connecting a component that is off adds the network but leaves its state alone, unlike the
    // first connect of a running one.
    EXPECT_TRUE(NetworkAddComputer(N(lan), pc));
    EXPECT_EQ(C(pc)->state, COMPUTER_STATE_OFF);
    NetworkRemoveDevice(N(internet), router);

    std::string log = StopLog();
    EXPECT_EQ(Count(log, "<networkConnect>Fixed</networkConnect>"), 1);
    // Three: the first connect and the two reconnects. The repeated connect and the refused static
    // ones log nothing. Fixed likewise has one disconnect, the one after isStatic was cleared.
    EXPECT_EQ(Count(log, "<networkConnect>LAN</networkConnect>"), 3);
    EXPECT_EQ(Count(log, "<networkConnect>Internet</networkConnect>"), 1);   // the router
    EXPECT_EQ(Count(log, "<networkDisconnect>LAN</networkDisconnect>"), 2);
    EXPECT_EQ(Count(log, "<networkDisconnect>Fixed</networkDisconnect>"), 1);
    EXPECT_EQ(Count(log, "<networkDisconnect>Internet</networkDisconnect>"), 0);   // devices log none
}

TEST_F(NetworkTest, JoinTests)
{
    int internet = NewNetwork("Internet");
    internetNetworkId = internet;
    int lan = NewNetwork("LAN"), leased = NewNetwork("Leased");
    N(leased)->leased = 1;
    int pc = NewComputer("Desk");
    int router = NewDevice("router", HW_ROUTER);
    EXPECT_FALSE(NetworkCanAddComputer(internet, pc));
    EXPECT_TRUE(NetworkCanAddDevice(internet, router));
    EXPECT_TRUE(NetworkCanAddComputer(lan, pc));
    EXPECT_TRUE(NetworkCanAddComputer(leased, pc));
    C(pc)->isStatic = 1;
    // It takes both flags to refuse: the leased network accepted this computer before it became
    // static.
    EXPECT_FALSE(NetworkCanAddComputer(leased, pc));
    N(lan)->isStatic = 1;
    EXPECT_FALSE(NetworkCanAddDevice(lan, router));
}

// LAN1 - r1 - Internet - r2 - LAN2
struct TwoLans {
    int internet, lan1, lan2, a, b, r1, r2;
};

// Builds the one path from a to b: LAN1, r1, the Internet, r2, LAN2. Each router joins its own LAN
// and the Internet, so cutting the Internet or r2 separates the two computers. It also sets
// internetNetworkId, on which the Internet cut depends.
TwoLans BuildTwoLans(ObjectsTest *t)
{
    (void)t;
    TwoLans m;
    auto net = [](const char *name) {
        Network *n = NetworkCreate();
        snprintf(n->name, sizeof n->name, "%s", name);
        return NetworkGetId(n);
    };
    m.internet = net("Internet");
    internetNetworkId = m.internet;
    m.lan1 = net("LAN1");
    m.lan2 = net("LAN2");
    static const float angles[3] = {0, 0, 0};
    Computer *a = ComputerCreate(0, 0, 0, 0, 0, 0, 0, angles);
    Computer *b = ComputerCreate(0, 0, 0, 0, 0, 0, 0, angles);
    m.a = ComputerGetId(a);
    m.b = ComputerGetId(b);
    m.r1 = DeviceGetId(DeviceCreate(12, 5, 5, 0, 0, 1, angles));
    m.r2 = DeviceGetId(DeviceCreate(12, 6, 6, 0, 0, 1, angles));
    // Routers join networks by the shape table's rule.
    EXPECT_TRUE(DeviceJoinsNetworks(DeviceGetById(m.r1)));
    NetworkAddComputer(NetworkGetById(m.lan1), m.a);
    NetworkAddComputer(NetworkGetById(m.lan2), m.b);
    NetworkAddDevice(NetworkGetById(m.lan1), m.r1);
    NetworkAddDevice(NetworkGetById(m.internet), m.r1);
    NetworkAddDevice(NetworkGetById(m.lan2), m.r2);
    NetworkAddDevice(NetworkGetById(m.internet), m.r2);
    return m;
}

TEST_F(NetworkTest, ClosureAcrossTheInternetFollowsInternetWorking)
{
    TwoLans m = BuildTwoLans(this);
    for (bool working : {false, true}) {
        SCOPED_TRACE(working ? "InternetWorking on" : "InternetWorking off");
        // Off is tried first so that the loop ends with InternetWorking on; the block after it
        // relies on this, as b must be lost there through r2 alone.
        InternetWorking = working;
        IDSet *computers = IDSetCreate(1);
        IDSet *devices = IDSetCreate(1);
        // Adds what it reaches from LAN1 to the two sets. r1 is found in both rounds because it
        // stands on LAN1 itself; r2 and b lie beyond the Internet.
        NetworkReachableComputers(m.lan1, computers, devices);
        EXPECT_TRUE(IDSetIsMember(computers, m.a));
        EXPECT_EQ(IDSetIsMember(computers, m.b), working);
        EXPECT_TRUE(IDSetIsMember(devices, m.r1));
        EXPECT_EQ(IDSetIsMember(devices, m.r2), working);
        IDSet *networks = IDSetCreate(1);
        IDSetClear(devices);
        NetworkClosure(N(m.internet), devices, networks);
        // Three are the Internet and both LANs. With the Internet off not even the starting
        // network is listed.
        EXPECT_EQ(IDSetSize(networks), working ? 3 : 0);
        IDSetDestroy(networks);
        IDSetDestroy(computers);
        IDSetDestroy(devices);
    }
    // A device whose shape joins nothing ("Box with Wires", row 22).
    D(m.r2)->hardwareId = 22;
    // Changing the hardware id alone would leave the entity with the old router shape, so its type
    // and subtype are refreshed from the same row. r2 keeps its memberships, yet the walk no
    // longer passes through it.
    HardwareEntityKind(22, &D(m.r2)->entity->type, &D(m.r2)->entity->subtype);
    EXPECT_FALSE(DeviceJoinsNetworks(D(m.r2)));
    IDSet *computers = IDSetCreate(1), *devices = IDSetCreate(1);
    NetworkReachableComputers(m.lan1, computers, devices);
    EXPECT_FALSE(IDSetIsMember(computers, m.b));
    IDSetDestroy(computers);
    IDSetDestroy(devices);
}

TEST_F(NetworkTest, DomainTable)
{
    // The first flag marks an Internet domain and the second an attacker's, as the checks on
    // example and hide show.
    int shop = DomainAdd("shop.example.com", false, false);
    int example = DomainAdd("example.com", true, false);
    int hide = DomainAdd("hide", false, true);
    int plain = DomainAdd("corp", false, false);
    int sub = DomainAdd("mail.corp", false, false);
    EXPECT_STREQ(DomainGetTopLevelNameFromId(shop), "example.com");
    EXPECT_STREQ(DomainGetTopLevelNameFromId(example), "example.com");
    EXPECT_STREQ(DomainGetName(hide), "Dorevev ISP");
    EXPECT_EQ(DomainGetName(99), nullptr);
    EXPECT_EQ(DomainFind("EXAMPLE.COM"), example);
    EXPECT_EQ(DomainFind("nowhere"), INVALID_ID);
    EXPECT_TRUE(DomainIsInternet(example));
    EXPECT_FALSE(DomainIsAttacker(example));
    EXPECT_TRUE(DomainIsAttacker(hide));
    EXPECT_TRUE(DomainSameTopLevel(plain, sub));   // "corp" whole against "corp"
    EXPECT_TRUE(DomainSameTopLevel(shop, shop));
    EXPECT_FALSE(DomainSameTopLevel(shop, example));
    EXPECT_FALSE(DomainSameTopLevel(shop, INVALID_ID));
    // A long name is cut to 63 characters and terminated.
    std::string longName(80, 'x');
    int cut = DomainAdd(longName.c_str(), false, false);
    EXPECT_EQ(std::string(DomainGetName(cut)), longName.substr(0, 63));
    // Fills up by the table's own test. The repeated name is accepted each time, so duplicates
    // take slots of their own.
    while (!DomainTableFull())
        DomainAdd("filler", false, false);
    EXPECT_EQ(DomainCount(), 20);
    std::string crash = modeltest::CrashText([] { DomainAdd("one.too.many", false, false); });
    EXPECT_NE(crash.find("too many domains "), std::string::npos);
    EXPECT_NE(crash.find("one.too.many"), std::string::npos);
    crash = modeltest::CrashText([] { DomainGetTopLevelNameFromId(INVALID_ID); });
    EXPECT_NE(crash.find("bad domain id in DomainGetTopLevelNameFromId "), std::string::npos);
}

// Gives the id of the first software of the type, or adds a minimal definition when there is none.
// New software goes to the end of the table, so its id is the new count less one. The caller
// asserts that the result is not -1.
int SoftwareOfType(int type)
{
    for (int id = 0; id < softwareCount; id++)
        if (SoftwareGetById(id)->SoftwareType == type)
            return id;
    SoftwareDefinition definition = {};
    definition.name = type == SERVICE_CERTIFICATION_AUTHORITY ? "Test CA" : "Test Minter";
    definition.SoftwareType = type;
    definition.osMask = 0x7ffff;
    if (!SoftwareAdd(&definition))
        return -1;
    return softwareCount - 1;
}

TEST_F(NetworkTest, SmartcardNetworksComeAndGoLeavingTheModelAsBefore)
{
    int ca = NewComputer("CA", HW_SERVER, OS_SERVER);
    int caSoftware = SoftwareOfType(SERVICE_CERTIFICATION_AUTHORITY);
    int minter = SoftwareOfType(SERVICE_SMART_CARD_MINTER);
    ASSERT_GE(caSoftware, 0);
    ASSERT_GE(minter, 0);
    IDSetAdd(C(ca)->software, caSoftware);
    IDSetAdd(C(ca)->software, minter);
    // One computer carries both the certification authority and the card minter, and is then found
    // as the card issuer. The goal below names it for e-mail encryption.
    ASSERT_EQ(ComputerFindCardIssuer(), ca);

    int lan = NewNetwork("LAN");
    int ws1 = NewComputer("ws1"), ws2 = NewComputer("ws2"), ws3 = NewComputer("ws3");
    NetworkAddComputer(N(lan), ws1);
    int ann = NewUser("Ann");
    int goal = NewGoal("Mail");
    AssetGoal *g = AssetGoalGetById(goal);
    AssetGoalAddFiltered(g, NewAsset("letter"), 2);
    g->PKIProtected = 1;
    g->EmailEncryptCA = ca;
    ASSERT_TRUE(AssetGoalIsEmailGoal(g));
    UserAddAssetUsage(U(ann), goal, 30, 0, 0);
    for (int ws : {ws1, ws2, ws3}) {
        C(ws)->attachedIdDevice = ca;   // any ID device will do for the test
        ComputerAddAssetUsage(C(ws), ann, goal);
    }
    C(ws3)->attachedIdDevice = INVALID_ID;   // no reader: not a smartcard computer

    int numBefore = Enterprise.numNetworks;
    // Copies are needed because creating and removing networks changes these sets in place.
    IDSet *idsBefore = IDSetClone(Enterprise.networkIds);
    std::vector<IDSet *> networksBefore;
    for (int ws : {ws1, ws2, ws3})
        networksBefore.push_back(IDSetClone(C(ws)->networks));
    int entries = C(ws1)->maxAccesses;

    SmartcardNetworksCreate();
    int card = NetworkFind("Ann's Smartcard");
    ASSERT_GE(card, 0);
    EXPECT_TRUE(NetworkIsSmartcard(card));
    // One network serves both ws1 and ws2: it belongs to the user, whose name it carries, and not
    // to the computer.
    EXPECT_EQ(Enterprise.numNetworks, numBefore + 1);
    EXPECT_TRUE(IDSetIsMember(C(ws1)->networks, card));
    EXPECT_TRUE(IDSetIsMember(C(ws2)->networks, card));
    EXPECT_FALSE(IDSetIsMember(C(ws3)->networks, card));
    EXPECT_EQ(C(ws1)->maxAccesses, entries);   // no access entry for it
    // A disconnect during their life leaves the real entries alone.
    NetworkRemoveComputer(N(card), ws2);
    // ws2 is on no real network, so its count is the base of 2 and the disconnect must not take
    // one away.
    EXPECT_EQ(C(ws2)->maxAccesses, 2);
    // Puts both halves of the membership back by hand, so the removal has ws2 to clean up and no
    // access entry is made on the way.
    IDSetAdd(N(card)->computers, ws2);
    IDSetAdd(C(ws2)->networks, card);

    SmartcardNetworksRemove();
    EXPECT_EQ(Enterprise.numNetworks, numBefore);
    EXPECT_EQ(IDSetSize(Enterprise.networkIds), IDSetSize(idsBefore));
    EXPECT_TRUE(IDSetContainsAll(Enterprise.networkIds, idsBefore));
    int i = 0;
    for (int ws : {ws1, ws2, ws3}) {
        EXPECT_EQ(IDSetSize(C(ws)->networks), IDSetSize(networksBefore[i]));
        EXPECT_TRUE(IDSetContainsAll(C(ws)->networks, networksBefore[i]));
        IDSetDestroy(networksBefore[i++]);
    }
    EXPECT_EQ(C(ws1)->maxAccesses, entries);
    EXPECT_FALSE(NetworkIsSmartcard(card));
    EXPECT_EQ(NetworkFind("Ann's Smartcard"), -1);
    IDSetDestroy(idsBefore);
}

TEST_F(NetworkTest, RouteListLookups)
{
    int lan = NewNetwork("LAN");
    // The odd starting values show whether the lookup writes its outputs: with no route, value
    // becomes 1000 and goal INVALID_ID.
    int value = 0, component = -9, user = -9, goal = -9;
    uint32_t reasons[2] = {0, 0};
    bool viaHops = false;
    EXPECT_FALSE(NetworkFindAssetRoute(3, N(lan), 1, 100, &value, &component, &user, reasons, &goal, &viaHops));
    EXPECT_EQ(value, 1000);
    EXPECT_EQ(goal, INVALID_ID);
    // The second field is the kind of access and the third the value compared. write has the
    // lowest value, 50, but kind 2, so a search for kind 1 must pass over it.
    NetworkRouteEntry weak = {3, 1, 200, 7, INVALID_ID, 4, nullptr, {0x10, 0}};
    NetworkRouteEntry strong = {3, 1, 600, 8, INVALID_ID, 5, nullptr, {0x20, 0}};
    NetworkRouteEntry write = {3, 2, 50, 9, INVALID_ID, 6, nullptr, {0x40, 0}};
    // Appended before weak, so taking the first match instead of the lowest value would give 600
    // and not 200.
    NetworkRouteListAppend(N(lan), &strong);
    NetworkRouteListAppend(N(lan), &weak);
    NetworkRouteListAppend(N(lan), &write);
    EXPECT_TRUE(NetworkFindAssetRoute(3, N(lan), 1, 100, &value, &component, &user, reasons, &goal, &viaHops));
    EXPECT_EQ(value, 200);
    EXPECT_EQ(component, 4);
    EXPECT_EQ(user, 7);
    // Reasons are gathered from both matching entries, 0x10 and 0x20, and not from the chosen one
    // alone; the 0x40 of write stays out.
    EXPECT_EQ(reasons[0], 0x30u);
    EXPECT_TRUE(NetworkHasRouteEntry(3, N(lan), INVALID_ID, 9));
    // Forgetting component 4 removes weak, which leaves strong as the answer with component 5.
    NetworkRouteListForget(N(lan), 4, INVALID_ID, INVALID_ID);
    reasons[0] = 0;
    EXPECT_TRUE(NetworkFindAssetRoute(3, N(lan), 1, 100, &value, &component, &user, reasons, &goal, &viaHops));
    EXPECT_EQ(component, 5);
}

}  // namespace
