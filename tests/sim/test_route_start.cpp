// The start and remote-access checks of a route, the zones a user can
// reach, and the reach test that must not change what a search finds.
#include <gtest/gtest.h>

#include <string>

#include "model/asset.h"
#include "model/policy.h"
#include "model/rights.h"
#include "model/vpn_blocks.h"
#include "model/zones.h"
#include "office/characters.h"
#include "route_support.h"

namespace {

using routetest::RouteTest;

class RouteStart : public RouteTest {
protected:
    void SetUp() override
    {
        RouteTest::SetUp();
        lan = Lan("LAN");
        server = Pc("Server1", {lan});
        Pc("Desk", {lan});
        user = NewUser("Alice");
    }
    // "count hops-of-the-first-row" of a search's answer, whose rows it frees.
    static std::string CountAndFirst(int count, AttackRoute *rows)
    {
        std::string text = std::to_string(count);
        if (rows) {
            text.append(" ").append(Hops(&rows[0]));
            AttackRouteFree(rows);
        }
        return text;
    }
    int lan = -1, server = -1, user = -1;
};

TEST_F(RouteStart, RemoteAccessByAdminAccountAndByPublicRights)
{
    struct {
        const char *name;
        bool selfAdminister, localAccount;
        int level;
        bool granted;
        const char *text;
        uint64_t reasons;
    } cases[] = {
        {"admin account at level 1", true, true, 1, true, " Alice has admin access.", 0x100ull << 32},
        {"setting without an account", true, false, 1, true, "", 0},
        {"account without the setting", false, true, 1, true, "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        IDSetClear(C(server)->settings);
        IDSetClear(C(server)->localUsers);
        if (c.selfAdminister)
            IDSetAdd(C(server)->settings, PolicyFind("SelfAdminister:"));
        if (c.localAccount)
            IDSetAdd(C(server)->localUsers, user);
        uint64_t reasons = 0;
        char text[ROUTE_TEXT_SIZE] = "";
        IDSet *services = IDSetCreate(2);
        // Without an asset a tried entry lets the route pass.
        EXPECT_EQ(RemoteAccessCheck(C(server), c.level, INVALID_ID, 0, user, lan, &reasons, services, text,
                                    sizeof text),
                  c.granted);
        EXPECT_STREQ(text, c.text);
        EXPECT_EQ(reasons & (0x100ull << 32), c.reasons);
        IDSetDestroy(services);
    }
    // An asset whose Public group holds the rights wanted: any entry
    // reports low 0x2000.
    int asset = NewAsset("Plans");
    ComputerPutAsset(C(server), asset, "SCENARIO_FILE");
    RightsSetGroup(A(asset)->rights, 0, 1);
    uint64_t reasons = 0;
    IDSet *services = IDSetCreate(2);
    EXPECT_TRUE(RemoteAccessGrant(C(server), asset, true, false, false, &reasons, services, 1, 30, lan));
    EXPECT_EQ(reasons, (uint64_t)REASON_PUBLIC_RIGHTS);
    EXPECT_FALSE(RemoteAccessGrant(C(server), asset, false, false, false, &reasons, services, 1, 30, lan));
    IDSetDestroy(services);
}

TEST_F(RouteStart, AUserStandingInNoZoneReachesNoZone)
{
    int zone = NewZone("Office", 0, 20, 20, 0);
    bool brokeIn = false;
    // Standing inside the zone, a strong attack breaks in.
    ASSERT_NE(U(user)->character, nullptr);
    EXPECT_TRUE(UserCanReachZone(user, zone, 1000, &brokeIn));
    EXPECT_TRUE(brokeIn);
    // Standing where the attacker stands, in no zone.
    U(user)->character->position[0] = 200000;
    U(user)->character->position[2] = 200000;
    brokeIn = false;
    EXPECT_FALSE(UserCanReachZone(user, zone, 1000, &brokeIn));
    EXPECT_FALSE(brokeIn);
    EXPECT_FALSE(UserCanReachZone(INVALID_ID, zone, 1000, &brokeIn));
    // A zone weaker than the attack is broken into; the bogus smart-card
    // mark alone does not weaken a zone without a card reader.
    ZoneGetById(zone)->strength = 40;
    EXPECT_TRUE(ZoneWeakerThanAttack(user, zone, 41));
    EXPECT_FALSE(ZoneWeakerThanAttack(user, zone, 40));
    BogusSmartCardMark();
    EXPECT_FALSE(ZoneWeakerThanAttack(user, zone, 40));
    BogusSmartCardUnmark();
}

// The reach test skips only expansions that find nothing: every table is
// the same with and without it.
// The fast search's bounds: the first row and whether there is one are
// those of the whole walk (which finds R3 first, then longer routes
// through R2 and R1 and, at level 40, through the stepping stone); an
// unreachable vault gives none. (The plain search is compared with it on
// loaded scenarios by the attack benchmark's test.)
TEST_F(RouteStart, TheBoundsKeepTheFirstRow)
{
    int b = Lan("LAN B"), c = Lan("LAN C"), vault = Lan("Vault");
    int far = Pc("Far", {c});
    int inside = Pc("Inside", {vault});
    Pc("Inside2", {vault});
    int stone = Pc("Stone", {lan, b});
    Router("R1", {lan, b});
    Router("R2", {b, c});
    Router("R3", {lan, c});
    (void)stone;
    for (int target : {far, inside}) {
        for (int level : {0, 40}) {
            SCOPED_TRACE(testing::Message() << C(target)->name << " level " << level);
            int count = 0;
            AttackRoute *rows = Find(server, target, level, &count);
            EXPECT_EQ(count == 0, target == inside);
            if (target == far) {
                ASSERT_GT(count, 0);
                EXPECT_EQ(Hops(&rows[0]), "Far R3 Server1");
                for (int r = 1; r < count; r++)
                    EXPECT_LE(AttackRouteLength(&rows[0]), AttackRouteLength(&rows[r]));
            }
            if (rows)
                AttackRouteFree(rows);
        }
    }
}

// The tunnel state of a search starts afresh: a search gives the same table
// whatever searches ran before it.
TEST_F(RouteStart, ASearchDoesNotDependOnTheSearchesBeforeIt)
{
    int b = Lan("LAN B");
    int far = Pc("Far", {b});
    int gw = Router("Gate", {lan, b}, objtest::HW_VPN);
    (void)gw;
    Router("R1", {lan, b});
    int count = 0;
    AttackRoute *rows = Find(server, far, 0, &count);
    std::string first = CountAndFirst(count, rows);
    _routeTunnelEvent = 2;
    _routeTunnelGateway = gw;
    rows = Find(server, far, 0, &count);
    std::string second = CountAndFirst(count, rows);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first, "1 Far R1 Server1");
    // The gateway was tried in plain mode too.
    RecordedCallsClear();
    rows = Find(server, far, 0, &count);
    if (rows)
        AttackRouteFree(rows);
    EXPECT_GE(RecordedCallCount("VPNGatewayRouteCheck"), 1);
}

}  // namespace

