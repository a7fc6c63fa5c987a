// The VPN tester's verdicts and failure texts, the compatibility checks,
// the CA signing dialog and the configuration dialog without a Java side.
#include <gtest/gtest.h>

#include <string>

#include "model/pki.h"
#include "model/vpn_dialogs.h"
#include "model/vpn_profiles.h"
#include "scenario/organization_options.h"
#include "shell/exchange_support.h"

namespace {

// Runs with SimpleVPNs off so that differing key IDs show up as failures, and sets the global back
// to true for the tests that follow.
class VpnTester : public extest::ExchangeTest {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        SimpleVPNs = false;
    }
    void TearDown() override
    {
        SimpleVPNs = true;
        ExchangeTest::TearDown();
    }
    // The profile initialisers are positional: LAN, local host, protection, domain, remote host,
    // key ID, policy. The protected network has to be a real one, since the tester reports a
    // client without it as not enabled.
    static VPNBlock *Client(int id, int network, std::initializer_list<ConnectionProfile> profiles)
    {
        VPNBlock *b = ComputerVPNBlock(id);
        b->VPNProtectedNetwork = network;
        for (const ConnectionProfile &p : profiles)
            VPNBlockAddProfile(b, &p);
        return b;
    }
    // The same setup for a gateway, whose block is reached through the device instead of the
    // computer.
    static VPNBlock *Gateway(int id, int network, std::initializer_list<ConnectionProfile> profiles)
    {
        VPNBlock *b = DeviceVPNBlock(id);
        b->VPNProtectedNetwork = network;
        for (const ConnectionProfile &p : profiles)
            VPNBlockAddProfile(b, &p);
        return b;
    }
    // Desk is always the local end. The buffer starts empty, so a call that writes nothing would
    // read as an empty string.
    std::string TwoClients(const char *client)
    {
        char text[VPN_TEST_TEXT_SIZE] = "";
        VPNTesterTwoClients(desk, client, text, sizeof text);
        return text;
    }
};

// One block on Laptop is changed step by step, so the order of the checks matters. The expected
// texts are compared exactly, including leading blanks and double spaces.
TEST_F(VpnTester, TwoClientsVerdicts)
{
    Client(desk, lan, {{"*", "*", "EA", "*", "Laptop", "k1", ""}});
    VPNBlock *laptopBlock = Client(laptop, wan, {{"*", "*", "EA", "*", "Desk", "k2", ""}});
    EXPECT_EQ(TwoClients("Laptop"), "Symmetric keys for first matching connection profile don't match.");
    snprintf(laptopBlock->profiles[0].keyID, VPN_TEXT_SIZE, "%s", "k1");
    EXPECT_EQ(TwoClients("Laptop"), "Connection between Desk and Laptop protected via encryption and authentication "
                                    " by VPN client  Laptop and the vpn client in Desk.");
    // The keys agree by now, yet EA against A still fails, and the message names what the remote
    // side asks for.
    snprintf(laptopBlock->profiles[0].protection, VPN_TEXT_SIZE, "%s", "A");
    EXPECT_EQ(TwoClients("Laptop"), "Protection type mismatch in local and remote profiles.  Remote requires A");
    EXPECT_EQ(TwoClients(""), " You must select a remote client.");
    EXPECT_EQ(TwoClients("Nobody"), " You must select a remote client.");
    // The protection types still differ here, but the missing network is what gets reported, so
    // that check comes first.
    laptopBlock->VPNProtectedNetwork = INVALID_ID;
    EXPECT_EQ(TwoClients("Laptop"), "VPN not enabled in Laptop (no encrypted network).");
}

