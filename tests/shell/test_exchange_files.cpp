// The exchange files of the data dialogs: a start file echoed back as the
// finish file leaves the model as it was, the finish files' edge cases,
// the golden start files of a small office, and a missing folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "exchange_support.h"
#include "model/pki.h"
#include "model/vpn_profiles.h"
#include "base/event_log.h"
#include "shell/exchange_files.h"
#include "shell/replay.h"
#include "shell/shell_utils_folders.h"
#include "sim/attack_routes.h"

using ovtest::ReadFile;
using ovtest::WriteFile;

namespace {

using extest::Echo;

// Alloc and Free are handed together to each DSListCreate below, so whatever a list allocates
// through GameAlloc is given back through memFree. Changing one of them means changing the other.
void *Alloc(size_t size) { return GameAlloc(size); }
void Free(void *address) { memFree(address); }

// A short form of one FilterException for the tests: domain picks the kind (domain or host) and
// justThis becomes blockJustThis 1 or 0.
struct Except {
    const char *name;
    bool domain;
    bool justThis;
};

// Appends one entry to the device's rules and returns the node inside the list, so that a later
// Block call changes the stored rule and not a local copy. The list is made on first use, since a
// device without rules has a null pointer.
FilterEntry *AddRule(Device *device, int network, int direction, bool internalIP)
{
    if (!device->filterRules)
        device->filterRules = DSListCreate(Alloc, Free);
    // Zeroed, so the entry starts with a null rules pointer; Block tests that pointer to decide
    // whether it has to create the list.
    FilterEntry entry{};
    entry.networkId = network;
    entry.direction = direction;
    entry.internalIP = internalIP ? 1 : 0;
    DSListAppend(device->filterRules, DSListNewNodeCopy(device->filterRules, &entry, sizeof entry));
    return (FilterEntry *)DSListLast(device->filterRules);
}

// Appends one blocked service to the entry, with its exceptions. For example, type 4 with
// {"corp.test", true, false} is shown by RulesText as " [type 4 (K corp.test 0)]", where K is the
// number of FILTER_EXCEPTION_DOMAIN.
void Block(FilterEntry *entry, int type, const std::vector<Except> &exceptions = {})
{
    if (!entry->rules)
        entry->rules = DSListCreate(Alloc, Free);
    FilterRule rule{};
    rule.type = type;
    DSListAppend(entry->rules, DSListNewNodeCopy(entry->rules, &rule, sizeof rule));
    // The exceptions have to hang on the node that sits in the list. Set on the local rule after
    // the copy was made, they would be lost when the function returns.
    FilterRule *added = (FilterRule *)DSListLast(entry->rules);
    for (const Except &x : exceptions) {
        // Created inside the loop, so a service without exceptions keeps a null list, a state the
        // readers of the record have to cope with as well.
        if (!added->exceptions)
            added->exceptions = DSListCreate(Alloc, Free);
        FilterException e{};
        e.kind = x.domain ? FILTER_EXCEPTION_DOMAIN : FILTER_EXCEPTION_HOST;
        snprintf(e.name, sizeof e.name, "%s", x.name);
        e.blockJustThis = x.justThis ? 1 : 0;
        DSListAppend(added->exceptions, DSListNewNodeCopy(added->exceptions, &e, sizeof e));
    }
}

// Every field of a device's rules as one text.
std::string RulesText(Device *device)
{
    std::string out;
    char line[256];
    // A device with no list gives "none", while a list that exists but is empty gives an empty
    // text, so a comparison tells the two apart.
    if (!device->filterRules)
        return "none";
    // The walk follows list order, so comparing two of these texts catches rules that changed
    // places as well as rules that changed content.
    for (FilterEntry *e = (FilterEntry *)DSListFirst(device->filterRules); e; e = (FilterEntry *)DSListNext(e)) {
        snprintf(line, sizeof line, "net %d dir %d ip %d:", e->networkId, e->direction, e->internalIP);
        out += line;
        // A null list prints the same as an empty one. An entry without services therefore still
        // compares equal if reading it back creates an empty list for it.
        for (FilterRule *r = e->rules ? (FilterRule *)DSListFirst(e->rules) : nullptr; r;
             r = (FilterRule *)DSListNext(r)) {
            snprintf(line, sizeof line, " [type %d", r->type);
            out += line;
            for (FilterException *x = r->exceptions ? (FilterException *)DSListFirst(r->exceptions) : nullptr; x;
                 x = (FilterException *)DSListNext(x)) {
                snprintf(line, sizeof line, " (%d %s %d)", x->kind, x->name, x->blockJustThis);
                out += line;
            }
            out += "]";
        }
        out += "\n";
    }
    return out;
}

// Gives the ids in index order, each followed by a space, so a set of 3 and 5 is "3 5 ". Expected
// texts need that trailing space too, and an empty set gives an empty text.
std::string SetText(IDSet *set)
{
    std::string out;
    for (int i = 0; i < IDSetSize(set); i++)
        out += std::to_string(IDSetGet(set, i)) + " ";
    return out;
}

// One header line with the block's own fields, then one line per profile with its seven fields
// joined by bars. Empty fields stay visible: a profile with just a LAN, a host and protection n
// reads "Office LAN|*|n||||".
std::string BlockText(const VPNBlock *b)
{
    std::string out = "key " + std::to_string(b->keyType) + " ca " + std::to_string(b->VPNMyCA) + " index " +
                      std::to_string(b->myCertIndex) + " boot " + std::to_string(b->VPNMeasuredBoot) + " net " +
                      std::to_string(b->VPNProtectedNetwork) + " roots " + SetText(b->VPNRootList) + "\n";
    for (int i = 0; i < b->profileCount; i++) {
        const ConnectionProfile &p = b->profiles[i];
        out += std::string(p.lanName) + "|" + p.hostName + "|" + p.protection + "|" + p.domainName + "|" +
               p.remoteHost + "|" + p.keyID + "|" + p.policyID + "\n";
    }
    return out;
}

// Puts the profile's fields, its six id sets and its SSL entries into one text, so a single
// comparison covers the record. An entry's three flags are run together: SSL and TLS on with user
// authentication off shows as "110".
std::string AppText(const PKIApp *a)
{
    std::string out = "user " + std::to_string(a->User) + " type " + std::to_string(a->softwareType) + " card " +
                      std::to_string(a->useCard) + " promisc " + std::to_string(a->promiscRoots) + " ca " +
                      std::to_string(a->myCA) + " index " + std::to_string(a->index) + " boot " +
                      std::to_string(a->measuredBoot) + " proxy " + std::to_string(a->proxyFor) + "\n roots " +
                      SetText(a->root) + "\n goals " + SetText(a->goal) + "\n encrypt " + SetText(a->encryptGoals) +
                      "\n sign " + SetText(a->signGoals) + "\n self " + SetText(a->selfOKGoals) + "\n crl " +
                      SetText(a->crlGoals) + "\n";
    for (int s = 0; s < a->sslAssetCount; s++) {
        const SSLAssetEntry &e = a->sslAssets[s];
        out += " asset " + std::to_string(e.asset) + " " + std::to_string(e.useSSL) + std::to_string(e.requiresTLS) +
               std::to_string(e.userAuthentication) + " " + e.policy;
        for (int p = 0; p < e.pairCount; p++)
            out += " (" + std::to_string(e.domains[p]) + "," + std::to_string(e.groups[p]) + ")";
        out += "\n";
    }
    return out;
}

// Lists the certificates that component holds under key, which is a user or INVALID_ID for the
// component itself. The revoked flag is not in the text, so a change to it goes unseen here. Empty
// dates and serials leave their spaces behind, as in "-2 2   0".
std::string CertsText(int component, int key)
{
    int count = 0;
    Certificate *list = ComputerGetCertList(component, key, &count);
    std::string out;
    for (int i = 0; list && i < count; i++)
        out += std::to_string(list[i].CA) + " " + std::to_string(list[i].Type) + " " + list[i].Date + " " +
               list[i].SerialNum + " " + std::to_string(list[i].cost) + "\n";
    return out;
}

// The lines of text from the first line starting with from up to the line
// starting with to, both included.
std::string Between(const std::string &text, const std::string &from, const std::string &to)
{
    size_t a = text.find(from);
    if (a == std::string::npos)
        return "";
    // Searching from the end makes the result span several blocks: with three denial blocks in the
    // text it runs from the first opening tag to the last closing one.
    size_t b = text.rfind(to);
    // A missing or misplaced end gives an empty text, which is why callers assert that the result
    // is not empty before they search with it. An empty needle would be found in any log.
    if (b == std::string::npos || b < a)
        return "";
    return text.substr(a, text.find('\n', b) - a + 1);
}

class ExchangeFiles : public extest::ExchangeTest {
protected:
    // Builds a certificate from zeroed memory, so fields not passed in, such as revoked, start at
    // 0 and a test sets them afterwards.
    Certificate Cert(int ca, int type, const char *date, int cost, const char *serial)
    {
        Certificate c{};
        c.CA = ca;
        c.Type = type;
        snprintf(c.Date, sizeof c.Date, "%s", date);
        snprintf(c.SerialNum, sizeof c.SerialNum, "%s", serial);
        c.cost = cost;
        return c;
    }
};

// ---- filter ----

TEST_F(ExchangeFiles, FilterRulesEchoedBackAreUnchangedAndTheLogHoldsTheSameBlocks)
{
    // The three rules differ in what they exercise: an inbound one with the internal address flag,
    // a domain and a host exception and a second bare service, an outbound one with a single
    // exception, and one that blocks nothing.
    FilterEntry *in = AddRule(D(router), lan, FILTER_INBOUND, true);
    Block(in, 4, {{"corp.test", true, false}, {"Desk", false, true}});
    Block(in, 0);
    FilterEntry *out = AddRule(D(router), wan, FILTER_OUTBOUND, false);
    Block(out, 2, {{"Laptop", false, false}});
    AddRule(D(router), lan, FILTER_OUTBOUND, false);   // no services
    std::string before = RulesText(D(router));
    ASSERT_TRUE(WriteFilterData(router));
    Echo(FilterStartPath(), FilterFinishPath());
    // Logging starts after the start file is written, so what is searched below comes from reading
    // the finish file.
    StartLog();
    ASSERT_TRUE(ReadFilterData(router));
    std::string log = StopLog();
    EXPECT_EQ(RulesText(D(router)), before);
    std::string start = ReadFile(FilterStartPath());
    EXPECT_NE(start.find("\t\t<internalIP></internalIP>\n"), std::string::npos) << start;
    // The blocks are cut from the start file and looked for in the log character by character, so
    // the log has to repeat them with the same tabs and order, wrapped in appFilter.
    std::string blocks = Between(start, "\t<denial>", "\t</denial>");
    ASSERT_FALSE(blocks.empty()) << start;
    EXPECT_NE(log.find("\t<appFilter>\n" + blocks + "\t</appFilter>\n"), std::string::npos) << log << "\n" << blocks;
    // The companion names the router's LAN hosts and every domain, "www" last.
    std::string companion = ReadFile(VpnPotentialsPath());
    EXPECT_NE(companion.find("\t<lanHosts>\n\t\t<lanName>Office LAN</lanName>\n"), std::string::npos) << companion;
    EXPECT_LT(companion.find("<domainName>Dorevev ISP</domainName>"), companion.find("<domainName>www</domainName>"));
}

// Takes the rules through the log instead of the file: the logged component entry is cut out and
// handed to ReplayApplyComponent, which has to rebuild the same list.
TEST_F(ExchangeFiles, ReplayedFilterEventGivesTheSameRules)
{
    FilterEntry *in = AddRule(D(router), lan, FILTER_INBOUND, true);
    // The ampersand has a special meaning in XML. It has to be escaped on writing and restored on
    // both reading and replay, or the name differs in the final comparison.
    Block(in, 4, {{"a&b.test", true, true}});
    std::string before = RulesText(D(router));
    StartLog();
    ASSERT_TRUE(WriteFilterData(router));
    Echo(FilterStartPath(), FilterFinishPath());
    ASSERT_TRUE(ReadFilterData(router));
    std::string log = StopLog();
    std::string entry = Between(log, "\t<name>Office Router</name>", "\t</appFilter>");
    ASSERT_FALSE(entry.empty()) << log;
    // With first and count cleared RulesText gives an empty text, so the match after the replay
    // can come only from rules the replay has added.
    D(router)->filterRules->first = nullptr;   // forgotten, as a fresh game's device
    D(router)->filterRules->count = 0;
    ReplayApplyComponent(entry.c_str());
    EXPECT_EQ(RulesText(D(router)), before);
}

// Covers names that are too long or unknown, elements left out, a file that is absent and a file
// with a foreign root. The last two must return false and leave the rules read before them in
// place.
TEST_F(ExchangeFiles, FilterFinishFileEdgeCases)
{
    std::string longName(80, 'x');
    // The first denial gives "dir 0" for "to", "ip 0" for the absent internalIP and type 0 for Web
    // Server. Its 80-character host name is cut to 63, and the empty exception still becomes one
    // of kind 0 with no name. The second denial has an unknown network, which becomes -2, and no
    // direction, which becomes 1. The unknown element adds nothing.
    WriteFile(FilterFinishPath(), "<?xml version=\"1.0\"?>\n<filterData>\n"
                                  "\t<denial><networkName>Office LAN</networkName><direction>to</direction>\n"
                                  "\t\t<applicationService><applicationType>Web Server</applicationType>\n"
                                  "\t\t\t<exception><hostName>" + longName + "</hostName></exception>\n"
                                  "\t\t\t<exception></exception>\n"
                                  "\t\t</applicationService></denial>\n"
                                  "\t<denial><networkName>Nowhere</networkName></denial>\n"
                                  "\t<other>ignored</other>\n"
                                  "</filterData>\n");
    ASSERT_TRUE(ReadFilterData(router));
    EXPECT_EQ(RulesText(D(router)), "net " + std::to_string(lan) + " dir 0 ip 0: [type 0 (1 " + longName.substr(0, 63) +
                                        " 0) (0  0)]\nnet -2 dir 1 ip 0:\n");
    // A finish file that is not there changes nothing and ends nothing.
    std::string before = RulesText(D(router));
    remove(FilterFinishPath());
    EXPECT_FALSE(ReadFilterData(router));
    EXPECT_EQ(RulesText(D(router)), before);
    // Another root: the rules stay.
    WriteFile(FilterFinishPath(), "<emailData><denial></denial></emailData>\n");
    // The file does hold a denial, so a reader that ignored the root name would have replaced the
    // two rules with one.
    EXPECT_FALSE(ReadFilterData(router));
    EXPECT_EQ(RulesText(D(router)), before);
}

// ---- e-mail ----

TEST_F(ExchangeFiles, EmailProfileEchoedBackIsUnchanged)
{
    int sign = NewGoal("Sign mail"), encrypt = NewGoal("Secret mail"), crl = NewGoal("Checked mail");
    UserAddAssetUsage(U(ann), sign, 20, 1, 1);
    struct Case {
        const char *name;
        int ca;
        bool card;
    } cases[] = {{"other CA", -1, false}, {"self-signed", -2, true}, {"no CA", INVALID_ID, false}};
    // The passes share one profile and the same files, so each sets the fields it depends on
    // before it takes the text to compare with.
    for (const Case &c : cases) {
        PKIApp *p = ComputerGetEmailProfile(desk, ann, true);
        // In the table -1 stands for caOwn and -2 for the desk. A profile whose myCA is its own
        // computer is how self-signed is stored, as the finish file test below also shows.
        p->myCA = c.ca == -1 ? caOwn : c.ca == -2 ? desk : INVALID_ID;
        p->useCard = c.card;
        p->index = 1;
        p->measuredBoot = 2;
        // Cleared first, so each pass starts from exactly these two roots and not from what the
        // profile already held.
        IDSetClear(p->root);
        IDSetAdd(p->root, caOwn);
        IDSetAdd(p->root, caPublic);
        IDSetAdd(p->signGoals, sign);
        IDSetAdd(p->encryptGoals, encrypt);
        IDSetAdd(p->crlGoals, crl);
        Certificate cert = Cert(caOwn, CERT_KIND_EMAIL, "20260102030405", 0, "00aa");
        // Added when the list is empty, so it holds one certificate through the passes. If an echo
        // added the certificate again, the CertsText comparison would show it.
        if (CertListSize(desk, ann) <= 0)
            CertAdd(desk, ann, &cert);
        std::string before = AppText(p), certs = CertsText(desk, ann);
        ASSERT_TRUE(WriteEmailData(desk, ann)) << c.name;
        Echo(EmailStartPath(), EmailFinishPath());
        // The certificates travel in a file pair of their own, next to the profile's. Coming back
        // unchanged, they must not be added a second time.
        Echo(CertStartPath(), CertFinishPath());
        ASSERT_TRUE(ReadEmailData(p, desk, ann)) << c.name;
        EXPECT_EQ(AppText(p), before) << c.name;
        EXPECT_EQ(CertsText(desk, ann), certs) << c.name;
    }
    std::string start = ReadFile(EmailStartPath());
    EXPECT_NE(start.find("\t<emailName>Desk</emailName>\n\t<user>Ann</user>\n"), std::string::npos) << start;
}

// Names in the answer are turned into ids: SELF-SIGNED, here in capitals, becomes the computer
// itself, Corp CA becomes caOwn, and the boot setting Authenticated User becomes 1. The unknown
// goal and the unknown root are dropped without failing the read. The empty useCard element counts
// as set by being there.
TEST_F(ExchangeFiles, EmailFinishFileNamesResolveOrAreSkipped)
{
    PKIApp *p = ComputerGetEmailProfile(desk, ann, true);
    int goal = NewGoal("Mail");
    WriteFile(EmailFinishPath(), "<emailData>\n\t<myCA>SELF-SIGNED</myCA>\n\t<useCard></useCard>\n"
                                 "\t<sign>Mail</sign>\n\t<sign>No such goal</sign>\n"
                                 "\t<roots><hostName>Corp CA</hostName><hostName>Ghost</hostName></roots>\n"
                                 "\t<measuredBoot>Authenticated User</measuredBoot>\n</emailData>\n");
    WriteFile(CertFinishPath(), "<myCerts></myCerts>\n");
    ASSERT_TRUE(ReadEmailData(p, desk, ann));
    EXPECT_EQ(p->myCA, desk);
    EXPECT_EQ(p->useCard, 1);
    EXPECT_EQ(p->measuredBoot, 1);
    EXPECT_EQ(SetText(p->signGoals), std::to_string(goal) + " ");
    EXPECT_EQ(SetText(p->root), std::to_string(caOwn) + " ");
}

// ---- VPN ----

TEST_F(ExchangeFiles, VpnGatewayAndClientEchoedBackAreUnchanged)
{
    // A global switch, off for this test and set to true again on its last line because other
    // tests share it.
    SimpleVPNs = false;
    VPNBlock *g = DeviceVPNBlock(gateway);
    D(gateway)->vpnKeyType = 1;
    g->VPNMyCA = caOwn;
    g->VPNProtectedNetwork = lan;
    IDSetAdd(g->VPNRootList, caOwn);
    ConnectionProfile p{"Office LAN", "*", "EA", "corp.test", "Laptop", "k1", "pol"};
    VPNBlockAddProfile(g, &p);
    // A profile with protection B is given no key id here. VpnProfileListAppend blanks the key for
    // that protection, so a key would not be sure to survive the round trip.
    ConnectionProfile q{"*", "Desk", "B", "", "*", "", ""};
    VPNBlockAddProfile(g, &q);
    VPNBlock *c = ComputerVPNBlock(laptop);
    C(laptop)->vpnKeyType = 0;
    c->VPNProtectedNetwork = wan;
    c->VPNMeasuredBoot = 2;
    ConnectionProfile r{"*", "*", "A", "corp.test", "Desk", "k2", ""};
    VPNBlockAddProfile(c, &r);
    Certificate cert = Cert(caOwn, CERT_KIND_IDENTITY, "20260102030405", 0, "00bb");
    DeviceCertAdd(gateway, &cert);
    g->myCertIndex = 1;
    // Both texts are taken before the first write, so the client's block is also compared with its
    // state from before the gateway's round.
    std::string gatewayBefore = BlockText(DeviceVPNBlock(gateway));
    std::string clientBefore = BlockText(ComputerVPNBlock(laptop));
    ASSERT_TRUE(WriteVpnGatewayData(gateway));
    Echo(VpnStartFilePath(), VpnFinishFilePath());
    Echo(CertStartPath(), CertFinishPath());
    ASSERT_TRUE(ReadVpnGatewayData(gateway));
    EXPECT_EQ(BlockText(DeviceVPNBlock(gateway)), gatewayBefore);
    // The echoed answer contains the gateway's own certificate again; a count of 2 would mean it
    // had been taken for a new one.
    EXPECT_EQ(DeviceCertCount(gateway), 1);
    // The client uses the same start and finish paths as the gateway, so its round can begin only
    // after the gateway's answer has been read and checked.
    ASSERT_TRUE(WriteVpnClientData(laptop));
    Echo(VpnStartFilePath(), VpnFinishFilePath());
    Echo(CertStartPath(), CertFinishPath());
    ASSERT_TRUE(ReadVpnClientData(laptop));
    EXPECT_EQ(BlockText(ComputerVPNBlock(laptop)), clientBefore);
    SimpleVPNs = true;
}

// Checks what an answer leaves in the block and what it logs, then that a foreign root does
// neither, and last the companion file with the possible choices.
TEST_F(ExchangeFiles, VpnFinishFileCases)
{
    // expectBlock has to appear somewhere in BlockText. The two numbers are how many vpnRoot and
    // protection elements the log must hold, and opening says whether the two clearing events are
    // expected as well.
    struct Case {
        const char *name;
        bool gateway;
        std::string body;
        std::string expectBlock;   // a piece of BlockText
        int rootEvents, profileEvents;
        bool opening;
    } cases[] = {
        {"protection n keeps no key id", true,
         "<vpnData><profile><lanName>Office LAN</lanName><hostName>*</hostName><protection>n</protection>"
         "<keyId>secret</keyId></profile><roots></roots></vpnData>",
         "Office LAN|*|n||||\n", 0, 1, true},
        {"two hosts log two root events", true,
         "<vpnData><roots><hostName>Corp CA</hostName><hostName>Public CA</hostName><hostName>Ghost</hostName>"
         "</roots></vpnData>",
         "roots " + std::to_string(std::min(caOwn, caPublic)) + " " + std::to_string(std::max(caOwn, caPublic)), 2, 0,
         true},
    };
    for (const Case &c : cases) {
        // In the first case the answer's key "secret" is dropped because the protection is n. In
        // the second, three root hosts are named but Ghost is unknown, which leaves two ids in the
        // set and two events in the log.
        WriteFile(VpnFinishFilePath(), c.body + "\n");
        WriteFile(CertFinishPath(), "<myCerts></myCerts>\n");
        StartLog();
        ASSERT_TRUE(c.gateway ? ReadVpnGatewayData(gateway) : ReadVpnClientData(laptop)) << c.name;
        std::string log = StopLog();
        std::string block = BlockText(c.gateway ? DeviceVPNBlock(gateway) : ComputerVPNBlock(laptop));
        EXPECT_NE(block.find(c.expectBlock), std::string::npos) << c.name << "\n" << block;
        EXPECT_EQ(objtest::Count(log, "<vpnRoot>"), c.rootEvents) << c.name << log;
        EXPECT_EQ(objtest::Count(log, "<protection>"), c.profileEvents) << c.name << log;
        EXPECT_EQ(objtest::Count(log, "<clear></clear>") + objtest::Count(log, "<vpnRootClear>"), c.opening ? 2 : 0)
            << c.name << log;
    }
    // Another root is refused as a whole: nothing is cleared or logged.
    ConnectionProfile kept{"*", "*", "EA", "*", "Desk", "k", ""};
    // Gives the block something to lose, so an unchanged text proves that the refused answer did
    // not clear it.
    ASSERT_TRUE(VpnProfileListAppend(ComputerVPNBlock(laptop), &kept));
    std::string before = BlockText(ComputerVPNBlock(laptop));
    WriteFile(VpnFinishFilePath(), "<other></other>\n");
    StartLog();
    EXPECT_FALSE(ReadVpnClientData(laptop));
    std::string log = StopLog();
    EXPECT_EQ(BlockText(ComputerVPNBlock(laptop)), before);
    EXPECT_EQ(objtest::Count(log, "<clear></clear>") + objtest::Count(log, "<vpnRootClear>"), 0) << log;
    ComputerVPNBlock(laptop)->profileCount = 0;
    // The potentials: a public CA with resale 0 has no cost; no card issuer, no card minter line.
    ASSERT_TRUE(WriteVpnClientData(laptop));
    std::string potentials = ReadFile(VpnPotentialsPath());
    EXPECT_NE(potentials.find("\t\t<ca><hostName>Public CA</hostName></ca>\n"), std::string::npos) << potentials;
    EXPECT_EQ(potentials.find("<cardMinter>"), std::string::npos);
    // With the resale value at 40 the same CA line gains a cost of 40, so the element depends on
    // the value being set and is not written as 0.
    C(caPublic)->resale = 40;
    ASSERT_TRUE(WriteVpnClientData(laptop));
    EXPECT_NE(ReadFile(VpnPotentialsPath()).find("\t\t<ca><hostName>Public CA</hostName><cost>40</cost></ca>\n"),
              std::string::npos);
}

// The protection letter is matched without regard to case: upper case N and lower case b both lose
// the key, while EA keeps it.
TEST_F(ExchangeFiles, VpnProfileAppendBlanksTheKeyOfNAndB)
{
    VPNBlock *b = ComputerVPNBlock(desk);
    for (const char *protection : {"N", "b", "EA"}) {
        ConnectionProfile p{"*", "*", "", "", "", "key", ""};
        // Filled in separately because a char array member cannot be initialised from a pointer.
        snprintf(p.protection, sizeof p.protection, "%s", protection);
        ASSERT_TRUE(VpnProfileListAppend(b, &p));
    }
    EXPECT_STREQ(b->profiles[0].keyID, "");
    EXPECT_STREQ(b->profiles[1].keyID, "");
    EXPECT_STREQ(b->profiles[2].keyID, "key");
}

// ---- certificates ----

TEST_F(ExchangeFiles, MyCertsFinishDocumentCases)
{
    // skip is how many certificates at the head of the answer are the ones the dialog was given,
    // and index is the value ReadMyCerts must return. In added, a leading "C" stands for the id of
    // caOwn, put in by the loop.
    struct Case {
        const char *name;
        const char *body;
        int skip;
        int index;
        std::string added;
    } cases[] = {
        {"repeated start certificates are skipped",
         "<myCerts><subject>Desk</subject><cert><ca>Corp CA</ca><type>email</type></cert>"
         "<cert><ca>Corp CA</ca><type>identity</type><dtimeGame>d2</dtimeGame><serialNum>s2</serialNum>"
         "<cost>25</cost></cert><index>2</index></myCerts>",
         1, 2, "C 1 d2 s2 25\n"},
        {"no index gives the caller's", "<myCerts><cert><ca>self-signed</ca><type>code signing</type></cert></myCerts>",
         0, 7, "-2 2   0\n"},
        {"an unknown CA name is self-signed", "<myCerts><cert><ca>Nobody</ca><type>email</type></cert><junk/></myCerts>",
         0, 7, "-2 0   0\n"},
        {"another root adds nothing", "<allCerts><cert><ca>Corp CA</ca></cert></allCerts>", 0, 7, ""},
    };
    for (const Case &c : cases) {
        CertListRef list = {false, web, INVALID_ID};
        // Each expected text lists just its own case's certificates, so the records have to be
        // emptied before every pass.
        PKIRecordsReset();
        WriteFile(CertFinishPath(), std::string(c.body) + "\n");
        // The 7 is the caller's present index, which comes back when the answer has no index or a
        // foreign root. In the first case skip is 1, so the email certificate is passed over, the
        // identity one is added as "d2 s2 25", and the answer's own index 2 is returned.
        EXPECT_EQ(ReadMyCerts(list, c.skip, 7), c.index) << c.name;
        std::string expected = c.added;
        size_t at = expected.find("C ");
        if (at == 0)
            expected.replace(0, 1, std::to_string(caOwn));
        EXPECT_EQ(CertsText(web, INVALID_ID), expected) << c.name;
    }
    // The serial is the low 40 bits of the date read as one number: 20260314092653 less 18 times 2
    // to the 40th leaves 469104792685.
    EXPECT_EQ(CertDateSerial("20260314092653"), 20260314092653ULL & 0xffffffffffULL);
}

// A CA's own certificates belong in the list too, both the one it issued to itself and the one
// Public CA signed for it. The desk's certificate with CA -1 must be left out without making the
// write fail.
TEST_F(ExchangeFiles, AllCertsListsCaRootsAndSkipsBadEntries)
{
    Certificate signedByPublic = Cert(caPublic, CERT_KIND_IDENTITY, "20260101000000", 0, "0012345678");
    CertAdd(caOwn, INVALID_ID, &signedByPublic);
    Certificate bad = Cert(-1, CERT_KIND_EMAIL, "x", 0, "bad");
    CertAdd(desk, INVALID_ID, &bad);
    ASSERT_TRUE(WriteAllCerts(desk, SUBJECT_COMPONENT));
    std::string all = ReadFile(AllCertsPath());
    char serial[32];
    // Forty bits print as ten hex digits, padded with zeros. For this date the text is 6d38d3146d.
    snprintf(serial, sizeof serial, "%.10llx", 20260314092653ULL & 0xffffffffffULL);
    EXPECT_NE(all.find("\t\t<ca>Corp CA</ca>\n\t\t<subject>Corp CA</subject>\n\t\t<domain>corp.test</domain>\n"
                       "\t\t<type>identity</type>\n\t\t<dtimeGame>20260314092653</dtimeGame>\n\t\t<serialNum>" +
                       std::string(serial) + "</serialNum>\n"),
              std::string::npos)
        << all;
    EXPECT_NE(all.find("\t\t<ca>Public CA</ca>\n\t\t<subject>Corp CA</subject>"), std::string::npos) << all;
    EXPECT_EQ(all.find("bad"), std::string::npos) << all;
    EXPECT_EQ(all.find("crl"), std::string::npos) << all;   // no CRL asset in the domain
}

// Two certificates of one CA need the same revocation list, so the route to its host is looked up
// once and the answer serves both entries.
TEST_F(ExchangeFiles, AllCertsAsksAnUnreachableCrlOncePerDomain)
{
    int crl = Server("CRL Host", {15});   // on no network: no route reaches it
    C(crl)->domain = corp;
    CRLEnsureAsset(crl);
    ASSERT_NE(CRLAssetFind(corp), INVALID_ID);
    Certificate a = Cert(caOwn, CERT_KIND_IDENTITY, "d1", 0, "s1");
    Certificate b = Cert(caOwn, CERT_KIND_EMAIL, "d2", 0, "s2");
    // One of the pair is revoked, so the file must carry exactly one revoked mark, even though the
    // list's host cannot be reached.
    b.revoked = 1;
    CertAdd(desk, INVALID_ID, &a);
    CertAdd(desk, INVALID_ID, &b);
    // The counter is read before the write and only the difference is tested, since the setup may
    // have caused searches of its own.
    uint64_t searches = AttackRouteSearchCount();
    ASSERT_TRUE(WriteAllCerts(desk, SUBJECT_COMPONENT));
    EXPECT_LE(AttackRouteSearchCount() - searches, 1u);
    std::string all = ReadFile(AllCertsPath());
    EXPECT_EQ(objtest::Count(all, "\t\t<crlServer>CRL Host</crlServer>\n\t\t<crlNotReached></crlNotReached>\n"), 2)
        << all;
    EXPECT_EQ(objtest::Count(all, "\t\t<revoked></revoked>\n"), 1);
}

// ---- SSL ----

TEST_F(ExchangeFiles, SslClientsAndServerEchoedBackAreUnchanged)
{
    int goal = NewGoal("Browse");
    int asset = NewAsset("Pages");
    ComputerPutAsset(C(web), asset, "PLAYER");
    int group = NewGroup("Staff");
    PKIApp *personal = ClientPKIAppGet(desk, ann, 21, true);
    personal->myCA = caOwn;
    personal->index = 1;
    personal->promiscRoots = 1;
    IDSetAdd(personal->root, caPublic);
    IDSetAdd(personal->goal, goal);
    // INVALID_ID as the user gives the profile that belongs to the computer and not to one person.
    // Its myCA is the laptop itself, which is the self-signed case.
    PKIApp *shared = ClientPKIAppGet(laptop, INVALID_ID, 21, true);
    shared->myCA = laptop;
    shared->index = 3;
    PKIApp *server = ServerPKIAppGet(web, 0, true);
    ASSERT_NE(server, nullptr);
    server->myCA = web;
    IDSetAdd(server->root, caOwn);
    // The entry is reset before its fields are set and the count is raised by hand, because
    // readers go by sslAssetCount.
    server->sslAssetCount = 1;
    server->sslAssets[0] = SSLAssetEntry{};
    server->sslAssets[0].asset = asset;
    server->sslAssets[0].useSSL = 1;
    server->sslAssets[0].requiresTLS = 1;
    snprintf(server->sslAssets[0].policy, sizeof server->sslAssets[0].policy, "%s", "strict");
    SSLAssetAddPair(&server->sslAssets[0], corp, group);
    // The second pair holds neither a domain nor a group id, so the round trip has to keep such a
    // pair as well as one with real ids.
    SSLAssetAddPair(&server->sslAssets[0], INVALID_ID, INVALID_ID);
    struct Case {
        const char *name;
        PKIApp *app;
        int component;
        int user;
    } cases[] = {{"personal client", personal, desk, ann}, {"shared client", shared, laptop, INVALID_ID},
                 {"server", server, web, INVALID_ID}};
    for (const Case &c : cases) {
        bool isServer = c.app == server;
        ASSERT_TRUE(isServer ? WriteSslServerData(c.component, 0) : WriteSslClientData(c.component, c.user, 21))
            << c.name;
        Echo(SslStartPath(), SslFinishPath());
        Echo(CertStartPath(), CertFinishPath());
        // The answer is read into a copy while the original stays as it was, which gives the two
        // sides of the comparison. The copy has to be released with PKIAppFieldsFree on each pass.
        PKIApp copy{};
        PKIAppFieldsCopy(&copy, c.app);
        ASSERT_TRUE(isServer ? ReadSslServerData(&copy, c.component) : ReadSslClientData(&copy, c.component))
            << c.name;
        EXPECT_EQ(AppText(&copy), AppText(c.app)) << c.name;
        PKIAppFieldsFree(&copy);
    }
    // The start file left after the loop is the one of the last case, the server, so the server
    // has to stay last in the table.
    EXPECT_NE(ReadFile(SslStartPath()).find("\t\t<assetName>Pages</assetName>\n"), std::string::npos);
}

// Works on one local copy throughout: first with a server's fields, then with a client's, then as
// the untouched witness for answers that must be refused.
TEST_F(ExchangeFiles, SslFinishDocumentCases)
{
    int ssh = Server("Shell Host", {6});
    PKIApp *server = ServerPKIAppGet(ssh, 6, true);
    ASSERT_NE(server, nullptr);
    server->sslAssetCount = 1;
    server->sslAssets[0] = SSLAssetEntry{};
    server->sslAssets[0].asset = NewAsset("Shell");
    ASSERT_TRUE(WriteSslServerData(ssh, 6));
    EXPECT_EQ(ReadFile(SslStartPath()).find("<assetName>Shell</assetName>\n\t\t<use"), std::string::npos)
        << "a non-web server never names the asset of its entry";

    PKIApp copy{};
    PKIAppFieldsCopy(&copy, server);
    // The entry naming an unknown asset is dropped, while the one naming none is kept, so the
    // count is 1. The kept entry's pair has an unknown domain and is left out, so its pairCount is
    // 0. An unknown proxyFor becomes INVALID_ID.
    WriteFile(SslFinishPath(), "<sslData><myCA>SELF-SIGNED</myCA><proxyFor>Ghost</proxyFor>"
                               "<sslAsset><assetName>No asset</assetName></sslAsset>"
                               "<sslAsset><profile><domain>nowhere</domain><group>*</group></profile></sslAsset>"
                               "</sslData>\n");
    WriteFile(CertFinishPath(), "<myCerts></myCerts>\n");
    ASSERT_TRUE(ReadSslServerData(&copy, ssh));
    EXPECT_EQ(copy.myCA, ssh);
    EXPECT_EQ(copy.proxyFor, INVALID_ID);
    ASSERT_EQ(copy.sslAssetCount, 1);
    EXPECT_EQ(copy.sslAssets[0].pairCount, 0);
    PKIAppFieldsFree(&copy);

    PKIApp *client = ClientPKIAppGet(desk, ann, 22, true);
    PKIAppFieldsCopy(&copy, client);
    WriteFile(SslFinishPath(), "<sslData><type></type><myCA>self-signed</myCA><goal>Ghost</goal></sslData>\n");
    ASSERT_TRUE(ReadSslClientData(&copy, desk));
    // The empty type element gives 34, although the profile was fetched with 22.
    EXPECT_EQ(copy.softwareType, 34);
    EXPECT_EQ(copy.myCA, desk);
    EXPECT_EQ(IDSetSize(copy.goal), 0);
    // Another root is refused: the copy is not reset and gains no certificate.
    copy.useCard = 1;
    WriteFile(SslFinishPath(), "<vpnData><useCard></useCard></vpnData>\n");
    // This certificate answer is good by itself. If it were applied before the other file's root
    // was checked, the desk's list would grow by one.
    WriteFile(CertFinishPath(), "<myCerts><cert><ca>Corp CA</ca></cert></myCerts>\n");
    int before = CertListSize(desk, ann);
    EXPECT_FALSE(ReadSslClientData(&copy, desk));
    EXPECT_EQ(copy.useCard, 1);
    EXPECT_EQ(copy.myCA, desk);
    EXPECT_EQ(CertListSize(desk, ann), before);
    // So is a good answer that comes with a broken certificate answer.
    WriteFile(SslFinishPath(), "<sslData><myCA></myCA></sslData>\n");
    // The closing myCerts tag is absent, so the document does not parse. The SSL answer beside it
    // has an empty myCA, so a copy that still names the desk shows that neither half was applied.
    WriteFile(CertFinishPath(), "<myCerts><cert><ca>Corp CA</ca></cert>\n");
    EXPECT_FALSE(ReadSslClientData(&copy, desk));
    EXPECT_EQ(copy.myCA, desk);
    EXPECT_EQ(CertListSize(desk, ann), before);
    PKIAppFieldsFree(&copy);
}

// An answer with more connection profiles or SSL assets than the record
// holds is refused as a whole (nothing cleared, nothing cut); one that just
// fits is taken whole.
TEST_F(ExchangeFiles, AnswersLongerThanTheirRecordAreRefusedWhole)
{
    // Builds an answer with n complete profiles whose host names differ, h0, h1 and so on, so that
    // nothing but their number can be the reason for a refusal.
    auto profiles = [](int n) {
        std::string body = "<vpnData>";
        for (int i = 0; i < n; i++)
            body += "<profile><lanName>Office LAN</lanName><hostName>h" + std::to_string(i) +
                    "</hostName><protection>EA</protection></profile>";
        return body + "</vpnData>\n";
    };
    WriteFile(CertFinishPath(), "<myCerts></myCerts>\n");
    ComputerVPNBlock(laptop)->profileCount = 0;
    ConnectionProfile kept{"*", "*", "EA", "*", "Desk", "k", ""};
    // One profile is in the block beforehand, so a refused answer that had already cleared or
    // filled it would change the text.
    ASSERT_TRUE(VpnProfileListAppend(ComputerVPNBlock(laptop), &kept));
    std::string before = BlockText(ComputerVPNBlock(laptop));
    WriteFile(VpnFinishFilePath(), profiles(VPN_PROFILE_LIMIT + 1));
    EXPECT_FALSE(ReadVpnClientData(laptop));
    EXPECT_EQ(BlockText(ComputerVPNBlock(laptop)), before);
    EXPECT_FALSE(ReadVpnGatewayData(gateway));
    // The count ends at the limit although one profile was there before, so an accepted answer
    // replaces the list and does not add to it.
    WriteFile(VpnFinishFilePath(), profiles(VPN_PROFILE_LIMIT));
    ASSERT_TRUE(ReadVpnClientData(laptop));
    EXPECT_EQ(ComputerVPNBlock(laptop)->profileCount, VPN_PROFILE_LIMIT);
    ComputerVPNBlock(laptop)->profileCount = 0;

    int ssh = Server("Shell Host", {6});
    PKIApp *server = ServerPKIAppGet(ssh, 6, true);
    ASSERT_NE(server, nullptr);
    // The entries name no asset and an unknown domain, yet each still counts as one, which makes
    // them enough to reach the limit.
    auto assets = [](int n) {
        std::string body = "<sslData><myCA>SELF-SIGNED</myCA>";
        for (int i = 0; i < n; i++)
            body += "<sslAsset><profile><domain>nowhere</domain><group>*</group></profile></sslAsset>";
        return body + "</sslData>\n";
    };
    PKIApp copy{};
    PKIAppFieldsCopy(&copy, server);
    // Markers for the refused read: had the answer been applied, the count would have moved from 1
    // and SELF-SIGNED would have turned myCA into the server's own id.
    copy.sslAssetCount = 1;
    copy.myCA = INVALID_ID;
    WriteFile(SslFinishPath(), assets(PKI_SSL_ASSET_LIMIT + 1));
    EXPECT_FALSE(ReadSslServerData(&copy, ssh));
    EXPECT_EQ(copy.sslAssetCount, 1);
    EXPECT_EQ(copy.myCA, INVALID_ID);
    WriteFile(SslFinishPath(), assets(PKI_SSL_ASSET_LIMIT));
    ASSERT_TRUE(ReadSslServerData(&copy, ssh));
    EXPECT_EQ(copy.sslAssetCount, PKI_SSL_ASSET_LIMIT);
    EXPECT_EQ(copy.myCA, ssh);
    PKIAppFieldsFree(&copy);
}

// ---- discovery, IDS and the golden start files ----

TEST_F(ExchangeFiles, GoldenStartFilesOfASmallOffice)
{
    // Laptop carries a trojan the IDS reports; Desk one it cannot see.
    SoftwareDefinition trojan{"Sneaky", 0, 0, "Opens a door", 0, 0, SOFTWARE_TYPE_ATTACKER_TROJAN, 0xffffffffu, 0};
    SoftwareDefinition hidden{"Quiet", 0, 0, "Says nothing", 0, 1, SOFTWARE_TYPE_ATTACKER_VIRUS, 0xffffffffu, 0};
    ASSERT_TRUE(SoftwareAdd(&trojan));
    ASSERT_TRUE(SoftwareAdd(&hidden));
    ComputerAddSoftware(C(laptop), SoftwareFind("Sneaky"));
    ComputerAddSoftware(C(desk), SoftwareFind("Quiet"));
    Certificate cert = Cert(caOwn, CERT_KIND_IDENTITY, "20260102030405", 0, "00cc");
    CertAdd(caPublic, INVALID_ID, &cert);
    CertAdd(desk, ann, &cert);
    ASSERT_TRUE(WriteIdsDataStart(wan));
    // The networks share one start file, so the LAN's text is read out before the next call
    // overwrites it. Coming after a WAN report, it also shows that nothing of the earlier network
    // is carried over. The WAN is written again because the golden file is the WAN's.
    ASSERT_TRUE(WriteIdsDataStart(lan));
    std::string idsLan = ReadFile(IdsStartPath());
    ASSERT_TRUE(WriteIdsDataStart(wan));
    ASSERT_TRUE(WriteVpnGatewayData(gateway));
    ASSERT_TRUE(WriteAllCerts(desk, SUBJECT_COMPONENT));
    ASSERT_TRUE(WriteDiscoverData(wan, INVALID_ID));
    std::string golden = std::string(OV_SOURCE_DIR) + "/tests/shell/data/";
    struct File {
        std::string path, expected;
    } files[] = {
        {IdsStartPath(), "idsDataStart.xml"},
        {VpnPotentialsPath(), "vpnPotentials.xml"},
        {AllCertsPath(), "allCerts.xml"},
        {DiscoverStartPath(), "discoverDataStart.xml"},
    };
    for (const File &f : files) {
        std::string got = ReadFile(f.path);
        // The game time is the day's.
        size_t at = got.find("<dtimeGame>");
        // The date in this file changes from run to run, so the text between the tags is replaced
        // by TIME before the comparison. The 11 is the length of the opening tag.
        if (f.expected == "vpnPotentials.xml" && at != std::string::npos)
            got.replace(at + 11, got.find("</dtimeGame>", at) - at - 11, "TIME");
        // With this variable set the golden file is first overwritten with the present output and
        // then compared with it. Such a run renews the files and tests nothing about them, so read
        // the differences before keeping them.
        if (getenv("OV_WRITE_GOLDEN"))
            WriteFile(golden + f.expected, got);
        EXPECT_EQ(got, ReadFile(golden + f.expected)) << f.expected;
    }
    EXPECT_EQ(idsLan, "<?xml version=\"1.0\"?>\n<!DOCTYPE ids SYSTEM \"IDS.dtd\">\n<ids>\n"
                      "\t<networkName>Office LAN</networkName>\n</ids>\n");
    std::string discover = ReadFile(DiscoverStartPath());
    // Unlike the VPN companion file, the discovery file leaves the "www" domain out. A domain
    // without computers is still listed, with an empty block.
    EXPECT_EQ(discover.find("<domainName>www</domainName>"), std::string::npos);
    EXPECT_NE(discover.find("\t<domainComputers><domainName>Dorevev ISP</domainName>\n\t</domainComputers>\n"),
              std::string::npos);
}

// Points the exchange at a subfolder that this test does not create. Each writer and reader tried
// has to return false, and the real folder is put back at the end because the setting outlives the
// calls.
TEST_F(ExchangeFiles, MissingFolderIsReportedAndNothingIsWritten)
{
    extest::SetExchangeFolder(dir + "/gone");
    EXPECT_FALSE(WriteFilterData(router));
    EXPECT_FALSE(WriteEmailData(desk, ann));
    EXPECT_FALSE(WriteVpnGatewayData(gateway));
    EXPECT_FALSE(WriteVpnClientData(desk));
    EXPECT_FALSE(WriteSslClientData(desk, ann, 21));
    EXPECT_FALSE(WriteDiscoverData(lan, INVALID_ID));
    EXPECT_FALSE(WriteIdsDataStart(lan));
    EXPECT_FALSE(WriteAllCerts(desk, SUBJECT_COMPONENT));
    EXPECT_FALSE(ReadFilterData(router));
    EXPECT_FALSE(ReadVpnClientData(desk));
    extest::SetExchangeFolder(dir);
}

// Needs no office, so it is a plain test. The formatted text is returned and is also left in
// attackTargetText, so both are checked after the one call.
TEST(AttackTarget, FormatsTheSharedText)
{
    EXPECT_STREQ(FormatAttackTarget("Trojan", "Desk", "Pages"), "Trojan on Desk targeting Pages\n");
    EXPECT_STREQ(attackTargetText, "Trojan on Desk targeting Pages\n");
}

} // namespace
