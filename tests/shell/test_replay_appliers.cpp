// The replay's component, user and staff appliers on a small office: each
// recorded action changes the model as the player's action did, charges
// what was charged and is copied into the new log where it must be.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/idset.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/network.h"
#include "model/pki_records.h"
#include "model/policy.h"
#include "model/recipe.h"
#include "model/rights.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "model/zones.h"
#include "office/workspace_slots.h"
#include "scenario/hire_pool.h"
#include "scenario/organization_options.h"
#include "scenario/scenario_support.h"
#include "screens/staff_actions.h"
#include "base/event_log.h"
#include "base/java_bridge.h"
#include "shell/replay.h"
#include "sim/economy.h"
#include "test_support.h"

namespace {

// Workspaces 3, 7 and 8 are declared with no component or user on them, so they serve as targets
// for the buy, the move and the assign. Tim carries DaysTillAvailable, and the hire test expects
// him in the hire pool and not among the users. Crypto lists LAN before WAN, and the encryptLink
// test depends on it being joined to both. The figures 400, 1800 and 7200 come back in the
// expected balances, so change them together with the tests.
const char *kOffice =
    "OPTIONS: UseScenarioCatalogItems: True :end :end\n"
    "WORKSPACE: PosIndex: 3 :end :end\nWORKSPACE: PosIndex: 7 :end :end\nWORKSPACE: PosIndex: 8 :end :end\n"
    "NETWORK: Name: LAN :end :end\n"
    "NETWORK: Name: WAN :end :end\n"
    "SECRECY: Name: Public :end Level: 0 :end :end\n"
    "SECRECY: Name: Secret :end Level: 2 :end :end\n"
    "INTEGRITY: Name: Plain :end Level: 0 :end :end\n"
    "DACGROUPS: Group: Lab :end InitialBackGroundCheck: None :end :end\n"
    "ASSET: Name: R&D Plans :end Secrecy: Public :end\n"
    "  AccessList:\n    *.Lab YYNN\n  :end\n"
    "  ActualAccessList:\n    *.Lab YYNN\n  :end\n"
    ":end\n"
    "ASSETGOAL: Name: Draw :end asset: Name: R&D Plans :end AccessMode: YN :end :end :end\n"
    "USER: Name: Ann :end PosIndex: 0 :end :end\n"
    "USER: Name: Tim :end Dept: Tech :end Cost: 7200 :end Skill: 40 :end PosIndex: 5 :end "
    "DaysTillAvailable: 2 :end :end\n"
    "COMPONENT: name: Desk PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 1 :end "
    "Resale: 400 :end Network: Name: LAN :end :end :end\n"
    "COMPONENT: name: Fixed PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 2 :end "
    "noScrap: true :end :end\n"
    "COMPONENT: name: Crypto :end HW: Paint It Black :end posindex: 4 :end "
    "Network: Name: LAN :end :end Network: Name: WAN :end :end :end\n"
    "COMPONENT: name: Web Box :end HW: Blato Server :end OS: Populos V9 Server :end software: Populos Web Slave :end "
    "posindex: 4 :end Network: Name: LAN :end :end :end\n"
    "COMPONENT_CATALOGUE:\n"
    "COMPONENT: Name: Analyst Workstation :end IsTemplate: true :end InCatalogue: true :end "
    "HW: Blato Desktop Select :end OS: Populos V9 Desktop :end Cost: 1800 :end Resale: 300 :end :end\n";

// Builds a component record in the order name, action, cost and cash. The trailing amounts are
// zero, so a test that expects a charge proves that it came from elsewhere. Neither name nor body
// is escaped here; a caller with an ampersand in its text must write the entity itself.
std::string Component(const char *name, const std::string &body)
{
    return std::string("\t<name>") + name + "</name>\n" + body + "\t<cost>0</cost><cash>0</cash>\n";
}

// Each test starts from the same loaded office, 10000 in cash and an empty new log. The tests
// drive the appliers with record text and then look at the model, the global economy state and
// finally the log.
class ReplayAppliers : public scentest::ScenarioTest {
protected:
    void SetUp() override
    {
        ScenarioTest::SetUp();
        LoadWithOffice(kOffice);
        // Any complaint about the office text stops the test here, before a missing object could
        // show up as a puzzling failure further down.
        ASSERT_EQ(ErrorLines(), std::vector<std::string>{});
        JavaSetAutoDismiss(1);
        // Set after the load, so that the scenario's own starting money does not matter: every
        // balance expected below counts from 10000.
        EconomyState.cash = 10000;
        EconomyState.TotalLosses = 0;
        // Opened last, so the log holds only what the test itself causes.
        OpenGameLog((dir + "/new.log").c_str());
    }
    void TearDown() override
    {
        // NewLog may already have closed the log, and a test that failed early may not have, so
        // both states must be handled.
        if (GameLogIsOpen())
            CloseGameLog();
        JavaSetAutoDismiss(0);
        // Several tests switch this global off. Putting it back here, and not at the end of those
        // tests, also covers a failed ASSERT, which leaves the test body at once.
        SimpleVPNs = true;
        ScenarioTest::TearDown();
    }
    // Closes the log before reading it, so that the file is complete. Call it after the last
    // action whose entry is to be counted, since later ones no longer reach this log.
    std::string NewLog()
    {
        CloseGameLog();
        return ovtest::ReadFile(dir + "/new.log");
    }
    // Looks the computer up by name at each call, so a test need not keep a pointer across a
    // replayed action.
    Computer *Pc() { return ComputerGetById(ComputerFind("Desk PC")); }
    // Gives the index in the hire pool, or -1 when nobody there has exactly this name; upper and
    // lower case differ.
    int Candidate(const char *name)
    {
        for (int i = 0; i < NumberInHirePool; i++)
            if (strcmp(HirePool[i].Name, name) == 0)
                return i;
        return -1;
    }
};

// Counts occurrences by searching again one character after each hit. Overlapping hits would count
// too, but a tag with its angle brackets cannot overlap itself. Searching with the brackets also
// keeps <vpnRoot> apart from <vpnRootClear>.
int Count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

TEST_F(ReplayAppliers, HireAndFireChangeTheStaffButNotTheCash)
{
    int tim = Candidate("Tim");
    // Tim must start as a candidate and not as a user, or the hire below would prove nothing.
    ASSERT_GE(tim, 0);
    ASSERT_LT(UserFind("Tim"), 0);
    // The record names a cost of 7200, yet the cash is expected to stay at 10000: a hire raises
    // the running staff cost and takes nothing at once.
    ReplayApplyUser("\t<hire>\n\t\t<name>Tim</name>\n\t\t<salary>7200</salary>\n\t</hire>\n\t<cost>7200</cost>"
                    "<cash>10000</cash>\n");
    int id = UserFind("Tim");
    ASSERT_GE(id, 0);
    // A second entry for the same name hires nobody more.
    int users = Enterprise.totalUsers;
    ReplayApplyUser("\t<hire>\n\t\t<name>tim</name>\n\t</hire>\n");
    EXPECT_EQ(Enterprise.totalUsers, users);
    User *user = UserGetById(id);
    EXPECT_EQ(user->jobDesc, USERJOB_TECH);
    EXPECT_EQ(user->Cost, 7200);
    EXPECT_EQ(user->Skill, 40);
    // A hired candidate keeps his place in the pool, and -1 marks him as taken; the index found
    // before the hire is therefore still good here. Only after the fire is the name gone from the
    // pool.
    EXPECT_EQ(HirePool[tim].DaysTillAvailable, -1);
    // The stored total must agree with a fresh sum over the staff. The next check is a lower
    // bound, because it only claims that Tim's 7200 is part of it.
    EXPECT_EQ(EconomyState.staffCost, StaffCostSum());
    EXPECT_GE(EconomyState.staffCost, 7200);
    EXPECT_EQ(EconomyState.cash, 10000);

    // Anybody but staff is refused.
    FireStaffUser(UserFind("Ann"));
    EXPECT_GE(UserFind("Ann"), 0);

    ReplayApplyUser("\t<fire>\n\t\t<name>Tim</name>\n\t\t<salary>7200</salary>\n\t</fire>\n\t<cost>7200</cost>"
                    "<cash>10000</cash>\n");
    EXPECT_LT(UserFind("Tim"), 0);
    // The fire record carries a cost as well, and it is not charged either.
    EXPECT_EQ(EconomyState.cash, 10000);
    EXPECT_EQ(Candidate("Tim"), -1);
    std::string log = NewLog();
    // Each logs its own event; neither entry is copied.
    EXPECT_EQ(Count(log, "<hire>"), 1) << log;
    EXPECT_EQ(Count(log, "<fire>"), 1) << log;
}

TEST_F(ReplayAppliers, ScrapRefundsTheResaleAndRefusesFixedComponents)
{
    int fixed = ComputerFind("Fixed PC");
    // Fixed PC is marked noScrap, so the call returns 0 and the component stays. An id of -1, as a
    // failed lookup gives, is answered with 0 in the same way.
    EXPECT_EQ(ScrapComputer(fixed), 0);
    EXPECT_GE(ComputerFind("Fixed PC"), 0);
    EXPECT_EQ(ScrapComputer(-1), 0);

    int pc = ComputerFind("Desk PC");
    int workspace = -1;
    // Checked before the sale, so that the same lookup failing afterwards shows that the workspace
    // was freed.
    ASSERT_TRUE(FindComputerWorkspace(pc, &workspace));
    EXPECT_EQ(ScrapComputer(pc), 1);
    EXPECT_LT(ComputerFind("Desk PC"), 0);
    EXPECT_FALSE(FindComputerWorkspace(pc, &workspace));
    // 10000 plus the resale of 400 gives 10400. The two refused calls before it paid nothing.
    EXPECT_EQ(EconomyState.cash, 10400);

    int crypto = DeviceFind("Crypto");
    // Devices have a scrap call of their own, with ids found by DeviceFind and not by
    // ComputerFind.
    EXPECT_EQ(ScrapDevice(crypto), 1);
    EXPECT_LT(DeviceFind("Crypto"), 0);
    // One entry for the computer and one for the device; the refused attempts wrote none.
    EXPECT_EQ(Count(NewLog(), "<sell>"), 2);
}

TEST_F(ReplayAppliers, BuyAndMovePlaceComponentsOnTheirWorkspaces)
{
    int before = Enterprise.numComputers;
    // The bought component's recorded name is not a component yet.
    ReplayApplyComponent(Component("Analyst Workstation_7",
                                   "\t<buy>\n\t\t<catalogName>Analyst Workstation</catalogName>\n"
                                   "\t\t<position>3</position>\n\t</buy>\n")
                             .c_str());
    // The catalogue name picks what is bought, while the record's own name becomes the name of the
    // new component. Later records of the same log can therefore find it.
    int bought = ComputerFind("Analyst Workstation_7");
    ASSERT_GE(bought, 0);
    EXPECT_EQ(Enterprise.numComputers, before + 1);
    int workspace = -1;
    EXPECT_TRUE(FindComputerWorkspace(bought, &workspace));
    EXPECT_EQ(workspace, 3);
    // The price is the catalogue's 1800, although the record built by Component says cost 0: 10000
    // - 1800 = 8200.
    EXPECT_EQ(EconomyState.cash, 10000 - 1800);

    // An unknown name applies nothing but a purchase.
    ReplayApplyComponent(Component("Nobody", "\t<move>\n\t\t<position>7</position>\n\t</move>\n").c_str());
    // Desk PC stands on workspace 1 in the office text, so finding it on 7 shows a real move.
    ReplayApplyComponent(Component("Desk PC", "\t<move>\n\t\t<position>7</position>\n"
                                              "\t\t<newName>Desk PC</newName>\n\t</move>\n")
                             .c_str());
    EXPECT_TRUE(FindComputerWorkspace(ComputerFind("Desk PC"), &workspace));
    EXPECT_EQ(workspace, 7);
    EXPECT_STREQ(Pc()->name, "Desk PC");   // the move's own newName is no rename

    int ann = UserFind("Ann");
    // Users change their workspace through the user applier, here Ann from 0 to 8.
    ReplayApplyUser("\t<assign>\n\t\t<name>Ann</name>\n\t\t<position>8</position>\n\t</assign>\n");
    EXPECT_TRUE(FindWorkspaceOfUser(ann, &workspace));
    EXPECT_EQ(workspace, 8);

    std::string log = NewLog();
    EXPECT_EQ(Count(log, "<buy>"), 1);
    // One entry for two move records: the move of the unknown component is not logged.
    EXPECT_EQ(Count(log, "<move>"), 1);
    EXPECT_EQ(Count(log, "<assign>"), 1);
}

TEST_F(ReplayAppliers, AccessRowsChangeProfilesLabelsAndAccessLists)
{
    Computer *pc = Pc();
    int lab = GroupFind("Lab"), secret = ClearanceFind("Secret"), publicLabel = ClearanceFind("Public");
    int ann = UserFind("Ann");
    // The same profileAdd element takes either a group or a clearance, and the inner tag decides
    // which of the two profiles grows.
    ReplayApplyComponent(Component("Desk PC", "\t<profileAdd>\n\t\t<group>Lab</group>\n\t</profileAdd>\n").c_str());
    ReplayApplyComponent(
        Component("Desk PC", "\t<profileAdd>\n\t\t<clearance>Secret</clearance>\n\t</profileAdd>\n").c_str());
    // Fetched again after the two records instead of relying on the pointer taken before them.
    pc = Pc();
    EXPECT_TRUE(IDSetIsMember(pc->groupProfile, lab));
    // Adding a group to the profile must also make it a local group of the computer, not just a
    // member of the profile set.
    EXPECT_TRUE(ComputerHasLocalGroup(pc, lab));
    EXPECT_TRUE(IDSetIsMember(pc->clearanceProfile, secret));
    ReplayApplyComponent(Component("Desk PC", "\t<profileRemove>\n\t\t<group>Lab</group>\n\t</profileRemove>\n").c_str());
    EXPECT_FALSE(IDSetIsMember(Pc()->groupProfile, lab));

    ReplayApplyComponent(Component("Desk PC", "\t<alloc>\n\t\t<secrecyRange><min>Public</min><max>Secret</max>"
                                              "</secrecyRange>\n\t</alloc>\n")
                             .c_str());
    // The computer holds its recipe under another type, hence the cast. The range is stored as
    // clearance ids, so it is compared with what ClearanceFind returned and not with the levels 0
    // and 2.
    Recipe *recipe = (Recipe *)Pc()->recipe;
    ASSERT_NE(recipe, nullptr);
    EXPECT_EQ(recipe->minSecrecyLabel, publicLabel);
    EXPECT_EQ(recipe->maxSecrecyLabel, secret);

    int lan = NetworkFind("LAN");
    ReplayApplyComponent(Component("Desk PC", "\t<networkLabel>\n\t\t<network>LAN</network><label>Secret</label>\n"
                                              "\t</networkLabel>\n")
                             .c_str());
    // A network label belongs to the pair of computer and network: it sits in the computer's
    // access entry for LAN, not in the network itself.
    Rights *entry = ComputerFindNetworkAccess(Pc(), lan);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->secrecyLabel, secret);

