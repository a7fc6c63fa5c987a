// VPN connection profiles: matching, key agreement, hop protection with the
// weak-key rule and measured boot, and the status word of a VPN block.
#include <gtest/gtest.h>

#include <cstring>

#include "base/idset.h"
#include "model/domains.h"
#include "model/policy.h"
#include "model/vpn_blocks.h"
#include "model/vpn_component_status.h"
#include "model/vpn_profiles.h"
#include "model/vpn_status.h"
#include "objects_support.h"
#include "scenario/organization_options.h"
#include "sim/attacker_computer.h"

using namespace objtest;

namespace {

// Builds a profile that matches as widely as possible: LAN and local host are always "*", and
// domain and remote host default to it, so a test names just the fields it cares about. Longer
// arguments are cut to the field size by snprintf.
ConnectionProfile Profile(const char *protection, const char *domain = "*", const char *remoteHost = "*",
                          const char *keyID = "k1", const char *policy = "")
{
    ConnectionProfile p;
    memset(&p, 0, sizeof p);
    strcpy(p.lanName, "*");
    strcpy(p.hostName, "*");
    snprintf(p.protection, sizeof p.protection, "%s", protection);
    snprintf(p.domainName, sizeof p.domainName, "%s", domain);
    snprintf(p.remoteHost, sizeof p.remoteHost, "%s", remoteHost);
    snprintf(p.keyID, sizeof p.keyID, "%s", keyID);
    snprintf(p.policyID, sizeof p.policyID, "%s", policy);
    return p;
}

// SimpleVPNs is a global that changes how keys are compared, so the fixture turns it off for each
// test and puts it back to true afterwards. A test that flips it midway has to set it to false
// again before its later checks.
class VPNTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        // The domain table must be set up before org.test is added, and org and zone must exist
        // before Inside() hands them to a computer.
        DomainTableInit();
        org = DomainAdd("org.test", false, false);
        zone = NewZone("Office", 0, 40, 40, 0);
        SimpleVPNs = false;
    }
    void TearDown() override
    {
        SimpleVPNs = true;
        ObjectsTest::TearDown();
    }
    // Gives the computer both a zone and the org.test domain. A plain NewComputer() gets neither
    // here, and the tests rely on that contrast for their outsiders.
    int Inside(const char *name)
    {
        int id = NewComputer(name);
        C(id)->zone = zone;
        C(id)->domain = org;
        return id;
    }
    // Sets the key type on the computer before its block is fetched, then adds the profiles in
    // list order. Key type 0 means a shared secret, 1 public keys. The returned block lets a test
    // alter it further.
    static VPNBlock *Client(int id, std::initializer_list<ConnectionProfile> profiles, int keyType = 0)
    {
        C(id)->vpnKeyType = (uint8_t)keyType;
        VPNBlock *block = ComputerVPNBlock(id);
        for (const ConnectionProfile &p : profiles)
            VPNBlockAddProfile(block, &p);
        return block;
    }
    int org = 0, zone = 0;
};

