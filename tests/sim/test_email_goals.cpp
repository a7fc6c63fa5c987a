// E-mail goals: which goal sends and which receives, the receiver's
// profile, the sender's failure, and the protection of the e-mail.
#include <gtest/gtest.h>

#include "goals_support.h"
#include <string>

#include "model/domains.h"
#include "model/group.h"
#include "model/zones.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/rights.h"
#include "model/ssl_tls.h"
#include "model/software.h"
#include "sim/goal_workstations.h"
#include "sim/email_goal_kinds.h"
#include "sim/email_goal_profiles.h"
#include "sim/email_goals.h"
#include "sim/attack_routes.h"
#include "sim/sim_pass.h"

using goaltest::GoalsTest;

namespace {

class EmailGoalsTest : public GoalsTest {
protected:
    int ann = -1, bob = -1, mail = -1, send = -1, receive = -1, deskA = -1, deskB = -1;
    void SetUp() override
    {
        GoalsTest::SetUp();
        ann = Worker("Ann");
        bob = Worker("Bob");
        deskA = Desk("DeskA", ann, true);
        deskB = Desk("DeskB", bob, true);
        mail = PlacedAsset("Memo", deskA);
        send = Goal("Send Memo", {mail}, {ann});
        AssetGoalSetAccessMode(G(send), mail, 3, false);
        AssetGoalAddFiltered(G(send), mail, EMAIL_SERVER_TYPE);
        receive = Goal("Read Memo", {mail}, {bob});
        AssetGoalAddFiltered(G(receive), mail, EMAIL_SERVER_TYPE);
    }
};

}  // namespace

TEST_F(EmailGoalsTest, SendingAndReceivingGoals)
{
    EXPECT_EQ(AssetGoalSentEmail(G(send)), mail);
    EXPECT_EQ(AssetGoalReceivedEmail(G(send)), INVALID_ID);
    EXPECT_EQ(AssetGoalReceivedEmail(G(receive)), mail);
    EXPECT_EQ(AssetGoalSentEmail(G(receive)), INVALID_ID);
    EXPECT_EQ(AssetGoalFindReceiver(G(send)), G(receive));
    EXPECT_EQ(AssetGoalFindSender(G(receive)), G(send));
    EXPECT_TRUE(AssetIsEmail(A(mail)));
    EXPECT_EQ(AssetSendGoal(mail), send);
    EXPECT_EQ(AssetReceiveGoal(mail), receive);
    EXPECT_TRUE(AssetIsSentByUser(mail, ann));
    EXPECT_FALSE(AssetIsSentByUser(mail, bob));
    int other = PlacedAsset("Other", deskA);
    EXPECT_FALSE(AssetIsEmail(A(other)));
}

// Within a pass of the simulation the senders and receivers come from one
// look at the goals, which a change of a goal's lists makes again.
TEST_F(EmailGoalsTest, SendingAndReceivingGoalsWithinAPass)
{
    SimPassBegin();
    EXPECT_EQ(AssetSendGoal(mail), send);
    EXPECT_EQ(AssetReceiveGoal(mail), receive);
    EXPECT_EQ(AssetSendGoal(INVALID_ID), INVALID_ID);
    AssetGoalRemoveAsset(G(send), mail);
    EXPECT_EQ(AssetSendGoal(mail), INVALID_ID);
    EXPECT_EQ(AssetReceiveGoal(mail), receive);
    int again = Goal("Send Memo Again", {mail}, {bob});
    AssetGoalSetAccessMode(G(again), mail, 3, false);
    AssetGoalAddFiltered(G(again), mail, EMAIL_SERVER_TYPE);
    EXPECT_EQ(AssetSendGoal(mail), again);
    EXPECT_TRUE(AssetIsSentByUser(mail, bob));
    // Two senders: the first goal that sends it.
    AssetGoalAddAsset(G(send), mail);
    AssetGoalSetAccessMode(G(send), mail, 3, false);
    AssetGoalAddFiltered(G(send), mail, EMAIL_SERVER_TYPE);
    EXPECT_EQ(AssetSendGoal(mail), send);
    // A booking's own move of the change counter keeps the look at the
    // goals; any other move makes it again, also one within a booking.
    uint64_t before = Enterprise.changeCounter;
    Enterprise.changeCounter++;
    SimPassBooked(before);
    EXPECT_EQ(AssetReceiveGoal(mail), receive);
    AssetGoal *reading = G(receive);
    reading->exists = 0;
    Enterprise.changeCounter++;
    EXPECT_EQ(AssetReceiveGoal(mail), INVALID_ID);
    reading->exists = 1;
    before = Enterprise.changeCounter;
    Enterprise.changeCounter += 2;
    SimPassBooked(before);
    EXPECT_EQ(AssetReceiveGoal(mail), receive);
    SimPassEnd();
    EXPECT_EQ(AssetSendGoal(mail), send);
    EXPECT_EQ(AssetReceiveGoal(mail), receive);
}

