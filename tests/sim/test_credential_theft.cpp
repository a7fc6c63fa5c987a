// The theft of the credentials of a user working at a stepping stone: the
// client's TLS key, the password sniffer, and what the last goal check
// says about the password.
#include <gtest/gtest.h>

#include <string>

#include "model/asset_goal.h"
#include "model/domains.h"
#include "model/network.h"
#include "model/os.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/software.h"
#include "sim/attack_support.h"

namespace {

using attacktest::AttackTest;

class CredentialTheftTest : public AttackTest {
protected:
    void SetUp() override
    {
        AttackTest::SetUp();
        owner = Insider("Olga Owner");
        box = Machine("Box", owner);
        // Nothing but the keys and the sniffer lets anybody in: a long
        // password, local authentication, an automatic lock with enough IT
        // staff and an enforced policy.
        Set(box, "PasswordLength:Long");
        Set(box, "LocalAuthentication:");
        Set(box, "AutomaticLockLogout:");
        Set(box, "EnforcePasswordPolicy:");
        ITStaffStrength = 100;
        ITWorkload = 1;
        U(owner)->InitialTraining = 40;
        // A web server on the office LAN.
        server = NewComputer("Server", objtest::HW_SERVER, objtest::OS_SERVER);
        C(server)->zone = zone;
        C(server)->hasDisk = 1;
        C(server)->availability = C(server)->maxAvailability = 100;
        ZoneAddComputer(ZoneGetById(zone), server);
        NetworkAddComputer(N(lan), server);
        OSRow *os = OSGetById(objtest::OS_SERVER);
        int web = -1;
        for (int id = 0; id < softwareCount && web < 0; id++)
            if (SoftwareGetById(id)->SoftwareType == 0 && IDSetIsMember(os->availSoftwareSet, id))
                web = id;
        ASSERT_GE(web, 0);
        ComputerAddSoftware(C(server), web);
        asset = Target("Portal", server, owner, RIGHTS_READ, 10, 50);
        goal = Goal("Browse", {asset}, {owner});
        ComputerAddAssetUsage(C(box), owner, goal);
    }
    // The asset's entry on the server's application of the type.
    void Entry(bool useSSL, bool requiresTLS, bool userAuthentication, int type = 0)
    {
        PKIApp *site = ServerPKIAppGet(server, type, true);
        ASSERT_NE(site, nullptr);
        site->sslAssets[0] = SSLAssetEntry{};
        site->sslAssets[0].asset = asset;
        site->sslAssets[0].useSSL = useSSL;
        site->sslAssets[0].requiresTLS = requiresTLS;
        site->sslAssets[0].userAuthentication = userAuthentication;
        site->sslAssetCount = 1;
    }
    // A product of the service type that runs on every operating system.
    static int AddSoftware(const char *name, int type)
    {
        SoftwareDefinition definition = {};
        definition.name = name;
        definition.SoftwareType = type;
        definition.osMask = 0x7ffff;
        EXPECT_TRUE(SoftwareAdd(&definition));
        return softwareCount - 1;
    }
    // The box is the attacker's domain's, which the owner's is not.
    void StoneOfTheAttackersDomain()
    {
        int office = DomainFind("office.com");
        ZoneGetById(zone)->Site = office >= 0 ? office : DomainAdd("office.com", false, false);
        int evil = DomainFind("evil.net");
        C(box)->domain = evil >= 0 ? evil : DomainAdd("evil.net", false, true);
        ASSERT_TRUE(DomainIsAttacker(C(box)->domain));
        ASSERT_NE(UserGetDomain(U(owner)), C(box)->domain);
    }
    bool Steal(int level, uint64_t *reasons)
    {
        int victim = -1;
        *reasons = 0;
        C(box)->problemFlags = 0;
        ComputerSetEntryNote(box, "");
        return CredentialTheft(U(attacker), reasons, A(asset), C(box), C(server), level, 1, &victim);
    }
    int owner = -1, box = -1, server = -1, asset = -1, goal = -1;
};

TEST_F(CredentialTheftTest, TheClientKeyAndTheSnifferFollowTheEntrysTLSAndPasswordFlags)
{
    const char *sniffed = "a password sniffer captured the password. ";
    const char *keyAndSniffed = "the private key was read from the client & a password sniffer captured the password. ";
    const char *keyRead = "the TLS private key was read from the client application. ";
    struct Row {
        bool entry, useSSL, requiresTLS, userAuthentication;
        bool attackersDomain;
        int level;
        const char *note;   // null: no way in
    } rows[] = {
        {false, false, false, false, false, 40, sniffed},
        {false, false, false, false, true, 40, sniffed},
        // Client certificates without a password: the key, where the
        // domain lets it be taken, else nothing.
        {true, true, true, false, true, 40, keyRead},
        {true, true, true, false, true, 29, nullptr},
        {true, true, true, false, false, 40, nullptr},
        // Client certificates and a password: both.
        {true, true, true, true, true, 40, keyAndSniffed},
        {true, true, true, true, false, 40, sniffed},
        // Server certificate only: a password is sniffed, no key is read.
        {true, true, false, true, true, 40, sniffed},
        {true, true, false, false, true, 40, nullptr},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.useSSL) + std::to_string(r.requiresTLS) + std::to_string(r.userAuthentication) +
                     (r.attackersDomain ? " attacker's domain" : "") + " level " + std::to_string(r.level));
        if (r.entry)
            Entry(r.useSSL, r.requiresTLS, r.userAuthentication);
        else if (PKIApp *site = ServerPKIAppGet(server, 0, false))
            site->sslAssetCount = 0;
        C(box)->domain = INVALID_ID;
        if (r.attackersDomain)
            StoneOfTheAttackersDomain();
        uint64_t reasons = 0;
        EXPECT_EQ(Steal(r.level, &reasons), r.note != nullptr);
        if (!r.note)
            continue;
        EXPECT_STREQ(ComputerEntryNote(box), r.note);
        EXPECT_EQ((reasons & 0x1) != 0, r.note != keyRead);
        EXPECT_EQ(C(server)->problemFlags & 0x8001b, 0x8001bu);
    }
}

