// Certification chains, CA weakness, the chain explanation, certificates
// behind an authentication server, the booking of issued certificates and
// the revocation lists of CRL servers.
#include <gtest/gtest.h>

#include <string>

#include "base/idset.h"
#include "model/computer_access.h"
#include "model/domains.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/policy.h"
#include "model/vpn_blocks.h"
#include "objects_support.h"
#include "sim/economy.h"

using namespace objtest;

namespace {

// The fixture plays two organisations: org is the site of the main zone and so the home domain in
// these tests, while other and otherSub stand for the foreign side, which shares one top level.
// The tests pass component ids around and go through C() whenever they need the record itself.
class PKITest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        DomainTableInit();
        org = DomainAdd("org.test", false, false);
        other = DomainAdd("other.example", false, false);
        otherSub = DomainAdd("sub.other.example", false, false);
        int zone = NewZone("Office", 0, 40, 40, 0);
        ZoneGetById(zone)->Site = org;
        ZoneSetMainId(zone);
    }
    // A software product of the type with the strength.
    static int Product(int type, int assurance)
    {
        // The counter lives across all tests of the process, so each product gets a name of its
        // own and the look-up by name at the end can only return the row just added.
        static int n = 0;
        std::string name = "Test product " + std::to_string(++n);
        SoftwareDefinition d = {name.c_str(), 0, assurance, "", 0, 0, type, 0xffffffffu, 0};
        EXPECT_TRUE(SoftwareAdd(&d));
        return SoftwareFind(name.c_str());
    }
    // Makes a server a CA by giving it a fresh product of the CA type. The assurance of that
    // product is what the vulnerability checks later report as strength, for example 25 for
    // "Public". No configuration setting is added, so a foreign CA made here counts as unprotected
    // until a test adds one.
    int CA(const char *name, int domain, int assurance = 40)
    {
        int id = NewComputer(name, HW_SERVER, OS_SERVER);
        ComputerAddSoftware(C(id), Product(CA_SOFTWARE_TYPE, assurance));
        C(id)->domain = domain;
        return id;
    }
    // issuer certified subject: the subject lists it among its roots.
    static void Certifies(int issuer, int subject) { IDSetAdd(ComputerVPNBlock(subject)->VPNRootList, issuer); }
    static IDSet *Set(std::initializer_list<int> ids)
    {
        IDSet *set = IDSetCreate(1);
        for (int id : ids)
            IDSetAdd(set, id);
        return set;
    }
    int org = 0, other = 0, otherSub = 0;
};

// The links run a to b and b back to a, and Root hangs on neither. A walk that looks for Root
// therefore has to notice that it has come back to its start.
TEST_F(PKITest, CAsThatCertifyEachOtherTerminate)
{
    int a = CA("CA-A", other), b = CA("CA-B", other), root = CA("Root", otherSub);
    Certifies(a, b);
    Certifies(b, a);
    IDSet *unrelated = Set({root});
    // Each answer comes at all: a loop between the two would never end.
    uint32_t flags[2] = {0, 0};
    // Both values of the last argument are tried, one from each end of the loop, so the end of the
    // walk does not depend on the cross-certification rule.
    EXPECT_FALSE(CertChainValidates(unrelated, a, flags, false));
    EXPECT_FALSE(CertChainValidates(unrelated, b, flags, true));
    int found = INVALID_ID;
    // Neither CA lies in org, so the search goes through the whole loop before it gives up.
    EXPECT_FALSE(CAFindInChain(a, org, &found));
    char text[CERT_EXPLAIN_SIZE] = "";
    EXPECT_FALSE(CertChainExplain(root, SUBJECT_COMPONENT, a, unrelated, text, sizeof text));
    EXPECT_NE(std::string(text).find("not signed by any of the installed roots"), std::string::npos);

    // With one of them installed, the other validates through it.
    IDSet *roots = Set({b});
    // CA-A is not installed itself. It validates because CA-B, one step up, is among the roots,
    // and the walk stops there instead of going round.
    EXPECT_TRUE(CertChainValidates(roots, a, flags, false));
    text[0] = '\0';
    EXPECT_TRUE(CertChainExplain(root, SUBJECT_COMPONENT, a, roots, text, sizeof text));
    EXPECT_NE(std::string(text).find("Installed Root Certificate: CA-B"), std::string::npos) << text;
    // Both CAs lie in the domain asked for, yet the answer is CA-B: the search reports an issuer
    // above the starting CA and not the starting CA itself.
    EXPECT_TRUE(CAFindInChain(a, other, &found));
    EXPECT_EQ(found, b);
}