// The receiver's profile: validating the signature and accepting a
// self-signed one need training above 69.
TEST_F(EmailGoalsTest, ReceiverProfileNeedsTraining)
{
    struct Case {
        int training;
        bool sign, selfOK;
        bool isProtected, isSigned, selfSigned;
    } cases[] = {
        {69, true, false, false, false, false},
        {70, true, false, true, true, false},
        {70, false, true, true, false, true},
        {69, false, true, false, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.training);
        PKIApp *profile = ComputerGetEmailProfile(deskB, bob, true);
        ASSERT_NE(profile, nullptr);
        profile->myCA = deskA;
        if (!profile->signGoals)
            profile->signGoals = IDSetCreate(1);
        if (!profile->selfOKGoals)
            profile->selfOKGoals = IDSetCreate(1);
        IDSetClear(profile->signGoals);
        IDSetClear(profile->selfOKGoals);
        if (c.sign)
            IDSetAdd(profile->signGoals, receive);
        if (c.selfOK)
            IDSetAdd(profile->selfOKGoals, receive);
        U(bob)->InitialTraining = c.training;
        EmailGoalReset(G(receive));
        G(receive)->selfSignedAccepted = 0;
        EmailGoalApplyReceiverProfile(G(receive), deskB, bob);
        EXPECT_EQ(G(receive)->PKIProtected != 0, c.isProtected);
        EXPECT_EQ(G(receive)->signedEmail != 0, c.isSigned);
        EXPECT_EQ(G(receive)->selfSignedAccepted != 0, c.selfSigned);
        EXPECT_EQ(G(receive)->EmailWorkstation, deskB);
    }
}

// A receiver whose sender failed complains about him; the answer is no.
TEST_F(EmailGoalsTest, ReceiverOfAFailedSender)
{
    EXPECT_TRUE(EmailReceiveCheck(G(receive), U(bob), nullptr));
    IDSetAdd(U(ann)->failedGoals, send);
    EXPECT_FALSE(EmailReceiveCheck(G(receive), U(bob), nullptr));
    EXPECT_STREQ(U(bob)->complaint, "Ann can't send the email.");
    // A goal without a sender has nothing to check.
    EXPECT_TRUE(EmailReceiveCheck(G(send), U(ann), nullptr));
}