TEST_F(CredentialTheftTest, NoPasswordIsSniffedForAnAssetTheGoalCheckReachedWithoutOne)
{
    uint64_t reasons = 0;
    ASSERT_TRUE(Steal(40, &reasons));
    EXPECT_EQ(reasons & 0x1, 0x1u);
    // The last goal check reached the portal without asking the owner to
    // authenticate: there is no password on the wire.
    IDSetAdd(U(owner)->usedAssets, asset);
    EXPECT_TRUE(GoalCheckSetAside(owner, asset));
    EXPECT_FALSE(Steal(40, &reasons));
    // Another user's set does not count.
    IDSetRemove(U(owner)->usedAssets, asset);
    int other = Insider("Otto Other");
    IDSetAdd(U(other)->usedAssets, asset);
    EXPECT_FALSE(GoalCheckSetAside(owner, asset));
    EXPECT_TRUE(Steal(40, &reasons));
    // Ids the table does not hold answer no.
    EXPECT_FALSE(GoalCheckSetAside(INVALID_ID, asset));
    EXPECT_FALSE(GoalCheckSetAside(Enterprise.totalUsers + 5, asset));
}

TEST_F(CredentialTheftTest, ABogusCertificateOfAWeakForeignCAIsToldWithTheTheft)
{
    // The owner reaches the portal through the server's service, which
    // requires TLS and a password and trusts a CA of a foreign domain that
    // runs unprotected.
    struct Row {
        int filtered;           // the goal's filtered service
        int serverType;         // the TLS server that secures it
        const char *protocol;
    } rows[] = {{0, 0, "Web Server (SSL)"}, {4, 6, "SSH"}};
    if (!Enterprise.tlsServerTypes)
        Enterprise.tlsServerTypes = IDSetCreate(3);
    for (int type : {0, 2, 6})
        IDSetAdd(Enterprise.tlsServerTypes, type);
    int office = DomainFind("office.com");
    ZoneGetById(zone)->Site = office >= 0 ? office : DomainAdd("office.com", false, false);
    int ca = NewComputer("Rogue CA", objtest::HW_SERVER, objtest::OS_SERVER);
    ComputerAddSoftware(C(ca), AddSoftware("Test CA", CA_SOFTWARE_TYPE));
    int rogue = DomainFind("rogue.org");
    C(ca)->domain = rogue >= 0 ? rogue : DomainAdd("rogue.org", false, false);
    ComputerAddSoftware(C(server), AddSoftware("Test SSH", 6));
    for (const Row &r : rows) {
        SCOPED_TRACE(r.protocol);
        AssetGoalRemoveAsset(G(goal), asset);
        AssetGoalAddAsset(G(goal), asset);
        AssetGoalSetAccessMode(G(goal), asset, 1, false);
        AssetGoalAddFiltered(G(goal), asset, r.filtered);
        Entry(true, true, true, r.serverType);
        PKIApp *app = ServerPKIAppGet(server, r.serverType, false);
        ASSERT_NE(app, nullptr);
        if (!app->root)
            app->root = IDSetCreate(1);
        IDSetAdd(app->root, ca);
        C(ca)->publicCA = 0;

        uint64_t reasons = 0;
        ASSERT_TRUE(Steal(900, &reasons));
        EXPECT_EQ(std::string(ComputerEntryNote(box)),
                  std::string("Rogue CA issued a bogus certificate and Attacker used it for the TLS protocol ") +
                      r.protocol + ". a password sniffer captured the password. ");
        EXPECT_EQ(reasons & 0x1, 0x1u);
        EXPECT_EQ(reasons & ((uint64_t)CA_FLAG_UNPROTECTED << 32), (uint64_t)CA_FLAG_UNPROTECTED << 32);

        // A CA the owner's client could get a proper certificate from is no
        // bogus one: the theft is told as before.
        C(ca)->publicCA = 1;
        ASSERT_TRUE(Steal(900, &reasons));
        EXPECT_STREQ(ComputerEntryNote(box), "a password sniffer captured the password. ");
    }
}

}  // namespace