    Asset *plans = AssetGetById(AssetFind("R&D Plans"));
    ASSERT_NE(plans, nullptr);
    // The record holds the escaped ampersand, while the asset was loaded with a plain one. The
    // applier has to undo the escaping, or the asset would not be found.
    ReplayApplyComponent(Component("Desk PC", "\t<assetACL>\n\t\t<assetName>R&amp;D Plans</assetName>\n"
                                              "\t\t<addDeniedUser>Ann</addDeniedUser>\n\t</assetACL>\n")
                             .c_str());
    // The denied user lands in the asset's actual access list, among its excluded users.
    EXPECT_TRUE(IDSetIsMember(plans->ActualAccessList->excludedUsers, ann));
    ReplayApplyComponent(Component("Desk PC", "\t<assetACL>\n\t\t<assetName>R&amp;D Plans</assetName>\n"
                                              "\t\t<changeGroupMask>\n\t\t<groupName>Lab</groupName><mode>1</mode>\n"
                                              "\t\t</changeGroupMask>\n\t</assetACL>\n")
                             .c_str());
    // The mode is read as a number and becomes the mask of the group, replacing what the office
    // text gave Lab.
    EXPECT_EQ(RightsGetGroupMask(plans->ActualAccessList, lab), 1);

    std::string log = NewLog();
    EXPECT_EQ(Count(log, "<profileAdd>"), 2);
    EXPECT_EQ(Count(log, "<profileRemove>"), 1);
    // The alloc record changed the recipe but is not copied, unlike the other four kinds of record
    // in this test.
    EXPECT_EQ(Count(log, "<alloc>"), 0);
    EXPECT_EQ(Count(log, "<networkLabel>"), 1);
    EXPECT_EQ(Count(log, "<assetACL>"), 2);
}

