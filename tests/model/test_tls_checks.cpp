// TLS agreement between clients and servers: the complaint codes of the
// server check, the e-mail proxy path check's removal order, the service
// predicates and the SSL asset queries.
#include <gtest/gtest.h>

#include <string>

#include "base/idset.h"
#include "model/asset_goal.h"
#include "model/computer_access.h"
#include "model/domains.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/ssl_asset_auth.h"
#include "model/ssl_dialog_apply.h"
#include "model/ssl_service_types.h"
#include "model/ssl_tls.h"
#include "model/vpn_blocks.h"
#include "objects_support.h"
#include "sim/attack_routes.h"

using namespace objtest;

namespace {

// These tests build small networks of servers and clients whose PKIApp records hold a certificate
// authority, trusted roots, goals and per-asset entries, then ask whether the two sides agree.
// TLSServerCheck weighs one client record against one server entry and reports a code that
// TLSFailureText words, while EmailProxyCheck strikes unsuitable computers from a candidate set.
// Later tests copy records between dialogs, computers and users and check that each copy owns its
// sets. SetUp must prepare the domain table before adding org, since Server puts each machine it
// makes into that domain.
class TLSTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        ObjectsTest::SetUp();
        DomainTableInit();
        org = DomainAdd("org.test", false, false);
    }
    static int Product(int type)
    {
        // The counter lives as long as the test program, so each product gets a name of its own
        // and SoftwareFind returns the one just added, not an earlier product of the same type.
        static int n = 0;
        std::string name = "TLS product " + std::to_string(++n);
        SoftwareDefinition d = {name.c_str(), 0, 40, "", 0, 0, type, 0xffffffffu, 0};
        EXPECT_TRUE(SoftwareAdd(&d));
        return SoftwareFind(name.c_str());
    }
    // Each listed type gets a freshly made product, so two servers with the same type do not share
    // a definition.
    int Server(const char *name, std::initializer_list<int> types)
    {
        int id = NewComputer(name, HW_SERVER, OS_SERVER);
        for (int type : types)
            ComputerAddSoftware(C(id), Product(type));
        C(id)->domain = org;
        return id;
    }
    int org = 0;
};

TEST_F(TLSTest, ComplaintTextsAndServicePredicates)
{
    EXPECT_STREQ(TLSFailureText(1), "I need to see that little lock, but it is not there.");
    EXPECT_STREQ(TLSFailureText(9), "The server says it won't accept my cross certified certificate.");
    EXPECT_STREQ(TLSFailureText(12), "Where is my client?.");
    // Valid codes run from 1 to 12. Zero, a negative code and one past the end give an empty
    // string, never a null pointer.
    for (int code : {0, 13, -1})
        EXPECT_STREQ(TLSFailureText(code), "") << code;
    for (int code = 1; code <= 12; code++)
        EXPECT_GT(strlen(TLSFailureText(code)), 10u) << code;
    // The two numbers are the secure and the insecure counterpart. Types 0 and 1 lead to each
    // other and 16 leads down to 15; in these rows any other answer is 6 upward and 39 downward.
    struct Case {
        int type;
        bool secure;
        int up, down;
    } cases[] = {{0, false, 1, 39}, {1, true, 6, 0}, {4, false, 6, 39}, {6, true, 6, 39}, {16, true, 6, 15}};
    for (const Case &c : cases) {
        EXPECT_EQ(SoftwareTypeIsSecure(c.type), c.secure) << c.type;
        EXPECT_EQ(SoftwareTypeSecureVariant(c.type), c.up) << c.type;
        EXPECT_EQ(SoftwareTypeInsecureVariant(c.type), c.down) << c.type;
    }
    int goal = NewGoal("Browse");
    IDSetAdd(AssetGoalGetById(goal)->SoftwareType, 18);
    // Type 18 alone does not count as a client, so the answer is 39. Once 22 joins the set it is
    // returned instead.
    EXPECT_EQ(AssetGoalGetClientType(goal), 39);
    IDSetAdd(AssetGoalGetById(goal)->SoftwareType, 22);
    EXPECT_EQ(AssetGoalGetClientType(goal), 22);
    int asset = NewAsset("Page");
    AssetGoalAddFiltered(AssetGoalGetById(goal), asset, 0);
    EXPECT_TRUE(AssetGoalUsesService(AssetGoalGetById(goal), 21));   // the browser stands for its server
    EXPECT_TRUE(AssetGoalUsesService(AssetGoalGetById(goal), 0));
    // By now the goal holds types 18 and 22 and an asset added with 0. That covers services 21 and
    // 0, but neither 2 nor 29.
    EXPECT_FALSE(AssetGoalUsesService(AssetGoalGetById(goal), 2));
    EXPECT_FALSE(AssetGoalUsesService(AssetGoalGetById(goal), 29));
}