// Roamer has no zone or domain but has a profile of its own, and that is enough to match EA.
// Outside has none of these, so EA and A reject it while N and B accept it. Names compare without
// regard to case: "ORG.TEST" fits org.test and "inside" fits Inside.
TEST_F(VPNTest, ProfileMatchingTable)
{
    int inside = Inside("Inside");
    int outside = NewComputer("Outside");
    int ownVpn = NewComputer("Roamer");
    Client(ownVpn, {Profile("EA")});
    struct Case {
        ConnectionProfile profile;
        int component;
        bool matches;
    } cases[] = {
        {Profile("EA"), inside, true},
        {Profile("EA"), ownVpn, true},
        {Profile("EA"), outside, false},
        {Profile("A"), outside, false},
        {Profile("N"), outside, true},
        {Profile("B"), outside, true},
        {Profile("EA", "ORG.TEST"), inside, true},
        {Profile("N", "org.test"), outside, false},     // no domain, never
        {Profile("EA", "org.test", "inside"), inside, true},
        {Profile("EA", "org.test", "Other"), inside, false},
        {Profile("EA", "*", "Other"), inside, false},
        {Profile("N", "*", "Outside"), outside, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VPNProfileMatches(&c.profile, c.component), c.matches)
            << c.profile.protection << " " << c.profile.domainName << "/" << c.profile.remoteHost << " vs "
            << C(c.component)->name;
    IDSet *set = IDSetCreate(1);
    IDSetAdd(set, outside);
    ConnectionProfile ea = Profile("EA");
    // The set holds just the outsider at first, so EA finds nobody. Adding one inside host turns
    // the answer, which shows that a single matching member is enough.
    EXPECT_FALSE(VPNProfileMatchesAny(&ea, set));
    IDSetAdd(set, inside);
    EXPECT_TRUE(VPNProfileMatchesAny(&ea, set));
}

// Shared secrets agree when the key IDs are equal, while public keys agree when each side has a CA
// and holds the root of the other side's CA. k1 and k1b are separate objects with the same text,
// so agreement cannot come from comparing profile addresses.
TEST_F(VPNTest, KeyAgreement)
{
    int ca1 = NewComputer("CA1", HW_SERVER, OS_SERVER), ca2 = NewComputer("CA2", HW_SERVER, OS_SERVER);
    VPNBlock shared1 = {}, shared2 = {}, pub1 = {}, pub2 = {};
    shared1.keyType = shared2.keyType = 0;
    pub1.keyType = pub2.keyType = 1;
    pub1.VPNRootList = IDSetCreate(1);
    pub2.VPNRootList = IDSetCreate(1);
    pub1.VPNMyCA = ca1;
    pub2.VPNMyCA = ca2;
    // Trust runs one way at this point: pub1 knows ca2, but the list of pub2 is still empty. The
    // fourth row depends on this gap, which is closed after the loop.
    IDSetAdd(pub1.VPNRootList, ca2);
    ConnectionProfile k1 = Profile("EA", "*", "*", "k1"), k1b = Profile("EA", "*", "*", "k1"),
                      k2 = Profile("EA", "*", "*", "k2");
    struct Case {
        const VPNBlock *a, *b;
        const ConnectionProfile *pa, *pb;
        bool simple, agree;
    } cases[] = {
        {&shared1, &shared2, &k1, &k1b, false, true},
        {&shared1, &shared2, &k1, &k2, false, false},
        {&shared1, &pub1, &k1, &k1b, false, false},
        {&pub1, &pub2, &k1, &k2, false, false},    // pub2 lacks the root of pub1's CA
        {&shared1, &pub1, &k1, &k2, true, true},
    };
    for (const Case &c : cases) {
        SimpleVPNs = c.simple;
        // The pointer difference prints the row index when a case fails.
        EXPECT_EQ(VPNKeysMatch(c.a, c.b, c.pa, c.pb), c.agree) << (&c - cases);
    }
    SimpleVPNs = false;
    // With trust in both directions the pair agrees although the profiles name k1 and k2, so key
    // IDs play no part between public-key blocks. Taking away the CA of pub2 breaks the agreement
    // again, even with both root lists filled.
    IDSetAdd(pub2.VPNRootList, ca1);
    EXPECT_TRUE(VPNKeysMatch(&pub1, &pub2, &k1, &k2));
    pub2.VPNMyCA = INVALID_ID;
    EXPECT_FALSE(VPNKeysMatch(&pub1, &pub2, &k1, &k2));
}

TEST_F(VPNTest, HopProtection)
{
    int remote = Inside("Server");
    int pc = Inside("Desk");
    int peer = Inside("Gate");
    // Template for a hop whose far end is peer. VPNHopProtection writes into the hop it is given,
    // so the checks work on copies and this one stays clean.
    VPNPeerHop hop = {2, peer, {0, 0}, 0, INVALID_ID, 0, INVALID_ID};
    int kind;
    bool noXCert;
    int domain;

    // Without profiles and peer the hop passes; clear traffic without a peer too.
    EXPECT_TRUE(VPNHopProtection(pc, nullptr, INVALID_ID, remote, 0, &kind, &noXCert, &domain));
    Client(pc, {Profile("N")});
    EXPECT_TRUE(VPNHopProtection(pc, nullptr, INVALID_ID, remote, 0, &kind, &noXCert, &domain));
    EXPECT_EQ(kind, VPN_KIND_CLEAR);

    // Matching EA profiles with one shared key protect; kind 4 never passes.
    int a = Inside("A"), b = Inside("B");
    // Only the local profile carries the "No XCert" policy; the one on peer has an empty policy.
    // The flag seen in noXCert and in the hop therefore comes from the local side.
    Client(a, {Profile("EA", "*", "*", "k1", "No XCert")});
    Client(peer, {Profile("EA", "*", "*", "k1")});
    VPNPeerHop toPeer = hop;
    EXPECT_TRUE(VPNHopProtection(a, &toPeer, INVALID_ID, remote, 0, &kind, &noXCert, &domain));
    EXPECT_EQ(kind, VPN_KIND_EA);
    EXPECT_TRUE(noXCert);
    EXPECT_TRUE(toPeer.localNoXCert);
    Client(b, {Profile("B")});
    EXPECT_FALSE(VPNHopProtection(b, nullptr, INVALID_ID, remote, 0, &kind, &noXCert, &domain));
    EXPECT_FALSE(VPNHopProtection(b, &toPeer, INVALID_ID, remote, 0, &kind, &noXCert, &domain));

    // A mismatched key: a weak shared secret under a strong attacker is
    // broken and flagged, under simple VPNs never flagged.
    int c = Inside("C");
    // "zz" cannot agree with the "k1" that peer was given above, so each call below takes the path
    // for mismatched keys.
    VPNBlock *weak = Client(c, {Profile("EA", "*", "*", "zz")});
    weak->VPNProtectedNetwork = NewNetwork("Lan");
    // The limit lies between 80 and 81: strength 80 leaves the hop unflagged, 81 sets the flag,
    // and the same 81 under simple VPNs does not.
    struct Case {
        bool simple;
        int strength;
        bool flagged;
    } cases[] = {{false, 80, false}, {false, 81, true}, {true, 81, false}};
    for (const Case &w : cases) {
        SimpleVPNs = w.simple;
        // A fresh copy for each row is needed, because a flag set in the second row would
        // otherwise still be there when the third expects none.
        VPNPeerHop h = hop;
        VPNHopProtection(c, &h, INVALID_ID, remote, w.strength, &kind, &noXCert, &domain);
        EXPECT_EQ((h.flags[0] & VPN_WEAK_KEY_FLAG) != 0, w.flagged) << w.strength << " " << w.simple;
    }
    SimpleVPNs = false;
    VPNPeerHop h = hop;
    EXPECT_FALSE(VPNHopProtection(c, &h, INVALID_ID, remote, 0, &kind, &noXCert, &domain));

    // Measured boot missing: no profiles, passing only without a peer.
    int m = Inside("M");
    VPNBlock *boot = Client(m, {Profile("EA", "*", "*", "k1")});
    boot->VPNMeasuredBoot = 1;
    // Starting from -1 proves that the zero was written by the call and is not left over.
    int count = -1;
    EXPECT_EQ(ComputerGetVPNProfiles(m, &count), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(ComputerVPNNeedsMeasuredBoot(C(m)));
    EXPECT_TRUE(VPNHopProtection(m, nullptr, INVALID_ID, remote, 0, &kind, &noXCert, &domain));
    h = hop;
    EXPECT_FALSE(VPNHopProtection(m, &h, INVALID_ID, remote, 0, &kind, &noXCert, &domain));
    // The profile has used k1, the same key as peer, all along. Once the policy is present the
    // profiles count again and the same hop passes.
    ComputerAddPolicy(C(m), PolicyFind("MeasuredBoot:"));
    h = hop;
    EXPECT_TRUE(VPNHopProtection(m, &h, INVALID_ID, remote, 0, &kind, &noXCert, &domain));
}

// The block is completed step by step and the status shrinks with it: 0x7000000 once a profile
// exists, VPN_STATUS_NO_KEY after a root and a protected network are set, and 0 when a CA is
// chosen. Each check builds on the state left by the one before.
TEST_F(VPNTest, StatusCodes)
{
    int gateway = NewDevice("Gate", HW_VPN);
    D(gateway)->vpnKeyType = 1;
    VPNBlock *block = DeviceVPNBlock(gateway);
    EXPECT_EQ(VPNStatusCode(gateway, 12), 0u);   // no profiles
    ConnectionProfile p = Profile("EA");
    VPNBlockAddProfile(block, &p);
    EXPECT_EQ(VPNStatusCode(gateway, 12), 0x7000000u);
    EXPECT_EQ(DeviceVPNStatusCode(D(gateway)), 0x7000000);
    int ca = NewComputer("CA", HW_SERVER, OS_SERVER);
    IDSetAdd(block->VPNRootList, ca);
    block->VPNProtectedNetwork = NewNetwork("Inside");
    EXPECT_EQ(VPNStatusCode(gateway, 12), (uint64_t)VPN_STATUS_NO_KEY);
    block->VPNMyCA = ca;
    EXPECT_EQ(VPNStatusCode(gateway, 12), 0u);
    D(gateway)->vpnKeyType = 0;   // a shared secret needs none of them
    // Without a CA this block reported VPN_STATUS_NO_KEY a moment ago. Clearing it again shows
    // that the 0 now comes from the key type.
    block->VPNMyCA = INVALID_ID;
    EXPECT_EQ(VPNStatusCode(gateway, 12), 0u);

    int pc = NewComputer("Desk");
    C(pc)->vpnKeyType = 1;
    VPNBlockAddProfile(ComputerVPNBlock(pc), &p);
    EXPECT_EQ(ComputerVPNStatusCode(C(pc)), 0x7000000u);
    IDSet *keys = VPNProfileGetKeyIds(ComputerVPNBlock(pc));
    // A key ID is collected as its first character, so "k1" appears in the set as 'k'.
    EXPECT_TRUE(IDSetIsMember(keys, 'k'));
}

}  // namespace

namespace {

// The attacker's computer on a gateway's network stands for every member
// that it could get into: then a profile for one inside host covers it.
TEST_F(VPNTest, TheAttackersHostsWidenByRemoteAccess)
{
    int lan = NewNetwork("Inside LAN"), wan = NewNetwork("Outside");
    int inside = Inside("Inside1");
    int attacker = NewComputer(AttackerComputerName());
    for (int id : {inside, attacker})
        NetworkAddComputer(N(lan), id);
    int far = Inside("Far");
    Client(far, {Profile("EA", "*", "*", "k1")});
    int gate = NewDevice("Gate", HW_VPN);
    for (int n : {lan, wan}) {
        // The link is entered on both sides, in the network's device set and in the gateway's
        // network set.
        IDSetAdd(N(n)->devices, gate);
        IDSetAdd(D(gate)->networks, n);
    }
    ConnectionProfile forInside = Profile("EA", "*", "*", "k1");
    // Narrows the profile to one local host. The route below is asked for the attacker's computer,
    // so the profile can cover it just by way of Inside1.
    strcpy(forInside.hostName, "Inside1");
    VPNBlockAddProfile(DeviceVPNBlock(gate), &forInside);
    // Row order matters, because the policy added in the second row stays on Inside1. Without
    // RemoteAuthentication the attacker counts as Inside1 and the route is protected; with it the
    // profile no longer covers the attacker.
    struct Case {
        bool remoteAuthentication;
        bool isProtected;
    } cases[] = {{false, true}, {true, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.remoteAuthentication);
        if (c.remoteAuthentication)
            ComputerAddPolicy(C(inside), PolicyFind("RemoteAuthentication:"));
        VPNPeerHop hop = {2, far, {0, 0}, 0, INVALID_ID, 0, INVALID_ID};
        int kind;
        bool noXCert;
        int domain;
        EXPECT_EQ(VPNRouteProtection(gate, lan, &hop, wan, attacker, far, 10, INVALID_ID, &kind, &noXCert, &domain),
                  c.isProtected);
    }
}

}  // namespace