TEST_F(ReplayAppliers, VpnRowsFillTheBlockOfTheComponent)
{
    int pc = ComputerFind("Desk PC");
    int wan = NetworkFind("WAN"), lan = NetworkFind("LAN");
    // The row names neither a LAN nor a local host, so that the defaults for both can be checked.
    const std::string profile = "\t<connectionProfile>\n\t\t<protection>EA</protection>\n\t\t<domainName>d</domainName>\n"
                                "\t\t<remoteHost>h</remoteHost>\n\t\t<keyId>9x</keyId>\n\t\t<policyId>p</policyId>\n"
                                "\t</connectionProfile>\n";
    // A computer without a zone of its own has a negative zone id; its keys are then looked for in
    // the main zone.
    Zone *zone = ZoneGetById(Pc()->zone >= 0 ? Pc()->zone : ZoneGetMainId());
    ASSERT_NE(zone, nullptr);
    // The key set may still be null when the zone has no keys, which counts as zero here and
    // below.
    int keys = zone->KeySet ? IDSetSize(zone->KeySet) : 0;
    ReplayApplyComponent(Component("Desk PC", profile).c_str());
    VPNBlock *vpn = ComputerVPNBlock(pc);
    ASSERT_EQ(vpn->profileCount, 1);
    // What the row leaves out is filled with "*".
    EXPECT_STREQ(vpn->profiles[0].lanName, "*");
    EXPECT_STREQ(vpn->profiles[0].hostName, "*");
    EXPECT_STREQ(vpn->profiles[0].keyID, "9x");
    EXPECT_EQ(zone->KeySet ? IDSetSize(zone->KeySet) : 0, keys);   // simple VPNs keep the keys
    SimpleVPNs = false;
    ReplayApplyComponent(Component("Desk PC", profile).c_str());
    // The second row is identical to the first and is still appended, so repeated profiles are not
    // merged. With simple VPNs off, the same row now also adds to the zone's keys.
    EXPECT_EQ(vpn->profileCount, 2);
    EXPECT_GT(zone->KeySet ? IDSetSize(zone->KeySet) : 0, keys);
    // A clear inside the element empties the profile list and adds no profile. The block itself
    // stays, so vpn is still good to read.
    ReplayApplyComponent(Component("Desk PC", "\t<connectionProfile>\n\t\t<clear></clear>\n\t</connectionProfile>\n").c_str());
    EXPECT_EQ(vpn->profileCount, 0);
    // Protection N or B keeps no key id, as the VPN dialog's finish file.
    for (const char *protection : {"N", "b"}) {
        std::string open = profile;
        // EA occurs once in the row, as the protection, so the replacement cannot hit another
        // field. The lower-case b must be treated like a capital one.
        open.replace(open.find("EA"), 2, protection);
        ReplayApplyComponent(Component("Desk PC", open).c_str());
    }
    ASSERT_EQ(vpn->profileCount, 2);
    EXPECT_STREQ(vpn->profiles[0].keyID, "");
    EXPECT_STREQ(vpn->profiles[1].keyID, "");
    // Only the key id is dropped; the rest of the row is kept.
    EXPECT_STREQ(vpn->profiles[1].remoteHost, "h");
    ReplayApplyComponent(Component("Desk PC", "\t<connectionProfile>\n\t\t<clear></clear>\n\t</connectionProfile>\n").c_str());

    ReplayApplyComponent(Component("Desk PC", "\t<protectedNetwork>WAN</protectedNetwork>\n").c_str());
    // The network is recorded by name and stored as its id.
    EXPECT_EQ(ComputerVPNBlock(pc)->VPNProtectedNetwork, wan);

    // The second network of a link encryptor becomes the encrypted one.
    ReplayApplyComponent(Component("Crypto", "\t<encryptLink>WAN</encryptLink>\n").c_str());
    Device *crypto = DeviceGetById(DeviceFind("Crypto"));
    EXPECT_EQ(crypto->encryptedNetwork, wan);
    // Naming WAN as the encrypted side leaves LAN, the device's other network, as the plain one.
    EXPECT_EQ(crypto->plainNetwork, lan);
}

