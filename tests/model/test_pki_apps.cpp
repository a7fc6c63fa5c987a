// The PKI applications of components: which client entry a user gets, the
// server entry of a service, and the SSL asset entries of servers.
#include <gtest/gtest.h>

#include "base/idset.h"
#include "model/computer_access.h"
#include "model/pki_records.h"
#include "model/policy.h"
#include "model/software.h"
#include "objects_support.h"

namespace {

class PKIAppTest : public objtest::ObjectsTest {
protected:
    // The first catalogue row of the service type.
    static int SoftwareOfType(int type)
    {
        for (int id = 0; id < softwareCount; id++)
            if (SoftwareGetById(id)->SoftwareType == type)
                return id;
        ADD_FAILURE() << "no software of type " << type;
        return 0;
    }
    static int ServerRunning(const char *name, std::initializer_list<int> types)
    {
        int id = NewComputer(name, objtest::HW_SERVER, objtest::OS_SERVER);
        for (int type : types)
            ComputerAddSoftware(C(id), SoftwareOfType(type));
        return id;
    }
};

TEST_F(PKIAppTest, ClientEntryByClientTypeOwnerAndSharing)
{
    int pc = NewComputer("Desk");
    int ann = NewUser("Ann"), bob = NewUser("Bob");
    // Web Server looks for the browser, eMail Server and LDAP for the mail client.
    struct Case {
        int serverType, clientType;
    } cases[] = {{0, 21}, {2, 22}, {15, 22}, {5, 5}};
    for (const Case &c : cases) {
        PKIApp *made = ClientPKIAppGet(pc, ann, c.serverType, true);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->softwareType, c.clientType) << c.serverType;
        EXPECT_EQ(made->User, ann);
        EXPECT_EQ(made->kind, PKI_APP_CLIENT);
        EXPECT_EQ(ClientPKIAppGet(pc, ann, c.serverType, false), made);
    }
    EXPECT_EQ(ClientPKIAppGet(pc, ann, 2, false), ClientPKIAppGet(pc, ann, 15, false));

    // Bob has no entry: on a component without local authentication any
    // entry of the type serves him; with it, only a shared one does.
    PKIApp *annBrowser = ClientPKIAppGet(pc, ann, 0, false);
    EXPECT_EQ(ClientPKIAppGet(pc, bob, 0, false), annBrowser);
    ComputerAddPolicy(C(pc), PolicyFind("LocalAuthentication:"));
    EXPECT_EQ(ClientPKIAppGet(pc, bob, 0, false), nullptr);
    PKIApp *shared1 = ClientPKIAppAdd(pc);
    shared1->softwareType = 21;
    PKIApp *shared2 = ClientPKIAppAdd(pc);
    shared2->softwareType = 21;
    EXPECT_EQ(ClientPKIAppGet(pc, bob, 0, false), shared2);
    // A user's own entry wins over the shared ones.
    EXPECT_EQ(ClientPKIAppGet(pc, ann, 0, false), annBrowser);
    PKIApp *bobs = ClientPKIAppGet(pc, bob, 0, true);
    EXPECT_EQ(bobs, shared2);   // the shared entry is found, nothing is made
}

TEST_F(PKIAppTest, ClientEntriesOfAComponentWithAnAuthenticationServerLiveOnTheServer)
{
    int pc = NewComputer("Desk");
    int auth = ServerRunning("Auth", {0});
    int ann = NewUser("Ann");
    ComputerAddAuthServer(C(pc), auth);
    ASSERT_EQ(C(pc)->authServer, auth);
    int holder = -1;
    PKIApp *app = ClientPKIAppGet(pc, ann, 0, true, &holder);
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(holder, auth);
    EXPECT_EQ(app->componentId, auth);
    EXPECT_EQ(ClientPKIAppGet(auth, ann, 0, false), app);
}