// The rows also fix which complaint wins. In the second, the key types differ and Laptop has no
// roots, and the roots are reported. The third gives both sides roots, and only then does the
// difference in key types come out.
TEST_F(VpnTester, CompatibilityTexts)
{
    VPNBlock *a = Client(desk, lan, {{"*", "*", "EA", "*", "Laptop", "k", ""}});
    VPNBlock *b = Client(laptop, wan, {});
    char text[VPN_TEST_TEXT_SIZE];
    struct Case {
        int keyA, keyB;
        bool rootsA, caA;
        std::string expected;
    } cases[] = {
        {1, 1, false, true, "Desk configured to use public key management but it has no installed roots."},
        {0, 1, false, false, "Laptop configured to use public key management but it has no installed roots."},
        {1, 0, true, true, "One component configured for symmetric key while the other is configured for public key."},
        {0, 0, false, false, "Laptop has no defined connection profiles."},
        {1, 1, true, false,
         "Desk configured to use public key management but no CA has been selected to issue it a certificate"},
    };
    for (const Case &c : cases) {
        a->keyType = (uint8_t)c.keyA;
        b->keyType = (uint8_t)c.keyB;
        // Both blocks live through the whole table, so the root lists are emptied before each row
        // to keep one row's roots out of the next.
        IDSetClear(a->VPNRootList);
        IDSetClear(b->VPNRootList);
        // Despite its name, rootsA fills the lists of both sides.
        if (c.rootsA) {
            IDSetAdd(a->VPNRootList, caOwn);
            IDSetAdd(b->VPNRootList, caOwn);
        }
        a->VPNMyCA = c.caA ? caOwn : INVALID_ID;
        // The expected text decides whether Laptop has a profile. The first row adds one, the next
        // two keep it, the fourth sets the count to 0 and the fifth adds it again; the count check
        // prevents duplicates.
        if (c.expected.find("no defined") == std::string::npos) {
            ConnectionProfile p{"*", "*", "EA", "*", "Desk", "k", ""};
            if (b->profileCount == 0)
                VPNBlockAddProfile(b, &p);
        } else {
            b->profileCount = 0;
        }
        EXPECT_FALSE(VPNConfigCompatible(a, "Desk", b, "Laptop", text, sizeof text)) << c.expected;
        EXPECT_EQ(std::string(text), c.expected);
    }
}

TEST_F(VpnTester, NoLocalProfilePassesWhenNameAndHostSplitOverTwo)
{
    // The first profile matches the remote host but names another local
    // host; the second names the local host but not the remote one.
    Gateway(gateway, lan, {{"Office LAN", "Web Host", "EA", "*", "Laptop", "k", ""},
                           {"Office LAN", "Desk", "EA", "*", "Web Host", "k", ""}});
    // Laptop accepts any peer, so the verdict depends on the gateway's two profiles. Local host
    // and remote host must both fit within a single profile.
    Client(laptop, wan, {{"*", "*", "EA", "*", "*", "k", ""}});
    Client(desk, lan, {{"*", "*", "N", "*", "*", "", ""}});
    char text[VPN_TEST_TEXT_SIZE] = "";
    VPNTesterGatewayClient(gateway, "Office LAN", "Desk", "Laptop", text, sizeof text);
    EXPECT_STREQ(text, "Office VPN has no protection profiles that permit communication with Desk over Office LAN "
                       "AND with Laptop.");
    VPNTesterGatewayClient(gateway, "Office LAN", "", "Laptop", text, sizeof text);
    EXPECT_STREQ(text, "No local host selected.");
}

TEST_F(VpnTester, TwoGatewaysWhoseHostsProtectTheirOwnTraffic)
{
    Gateway(gateway, lan, {{"*", "*", "EA", "*", "*", "k", ""}});
    Gateway(remoteGateway, wan, {{"*", "*", "EA", "*", "*", "k", ""}});
    // Both hosts protect their own traffic on top of the gateways, but the verdict names just
    // Desk, the local one.
    Client(desk, lan, {{"*", "*", "EA", "*", "Laptop", "k", ""}});
    Client(laptop, wan, {{"*", "*", "EA", "*", "Desk", "k", ""}});
    char text[VPN_TEST_TEXT_SIZE] = "";
    VPNTesterTwoGateways(gateway, "Office LAN", "Desk", "Branch VPN", "Branch LAN", "Laptop", text, sizeof text);
    EXPECT_STREQ(text, "Connection between Desk and Laptop protected via encryption and authentication  by the two "
                       "gateways.  But Desk is also configured to protect traffic, thereby preventing communications.");
    // The buffer still holds the previous verdict, so this also shows that an early refusal
    // replaces the old text.
    VPNTesterTwoGateways(gateway, "Office LAN", "Desk", "Branch VPN", "Branch LAN", "", text, sizeof text);
    EXPECT_STREQ(text, "You must select a local and remote host.");
    VPNTesterClientGateway(desk, "Office VPN", "Office LAN", "", text, sizeof text);
    EXPECT_STREQ(text, " You must select a remote host.");
}