TEST_F(ReplayAppliers, PkiRowsAddCertificatesAndChargeWhatTheIssueCost)
{
    int pc = ComputerFind("Desk PC");
    int ann = UserFind("Ann");
    int draw = AssetGoalFind("Draw");
    ASSERT_GE(draw, 0);
    int certificates = CertListSize(pc, ann);
    // This body brings its own cost of 250, ahead of the zero cost that Component appends. The
    // charge of 250 shows that the first cost in the record counts.
    ReplayApplyComponent(Component("Desk PC", "\t<pkiCert>\n\t\t<caName>self-signed</caName>\n\t\t<type>1 identity</type>\n"
                                              "\t\t<dtimeGame>20260302100000</dtimeGame>\n\t\t<userName>Ann</userName>\n"
                                              "\t\t<serialNum>00ab</serialNum>\n\t</pkiCert>\n\t<cost>250</cost>"
                                              "<cash>0</cash>\n")
                             .c_str());
    EXPECT_EQ(CertListSize(pc, ann), certificates + 1);
    EXPECT_EQ(EconomyState.cash, 10000 - 250);
    // The charge is booked twice over: it leaves the cash and raises the total losses by the same
    // amount.
    EXPECT_EQ(EconomyState.TotalLosses, 250);

    // The e-mail settings read the spelling the log writes; the CA inside
    // them is the profile's, not the component's VPN CA.
    int vpnCA = ComputerVPNBlock(pc)->VPNMyCA;
    SimpleVPNs = false;
    ReplayApplyComponent(Component("Desk PC", "\t<emailEvent>\n\t\t<user>Ann</user>\n\t\t<myCA>Fixed PC</myCA>\n"
                                              "\t\t<selfOk>Draw</selfOk>\n\t</emailEvent>\n")
                             .c_str());
    PKIApp *profile = ComputerGetEmailProfile(pc, ann, false);
    ASSERT_NE(profile, nullptr);
    EXPECT_TRUE(IDSetIsMember(profile->selfOKGoals, draw));
    EXPECT_EQ(profile->myCA, ComputerFind("Fixed PC"));
    // Both the e-mail profile and the VPN block have a CA under the same tag name. A reader that
    // took the nested tag for a top-level one would change this value.
    EXPECT_EQ(ComputerVPNBlock(pc)->VPNMyCA, vpnCA);
    ReplayApplyComponent(Component("Desk PC", "\t<emailEvent>\n\t\t<user>Ann</user>\n\t\t<addSelfOk>Draw</addSelfOk>\n"
                                              "\t</emailEvent>\n")
                             .c_str());
    // The goal was already there from selfOk, so addSelfOk with the same goal leaves a single
    // member.
    EXPECT_EQ(IDSetSize(profile->selfOKGoals), 1);

    // An e-mail record without a user, or with one who does not exist, is not skipped: it ends the
    // program, and the message tells the two cases apart.
    std::string crash = scentest::CrashText(
        [] { ReplayApplyComponent("\t<name>Desk PC</name>\n\t<emailEvent><index>1</index></emailEvent>\n"); });
    EXPECT_NE(crash.find("no user in email event "), std::string::npos);
    crash = scentest::CrashText(
        [] { ReplayApplyComponent("\t<name>Desk PC</name>\n\t<emailEvent><user>Zed</user></emailEvent>\n"); });
    EXPECT_NE(crash.find("bad user in replay email event "), std::string::npos);
}