TEST_F(TLSTest, SSLAssetQueriesAndTheWebServerAuthentication)
{
    int web = Server("Web", {0});
    int asset = NewAsset("Page");
    ComputerPutAsset(C(web), asset, "PLAYER");
    EXPECT_FALSE(SSLAssetUsesSSL(asset, 0));
    // The last argument asks for the record to be made when the server has none for this service.
    PKIApp *app = ServerPKIAppGet(web, 0, true);
    // Taking the entry and raising the count go together; the slot is then reset, so only the
    // fields set below differ from zero.
    SSLAssetEntry *e = &app->sslAssets[app->sslAssetCount++];
    *e = SSLAssetEntry{};
    e->asset = asset;
    // useSSL stays zero, yet SSLAssetUsesSSL answers true below: an entry that requires TLS counts
    // as using it.
    e->requiresTLS = 1;
    e->userAuthentication = 1;
    EXPECT_TRUE(SSLAssetUsesSSL(asset, 0));
    EXPECT_TRUE(SSLAssetRequiresTLS(asset, 0));
    EXPECT_TRUE(AssetRequiresTLS(asset));
    EXPECT_TRUE(SSLAssetNeedsUserAuth(asset));
    // An invalid asset id matches no entry and gives false.
    EXPECT_FALSE(SSLAssetNeedsUserAuth(INVALID_ID, 0));
}

TEST_F(TLSTest, ServerCheckCodeTable)
{
    int server = Server("Server", {0});
    int ca = Server("CA", {CA_SOFTWARE_TYPE});
    int stranger = Server("Stranger CA", {CA_SOFTWARE_TYPE});
    int ann = NewUser("Ann");
    int group = NewGroup("Lab"), other = NewGroup("Other");
    U(ann)->DefaultDAC = group;
    GroupGetById(group)->Domain[0] = '\0';
    PKIApp *serverApp = ServerPKIAppGet(server, 0, true);
    // The server trusts this one authority, so a client certified by the stranger fails with code
    // 3.
    IDSetAdd(serverApp->root, ca);

    // Each call makes a new computer and a new client record, so no table row sees the settings of
    // another.
    auto client = [&](int myCA, int user, bool card) {
        PKIApp *c = ClientPKIAppAdd(NewComputer("Desk"));
        c->myCA = myCA;
        c->User = user;
        c->useCard = card;
        return c;
    };
    SSLAssetEntry open = {}, rejects = {}, auth = {}, noX = {};
    // The pair admits group Other, while Ann's default group is Lab. A client record without a
    // user fails on the same entry with 10, and one with Ann fails with 6.
    SSLAssetAddPair(&rejects, INVALID_ID, other);
    auth.userAuthentication = 1;
    snprintf(noX.policy, sizeof noX.policy, "no xcert");
    // This entry carries a policy text as well, yet further down it passes with the cross flag set
    // once Ann has an account.
    snprintf(auth.policy, sizeof auth.policy, "No XCert");

    struct Case {
        PKIApp *client;
        const SSLAssetEntry *entry;
        uint32_t high;
        bool passes;
        int code;
    } cases[] = {
        {nullptr, &open, 0, false, 2},
        {client(INVALID_ID, ann, false), &open, 0, false, 2},
        {client(INVALID_ID, ann, true), &open, 0, false, 11},   // no component runs a CA and a minter
        {client(stranger, ann, false), &open, 0, false, 3},
        {client(ca, INVALID_ID, false), &rejects, 0, false, 10},
        {client(ca, ann, false), &rejects, 0, false, 6},
        {client(ca, ann, false), &auth, 0, false, 7},
        {client(ca, ann, false), &noX, CA_FLAG_CROSS_CERT, false, 9},
        {client(ca, ann, false), &noX, 0, true, 0},
        {client(ca, ann, false), &open, CA_FLAG_CROSS_CERT, true, 0},
    };
    for (const Case &c : cases) {
        int code = 0;
        // The flags are two words, and CA_FLAG_CROSS_CERT belongs in the second one. With it the
        // noX entry fails with 9, without it the same client passes.
        uint32_t flags[2] = {0, c.high};
        // The pointer difference prints the row's index on a failure. The code starts at 0, which
        // a passing row must leave there.
        EXPECT_EQ(TLSServerCheck(server, serverApp, c.entry, c.client, ann, &code, flags), c.passes) << (&c - cases);
        EXPECT_EQ(code, c.code) << (&c - cases);
    }
    // With an account the user-authenticated entry passes, cross flag or not.
    ComputerSetUserAccess(C(server), ann, 0, RIGHTS_MASK_ALL);
    // The access entry is expected to give Ann a local account. Without one the next check would
    // fail with 7, as in the table, so the test stops here.
    ASSERT_TRUE(ComputerHasLocalUser(C(server), ann));
    {
        int code = 0;
        uint32_t flags[2] = {0, CA_FLAG_CROSS_CERT};
        EXPECT_TRUE(TLSServerCheck(server, serverApp, &auth, client(ca, ann, false), ann, &code, flags));
    }
    // The card issuer: a component running both a CA and a smart card minter.
    ComputerAddSoftware(C(ca), Product(SMART_CARD_MINTER_TYPE));
    int code = 0;
    // The same kind of card client failed with 11 in the table. Now one component runs both
    // programs and the server has it as a root, so the card counts as issued. A null flags pointer
    // is accepted too.
    EXPECT_TRUE(TLSServerCheck(server, serverApp, &open, client(INVALID_ID, ann, true), ann, &code, nullptr));
}

