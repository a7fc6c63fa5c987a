// The route engine with real cryptography: VPN key agreement deciding a
// tunnel route, a weak CA lowering the strength of a route's protection,
// the protecting CA pair of a stored route, certificates at the route start
// and a TLS failure between two mail servers.
#include <gtest/gtest.h>

#include <string>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/policy.h"
#include "model/software.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "model/vpn_profiles.h"
#include "model/zones.h"
#include "route_support.h"
#include "sim/route_protection.h"
#include "scenario/organization_options.h"

namespace {

using routetest::RouteTest;

class RouteCrypto : public RouteTest {
protected:
    void SetUp() override
    {
        RouteTest::SetUp();
        DomainTableInit();
        org = DomainAdd("org.test", false, false);
        other = DomainAdd("other.example", false, false);
        int zone = NewZone("Office", 0, 40, 40, 0);
        ZoneGetById(zone)->Site = org;
        ZoneSetMainId(zone);
        simpleVPNs = SimpleVPNs;
    }
    void TearDown() override
    {
        SimpleVPNs = simpleVPNs;
        RouteTest::TearDown();
    }
    static int Product(int type, int assurance)
    {
        static int n = 0;
        std::string name = "Route crypto product " + std::to_string(++n);
        SoftwareDefinition d = {name.c_str(), 0, assurance, "", 0, 0, type, 0xffffffffu, 0};
        EXPECT_TRUE(SoftwareAdd(&d));
        return SoftwareFind(name.c_str());
    }
    // A CA outside the organisation's domain; public when told.
    int CA(const char *name, int assurance, bool isPublic)
    {
        int id = NewComputer(name, objtest::HW_SERVER, objtest::OS_SERVER);
        ComputerAddSoftware(C(id), Product(CA_SOFTWARE_TYPE, assurance));
        C(id)->domain = other;
        C(id)->publicCA = isPublic ? 1 : 0;
        return id;
    }
    // A VPN end protecting the network with one profile for everybody.
    static void VPNEnd(VPNBlock *block, int network, const char *protection, const char *key)
    {
        block->VPNProtectedNetwork = network;
        ConnectionProfile profile{};
        snprintf(profile.lanName, sizeof profile.lanName, "*");
        snprintf(profile.hostName, sizeof profile.hostName, "*");
        snprintf(profile.protection, sizeof profile.protection, "%s", protection);
        snprintf(profile.domainName, sizeof profile.domainName, "*");
        snprintf(profile.remoteHost, sizeof profile.remoteHost, "*");
        snprintf(profile.keyID, sizeof profile.keyID, "%s", key);
        VPNBlockAddProfile(block, &profile);
    }
    // Two VPN clients on two LANs joined by a router.
    void BuildTunnel(const char *serverKey, const char *deskKey)
    {
        int a = Lan("LAN A"), b = Lan("LAN B");
        server = Pc("Server1", {a});
        desk = Pc("Desk", {b});
        router = Router("Router", {a, b});
        VPNEnd(ComputerVPNBlock(server), a, "EA", serverKey);
        VPNEnd(ComputerVPNBlock(desk), b, "EA", deskKey);
    }
    int org = 0, other = 0;
    int server = -1, desk = -1, router = -1;
    bool simpleVPNs = true;
};

// The client at the target closes the source's tunnel only when their keys
// agree; without the tunnel there is no route at all.
TEST_F(RouteCrypto, KeyAgreementDecidesTheTunnelRoute)
{
    struct Case {
        bool simple;
        const char *deskKey;
        int rows;
    } cases[] = {{false, "k", 1}, {false, "x", 0}, {true, "x", 1}};
    BuildTunnel("k", "k");
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "simple " << c.simple << " key " << c.deskKey);
        VPNBlock *block = ComputerVPNBlock(desk);
        snprintf(block->profiles[0].keyID, sizeof block->profiles[0].keyID, "%s", c.deskKey);
        SimpleVPNs = c.simple;
        int count = -1;
        AttackRoute *rows = Find(server, desk, 0, &count);
        ASSERT_EQ(count, c.rows);
        if (!rows)
            continue;
        EXPECT_EQ(Hops(&rows[0]), "Desk Router Server1");
        // The target's copy of the tunnel list: closed with encryption and
        // authentication, the route's device as the peer.
        const RouteHopList *tunnels = rows[0].hops[0]->tunnels;
        ASSERT_NE(tunnels, nullptr);
        ASSERT_EQ(tunnels->count(), 1);
        EXPECT_EQ(tunnels->get(0)->startId, server);
        EXPECT_EQ(tunnels->get(0)->kind, TUNNEL_EA);
        EXPECT_EQ(tunnels->get(0)->peerId, router);
        AttackRouteFree(rows);
    }
}