TEST_F(PKITest, CrossCertificationRules)
{
    // Near: a CA whose direct issuer lies in a foreign top-level domain.
    // Far: the direct issuer is at home, the foreign one a level higher.
    int near = CA("Near", org), foreign = CA("Foreign", other);
    int far = CA("Far", org), home = CA("Home", org), foreign2 = CA("Foreign2", other);
    Certifies(foreign, near);
    Certifies(home, far);
    Certifies(foreign2, home);
    IDSet *roots = Set({foreign, foreign2});
    // crossFlag is the bit expected in the second flag word. It is set just when the ban on
    // cross-certification makes validation fail: Near without the ban passes and leaves the bit
    // clear, Near with the ban fails and sets it. Far passes even with the ban, since its direct
    // issuer Home lies in org and the foreign issuer above Home is not held against it.
    struct Case {
        int ca;
        bool noCrossCert, validates, crossFlag;
    } cases[] = {
        {near, false, true, false},
        {near, true, false, true},
        {far, true, true, false},
        {far, false, true, false},
    };
    for (const Case &c : cases) {
        uint32_t flags[2] = {0, 0};
        EXPECT_EQ(CertChainValidates(roots, c.ca, flags, c.noCrossCert), c.validates) << C(c.ca)->name;
        EXPECT_EQ((flags[1] & CA_FLAG_CROSS_CERT) != 0, c.crossFlag) << C(c.ca)->name;
    }
    // The explanation notes the foreign signer.
    char text[CERT_EXPLAIN_SIZE] = "";
    int subject = NewComputer("Web", HW_SERVER, OS_SERVER);
    C(subject)->domain = org;
    EXPECT_TRUE(CertChainExplain(subject, SUBJECT_COMPONENT, near, roots, text, sizeof text));
    EXPECT_NE(std::string(text).find("NOTE: Cross certification of CAs"), std::string::npos) << text;

    // A cross certificate into the user's domain, found below a foreign root.
    int user = NewUser("Ann");
    U(user)->postZone = 0;
    int asset = NewAsset("Plans");
    int holder = NewComputer("Holder", HW_SERVER, OS_SERVER);
    C(holder)->domain = other;
    ComputerPutAsset(C(holder), asset, "PLAYER");
    // Only Foreign is installed here. Home is also an org CA certified from abroad, but by
    // Foreign2, so with this set the single CA that fits is Near.
    IDSet *foreignRoots = Set({foreign});
    int cross = INVALID_ID;
    EXPECT_TRUE(CertFindCrossCert(foreignRoots, user, asset, &cross));
    EXPECT_EQ(cross, near);
}