// Adds one web server holding an asset, a goal that wants this asset, and a set of candidate
// computers. EmailProxyCheck edits that set in place, so what remains in it is the main result.
class EmailProxyTest : public TLSTest {
protected:
    void SetUp() override
    {
        // The base must run first, since Server reads org.
        TLSTest::SetUp();
        web = Server("Web", {0});
        asset = NewAsset("Page");
        ComputerPutAsset(C(web), asset, "PLAYER");
        goal = NewGoal("Browse");
        IDSetAdd(G()->SoftwareType, 21);
        AssetGoalAddFiltered(G(), asset, 0);
        user = NewUser("Ann");
        candidates = IDSetCreate(1);
    }
    AssetGoal *G() { return AssetGoalGetById(goal); }
    // Makes a computer with a client record for service 0 and puts it in the candidate set. serves
    // decides whether the goal is listed in that record. Ids rise in the order of the calls, which
    // the removal test depends on.
    int Candidate(const char *name, bool serves, bool card = false)
    {
        int id = NewComputer(name);
        PKIApp *app = ClientPKIAppGet(id, user, 0, true);
        if (serves)
            IDSetAdd(app->goal, goal);
        app->useCard = card;
        IDSetAdd(candidates, id);
        return id;
    }
    int web = 0, asset = 0, goal = 0, user = 0;
    IDSet *candidates = nullptr;
};

TEST_F(EmailProxyTest, PlainWebEntryRemovalOrder)
{
    // The web server has no SSL entry here. Of the three computers that do not serve the goal, the
    // one made first stays; the serving one and the two later ones go.
    int low = Candidate("Low", false);
    int serving = Candidate("Serving", true);
    int higher = Candidate("Higher", false);
    int highest = Candidate("Highest", false);
    int code = -1;
    uint64_t counter = Enterprise.changeCounter;
    EXPECT_TRUE(EmailProxyCheck(G(), user, candidates, &code, nullptr));
    EXPECT_TRUE(IDSetIsMember(candidates, low));
    for (int gone : {serving, higher, highest})
        EXPECT_FALSE(IDSetIsMember(candidates, gone)) << C(gone)->name;
    EXPECT_EQ(code, -1);   // candidates are left: no code
    // An unchanged counter shows that the check does not mark the enterprise as changed.
    EXPECT_EQ(Enterprise.changeCounter, counter);

    // Only serving candidates: every one goes with code 1.
    IDSetClear(candidates);
    Candidate("One", true);
    Candidate("Two", true);
    EmailProxyCheck(G(), user, candidates, &code, nullptr);
    EXPECT_TRUE(IDSetIsEmpty(candidates));
    // This is the code whose text complains about the missing lock: the goal is served, but the
    // site offers no SSL.
    EXPECT_EQ(code, TLS_CODE_NO_LOCK);
}

TEST_F(EmailProxyTest, SmartCardWithoutReader)
{
    // The computer is set to use a card, and the test gives it no reader.
    int only = Candidate("Only", true, true);
    int code = -1;
    EmailProxyCheck(G(), user, candidates, &code, nullptr);
    EXPECT_TRUE(IDSetIsEmpty(candidates));
    // The code started at -1, so 0 was written by the check. The reason goes straight into the
    // user's complaint instead of through a TLS code.
    EXPECT_EQ(code, 0);
    EXPECT_STREQ(U(user)->complaint, "Maybe I should have a smartcard reader to match my browser settings.");
    // The computer is marked as well, in the high part of its problem flags.
    EXPECT_NE(C(only)->problemFlags & ProblemHigh(0x2), 0u);
}