TEST_F(PKIAppTest, ServerEntryNeedsTheServiceAndSshServesTheToolServices)
{
    int web = ServerRunning("Web", {0});
    int tools = ServerRunning("Tools", {5, 6, 8});
    // No FTP software: no FTP entry, even with create.
    EXPECT_EQ(ServerPKIAppGet(web, 5, true), nullptr);
    PKIApp *site = ServerPKIAppGet(web, 0, true);
    ASSERT_NE(site, nullptr);
    EXPECT_EQ(site->kind, PKI_APP_SERVER);
    EXPECT_EQ(site->softwareType, 0);
    EXPECT_EQ(site->myCA, INVALID_ID);
    EXPECT_EQ(site->proxyFor, INVALID_ID);
    EXPECT_EQ(site->proxyReached, 0);
    EXPECT_EQ(ServerPKIAppGet(web, 0, false), site);

    // An SSH entry answers for FTP and Database when there is no entry of
    // their own.
    EXPECT_EQ(ServerPKIAppGet(tools, 5, false), nullptr);
    PKIApp *ssh = ServerPKIAppGet(tools, 6, true);
    ASSERT_NE(ssh, nullptr);
    EXPECT_EQ(ServerPKIAppGet(tools, 5, false), ssh);
    EXPECT_EQ(ServerPKIAppGet(tools, 8, true), ssh);
}

TEST_F(PKIAppTest, SslAssetEntriesOfServers)
{
    int web = ServerRunning("Web", {0, 2});
    int page = NewAsset("Page"), other = NewAsset("Other"), loose = NewAsset("Loose");
    ComputerPutAsset(C(web), page, "SCENARIO_FILE");
    ComputerPutAsset(C(web), other, "SCENARIO_FILE");
    EXPECT_EQ(SSLAssetFind(0, page), nullptr);
    EXPECT_EQ(ServerPKIAppFirstSSLAsset(0, web), nullptr);

    PKIApp *site = ServerPKIAppGet(web, 0, true);
    site->sslAssets[0].asset = other;
    site->sslAssets[1].asset = page;
    site->sslAssets[1].requiresTLS = 1;
    site->sslAssetCount = 2;
    PKIApp *mail = ServerPKIAppGet(web, 2, true);
    mail->sslAssets[0].asset = INVALID_ID;
    mail->sslAssetCount = 1;

    // The web server's entry of that asset; other services' first entry.
    ASSERT_NE(SSLAssetFind(0, page), nullptr);
    EXPECT_EQ(SSLAssetFind(0, page)->asset, page);
    EXPECT_TRUE(SSLAssetFind(0, page)->requiresTLS);
    EXPECT_EQ(SSLAssetFind(2, page), &mail->sslAssets[0]);
    EXPECT_EQ(ServerPKIAppFirstSSLAsset(0, web), &site->sslAssets[0]);
    // An asset on no computer, or not served, has none.
    EXPECT_EQ(SSLAssetFind(0, loose), nullptr);
    site->sslAssetCount = 1;
    EXPECT_EQ(SSLAssetFind(0, page), nullptr);
    EXPECT_EQ(SSLAssetFind(0, -5), nullptr);
}

TEST_F(PKIAppTest, AProxyCountsOnlyOnceItsTargetIsReached)
{
    int mailServer = ServerRunning("Mail", {2});
    int proxy = ServerRunning("Proxy", {2});
    PKIApp *app = ServerPKIAppGet(proxy, 2, true);
    app->proxyFor = mailServer;
    bool notEnabled = false;
    EXPECT_EQ(ComputerFindProxy(C(mailServer), 2, &notEnabled), INVALID_ID);
    EXPECT_TRUE(notEnabled);
    app->proxyReached = 1;
    notEnabled = false;
    EXPECT_EQ(ComputerFindProxy(C(mailServer), 2, &notEnabled), proxy);
    EXPECT_FALSE(notEnabled);
}

}  // namespace