// Walks the outcomes for one CA at a time, then the choice among several, then the search through
// the CAs that a root has certified. The strength is the product's assurance unless the own CA was
// subverted.
TEST_F(PKITest, VulnerabilityTable)
{
    int own = CA("Own", org, 30);
    int pub = CA("Public", other, 25);
    int bare = CA("Bare", other, 35);
    int guarded = CA("Guarded", other, 20);
    C(pub)->publicCA = 1;
    // This setting is the whole difference between Guarded and Bare: both are foreign and not
    // public, but only Bare is reported as unprotected.
    ComputerAddPolicy(C(guarded), PolicyFind("CM:Strong"));
    struct Case {
        int ca;
        bool vulnerable;
        int strength;
        uint32_t low, high;
    } cases[] = {
        {own, false, CA_STRENGTH_NONE, 0, 0},
        {pub, true, 25, CA_FLAG_PUBLIC, 0},
        {bare, true, 35, 0, CA_FLAG_UNPROTECTED},
        {guarded, false, 20, 0, 0},
    };
    for (const Case &c : cases) {
        uint32_t flags[2] = {0, 0};
        // Set anew for each row; otherwise the strength of an earlier CA could pass for the result
        // of one that writes nothing.
        int strength = CA_STRENGTH_NONE;
        EXPECT_EQ(isCAVulnerable(c.ca, flags, &strength), c.vulnerable) << C(c.ca)->name;
        EXPECT_EQ(strength, c.strength) << C(c.ca)->name;
        EXPECT_EQ(flags[0], c.low) << C(c.ca)->name;
        EXPECT_EQ(flags[1], c.high) << C(c.ca)->name;
    }
    // The own CA once subverted: always strength 10.
    C(own)->caCompromise = 1;
    uint32_t flags[2] = {0, 0};
    int strength = CA_STRENGTH_NONE;
    EXPECT_TRUE(isCAVulnerable(own, flags, &strength));
    EXPECT_EQ(strength, 10);
    EXPECT_EQ(flags[0], (uint32_t)CA_FLAG_OWN_SUBVERTED);

    // The weakest of several wins; of equals the earlier stays; its
    // problem flags take what was found.
    int twin = CA("Twin", other, 25);
    C(twin)->publicCA = 1;
    // Strengths are 35, 25 and 25. Public comes before Twin, so a comparison that let an equal
    // value replace the current best would return Twin.
    IDSet *set = Set({bare, pub, twin});
    flags[0] = flags[1] = 0;
    strength = CA_STRENGTH_NONE;
    int weakest = INVALID_ID;
    // The bound of 1000 lies above all three strengths and so shuts none of them out.
    EXPECT_TRUE(CertChainWeakestCA(set, nullptr, 1000, &strength, flags, false, &weakest));
    EXPECT_EQ(weakest, pub);
    EXPECT_EQ(strength, 25);
    EXPECT_NE(C(pub)->problemFlags & ProblemLow(CA_FLAG_PUBLIC), 0u);
    // The bound keeps stronger ones out.
    strength = CA_STRENGTH_NONE;
    // Bare has 35, which is over the bound of 30, so nothing is found although the CA is
    // vulnerable.
    EXPECT_FALSE(CertChainWeakestCA(Set({bare}), nullptr, 30, &strength, flags, false, &weakest));

    // Reached through cross-certification: the CA certified by a root.
    int certified = CA("Certified", other, 5);
    Certifies(guarded, certified);
    flags[0] = flags[1] = 0;
    strength = CA_STRENGTH_NONE;
    // Guarded is not vulnerable itself, so the search goes on to what it certified. Certified
    // brings the unprotected flag on its own account, and the way it was reached adds the
    // cross-certification flag.
    EXPECT_EQ(CAFindVulnerable(guarded, flags, &strength), certified);
    EXPECT_EQ(strength, 5);
    EXPECT_EQ(flags[1], (uint32_t)(CA_FLAG_UNPROTECTED | CA_FLAG_CROSS_CERT));
}

TEST_F(PKITest, NonCAIsFatal)
{
    int plain = NewComputer("Plain", HW_SERVER, OS_SERVER);
    std::string crash = modeltest::CrashText([&] {
        int s = 0;
        // The null flags are no obstacle, since the call has to stop at the check of the
        // component's type.
        isCAVulnerable(plain, nullptr, &s);
    });
    EXPECT_NE(crash.find("isCAVulnerable given component not a CA "), std::string::npos) << crash;
    EXPECT_NE(crash.find("Plain"), std::string::npos) << crash;
}

TEST_F(PKITest, CertificatesOfAClientLiveAtItsAuthenticationServer)
{
    int server = NewComputer("Auth", HW_SERVER, OS_SERVER);
    int client = NewComputer("Desk");
    ComputerAddAuthServer(C(client), server);
    ASSERT_EQ(C(client)->authServer, server);
    Certificate cert = {};
    cert.CA = INVALID_ID;
    // The returned number is the place in the list counted from 1. The client's certificate gets 1
    // and the server's gets 2, which shows that both went into one list.
    EXPECT_EQ(CertAdd(client, INVALID_ID, &cert), 1);
    EXPECT_EQ(CertAdd(server, INVALID_ID, &cert), 2);
    int owner = -1, count = 0;
    EXPECT_NE(ComputerGetCertList(client, INVALID_ID, &count, &owner), nullptr);
    // The count and owner seen through the client are those of the server, so code that changes
    // the list must use this owner and not the id it asked with.
    EXPECT_EQ(owner, server);
    EXPECT_EQ(count, 2);
    int keys[4];
    // The keys, unlike the list, do not follow the authentication server: the client has none. The
    // server has one key for two certificates because both were added with the same arguments.
    EXPECT_EQ(CertListKeys(client, keys, 4), 0);
    EXPECT_EQ(CertListKeys(server, keys, 4), 1);
}