TEST_F(EmailProxyTest, SecuredWebEntryChecksTheServerCertificate)
{
    PKIApp *server = ServerPKIAppGet(web, 0, true);
    SSLAssetEntry *e = &server->sslAssets[server->sslAssetCount++];
    *e = SSLAssetEntry{};
    e->asset = asset;
    // This flag is what sets the case apart from the plain web entry: serving candidates may now
    // stay, if they trust the server's certificate.
    e->useSSL = 1;
    int trusting = Candidate("Trusting", true);
    int doubting = Candidate("Doubting", true);
    server->myCA = web;   // self-signed
    // Candidate has already made the record, so it is fetched without the create flag. Trusting
    // the web server as a root is all that sets this computer apart from Doubting.
    IDSetAdd(ClientPKIAppGet(trusting, user, 0, false)->root, web);
    int code = -1;
    EmailProxyCheck(G(), user, candidates, &code, nullptr);
    EXPECT_TRUE(IDSetIsMember(candidates, trusting));
    EXPECT_FALSE(IDSetIsMember(candidates, doubting));
    IDSetRemove(candidates, trusting);
    // The first check removed Doubting, so it is put back alone. With no candidate left after the
    // second check, the code is reported.
    IDSetAdd(candidates, doubting);
    EmailProxyCheck(G(), user, candidates, &code, nullptr);
    EXPECT_EQ(code, TLS_CODE_SERVER_CERT_INVALID);
}

}  // namespace

namespace {

TEST_F(TLSTest, DialogAnswersApplyDeepCopiesAndLogTheAdditions)
{
    int pc = NewComputer("Desk");
    int ca1 = Server("CA1", {CA_SOFTWARE_TYPE}), ca2 = Server("CA2", {CA_SOFTWARE_TYPE});
    int g1 = NewGoal("Read"), g2 = NewGoal("Write");
    int ann = NewUser("Ann");
    PKIApp *live = ClientPKIAppGet(pc, ann, 0, true);
    IDSetAdd(live->root, ca1);
    PKIApp edited;
    PKIAppFieldsCopy(&edited, live);
    // Different pointers show that the sets were cloned; otherwise the edits below would change
    // the live record before the answer is applied.
    EXPECT_NE(edited.root, live->root);
    IDSetAdd(edited.root, ca2);
    IDSetAdd(edited.goal, g1);
    IDSetAdd(edited.goal, g2);
    StartLog();
    SSLClientDialogApply(pc, live, &edited);
    std::string log = StopLog();
    PKIAppFieldsFree(&edited);   // the live record keeps its own sets
    EXPECT_EQ(IDSetSize(live->root), 2);
    EXPECT_EQ(IDSetSize(live->goal), 2);
    EXPECT_EQ(live->kind, PKI_APP_CLIENT);
    // One line carries the first root, CA1, and the first goal, Read. CA2 and Write follow on a
    // line each, which makes three.
    EXPECT_EQ(Count(log, "<sslClientEvent>"), 3) << log;
    EXPECT_EQ(Count(log, "<pkiRoot>CA1</pkiRoot>"), 1);
    EXPECT_EQ(Count(log, "<addRoot>CA2</addRoot>"), 1);
    EXPECT_EQ(Count(log, "<goal>Read</goal>"), 1);
    EXPECT_EQ(Count(log, "<addGoal>Write</addGoal>"), 1);

    // A server answer: one line per further pair and per further asset.
    int web = Server("Web", {0});
    int page = NewAsset("Page"), other = NewAsset("Other");
    PKIApp *server = ServerPKIAppGet(web, 0, true);
    // The live record says reached and the answer says not. The live value must survive, as the
    // dialog has no say in it.
    server->proxyReached = 1;
    PKIApp answer;
    PKIAppFieldsCopy(&answer, server);
    answer.proxyReached = 0;
    answer.sslAssetCount = 2;
    answer.sslAssets[0] = SSLAssetEntry{};
    answer.sslAssets[0].asset = page;
    // The first pair and first asset belong to the opening line. The second pair gives one
    // addSSLProfile line and the second asset one addSSLAsset line.
    SSLAssetAddPair(&answer.sslAssets[0], org, INVALID_ID);
    SSLAssetAddPair(&answer.sslAssets[0], INVALID_ID, INVALID_ID);
    answer.sslAssets[1] = SSLAssetEntry{};
    answer.sslAssets[1].asset = other;
    StartLog();
    SSLServerDialogApply(web, server, &answer);
    log = StopLog();
    PKIAppFieldsFree(&answer);
    EXPECT_EQ(server->proxyReached, 1);
    EXPECT_EQ(server->sslAssetCount, 2);
    // An invalid group id in a pair is written as a star.
    EXPECT_EQ(Count(log, "<domainName>org.test</domainName><group>*</group>"), 1) << log;
    EXPECT_EQ(Count(log, "<addSSLProfile></addSSLProfile>"), 1);
    EXPECT_EQ(Count(log, "<addSSLAsset></addSSLAsset>"), 1);
}

TEST_F(TLSTest, EmailProfilesMoveBetweenComputerAndUserRecord)
{
    int pc = NewComputer("Desk"), next = NewComputer("Laptop");
    int ann = NewUser("Ann");
    int goal = NewGoal("Mail");
    PKIApp *profile = ComputerGetEmailProfile(pc, ann, true);
    IDSetAdd(profile->encryptGoals, goal);
    Certificate cert = {};
    cert.CA = INVALID_ID;
    snprintf(cert.SerialNum, sizeof cert.SerialNum, "abc");
    // index is kept one lower than the position CertAdd returns, so lookups add the one back:
    // position 1 is stored as 0 and read as 0 + 1.
    profile->index = CertAdd(pc, ann, &cert) - 1;
    // After the user come the destination and then the source: here from the computer pc to Ann's
    // own record, and in the next call from Ann to the other computer.
    PKIAppCopyUserEntries(ann, PKI_HOLDER_USER, ann, PKI_HOLDER_COMPONENT, pc, false);
    PKIApp *held = UserGetEmailProfile(ann, false);
    ASSERT_NE(held, nullptr);
    EXPECT_TRUE(IDSetIsMember(held->encryptGoals, goal));
    // The sets must be separate, or clearing the held one later would empty this computer's as
    // well.
    EXPECT_NE(held->encryptGoals, profile->encryptGoals);
    ASSERT_NE(UserCertListGet(ann, ann, held->index + 1), nullptr);
    // The certificate travels with the profile, and the index must fit the new holder's list.
    EXPECT_STREQ(UserCertListGet(ann, ann, held->index + 1)->SerialNum, "abc");
    PKIAppCopyUserEntries(ann, PKI_HOLDER_COMPONENT, next, PKI_HOLDER_USER, ann, false);
    PKIApp *arrived = ComputerGetEmailProfile(next, ann, false);
    ASSERT_NE(arrived, nullptr);
    EXPECT_STREQ(CertListGet(next, ann, arrived->index + 1)->SerialNum, "abc");
    // A profile already there is kept.
    IDSetClear(held->encryptGoals);
    PKIAppCopyUserEntries(ann, PKI_HOLDER_COMPONENT, next, PKI_HOLDER_USER, ann, true);
    // The source no longer has the goal, so finding it here shows that the copy did not overwrite
    // the profile.
    EXPECT_TRUE(IDSetIsMember(ComputerGetEmailProfile(next, ann, false)->encryptGoals, goal));
}

}  // namespace