namespace {

using routetest::RouteTest;

class VPNHops : public RouteTest {};

TEST_F(VPNHops, AClientBelowTheAttackLevelIsBrokenAndLeavesByAnyNetwork)
{
    int inside = Lan("Inside"), outside = Lan("Outside");
    int client = Pc("Laptop", {inside, outside});
    Pc("Peer", {inside});
    VPNBlock *block = ComputerVPNBlock(client);
    block->VPNProtectedNetwork = inside;
    ConnectionProfile profile{};
    snprintf(profile.lanName, sizeof profile.lanName, "*");
    snprintf(profile.protection, sizeof profile.protection, "EA");
    VPNBlockAddProfile(block, &profile);
    int strength = VPNEndpointStrength(C(client));
    ASSERT_GT(strength, 0);
    struct {
        int level;
        bool broken;
        int networks;
    } cases[] = {{strength + 1, true, 2}, {strength, false, 1}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.level);
        RouteHopList T;
        IDSet *S = IDSetCreate(2);
        bool broken = false;
        int cStrength = 0, value = 0, kind = 0;
        RouteHopEntry closed;
        bool opened = VPNClientTunnelHop(C(client), outside, INVALID_ID, INVALID_ID, c.level, &cStrength, INVALID_ID,
                                         S, &T, &broken, &value, &closed, &kind, 0, false);
        EXPECT_EQ(broken, c.broken);
        EXPECT_EQ(cStrength, strength);
        EXPECT_EQ(closed.startId, INVALID_ID);
        // Broken, it opens no tunnel and the route may leave by any network;
        // whole, its profile covers no peer, so it opens a tunnel into its
        // protected network.
        EXPECT_EQ(opened, !c.broken);
        EXPECT_EQ(T.count(), c.broken ? 0 : 1);
        EXPECT_EQ(IDSetSize(S), c.networks);
        EXPECT_TRUE(IDSetIsMember(S, inside));
        IDSetDestroy(S);
    }
    // A computer without a protected network is no VPN client.
    ComputerVPNBlock(client)->VPNProtectedNetwork = INVALID_ID;
    EXPECT_EQ(VPNEndpointStrength(C(client)), 0);
}

}  // namespace
