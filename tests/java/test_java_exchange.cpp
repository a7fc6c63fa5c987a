// The data dialogs over the headless dialog classes: each dialog shown with
// its start file, a scripted finish file applied and logged, the change
// counted once; the VPN tester's verdicts from its text setter; a missing
// game data folder reported to the player.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/dslist.h"
#include "base/idset.h"
#include "engine/gfx.h"
#include "java_dialogs_support.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "model/software.h"
#include "model/ssl_dialogs.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "model/vpn_dialogs.h"
#include "scenario/filter_section.h"
#include "scenario/organization_options.h"
#include "scenario/scenario_dump.h"
#include "base/event_log.h"
#include "shell/exchange_paths.h"
#include "base/java_bridge.h"
#include "shell/shell_utils_folders.h"
#include "sim/app_filter.h"
#include "sim/email_client_dialog.h"

namespace {

using javatest::JavaDialogs;
using ovtest::ReadFile;
using ovtest::WriteFile;

// Counts matches by restarting the search one character after the last hit, so overlapping matches
// count too: "aa" occurs twice in "aaa". No match gives 0.
int Count(const std::string &text, const std::string &part)
{
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// True as soon as one line contains part anywhere in it. Callers often pass just the start of a
// call, such as "OVforms.showFilter(", so that its arguments don't matter.
bool Has(const std::vector<std::string> &lines, const std::string &part)
{
    for (const std::string &l : lines)
        if (l.find(part) != std::string::npos)
            return true;
    return false;
}

// Fixture that gives each test a game log of its own and removes the computers and devices the
// test registered in made. Settings that a test changes on the scenario's own machines are not
// undone here; the tests reset those themselves.
class JavaExchange : public JavaDialogs {
protected:
    std::string logPath;
    // Ids for TearDown to remove: slots 0 and 1 are for computers, 2 and 3 for devices, since the
    // two kinds are looked up and removed by different functions. -1 marks an unused slot.
    int made[4] = {-1, -1, -1, -1};

    void SetUp() override
    {
        // The counter goes up before use, so the first test of the process writes exchange-1.log,
        // the next exchange-2.log, and no test reads the entries of an earlier one.
        logPath = dir + "/exchange-" + std::to_string(++serial) + ".log";
        // A log may still be open from before the test; it is closed so that the entries from here
        // on go to the new path.
        CloseGameLog();
        gameLogEnabled = true;
        OpenGameLog(logPath.c_str());
    }
    void TearDown() override
    {
        // The log is closed before the machines are removed, so the test's log ends ahead of this
        // cleanup.
        CloseGameLog();
        // Unused slots are skipped by the sign test before the id is looked up, and a machine that
        // the test itself already removed is skipped by its exists flag.
        for (int id : {made[0], made[1]})
            if (id >= 0 && ComputerGetById(id)->exists)
                ComputerRemove(id, false);
        for (int id : {made[2], made[3]})
            if (id >= 0 && DeviceGetById(id)->exists)
                DeviceRemove(id);
    }
    // what was logged so far, committed as the frame would
    std::string Log()
    {
        CommitGameLog();
        return ReadFile(logPath);
    }
    // Writes text under the test directory and returns the full path, ready to be put into an
    // answers script. A name can be used again: the broken-answer test writes good.xml and
    // broken.xml anew for each round.
    std::string Script(const char *name, const std::string &text)
    {
        std::string path = dir + "/" + name;
        WriteFile(path, text);
        return path;
    }
    // Returns the id of the first software entry of the given type. If the catalogue has none, it
    // adds one under a name made from the type number and looks that name up again, so a second
    // call with the same type finds the entry in the loop.
    static int Product(int type)
    {
        for (int id = 0; id < softwareCount; id++)
            if (SoftwareGetById(id)->SoftwareType == type)
                return id;
        std::string name = "Exchange product " + std::to_string(type);
        SoftwareDefinition d = {name.c_str(), 0, 40, "", 0, 0, type, 0xffffffffu, 0};
        // EXPECT rather than ASSERT, because a fatal googletest assertion returns without a value
        // and can't be used in a function that returns int.
        EXPECT_TRUE(SoftwareAdd(&d));
        return SoftwareFind(name.c_str());
    }
    // Creates a computer, turns it into a certificate authority by installing a product of the CA
    // type, and stores its id for TearDown. The slot must be 0 or 1, as slots 2 and 3 are removed
    // as devices, and a slot used twice would lose the first id.
    int MakeCA(const char *name, int slot)
    {
        static const float angles[3] = {0, 0, 0};
        Computer *c = ComputerCreate(5, 6, 0, 0, 0, 0, 0, angles);
        snprintf(c->name, sizeof c->name, "%s", name);
        ComputerAddSoftware(c, Product(CA_SOFTWARE_TYPE));
        made[slot] = ComputerGetId(c);
        return made[slot];
    }
    // Shared by the tests of the process, since googletest builds a new fixture object for each
    // test and an ordinary member would start from 0 again.
    static inline int serial = 0;
};

TEST_F(JavaExchange, FilterDialogAppliesTheScriptedRule)
{
    int firewall = DeviceFind("Border Firewall");
    ASSERT_GE(firewall, 0);
    std::string finish = Script("filter-finish.xml",
                                "<?xml version=\"1.0\"?>\n<filterData>\n\t<denial>\n"
                                "\t\t<networkName>Office LAN</networkName>\n\t\t<direction>From</direction>\n"
                                "\t\t<internalIP></internalIP>\n\t\t<applicationService>\n"
                                "\t\t\t<applicationType>Web Server</applicationType>\n"
                                "\t\t\t<exception><hostName>Alice Workstation</hostName></exception>\n"
                                "\t\t</applicationService>\n\t</denial>\n</filterData>\n");
    // Taken just before the dialog opens, so the check below measures what this one answer adds
    // and not what earlier setup or tests counted.
    int configBefore = configChangeCount;
    auto transcript = Run("finish:AppFilter " + finish + "\n", [&] { ShowAppFilterDialog(firewall); });
    EXPECT_EQ(configChangeCount, configBefore + 1);
    EXPECT_TRUE(Has(transcript, "OVforms.showFilter(")) << transcript.size();
    Device *d = DeviceGetById(firewall);
    // Fatal on purpose: the next lines read the first rule, which must exist. Exactly one is
    // expected because the finish file holds a single denial block.
    ASSERT_EQ(DSListCount(d->filterRules), 1);
    FilterEntry *e = (FilterEntry *)DSListFirst(d->filterRules);
    EXPECT_EQ(e->networkId, NetworkFind("Office LAN"));
    // The file says "From" the Office LAN, which the model keeps as the outbound direction.
    EXPECT_EQ(e->direction, FILTER_OUTBOUND);
    // The element in the finish file is empty, so it is its presence that sets the flag to 1, not
    // any text inside it.
    EXPECT_EQ(e->internalIP, 1);
    std::string log = Log();
    EXPECT_NE(log.find("\t<appFilter>\n\t<denial>\n\t\t<networkName>Office LAN</networkName>\n"), std::string::npos)
        << log;
    EXPECT_NE(log.find("<hostName>Alice Workstation</hostName>"), std::string::npos);
    // The start file the dialog saw on a second opening holds the same blocks.
    Run("dialog 1\n", [&] { ShowAppFilterDialog(firewall); });
    // Read after the second opening, whose start file is written from the stored rule. The empty
    // internalIP element must come back, which shows that the flag survives the way from file to
    // model and back.
    std::string start = ReadFile(FilterStartPath());
    EXPECT_NE(start.find("\t\t<internalIP></internalIP>\n"), std::string::npos) << start;
}

TEST_F(JavaExchange, VpnClientDialogTakesAProfileACertificateAndRunsTheTester)
{
    // A global switch, so it is set back to true at the end of the test for those that follow.
    SimpleVPNs = false;
    MakeCA("Exchange CA", 0);
    int alice = ComputerFind("Alice Workstation"), bob = ComputerFind("Bob Workstation");
    ASSERT_GE(alice, 0);
    ASSERT_GE(bob, 0);
    VPNBlock *peer = ComputerVPNBlock(bob);
    peer->VPNProtectedNetwork = NetworkFind("Office LAN");
    // Bob's side holds the key "other" while the finish file gives Alice "mine". The two profiles
    // otherwise point at each other, so the tester gets as far as comparing the keys and reports
    // that they don't match.
    ConnectionProfile p{"*", "*", "EA", "*", "Alice Workstation", "other", ""};
    VPNBlockAddProfile(peer, &p);
    std::string finish = Script("vpn-finish.xml",
                                "<vpnData>\n\t<vpnName>Alice Workstation</vpnName>\n"
                                "\t<protectedNetwork>Office LAN</protectedNetwork>\n"
                                "\t<keyType>Shared Secret</keyType>\n"
                                "\t<profile>\n\t\t<protection>EA</protection>\n\t\t<domainName>*</domainName>\n"
                                "\t\t<remoteHost>Bob Workstation</remoteHost>\n\t\t<keyId>mine</keyId>\n"
                                "\t\t<policyId></policyId>\n\t</profile>\n</vpnData>\n");
    // One self-contained certificate answer: a single certificate from the test's CA and the index
    // 1. Afterwards Alice's list must be longer by one and her block's myCertIndex must be 1.
    std::string certs = Script("vpn-certs.xml", "<myCerts><cert><ca>Exchange CA</ca><type>identity</type>"
                                                "<dtimeGame>20260101000000</dtimeGame><serialNum>00ab</serialNum>"
                                                "<cost>0</cost></cert><index>1</index></myCerts>\n");
    int configBefore = configChangeCount;
    int certsBefore = CertListSize(alice, INVALID_ID);
    // A negative size is taken as an empty list. Without this, a result of -1 would make the later
    // check expect 0 certificates after one was added.
    if (certsBefore < 0)
        certsBefore = 0;
    // One opening of the dialog works through the finish file, the certificate answer and the
    // tester with its selected peer. The whole session must still count as a single configuration
    // change.
    auto transcript = Run("finish:VPNClient " + finish + "\ncerts:VPNClient " + certs +
                              "\ndialog:VPNClient -3\ndialog:VPNClient 0\nvpntester -1\nvpntester 1\n"
                              "vpnTesterGetVPNClient \"Bob Workstation\"\n",
                          [&] { VPNClientDialog(alice, 2); });
    EXPECT_EQ(configChangeCount, configBefore + 1);
    VPNBlock *block = ComputerVPNBlock(alice);
    ASSERT_EQ(block->profileCount, 1);
    EXPECT_STREQ(block->profiles[0].keyID, "mine");
    EXPECT_EQ(block->myCertIndex, 1);
    EXPECT_EQ(CertListSize(alice, INVALID_ID), certsBefore + 1);
    EXPECT_TRUE(Has(transcript, "OVforms.vpnTesterSetText(\"Symmetric keys for first matching connection profile "
                                "don't match.\")"))
        << [&] { std::string all; for (auto &l : transcript) all += l + "\n"; return all; }();
    std::string log = Log();
    EXPECT_NE(log.find("<remoteHost>Bob Workstation</remoteHost>"), std::string::npos) << log;
    EXPECT_NE(log.find("<pkiCert>"), std::string::npos) << log;
    // This name must not leak out of the session: neither the log may mention it nor may a
    // computer of that name remain once the dialog has closed.
    EXPECT_EQ(log.find("tempHackName"), std::string::npos);
    EXPECT_EQ(ComputerFind("tempHackName"), -1);
    // TearDown removes just the machines in made, so the profiles and protected networks put on
    // Alice's and Bob's computers are cleared by hand here.
    peer->profileCount = 0;
    block->profileCount = 0;
    block->VPNProtectedNetwork = INVALID_ID;
    peer->VPNProtectedNetwork = INVALID_ID;
    SimpleVPNs = true;
}

TEST_F(JavaExchange, VpnTesterTextsGoToTheTextSetter)
{
    SimpleVPNs = false;
    static const float angles[3] = {0, 0, 0};
    Device *g = DeviceCreate(13, 12, 12, 0, 0, 1.0f, angles);
    snprintf(g->name, sizeof g->name, "%s", "Test Gateway");
    int gateway = DeviceGetId(g);
    // Slot 2 makes TearDown remove the gateway as a device.
    made[2] = gateway;
    int alice = ComputerFind("Alice Workstation"), bob = ComputerFind("Bob Workstation");
    int lan = NetworkFind("Office LAN");
    VPNBlock *a = ComputerVPNBlock(alice), *b = ComputerVPNBlock(bob), *gw = DeviceVPNBlock(gateway);
    // The three profiles share the key "k" and the protection "EA", so no case stops at a key
    // mismatch as in the test before. The verdicts then depend on which hosts and peers are
    // selected.
    ConnectionProfile toBob{"*", "*", "EA", "*", "Bob Workstation", "k", ""};
    ConnectionProfile toAlice{"*", "*", "EA", "*", "Alice Workstation", "k", ""};
    // The gateway's remote host is "*", so this one profile serves for either workstation.
    ConnectionProfile any{"*", "*", "EA", "*", "*", "k", ""};
    // Existing profiles are dropped before the new ones are added. The tester judges by the first
    // matching profile, and a leftover one could be found ahead of those set up here.
    a->profileCount = b->profileCount = gw->profileCount = 0;
    VPNBlockAddProfile(a, &toBob);
    VPNBlockAddProfile(b, &toAlice);
    VPNBlockAddProfile(gw, &any);
    a->VPNProtectedNetwork = b->VPNProtectedNetwork = gw->VPNProtectedNetwork = lan;
    // One run of the tester: id is the computer or device it is opened for, and kind goes with it,
    // 2 for the workstation and 12 for the gateway. selections holds the script lines that pick
    // hosts and peers, text the exact verdict expected.
    struct Case {
        const char *name;
        int id, kind;
        std::string selections;
        std::string text;
    } cases[] = {
        {"two clients protected", alice, 2, "vpnTesterGetVPNClient \"Bob Workstation\"\n",
         "Connection between Alice Workstation and Bob Workstation protected via encryption and authentication  by "
         "VPN client  Bob Workstation and the vpn client in Alice Workstation."},
        {"client and gateway without a remote host", alice, 2, "vpnTesterGetVPNGatway \"Test Gateway\"\n",
         " You must select a remote host."},
        {"gateway and client without a local host", gateway, 12, "vpnTesterGetVPNClient \"Bob Workstation\"\n",
         "No local host selected."},
        {"gateway and client protected", gateway, 12,
         "vpnTesterGetHost \"Alice Workstation\"\nvpnTesterGetVPNClient \"Bob Workstation\"\n",
         "Connection between Alice Workstation and Bob Workstation protected via encryption and authentication  by "
         "VPN gateway Test Gateway and the VPN client in Bob Workstation."},
    };
    for (const Case &c : cases) {
        // The two vpntester answers are the same for each case; just the selections after them
        // differ. Leaving one out is what leads to the "must select" and "No local host" texts.
        auto transcript = Run("vpntester -1\nvpntester 1\n" + c.selections, [&] { VPNTesterDialog(c.id, c.kind); });
        EXPECT_TRUE(Has(transcript, "OVforms.vpnTesterSetText(\"" + c.text + "\")"))
            << c.name << "\n" << [&] { std::string all; for (auto &l : transcript) all += l + "\n"; return all; }();
        EXPECT_TRUE(Has(transcript, "OVforms.enableOstraDialog()")) << c.name;
    }
    // The workstations outlive the test and are reset here, while the gateway is removed by
    // TearDown.
    a->profileCount = b->profileCount = 0;
    a->VPNProtectedNetwork = b->VPNProtectedNetwork = INVALID_ID;
    SimpleVPNs = true;
}

TEST_F(JavaExchange, CertSignDialogSignsTheChosenCaTwice)
{
    int signer = MakeCA("Root Signer", 0);
    int chosen = MakeCA("Issuing CA", 1);
    // The list holds every CA in id order: find the chosen one's position.
    int position = 0;
    // Counts the CAs with a lower id, which gives a position starting from 0. If the signer is the
    // one CA before the chosen computer, the result is 1; CAs that the scenario brings along shift
    // it further.
    for (int id = 0; id < chosen; id++)
        if (ComputerGetById(id)->exists && ComputerHasSoftwareType(ComputerGetById(id), CA_SOFTWARE_TYPE))
            position++;
    int configBefore = configChangeCount;
    // Signing the same CA again must add a second certificate and not replace the first. After
    // round 1 the list holds one entry, after round 2 two, and the newest is at index round - 1.
    for (int round = 1; round <= 2; round++) {
        auto transcript = Run("certsign " + std::to_string(position) + "\n", [&] { CertSignDialog(signer); });
        EXPECT_TRUE(Has(transcript, "OVforms.showCertSign(\"Root Signer\""));
        // Signing also makes the signer a trusted root of the signed CA.
        EXPECT_TRUE(IDSetIsMember(ComputerVPNBlock(chosen)->VPNRootList, signer));
        int count = 0;
        Certificate *list = ComputerGetCertList(chosen, INVALID_ID, &count);
        // Fatal, because the following checks index the list at round - 1.
        ASSERT_EQ(count, round);
        EXPECT_EQ(list[round - 1].CA, signer);
        EXPECT_EQ(list[round - 1].Type, 1);
        EXPECT_EQ(strlen(list[round - 1].SerialNum), 10u);
    }
    EXPECT_EQ(configChangeCount, configBefore + 2);
    EXPECT_EQ(Count(Log(), "<signCert>Issuing CA</signCert>"), 2) << Log();
    // An answer past the list signs nothing.
    Run("certsign 59\n", [&] { CertSignDialog(signer); });
    EXPECT_EQ(CertListSize(chosen, INVALID_ID), 2);
}

TEST_F(JavaExchange, CertValidationChecksTheAnswersAgainstTheList)
{
    int ca = MakeCA("Validation CA", 0);
    int alice = ComputerFind("Alice Workstation");
    VPNBlock *block = ComputerVPNBlock(alice);
    // The first run needs a computer without roots to get the refusal text; the second run then
    // has exactly one root to choose from.
    IDSetClear(block->VPNRootList);
    auto none = Run("certval 1\ncertval 0\n", [&] { CertValidateRootsDialog(alice, 2); });
    EXPECT_TRUE(Has(none, "OVforms.setCertValText(\"This component has no installed roots \\nand therefore cannot "
                          "validate certificates.\")"));
    IDSetAdd(block->VPNRootList, ca);
    // With one root installed, 99 lies far past the list. The three answers together must set the
    // text just once.
    auto transcript = Run("certval 99\ncertval 1\ncertval -1\n", [&] { CertValidateRootsDialog(alice, 2); });
    int texts = 0;
    // rfind with position 0 can match only at the start of the line, so this tests for a prefix,
    // and the comparison adds 1 or 0 to the sum.
    for (const std::string &line : transcript)
        texts += line.rfind("OVforms.setCertValText(", 0) == 0;
    EXPECT_EQ(texts, 1);
    EXPECT_TRUE(Has(transcript, "OVforms.showCertVal(\"Alice Workstation\""));
    // The CA is removed in TearDown, so its id must not stay behind in Alice's root list.
    IDSetClear(block->VPNRootList);
}

TEST_F(JavaExchange, SslClientDialogTakesTheScriptedRootAndGoal)
{
    int ca = MakeCA("SSL Root CA", 0);
    int alice = ComputerFind("Alice Workstation");
    std::string finish = Script("ssl-finish.xml", "<sslData>\n\t<type>Web Browser</type>\n"
                                                  "\t<roots><hostName>SSL Root CA</hostName></roots>\n"
                                                  "\t<goal>Edit Plans</goal>\n</sslData>\n");
    int configBefore = configChangeCount;
    auto transcript = Run("finish:SSLClient " + finish + "\n", [&] { SSLClientDialog(alice, "Alice Archer", 21); });
    EXPECT_EQ(configChangeCount, configBefore + 1);
    EXPECT_TRUE(Has(transcript, "OVforms.showSSLClient("));
    // Looked up by the same computer, user and number 21 that the dialog was opened with, so this
    // is the record the answer should have filled in.
    PKIApp *app = ClientPKIAppGet(alice, UserFind("Alice Archer"), 21, false);
    ASSERT_NE(app, nullptr);
    EXPECT_TRUE(IDSetIsMember(app->root, ca));
    std::string log = Log();
    EXPECT_NE(log.find("<pkiRoot>SSL Root CA</pkiRoot>"), std::string::npos) << log;
    EXPECT_NE(log.find("<goal>Edit Plans</goal>"), std::string::npos) << log;
    // The record belongs to a scenario computer, so the root and goal taken from the answer are
    // cleared here and not by TearDown.
    IDSetClear(app->root);
    IDSetClear(app->goal);
}

TEST_F(JavaExchange, EmailDialogTakesTheScriptedRoot)
{
    int ca = MakeCA("Mail CA", 0);
    int bob = ComputerFind("Bob Workstation");
    std::string finish = Script("email-finish.xml", "<emailData>\n\t<myCA>self-signed</myCA>\n"
                                                    "\t<roots><hostName>Mail CA</hostName></roots>\n</emailData>\n");
    int configBefore = configChangeCount;
    Run("finish:EmailClient " + finish + "\n", [&] { ShowEmailClientDialog(bob, "Bob Baker"); });
    EXPECT_EQ(configChangeCount, configBefore + 1);
    // The email profile is looked up on the computer that CertListOwner names for Bob's
    // workstation, not on the workstation's id directly.
    PKIApp *profile = ComputerGetEmailProfile(CertListOwner(bob), UserFind("Bob Baker"), false);
    ASSERT_NE(profile, nullptr);
    // "self-signed" is stored as the computer's own id, so the machine stands as its own CA.
    EXPECT_EQ(profile->myCA, bob);
    EXPECT_TRUE(IDSetIsMember(profile->root, ca));
    EXPECT_NE(Log().find("<pkiRoot>Mail CA</pkiRoot>"), std::string::npos) << Log();
}

// The model as the saved-game dump shows it.
std::string ModelDump()
{
    // A temporary file lets DumpScenario write to a normal stream; it vanishes when closed. If it
    // can't be created the result is empty, and two empty dumps would fail the test's first check
    // that the good answer changed something.
    FILE *out = tmpfile();
    if (!out)
        return "";
    DumpScenario(out);
    std::string text;
    // C requires a repositioning call between writing to a stream and reading from it; it also
    // moves back to the start of the dump.
    rewind(out);
    char block[4096];
    size_t got;
    // With an element size of 1, got is a number of bytes, so the last, partly filled block is
    // appended at its true length.
    while ((got = fread(block, 1, sizeof block, out)) > 0)
        text.append(block, got);
    fclose(out);
    return text;
}

// Each dialog first takes a good answer, which gives the state to defend, then four damaged forms
// of it, and last an empty but well-formed one. The order matters, as each step compares with the
// dump made after the good answer.
TEST_F(JavaExchange, BrokenAnswersOfEveryDataDialogChangeNothing)
{
    MakeCA("Answer CA", 0);
    static const float angles[3] = {0, 0, 0};
    Device *g = DeviceCreate(13, 12, 12, 0, 0, 1.0f, angles);
    snprintf(g->name, sizeof g->name, "%s", "Answer Gateway");
    int gateway = DeviceGetId(g);
    made[2] = gateway;
    int firewall = DeviceFind("Border Firewall"), alice = ComputerFind("Alice Workstation");
    int bob = ComputerFind("Bob Workstation"), server = ComputerFind("Auth Server");
    ASSERT_GE(firewall, 0);
    ASSERT_GE(server, 0);
    // One dialog and how to open it. VPNClient appears twice, for a workstation with kind 2 and
    // for a gateway with kind 12, since the two take different profile fields.
    struct Dialog {
        const char *name;        // the dialog's name in the answers script
        const char *root;
        std::string answer;      // a well-formed answer that changes the settings
        std::function<void()> show;
    } dialogs[] = {
        {"AppFilter", "filterData",
         "<?xml version=\"1.0\"?>\n<filterData>\n\t<denial>\n\t\t<networkName>Server LAN</networkName>\n"
         "\t\t<direction>To</direction>\n\t\t<applicationService>\n\t\t\t<applicationType>FTP</applicationType>\n"
         "\t\t\t<exception><hostName>Bob Workstation</hostName><blockJustThis></blockJustThis></exception>\n"
         "\t\t</applicationService>\n\t</denial>\n</filterData>\n",
         [&] { ShowAppFilterDialog(firewall); }},
        {"VPNClient", "vpnData",
         "<vpnData>\n\t<protectedNetwork>Office LAN</protectedNetwork>\n\t<myCA>Answer CA</myCA>\n"
         "\t<profile>\n\t\t<protection>EA</protection>\n\t\t<domainName>*</domainName>\n"
         "\t\t<remoteHost>Bob Workstation</remoteHost>\n\t\t<keyId>answer</keyId>\n\t\t<policyId></policyId>\n"
         "\t</profile>\n\t<roots>\n\t\t<hostName>Answer CA</hostName>\n\t</roots>\n</vpnData>\n",
         [&] { VPNClientDialog(alice, 2); }},
        {"VPNClient", "vpnData",
         "<vpnData>\n\t<protectedNetwork>Server LAN</protectedNetwork>\n\t<profile>\n\t\t<lanName>Server LAN</lanName>\n"
         "\t\t<hostName>*</hostName>\n\t\t<protection>EA</protection>\n\t\t<domainName>*</domainName>\n"
         "\t\t<remoteHost>Alice Workstation</remoteHost>\n\t\t<keyId>gate</keyId>\n\t\t<policyId></policyId>\n"
         "\t</profile>\n\t<roots>\n\t\t<hostName>Answer CA</hostName>\n\t</roots>\n</vpnData>\n",
         [&] { VPNClientDialog(gateway, 12); }},
        {"SSLClient", "sslData",
         "<sslData>\n\t<type>Web Browser</type>\n\t<useCard></useCard>\n\t<roots>\n\t\t<hostName>Answer CA</hostName>\n"
         "\t</roots>\n\t<goal>Edit Plans</goal>\n</sslData>\n",
         [&] { SSLClientDialog(alice, "Alice Archer", 21); }},
        {"SSLServer", "sslData",
         "<sslData>\n\t<myCA>self-signed</myCA>\n\t<roots>\n\t\t<hostName>Answer CA</hostName>\n\t</roots>\n"
         "\t<sslAsset>\n\t\t<useSSL></useSSL>\n\t\t<policy>answer policy</policy>\n\t</sslAsset>\n</sslData>\n",
         [&] { SSLServerDialog(server, 0); }},
        {"EmailClient", "emailData",
         "<emailData>\n\t<myCA>self-signed</myCA>\n\t<useCard></useCard>\n\t<roots>\n\t\t<hostName>Answer CA</hostName>\n"
         "\t</roots>\n\t<sign>Check Records</sign>\n</emailData>\n",
         [&] { ShowEmailClientDialog(bob, "Bob Baker"); }},
    };
    for (const Dialog &d : dialogs) {
        SCOPED_TRACE(std::string(d.name) + " " + d.root);
        const std::string &good = d.answer;
        std::string before = ModelDump();
        int config = configChangeCount;
        Run("finish:" + std::string(d.name) + " " + Script("good.xml", good) + "\n", d.show);
        std::string taken = ModelDump();
        // Fatal, since the later comparisons would prove nothing if the good answer had left the
        // model as it was.
        ASSERT_NE(taken, before) << "the well-formed answer is applied";
        EXPECT_EQ(configChangeCount, config + 1);

        // For AppFilter these become <filterData> and </filterData>, the exact tags found in the
        // answer.
        std::string open = std::string("<").append(d.root).append(">");
        std::string close = std::string("</").append(d.root).append(">");
        std::string wrongRoot = good;
        // Just the outer pair is renamed, the first opening tag and the last closing one. The text
        // stays well-formed, so the refusal must come from the root's name.
        wrongRoot.replace(wrongRoot.find(open), open.size(), "<answer>");
        wrongRoot.replace(wrongRoot.rfind(close), close.size(), "</answer>");
        std::string crossed = good;
        // An element opened right after the root tag and not closed, so the root's closing tag no
        // longer fits the innermost open element.
        crossed.insert(crossed.find(open) + open.size(), "\n\t<open>");
        struct Mutation {
            const char *name;
            std::string text;
        } mutations[] = {
            {"emptied", ""},
            {"cut in half", good.substr(0, good.size() / 2)},
            {"given a wrong root", wrongRoot},
            {"not well-formed", crossed},
        };
        for (const Mutation &m : mutations) {
            // Both counters are read again for each mutation, so a failure is pinned to the one
            // that caused it.
            config = configChangeCount;
            uint64_t changes = Enterprise.changeCounter;
            auto transcript =
                Run("finish:" + std::string(d.name) + " " + Script("broken.xml", m.text) + "\n", d.show);
            // Compared with the state after the good answer, not the one before it: a refused
            // answer must keep the settings in force and not clear them halfway.
            EXPECT_EQ(ModelDump(), taken) << m.name;
            // The expected text stops inside the path, after the data folder, so the check holds
            // for any of the dialogs' file names.
            EXPECT_TRUE(Has(transcript, "OVforms.showMessage(\"The dialog's answer was refused and nothing was "
                                        "changed: " + dir + "/data/"))
                << m.name;
            EXPECT_EQ(configChangeCount, config) << m.name;
            EXPECT_EQ(Enterprise.changeCounter, changes) << m.name;
        }

        // A well-formed answer without children follows the reader: its
        // resets are applied and counted.
        config = configChangeCount;
        // For the VPN client the file is just <vpnData> and </vpnData>. It is accepted, the dump
        // must differ from the good answer's, and it counts as one change, unlike the damaged
        // files.
        Run("finish:" + std::string(d.name) + " " + Script("reset.xml", open + "\n" + close + "\n") + "\n", d.show);
        EXPECT_NE(ModelDump(), taken) << "the resets of an empty answer";
        EXPECT_EQ(configChangeCount, config + 1);
    }
    // Puts Alice's VPN settings back to none whatever the last answer left; the gateway goes with
    // TearDown.
    VPNBlock *a = ComputerVPNBlock(alice);
    a->profileCount = 0;
    a->VPNProtectedNetwork = INVALID_ID;
}

TEST_F(JavaExchange, AWaitingDialogDrawsAtMostSixtyFramesASecond)
{
    int firewall = DeviceFind("Border Firewall");
    ASSERT_GE(firewall, 0);
    // Thirty polls find the dialog still up, then it is cancelled.  The
    // clock is virtual: a sleep moves it on, so the frames drawn against the
    // time that passed show the pace.
    uint64_t frames = gfxFramesPresented();
    uint32_t ticks = PlatGetTicks();
    Run("dialog:AppFilter -2 30\ndialog:AppFilter 1\n", [&] { ShowAppFilterDialog(firewall); });
    uint64_t drawn = gfxFramesPresented() - frames;
    uint64_t passed = PlatGetTicks() - ticks;
    // At least one frame for each of the thirty polls, so the pace check below can't pass by
    // drawing nothing.
    EXPECT_GE(drawn, 30u);
    // Sixty frames a second in whole numbers, with one frame to spare for the edge of the
    // interval. For 30 drawn frames, 30000 <= passed * 60 + 1000 asks for at least 484 ms.
    EXPECT_LE(drawn * 1000, passed * 60 + 1000) << drawn << " frames in " << passed << " ms";
}

TEST_F(JavaExchange, MissingDataFolderIsReportedAndTheGameGoesOn)
{
    std::string data = dir + "/data";
    // The folder is moved aside under another name, so its contents return unchanged later.
    ASSERT_EQ(rename(data.c_str(), (data + "-away").c_str()), 0);
    int firewall = DeviceFind("Border Firewall");
    int configBefore = configChangeCount;
    // The script is empty because neither dialog should get as far as waiting for an answer: the
    // start file can't be written.
    auto transcript = Run("", [&] {
        ShowAppFilterDialog(firewall);
        VPNClientDialog(ComputerFind("Alice Workstation"), 2);
    });
    // Moved back before the checks, as the last dialog of the test needs the folder again.
    ASSERT_EQ(rename((data + "-away").c_str(), data.c_str()), 0);
    EXPECT_TRUE(Has(transcript, "OVforms.showMessage(\"Cannot write the dialog file " + data));
    EXPECT_FALSE(Has(transcript, "OVforms.showFilter("));
    EXPECT_FALSE(Has(transcript, "OVforms.showVPNClient("));
    EXPECT_EQ(configChangeCount, configBefore);
    // The game goes on: the next dialog works again.
    auto again = Run("dialog 1\n", [&] { ShowAppFilterDialog(firewall); });
    EXPECT_TRUE(Has(again, "OVforms.showFilter("));
}

} // namespace