namespace {

TEST_F(TLSTest, ProxiesSearchARouteOnlyToTargetsTheyTrust)
{
    int target = Server("Target", {2});
    int proxy = Server("Proxy", {2});
    PKIApp *app = ServerPKIAppGet(proxy, 2, true);
    app->proxyFor = target;
    // Set to reached beforehand, so that the 0 below must come from the check itself.
    app->proxyReached = 1;
    // The searches the route engine makes, counted from here.
    uint64_t searches = AttackRouteSearchCount();
    ServerPKIAppsCheckProxies(proxy);
    EXPECT_EQ(app->proxyReached, 0);   // the two servers share no network
    // The counter runs on for the whole program, so just the difference from the starting value is
    // compared.
    EXPECT_EQ(AttackRouteSearchCount() - searches, 1u);

    // A TLS target whose certificate the proxy does not trust: no search.
    PKIApp *secured = ServerPKIAppGet(target, 2, true);
    // The target is its own authority and the proxy has no root for it yet, so the count stays at
    // 1.
    secured->myCA = target;
    secured->sslAssets[secured->sslAssetCount++] = SSLAssetEntry{};
    secured->sslAssets[0].useSSL = 1;
    ServerPKIAppsCheckProxies(proxy);
    EXPECT_EQ(AttackRouteSearchCount() - searches, 1u);
    IDSetAdd(app->root, target);
    ServerPKIAppsCheckProxies(proxy);
    // With the root added the search is made again, which brings the count from 1 to 2.
    EXPECT_EQ(AttackRouteSearchCount() - searches, 2u);
}

}  // namespace