TEST_F(ReplayAppliers, SslRowsConfigureServerAndClientApplications)
{
    int web = ComputerFind("Web Box"), pc = ComputerFind("Desk PC");
    int lab = GroupFind("Lab"), plans = AssetFind("R&D Plans"), ann = UserFind("Ann"), draw = AssetGoalFind("Draw");
    ASSERT_GE(web, 0);
    // The record describes one asset with one pair of domain and group, and the counts checked
    // below follow from that.
    ReplayApplyComponent(Component("Web Box", "\t<sslServerEvent>\n\t\t<measuredBoot>None</measuredBoot>\n"
                                              "\t\t<softwareType>Web Server</softwareType>\n\t\t<myCA>Desk PC</myCA>\n"
                                              "\t\t\t<assetName>R&amp;D Plans</assetName>\n\t\t\t<useSSL></useSSL>\n"
                                              "\t\t\t<domainName>*</domainName><group>Lab</group>\n"
                                              "\t</sslServerEvent>\n")
                             .c_str());
    PKIApp *server = ServerPKIAppGet(web, 0, false);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(server->myCA, pc);
    ASSERT_EQ(server->sslAssetCount, 1);
    EXPECT_EQ(server->sslAssets[0].asset, plans);
    // The empty useSSL element switches SSL on by being present; requiresTLS is absent from the
    // record and stays off.
    EXPECT_TRUE(server->sslAssets[0].useSSL);
    EXPECT_FALSE(server->sslAssets[0].requiresTLS);
    ASSERT_EQ(server->sslAssets[0].pairCount, 1);
    // The domain "*" is stored as INVALID_ID. Domains and groups are parallel arrays, so index 0
    // of both forms one pair.
    EXPECT_EQ(server->sslAssets[0].domains[0], INVALID_ID);
    EXPECT_EQ(server->sslAssets[0].groups[0], lab);
    // Naming a CA also gives the server an identity certificate from it. INVALID_ID takes the
    // place of the user, since the certificate belongs to the machine.
    EXPECT_NE(CertFind(web, INVALID_ID, CERT_KIND_IDENTITY, pc), nullptr);

    ReplayApplyComponent(Component("Desk PC", "\t<sslClientEvent>\n\t\t<softwareType>Web Browser</softwareType>\n"
                                              "\t\t<user>Ann</user>\n\t\t<measuredBoot>None</measuredBoot>\n"
                                              "\t\t<index>0</index>\n\t\t<goal>Draw</goal>\n\t</sslClientEvent>\n")
                             .c_str());
    PKIApp *client = ClientPKIAppGet(pc, ann, 21, false);
    ASSERT_NE(client, nullptr);
    // The client application belongs to a user on a computer, so it is looked up with both ids.
    EXPECT_EQ(client->User, ann);
    EXPECT_TRUE(IDSetIsMember(client->goal, draw));

    std::string log = NewLog();
    EXPECT_EQ(Count(log, "<sslServerEvent>"), 1);
    // The client record is applied without being copied, whereas the server record is copied once.
    EXPECT_EQ(Count(log, "<sslClientEvent>"), 0);
}