TEST_F(PKITest, IssuedCertificatesAreBookedOnce)
{
    int ca = CA("Issuer", org);
    int pc = NewComputer("Desk");
    int ann = NewUser("Ann");
    Certificate list[4] = {};
    const struct {
        int ca, cost;
        // The value -1 and INVALID_ID are different cases: a certificate with CA -1 is passed
        // over, while INVALID_ID marks a self-signed one, which is logged at no cost.
        const char *serial;
    } rows[] = {{ca, 50, "old"}, {ca, 70, "s-one"}, {-1, 90, "s-bad"}, {INVALID_ID, 0, "s-self"}};
    for (int i = 0; i < 4; i++) {
        list[i].CA = rows[i].ca;
        list[i].cost = rows[i].cost;
        list[i].Type = CERT_KIND_EMAIL;
        snprintf(list[i].SerialNum, sizeof list[i].SerialNum, "%s", rows[i].serial);
        snprintf(list[i].Date, sizeof list[i].Date, "20090101000000");
    }
    EconomyState.cash = 1000;
    EconomyState.TotalLosses = 0;
    StartLog();
    // The last argument is the index of the first new entry, so "old" at index 0 is not charged
    // again. Of the other three, only "s-one" costs money: 1000 - 70 = 930. The 90 of the entry
    // with CA -1 is neither paid nor logged, which leaves two records.
    CertLogIssued(ann, pc, SUBJECT_COMPONENT, list, 4, 1);
    std::string log = StopLog();
    EXPECT_DOUBLE_EQ(EconomyState.cash, 930);
    EXPECT_EQ(EconomyState.TotalLosses, 70);
    EXPECT_EQ(Count(log, "<pkiCert>"), 2) << log;
    EXPECT_EQ(Count(log, "<serialNum>old"), 0);
    EXPECT_EQ(Count(log, "<serialNum>s-bad"), 0);
    EXPECT_EQ(Count(log, "<caName>self-signed</caName>"), 1);
    EXPECT_EQ(Count(log, "<userName>Ann</userName>"), 2);
}

TEST_F(PKITest, SerialNumbersDifferPerIssuer)
{
    std::string a = CertMakeSerial(3), b = CertMakeSerial(4), self = CertMakeSerial(INVALID_ID);
    for (const std::string &s : {a, b, self})
        EXPECT_EQ(s.size(), 10u) << s;
    // The issuer has to show in the first three characters, whatever the rest of the serial number
    // holds.
    EXPECT_NE(a.substr(0, 3), b.substr(0, 3));
}

TEST_F(PKITest, CRLServerRevokesExposedCertificatesOnce)
{
    int ca = CA("Issuer", org);
    int crl = NewComputer("CRL Server", HW_SERVER, OS_SERVER);
    ComputerAddSoftware(C(crl), Product(CRL_SOFTWARE_TYPE, 40));
    C(crl)->domain = org;
    int pc = NewComputer("Desk");
    C(pc)->domain = org;
    NewUser("Tess", USERJOB_TECH);
    Certificate cert = {};
    cert.CA = ca;
    cert.exposed = 1;
    CertAdd(pc, INVALID_ID, &cert);
    // The copy is exposed too, so if it stays unrevoked that is due to its CA of -1 and not to its
    // state.
    Certificate bad = cert;
    bad.CA = -1;   // skipped, never looked up
    CertAdd(pc, INVALID_ID, &bad);

    // One call does three things: it creates the list asset named after the domain, puts it on
    // this server and revokes the exposed certificates. The single ticker message belongs to the
    // one certificate revoked.
    CRLEnsureAsset(crl);
    int asset = AssetFind("CRL-org.test");
    ASSERT_GE(asset, 0);
    EXPECT_TRUE(A(asset)->CRL);
    EXPECT_EQ(A(asset)->computerId, crl);
    EXPECT_EQ(CRLAssetFind(org), asset);
    // Certificates are numbered from 1, in the order in which CertAdd took them.
    EXPECT_TRUE(CertListGet(pc, INVALID_ID, 1)->revoked);
    EXPECT_FALSE(CertListGet(pc, INVALID_ID, 2)->revoked);
    EXPECT_EQ(RecordedCallCount("TickerPostText"), 1);

    // A second CRL server of the top level takes the asset over; nothing is
    // revoked twice.
    int second = NewComputer("CRL Two", HW_SERVER, OS_SERVER);
    ComputerAddSoftware(C(second), Product(CRL_SOFTWARE_TYPE, 40));
    C(second)->domain = org;
    CRLEnsureAsset(second);
    EXPECT_EQ(AssetFind("CRL-org.test"), asset);
    EXPECT_EQ(A(asset)->computerId, second);
    // The asset keeps its id and moves: the new server holds it, and it must also leave the asset
    // set of the old one.
    EXPECT_FALSE(IDSetIsMember(C(crl)->assets, asset));
    EXPECT_EQ(RecordedCallCount("TickerPostText"), 1);
    // Certificate 2 names no usable issuer, so there is no list to reach for it. Certificate 1 was
    // issued in org, whose list now lies on "CRL Two".
    EXPECT_FALSE(CertCRLReachable(pc, 2, other));
    EXPECT_TRUE(CertCRLReachable(pc, 1, other));
}

}  // namespace