TEST_F(VpnTester, VerdictTexts)
{
    char text[VPN_TEST_TEXT_SIZE];
    displayProtectionType(2, "A", "B", "x.", text, sizeof text);
    EXPECT_STREQ(text, "Connection between A and B protected via authentication x.");
    displayProtectionType(3, "A", "B", "x.", text, sizeof text);
    EXPECT_STREQ(text, "Connection between A and B is unprotected.");
    // The buffer holds the "unprotected" sentence from the call before, so the empty result proves
    // that kind 4 clears it.
    displayProtectionType(4, "A", "B", "x.", text, sizeof text);
    EXPECT_STREQ(text, "");
}

// Laptop sits in another domain, so its key "x1" is collected as 'x' in the foreign set. Desk's
// own key 'd' must not appear there, nor 'w' from Web, which uses public keys.
TEST_F(VpnTester, OtherEndsKeysSortedByDomain)
{
    int other = DomainAdd("branch.other", false, false);
    C(laptop)->domain = other;
    Client(desk, lan, {{"*", "*", "EA", "*", "*", "d1", ""}});
    Client(laptop, wan, {{"*", "*", "EA", "*", "*", "x1", ""}});
    Client(web, lan, {{"*", "*", "EA", "*", "*", "w1", ""}});
    // Client() leaves the key type alone, so it is set on the block and on the computer to keep
    // the two in step.
    ComputerVPNBlock(web)->keyType = 1;   // public keys: not a shared-secret end
    C(web)->vpnKeyType = 1;
    IDSet *zoneKeys = IDSetCreate(1), *same = IDSetCreate(1), *foreign = IDSetCreate(1), *fixed = IDSetCreate(1);
    VPNTesterCollectHosts(desk, 2, zoneKeys, same, foreign, fixed);
    EXPECT_TRUE(IDSetIsMember(foreign, 'x'));
    EXPECT_FALSE(IDSetIsMember(foreign, 'd'));
    EXPECT_FALSE(IDSetIsMember(foreign, 'w'));
    // Laptop's key must land in the foreign set without also being counted in one of these two.
    EXPECT_EQ(IDSetSize(same) + IDSetSize(fixed), 0);
    // The caller creates the four sets and has to destroy them; VPNTesterCollectHosts just fills
    // them.
    for (IDSet *set : {zoneKeys, same, foreign, fixed})
        IDSetDestroy(set);
}

TEST_F(VpnTester, CancelledConfigurationChangesNothing)
{
    Client(desk, lan, {{"*", "*", "EA", "*", "Laptop", "k", ""}});
    // The counts and the change counter are taken after Client() has added its profile, so the
    // setup does not count as a change made by the dialogs.
    int computers = IDSetSize(Enterprise.computerIds), devices = IDSetSize(Enterprise.deviceIds);
    uint64_t changes = Enterprise.changeCounter;
    std::string before = ovtest::ReadFile(VpnFinishFilePath());
    // Without a Java side every data dialog answers 1 at once.
    VPNClientDialog(desk, 2);
    VPNClientDialog(gateway, 12);
    EXPECT_EQ(IDSetSize(Enterprise.computerIds), computers);
    EXPECT_EQ(IDSetSize(Enterprise.deviceIds), devices);
    // A find that fails returns -1, so no component named tempHackName may remain after either
    // dialog, neither as a computer nor as a device.
    EXPECT_EQ(ComputerFind("tempHackName"), -1);
    EXPECT_EQ(DeviceFind("tempHackName"), -1);
    EXPECT_EQ(Enterprise.changeCounter, changes);
    EXPECT_EQ(ComputerVPNBlock(desk)->profileCount, 1);
    EXPECT_TRUE(ovtest::FileExists(VpnStartFilePath()));
}

} // namespace