TEST_F(ReplayAppliers, SigningAndRootRowsFollowTheSimpleVpnOption)
{
    int pc = ComputerFind("Desk PC"), fixed = ComputerFind("Fixed PC");
    int certificates = CertListSize(fixed, INVALID_ID);
    // The component named by the record signs and the one inside the element is signed: Fixed PC
    // gets the certificate and takes Desk PC into its roots. This works while simple VPNs are on.
    ReplayApplyComponent(Component("Desk PC", "\t<signCert>Fixed PC</signCert>\n").c_str());
    EXPECT_TRUE(IDSetIsMember(ComputerVPNBlock(fixed)->VPNRootList, pc));
    EXPECT_EQ(CertListSize(fixed, INVALID_ID), certificates + 1);

    ReplayApplyComponent(Component("Desk PC", "\t<vpnRoot>Fixed PC</vpnRoot>\n").c_str());
    IDSet *roots = ComputerVPNBlock(pc)->VPNRootList;
    // With simple VPNs on, the root record is ignored. The list may not exist at all then, so null
    // passes as not containing the root.
    EXPECT_FALSE(roots && IDSetIsMember(roots, fixed));
    SimpleVPNs = false;
    ReplayApplyComponent(Component("Desk PC", "\t<vpnRoot>Fixed PC</vpnRoot>\n").c_str());
    EXPECT_TRUE(IDSetIsMember(ComputerVPNBlock(pc)->VPNRootList, fixed));
    ReplayApplyComponent(Component("Desk PC", "\t<myCA>Fixed PC</myCA>\n").c_str());
    EXPECT_EQ(ComputerVPNBlock(pc)->VPNMyCA, fixed);
    ReplayApplyComponent(Component("Desk PC", "\t<vpnRootClear></vpnRootClear>\n").c_str());
    // The clear empties the list but leaves it in place.
    EXPECT_EQ(IDSetSize(ComputerVPNBlock(pc)->VPNRootList), 0);

    // A device's CA gives it its first certificate.
    int crypto = DeviceFind("Crypto");
    ASSERT_LT(DeviceCertCount(crypto), 1);
    ReplayApplyComponent(Component("Crypto", "\t<myCA>Fixed PC</myCA>\n").c_str());
    EXPECT_EQ(DeviceVPNBlock(crypto)->VPNMyCA, fixed);
    EXPECT_EQ(DeviceCertCount(crypto), 1);

    std::string log = NewLog();
    EXPECT_EQ(Count(log, "<signCert>"), 1);
    // Neither the ignored root record nor the applied one is copied, while the clear is.
    EXPECT_EQ(Count(log, "<vpnRoot>"), 0);
    EXPECT_EQ(Count(log, "<vpnRootClear>"), 1);
}