// Only reads and modifies are asked of an e-mail: any other mode answers
// "not protected" without stopping the game.
TEST_F(EmailGoalsTest, ProtectionTest)
{
    G(send)->PKIProtected = 1;
    G(send)->encrypted = 1;
    struct Case {
        const char *what;
        int mode, level;
        bool moving, encrypted;
        bool isProtected;
        uint32_t high;
    } cases[] = {
        {"a read below the chain's strength", 1, 600, false, true, true, 0},
        {"a read at the chain's strength", 1, 700, false, true, true, 0},
        {"a read above it", 1, 701, false, true, false, 0x1},
        {"a read of an unencrypted e-mail", 1, 10, false, false, false, 0x4},
        {"an e-mail on the move", 1, 10, true, true, false, 0},
        {"mode 0", 0, 10, false, true, false, 0},
        {"mixed mode 3", 3, 10, false, true, false, 0},
        {"spoofed view 16", 16, 10, false, true, false, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        G(send)->locked = G(receive)->locked = 0;
        G(send)->encrypted = c.encrypted ? 1 : 0;
        A(mail)->moveInProgress = c.moving ? 1 : 0;
        uint32_t reasons[2] = {0, 0};
        EXPECT_EQ(EmailProtectionTest(A(mail), c.mode, c.level, false, ann, reasons), c.isProtected);
        EXPECT_EQ(reasons[1], c.high);
        EXPECT_EQ(G(send)->locked != 0, c.isProtected);
        EXPECT_EQ(G(receive)->locked != 0, c.isProtected);
    }
    A(mail)->moveInProgress = 0;
    EXPECT_FALSE(EmailProtectionTest(nullptr, 1, 10, false, ann, nullptr));
}

TEST_F(EmailGoalsTest, GoalProtectionStrength)
{
    EXPECT_EQ(EmailGoalProtection(G(send), 1), 0);
    G(send)->PKIProtected = 1;
    EXPECT_EQ(EmailGoalProtection(G(send), 2), 700);
    EXPECT_EQ(EmailGoalProtection(G(receive), 2), 700);
    EXPECT_EQ(EmailGoalProtection(G(receive), 1), 0);   // a read needs encryption
    G(send)->encrypted = 1;
    EXPECT_EQ(EmailGoalProtection(G(receive), 1), 700);
    EXPECT_EQ(EmailGoalProtection(nullptr, 1), 0);
}

// The sender's workstation tries the e-mail from its server's proxy: the
// e-mail is moved there for the search and back, leaving its access lists,
// its place and the change counter as they were.
TEST_F(EmailGoalsTest, TrialMoveToTheProxyLeavesNoTrace)
{
    int mailType = EMAIL_SERVER_TYPE;
    int mailSoftware = INVALID_ID;
    for (int id = 0; id < softwareCount && mailSoftware == INVALID_ID; id++)
        if (SoftwareGetById(id)->SoftwareType == mailType)
            mailSoftware = id;
    ASSERT_NE(mailSoftware, INVALID_ID);
    int server = Desk("Mail", -1, false);
    int proxy = Desk("Proxy", -1, false);
    Unwire(server);   // the desk reaches the e-mail only through the proxy
    IDSetAdd(C(server)->software, mailSoftware);   // the OS check aside
    IDSetAdd(C(proxy)->software, mailSoftware);
    IDSetAdd(C(proxy)->localUsers, ann);   // the mail server Ann sends through
    PKIApp *app = ServerPKIAppGet(proxy, mailType, true);
    ASSERT_NE(app, nullptr);
    app->proxyFor = server;
    app->proxyReached = 1;
    ComputerMoveAsset(C(deskA), mail, C(server), "SCENARIO_FILE");
    int publicId = GroupFind("Public");
    RightsSetGroup(A(mail)->ActualAccessList, publicId, 1);
    int actual = RightsGetGroupMask(A(mail)->ActualAccessList, publicId);
    uint64_t counter = Enterprise.changeCounter;
    int searches = GoalRouteSearchCount();
    IDSet *candidates = IDSetCreate(1);
    IDSetAdd(candidates, deskA);
    IDSet *proxies = IDSetCreate(1);
    IDSet *reachable = GoalWorkstationRoutes(true, proxies, U(ann), candidates, G(send), true);
    // The search from the server finds nothing; the trial from the proxy does.
    EXPECT_TRUE(IDSetIsMember(reachable, deskA));
    EXPECT_TRUE(IDSetIsMember(proxies, deskA));
    EXPECT_EQ(GoalRouteSearchCount(), searches + 2);
    EXPECT_EQ(A(mail)->computerId, server);
    EXPECT_EQ(A(mail)->moveInProgress, 0);
    EXPECT_EQ(RightsGetGroupMask(A(mail)->ActualAccessList, publicId), actual);
    EXPECT_EQ(Enterprise.changeCounter, counter);
    IDSetDestroy(candidates);
    IDSetDestroy(proxies);
    IDSetDestroy(reachable);
}

namespace {

// The e-mail on a mail server where both users have accounts, a CA outside
// the organisation, and the users' e-mail profiles on their desks.
class EmailCertificates : public EmailGoalsTest {
protected:
    int server = -1, ca = -1, otherCA = -1;
    void SetUp() override
    {
        EmailGoalsTest::SetUp();
        int mailSoftware = INVALID_ID;
        for (int id = 0; id < softwareCount && mailSoftware == INVALID_ID; id++)
            if (SoftwareGetById(id)->SoftwareType == EMAIL_SERVER_TYPE)
                mailSoftware = id;
        ASSERT_NE(mailSoftware, INVALID_ID);
        server = Desk("Mail", -1, false);
        IDSetAdd(C(server)->software, mailSoftware);
        ComputerMoveAsset(C(deskA), mail, C(server), "SCENARIO_FILE");
        for (int user : {ann, bob})
            IDSetAdd(C(server)->localUsers, user);
        IDSetAdd(C(deskA)->localUsers, ann);
        IDSetAdd(C(deskB)->localUsers, bob);
        ca = CA("Public CA", 30);
        otherCA = CA("Other CA", 30);
        U(ann)->InitialTraining = U(bob)->InitialTraining = 70;
    }
    int CA(const char *name, int assurance)
    {
        static int n = 0;
        std::string product = "Mail CA product " + std::to_string(++n);
        SoftwareDefinition d = {product.c_str(), 0, assurance, "", 0, 0, CA_SOFTWARE_TYPE, 0xffffffffu, 0};
        EXPECT_TRUE(SoftwareAdd(&d));
        int id = NewComputer(name, objtest::HW_SERVER, objtest::OS_SERVER);
        ComputerAddSoftware(C(id), SoftwareFind(product.c_str()));
        C(id)->publicCA = 1;
        C(id)->domain = DomainAdd(name, false, false);   // outside the organisation
        return id;
    }
    static PKIApp *Profile(int desk, int user)
    {
        PKIApp *p = ComputerGetEmailProfile(desk, user, true);
        for (IDSet **set : {&p->root, &p->encryptGoals, &p->signGoals, &p->selfOKGoals, &p->crlGoals}) {
            if (!*set)
                *set = IDSetCreate(1);
            IDSetClear(*set);
        }
        p->myCA = INVALID_ID;
        p->useCard = 0;
        return p;
    }
    static IDSet *Only(int id)
    {
        IDSet *set = IDSetCreate(1);
        IDSetAdd(set, id);
        return set;
    }
};

}  // namespace

// The sender's checks: encryption needs a recipient certificate that the
// sender's roots validate, signing needs a key.
TEST_F(EmailCertificates, SendCheckTable)
{
    struct Case {
        const char *what;
        int training;
        bool encrypt, sign;
        int recipientCA;       // -1: no recipient profile; -3: self-signed
        bool rooted;           // the sender's roots hold the CA
        bool answer;
        const char *complaint;
    } cases[] = {
        {"untrained encrypts nothing", 69, true, false, -1, false, true, ""},
        {"no recipient certificate", 70, true, false, -1, false, false,
         "The recipient of this sensitive email has no PKI certificate."},
        {"a self-signed recipient", 70, true, false, -3, false, false,
         "I should encrypt this email, but I should not use a public key from a self-signed certificate."},
        {"no root for the recipient's CA", 70, true, false, 1, false, false,
         "I should encrypt this email, but no workstation can validate the recipient's certificate.  Is a root "
         "installed?"},
        {"a validated recipient", 70, true, false, 1, true, true, ""},
        {"signing without a key", 70, false, true, -1, false, false,
         "I should sign this email, but I don't have access to the key I need."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        U(ann)->complaint[0] = U(bob)->complaint[0] = '\0';
        U(ann)->InitialTraining = c.training;
        PKIApp *sender = Profile(deskA, ann);
        if (c.encrypt)
            IDSetAdd(sender->encryptGoals, send);
        if (c.sign)
            IDSetAdd(sender->signGoals, send);
        if (c.rooted)
            IDSetAdd(sender->root, ca);
        PKIApp *recipient = Profile(deskB, bob);
        recipient->myCA = c.recipientCA == -3 ? deskB : c.recipientCA == 1 ? ca : INVALID_ID;
        IDSet *workstations = Only(deskA);
        EXPECT_EQ(EmailSendCheck(G(send), U(ann), workstations), c.answer);
        EXPECT_STREQ(U(ann)->complaint, c.complaint);
        EXPECT_EQ(IDSetIsEmpty(workstations), !c.answer);
        if (c.answer && c.encrypt && c.training > 69) {
            // The encryption the sender's profile then applies.
            EmailGoalReset(G(send));
            EmailGoalApplySenderProfile(G(send), deskA, ann);
            EXPECT_EQ(G(send)->encrypted, 1);
            EXPECT_EQ(G(send)->EmailEncryptCA, ca);
            EXPECT_TRUE(IDSetIsMember(G(send)->emailComponents, ca));
        }
        IDSetDestroy(workstations);
    }
}

// The receiver's checks answer yes; the emptied set and the complaint carry
// a failure.
TEST_F(EmailCertificates, ReceiveCheckTable)
{
    struct Case {
        const char *what;
        bool encrypted, signedMail, profile, myCAIsEncryptCA, validates, rooted;
        bool kept;
        const char *complaint;
    } cases[] = {
        {"plain mail, no wishes", false, false, true, false, false, false, true, ""},
        {"encrypted, no profile", true, false, false, false, false, false, false,
         "This email is jibberish!  Is it encrypted?"},
        {"encrypted to the receiver's key", true, false, true, true, false, false, true, ""},
        {"validation of unsigned mail", false, false, true, false, true, false, false,
         "The sender did not sign this email.  It could have come from a fraud."},
        {"validation without a root", false, true, true, false, true, false, false,
         "I don't have a root to validate this email signer's public key!"},
        {"validation with the root", false, true, true, false, true, true, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        U(bob)->complaint[0] = '\0';
        EmailGoalReset(G(send));
        G(send)->PKIProtected = c.encrypted || c.signedMail;
        G(send)->encrypted = c.encrypted;
        G(send)->signedEmail = c.signedMail;
        G(send)->EmailEncryptCA = ca;
        G(send)->EmailSignCA = otherCA;
        G(send)->EmailWorkstation = deskA;
        if (c.profile) {
            PKIApp *p = Profile(deskB, bob);
            p->myCA = c.myCAIsEncryptCA ? ca : INVALID_ID;
            if (c.validates)
                IDSetAdd(p->signGoals, receive);
            if (c.rooted)
                IDSetAdd(p->root, otherCA);
        } else {
            PKIAppListClear(deskB);
        }
        IDSet *workstations = Only(deskB);
        EXPECT_TRUE(EmailReceiveCheck(G(receive), U(bob), workstations));
        EXPECT_EQ(IDSetIsMember(workstations, deskB), c.kept);
        EXPECT_STREQ(U(bob)->complaint, c.complaint);
        IDSetDestroy(workstations);
    }
}

// A read of an encrypted e-mail against the weakest CA of the sending
// goal's components: equal to the level blocks it, one point below lets
// it through with the chain's reasons.
TEST_F(EmailCertificates, TheWeakestCADecidesAnEncryptedRead)
{
    G(send)->PKIProtected = 1;
    G(send)->encrypted = 1;
    IDSetAdd(G(send)->emailComponents, ca);
    struct Case {
        int level;
        bool isProtected;
        uint32_t low;
    } cases[] = {{30, true, 0}, {31, false, CA_FLAG_PUBLIC}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.level);
        uint32_t reasons[2] = {0, 0};
        EXPECT_EQ(EmailProtectionTest(A(mail), 1, c.level, false, ann, reasons), c.isProtected);
        EXPECT_EQ(reasons[0], c.low);
        EXPECT_EQ(reasons[1], 0u);
    }
}

// The CRL asset of the other side's domain joins an e-mail goal once, read
// through the LDAP service, and the drop takes it off again.
TEST_F(EmailCertificates, TheOtherSidesCRLJoinsTheGoal)
{
    int domain = DomainAdd("org.test", false, false);
    ZoneGetById(zone)->Site = domain;
    int crlServer = NewComputer("CRL Server", objtest::HW_SERVER, objtest::OS_SERVER);
    C(crlServer)->domain = domain;
    int crl = NewAsset("CRL-test");
    A(crl)->CRL = 1;
    ComputerPutAsset(C(crlServer), crl, "SCENARIO_FILE");
    ASSERT_EQ(CRLAssetFind(domain), crl);
    int before = G(send)->filteredList.count;
    for (int round = 0; round < 2; round++)
        EmailGoalAddCRL(G(send));
    EXPECT_TRUE(IDSetIsMember(G(send)->assetSet, crl));
    EXPECT_EQ(IDSetSize(G(send)->assetSet), 2);
    EXPECT_EQ(G(send)->filteredList.count, before + 1);
    EXPECT_TRUE(AssetGoalIsFiltered(G(send), crl, CRL_SOFTWARE_TYPE));
    EXPECT_EQ(AssetGoalGetAccessMode(G(send), crl), 1);
    EmailGoalDropCRL(G(send));
    EXPECT_FALSE(IDSetIsMember(G(send)->assetSet, crl));
    EXPECT_TRUE(IDSetIsMember(G(send)->assetSet, mail));
    EXPECT_EQ(G(send)->filteredList.count, before);
    EXPECT_EQ(AssetGoalFindAccess(G(send), crl), nullptr);
    // A goal that is no e-mail goal gets none.
    int plain = Goal("Plain", {mail}, {ann});
    EmailGoalAddCRL(G(plain));
    EXPECT_FALSE(IDSetIsMember(G(plain)->assetSet, crl));
}

// The profile as the dialog left it: the first of each list in one e-mail
// event, then one event for each further root and goal.
TEST_F(EmailCertificates, TheProfileIsLoggedListByList)
{
    PKIApp *p = Profile(deskA, ann);
    p->User = ann;
    p->myCA = ca;
    IDSetAdd(p->root, ca);
    IDSetAdd(p->root, otherCA);
    IDSetAdd(p->signGoals, send);
    IDSetAdd(p->encryptGoals, send);
    IDSetAdd(p->encryptGoals, receive);
    StartLog();
    EmailEventLog(p, deskA);
    std::string log = StopLog();
    auto count = [&](const std::string &what) {
        int n = 0;
        for (size_t at = log.find(what); at != std::string::npos; at = log.find(what, at + 1))
            n++;
        return n;
    };
    EXPECT_EQ(count("<emailEvent>"), 3) << log;
    EXPECT_EQ(count("<user>Ann</user>"), 3) << log;
    EXPECT_EQ(count("<myCA>Public CA</myCA>"), 1) << log;
    EXPECT_EQ(count("<pkiRoot>Public CA</pkiRoot>"), 1) << log;
    EXPECT_EQ(count("<sign>Send Memo</sign>"), 1) << log;
    EXPECT_EQ(count("<encrypt>Send Memo</encrypt>"), 1) << log;
    EXPECT_EQ(count("<addRoot>Other CA</addRoot>"), 1) << log;
    EXPECT_EQ(count("<addEncrypt>Read Memo</addEncrypt>"), 1) << log;
    EXPECT_EQ(count("<useCard>"), 0) << log;
}

// The sender's route to the mail server carries the mail only when the
// client validates the server's certificate; otherwise the complaint
// names the TLS failure.
TEST_F(EmailCertificates, TheSendersMailServerMustPassTLS)
{
    PKIApp *app = ServerPKIAppGet(server, EMAIL_SERVER_TYPE, true);
    ASSERT_NE(app, nullptr);
    SSLAssetEntry *e = &app->sslAssets[app->sslAssetCount++];
    *e = SSLAssetEntry{};
    e->asset = mail;
    e->useSSL = 1;
    app->myCA = server;   // self-signed
    PKIApp *client = ClientPKIAppGet(deskA, ann, EMAIL_SERVER_TYPE, true);
    ASSERT_NE(client, nullptr);
    for (IDSet **set : {&client->goal, &client->root})
        if (!*set)
            *set = IDSetCreate(1);
    IDSetAdd(client->goal, send);
    for (bool trusted : {false, true}) {
        SCOPED_TRACE(trusted);
        if (trusted)
            IDSetAdd(client->root, server);
        U(ann)->complaint[0] = '\0';
        IDSet *candidates = IDSetCreate(1);
        IDSetAdd(candidates, deskA);
        std::vector<SentMailRoute> routes;
        IDSet *reachable = GoalWorkstationRoutes(true, nullptr, U(ann), candidates, G(send), false, &routes);
        EXPECT_EQ(IDSetIsMember(reachable, deskA), trusted);
        EXPECT_STREQ(U(ann)->complaint, trusted ? ""
                                                : "Ann could not reach email server. My application says it can't "
                                                  "validate the server's certificate.");
        ASSERT_EQ(routes.size(), trusted ? 1u : 0u);
        if (trusted) {
            EXPECT_EQ(routes[0].mailServer, server);
            RouteListMarkGoal(routes, deskA);
            EXPECT_EQ(EmailSenderComponent(mail), server);
        }
        IDSetDestroy(candidates);
        IDSetDestroy(reachable);
    }
}

// The goal's service types switch to the secure variants the servers use,
// except for the user's own sent e-mail.
TEST_F(EmailCertificates, ServersSwitchToTheirSecureVariants)
{
    PKIApp *app = ServerPKIAppGet(server, EMAIL_SERVER_TYPE, true);
    ASSERT_NE(app, nullptr);
    SSLAssetEntry *e = &app->sslAssets[app->sslAssetCount++];
    *e = SSLAssetEntry{};
    e->asset = mail;
    e->useSSL = 1;
    struct Case {
        int user;
        bool switchAll;
        int type, expected;
    } cases[] = {{bob, false, 2, 3}, {ann, false, 2, 2}, {bob, true, 2, 2}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.user == ann ? "sender" : "receiver");
        IDSet *types = IDSetCreate(1);
        IDSetAdd(types, c.type);
        AssetServersSwitchSecure(mail, types, c.switchAll, c.user);
        EXPECT_EQ(IDSetSize(types), 1);
        EXPECT_TRUE(IDSetIsMember(types, c.expected));
        IDSetDestroy(types);
    }
}

// A receiver's plain access to an e-mail goes through the mail server only
// when the e-mail client at the desk can read it; the complaint stays.
TEST_F(EmailCertificates, TheReceiversClientMustReadTheMail)
{
    int mailSoftware = ComputerGetSoftwareOfType(C(server), EMAIL_SERVER_TYPE);
    G(send)->PKIProtected = 1;
    G(send)->encrypted = 1;
    G(send)->EmailEncryptCA = ca;
    struct Case {
        bool keyed;
        bool served;
    } cases[] = {{false, false}, {true, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyed);
        PKIApp *p = Profile(deskB, bob);
        p->myCA = c.keyed ? ca : INVALID_ID;
        snprintf(U(bob)->complaint, sizeof U(bob)->complaint, "%s", "before");
        IDSet *services = IDSetCreate(2);
        UserAssetServices(bob, mail, 1, deskB, services);
        EXPECT_EQ(IDSetIsMember(services, mailSoftware), c.served);
        EXPECT_STREQ(U(bob)->complaint, "before");
        IDSetDestroy(services);
    }
}