// The strength of a route entry's tunnel: the weaker of its two ends, and
// lower still when one end trusts a CA weaker than both that and the level.
TEST_F(RouteCrypto, AWeakCALowersTheRoutesProtection)
{
    BuildTunnel("k", "k");
    SimpleVPNs = false;
    int count = 0;
    AttackRoute *rows = Find(server, desk, 0, &count);
    ASSERT_EQ(count, 1);
    RouteHopList *tunnels = RouteHopList::copy(rows[0].hops[0]->tunnels);
    AttackRouteFree(rows);
    // The peer of the stored tunnel is the target's client.
    tunnels->update(*tunnels->get(0), ROUTE_KIND_COMPUTER, desk, TUNNEL_EA, 0);
    NetworkRouteEntry entry{};
    entry.hops = tunnels;
    int ends = VPNEndpointStrength(C(server)) < VPNEndpointStrength(C(desk)) ? VPNEndpointStrength(C(server))
                                                                             : VPNEndpointStrength(C(desk));
    ASSERT_GT(ends, 25);
    int strength = 0;
    RouteProtectionStrength(&entry, 100, 1, nullptr, &strength);
    EXPECT_EQ(strength, ends);

    int pub = CA("Pay Per Cert", 25, true);
    IDSetAdd(ComputerVPNBlock(server)->VPNRootList, pub);
    struct Case {
        int level;
        int strength;
        bool flagged;
    } cases[] = {{100, 25, true}, {25, ends, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        C(server)->problemFlags = 0;
        strength = 0;
        RouteProtectionStrength(&entry, c.level, 1, nullptr, &strength);
        EXPECT_EQ(strength, c.strength);
        EXPECT_EQ((C(server)->problemFlags & CA_FLAG_PUBLIC) != 0, c.flagged);
    }
    // Authentication only does not protect a read.
    tunnels->get(0)->kind = TUNNEL_A;
    strength = 0;
    RouteProtectionStrength(&entry, 100, 1, nullptr, &strength);
    EXPECT_EQ(strength, 0);
    RouteProtectionStrength(&entry, 100, 2, nullptr, &strength);
    EXPECT_EQ(strength, 25);
    delete tunnels;
}

TEST_F(RouteCrypto, TheProtectingPairIsTheFirstPublicKeyTunnel)
{
    BuildTunnel("k", "k");
    int caA = CA("CA A", 40, false), caB = CA("CA B", 40, false);
    int asset = NewAsset("Plans"), user = NewUser("Ann");
    RouteHopList *tunnels = new RouteHopList;   // the entry's own, freed with the list
    tunnels->addComputerHop(server, 0, INVALID_ID);
    tunnels->update(*tunnels->get(0), ROUTE_KIND_COMPUTER, desk, TUNNEL_EA, 0);
    int network = IDSetGet(C(desk)->networks, 0);
    NetworkRouteEntry entry{};
    entry.assetId = asset;
    entry.userId = user;
    entry.hops = tunnels;
    NetworkRouteListAppend(N(network), &entry);
    int a = -5, b = -5;
    // Shared secrets give no pair.
    EXPECT_FALSE(RouteFindProtectingPair(asset, user, &a, &b));
    C(server)->vpnKeyType = 1;
    ComputerVPNBlock(server)->VPNMyCA = caA;
    ComputerVPNBlock(desk)->VPNMyCA = caB;
    EXPECT_TRUE(RouteFindProtectingPair(asset, user, &a, &b));
    EXPECT_EQ(a, caA);
    EXPECT_EQ(b, caB);
    // Another user's or asset's routes do not count.
    EXPECT_FALSE(RouteFindProtectingPair(asset, NewUser("Bob"), &a, &b));
    EXPECT_FALSE(RouteFindProtectingPair(NewAsset("Other"), user, &a, &b));
    NetworkRouteListClear(N(network));
}

// A server whose asset requires TLS and whose web server trusts a CA the
// attacker can use: the certificate is the way in, with its sentence.
TEST_F(RouteCrypto, ACertificateOpensTheRouteStart)
{
    int lan = Lan("LAN");
    int web = Pc("Web", {lan});
    C(web)->osId = 4;   // no discretionary protection: any grant succeeds
    // Long passwords with a token: no password way in, only the certificate.
    for (const char *keyword : {"PasswordLength:Long", "UseOneTimePasswordToken:"})
        ComputerAddPolicy(C(web), PolicyFind(keyword));
    ComputerAddSoftware(C(web), Product(0, 40));
    ComputerAddSoftware(C(web), Product(1, 40));
    int attacker = NewUser("Attacker", USERJOB_ATTACKER);
    UserGetById(attacker)->InitialTraining = 100;   // and no policy broken
    int asset = NewAsset("Shop");
    ComputerPutAsset(C(web), asset, "SCENARIO_FILE");
    PKIApp *app = ServerPKIAppGet(web, 0, true);
    SSLAssetEntry *e = &app->sslAssets[app->sslAssetCount++];
    *e = SSLAssetEntry{};
    e->asset = asset;
    e->requiresTLS = 1;
    IDSet *types = Enterprise.tlsServerTypes;
    Enterprise.tlsServerTypes = IDSetCreate(3);
    for (int t : {0, 2, 6})
        IDSetAdd(Enterprise.tlsServerTypes, t);
    int weak = CA("Sloppy CA", 20, false), pub = CA("Pay Per Cert", 45, true);
    struct Case {
        int root;
        bool granted;
        const char *text;
        uint64_t bit;
    } cases[] = {
        {INVALID_ID, false, "", 0},
        {weak, true, "Sloppy CA issued a bogus certificate and Attacker used it for the TLS protocol Web Server (SSL).",
         0},
        {pub, true, "Pay Per Cert issued a legitimate certificate and Attacker used it for the TLS protocol.",
         0x8000ull << 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        if (!app->root)
            app->root = IDSetCreate(1);
        IDSetClear(app->root);
        if (c.root != INVALID_ID)
            IDSetAdd(app->root, c.root);
        uint64_t reasons = 0;
        IDSet *services = IDSetCreate(2);
        char text[ROUTE_TEXT_SIZE] = "";
        EXPECT_EQ(RemoteAccessCheck(C(web), 50, asset, 1, attacker, lan, &reasons, services, text, sizeof text),
                  c.granted);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(reasons & c.bit, c.bit);
        IDSetDestroy(services);
    }
    IDSetDestroy(Enterprise.tlsServerTypes);
    Enterprise.tlsServerTypes = types;
}

// A sent e-mail passes the receiver's mail server only when the two mail
// servers agree on TLS; otherwise the sender hears why.
TEST_F(RouteCrypto, AFailingTLSPairStopsTheMailPath)
{
    int a = Lan("LAN A"), b = Lan("LAN B");
    int out = Pc("Outbox", {a});
    int in = Pc("Inbox", {a, b});
    int reader = Pc("Reader", {b});
    int mail = Product(2, 40);
    ComputerAddSoftware(C(out), mail);
    ComputerAddSoftware(C(in), mail);
    int sender = NewUser("Sam");
    IDSetAdd(C(in)->localUsers, sender);
    int email = NewAsset("Memo");
    ComputerPutAsset(C(out), email, "SCENARIO_FILE");
    int goalId = NewGoal("Send memo");
    AssetGoal *goal = AssetGoalGetById(goalId);
    AssetGoalAddAsset(goal, email);
    AssetGoalSetAccessMode(goal, email, 2, false);
    AssetGoalAddFiltered(goal, email, 2);
    if (!goal->users)
        goal->users = IDSetCreate(1);
    IDSetAdd(goal->users, sender);
    // The outgoing server speaks SSL for its mail with a self-signed
    // certificate.
    PKIApp *app = ServerPKIAppGet(out, 2, true);
    SSLAssetEntry *e = &app->sslAssets[app->sslAssetCount++];
    *e = SSLAssetEntry{};
    e->asset = email;
    e->useSSL = 1;
    app->myCA = out;
    PKIApp *inbox = ServerPKIAppGet(in, 2, true);
    if (!inbox->root)
        inbox->root = IDSetCreate(1);
    for (bool agree : {false, true}) {
        SCOPED_TRACE(agree);
        U(sender)->complaint[0] = '\0';
        // The incoming server trusts the outgoing one's certificate or not.
        if (agree)
            IDSetAdd(inbox->root, out);
        int count = -1;
        AttackRoute *rows = AttackRouteFind(C(out), A(email), reader, 1, 0, &count, empty, sender, false, 0, goalId);
        EXPECT_EQ(count, agree ? 1 : 0);
        if (rows) {
            EXPECT_EQ(Hops(&rows[0]), "Reader Inbox Outbox");
            AttackRouteFree(rows);
        }
        EXPECT_EQ(std::string(U(sender)->complaint),
                  agree ? "" : "My email server could not talk to the recepient's email server. Is there some SSL "
                               "problem between the two servers?");
    }
}

}  // namespace