TEST_F(ReplayAppliers, ZoneSettingsAndProceduralDefaultsAreBought)
{
    // The lower-case spelling here and the capital one in the records must reach the same zone.
    Zone *zone = ZoneGetById(ZoneFind("office"));
    ASSERT_NE(zone, nullptr);
    // The colon belongs to the policy's name: a plain switch ends with it, and a choice puts its
    // value after it.
    int badges = PolicyFind("Badges:"), password = PolicyFind("PasswordLength:Long");
    ASSERT_GE(badges, 0);
    ReplayApplyZone("\t<name>Office</name>\n\t<setting>\n\t\t<field>Badges:</field>\n\t\t<value>true</value>\n"
                    "\t\t<newProtection>3</newProtection>\n\t</setting>\n\t<cost>250</cost><cash>9750</cash>\n");
    EXPECT_TRUE(IDSetIsMember(zone->policySet, badges));
    // 10000 - 250 = 9750, which is also the cash the record itself states.
    EXPECT_EQ(EconomyState.cash, 10000 - 250);
    ReplayApplyZone("\t<name>Office</name>\n\t<defaultProc>\n\t\t<field>PasswordLength:Long</field>\n"
                    "\t\t<value>true</value>\n\t</defaultProc>\n");
    // A procedural default goes into the same policy set as a physical setting.
    EXPECT_TRUE(IDSetIsMember(zone->policySet, password));
    ReplayApplyZone("\t<name>Office</name>\n\t<setting>\n\t\t<field>Badges:</field>\n\t\t<value>false</value>\n"
                    "\t</setting>\n");
    EXPECT_FALSE(IDSetIsMember(zone->policySet, badges));
    // The purchase logs each change itself; the entries are not copied.
    std::string log = NewLog();
    // Badges were switched on and then off, which makes two events. Copying the records as well
    // would raise the count.
    EXPECT_EQ(Count(log, "<field>Badges:</field>"), 2) << log;
}

TEST_F(ReplayAppliers, LongNamesAreCutNotOverrun)
{
    std::string longName(20000, 'x');
    // The overlong name is tried once as a direct field of the component and once inside an e-mail
    // record. It matches no component; the test passes when both calls return and the office is
    // still there.
    ReplayApplyComponent(Component("Desk PC", "\t<vpnRoot>" + longName + "</vpnRoot>\n").c_str());
    ReplayApplyComponent(Component("Desk PC", "\t<emailEvent>\n\t\t<user>Ann</user>\n\t\t<pkiRoot>" + longName +
                                                  "</pkiRoot>\n\t</emailEvent>\n")
                             .c_str());
    EXPECT_GE(ComputerFind("Desk PC"), 0);
}

} // namespace
