// Certificates, SSL assets and packet transforms through scenario files: a
// CRL server revoking an exposed certificate on load, SSL asset pairs
// through a save and reload, the transform file of a small scenario, and
// the packet-log folder through saves, loads and renames.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "model/asset.h"
#include "model/computer.h"
#include "model/domains.h"
#include "model/group.h"
#include "model/packet_xform_section.h"
#include "model/packet_xform.h"
#include "model/pki.h"
#include "model/pki_records.h"
#include "scenario/save_game.h"
#include "scenario_support.h"
#include "shell/command_line.h"
#include "base/event_log.h"
#include "base/game_flags.h"

namespace fs = std::filesystem;

namespace {

// Loads small scenario texts with certificates, SSL assets and packet transforms, then checks the
// model, the files written and what a saved game gives when loaded again. LoadCorp joins kCorp,
// kComponents and an optional extra text, which goes last and so can name anything in the first
// two. A load frees the model and makes a new one, so ids and pointers are looked up again after
// it. The folder given to PacketXformSetFolder is shared state: the transform file and the packet
// logs are found through it.
int Count(const std::string &text, const std::string &part)
{
    int n = 0;
    // Goes on one character after each hit, so overlapping matches count too: "aa" is found twice
    // in "aaa".
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        n++;
    return n;
}

// The pointer belongs to the present model, which the next load frees, so call this again after a
// load. The name is not checked: what ComputerFind answers goes straight on to ComputerGetById.
Computer *C(const char *name)
{
    return ComputerGetById(ComputerFind(name));
}

// Makes the names that the later texts use: the site, the server programs, the groups and the
// assets. "Loose" is placed on no component, and the "Unplaced" transform set depends on that.
const char *kCorp =
    "ORGANIZATION:\n"
    "  Name: Test Org :end\n"
    "  WorkSpaceFile: workspacelist.txt :end\n"
    "  StartMoney: 1000 :end\n"
    ":end\n"
    "Site: Name: corp.test :end :end\n"
    "APPLICATIONS:\n"
    "  Application: name: Revoker :end SoftwareType: LDAP :end OS: Populos V9 Server :end Assurance: 40 :end :end\n"
    "  Application: name: Issuer CA :end SoftwareType: Certification Authority :end OS: Populos V9 Server :end"
    " Assurance: 40 :end :end\n"
    "  Application: name: Mailer :end SoftwareType: eMail Server :end OS: Populos V9 Server :end Assurance: 40 :end"
    " :end\n"
    ":end\n"
    "DACGROUPS: Group: Lab :end InitialBackGroundCheck: None :end Group: Eng :end InitialBackGroundCheck: None :end"
    " :end\n"
    "ZONE:\n"
    "  Name: Office :end\n"
    "  ULC: 5 30 :end\n"
    "  LRC: 35 5 :end\n"
    "  Site: corp.test :end\n"
    ":end\n"
    "Asset: Name: Notes :end :end\n"
    "Asset: Name: Loose :end :end\n"
    "Asset: Name: Inbox :end :end\n";

// Issuer comes first, ahead of the certificate and the PKI application that name it as their CA.
// Desk's certificate is marked exposed, which gives the CRL server something to revoke. Inbox has
// two pairs of domain and group, the second with * as its domain.
const char *kComponents =
    "Component: Name: Issuer :end HW: Blato Server :end OS: Populos V9 Server :end software: Issuer CA :end"
    " posindex: 1 :end :end\n"
    "Component: Name: CRL Box :end HW: Blato Server :end OS: Populos V9 Server :end software: Revoker :end"
    " posindex: 4 :end :end\n"
    "Component:\n"
    "  Name: Desk :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 0 :end\n"
    "  assets: Notes :end\n"
    "  CertList: Cert: CA: Issuer :end Type: identity :end Date: 20090101000000 :end SerialNum: 00000000aa :end"
    " exposed: true :end :end :end\n"
    ":end\n"
    "Component:\n"
    "  Name: Mail Box :end HW: Blato Server :end OS: Populos V9 Server :end software: Mailer :end"
    " posindex: 2 :end\n"
    "  assets: Inbox :end\n"
    "  PKIApp:\n"
    "    softwareType: eMail Server :end\n"
    "    sslAsset: asset: Inbox :end useSSL: true :end requiresTLS: true :end policy: No XCert :end\n"
    "      domain: corp.test :end group: Lab :end domain: * :end group: Eng :end :end\n"
    "    myCA: Issuer :end\n"
    "  :end\n"
    ":end\n"
    "User: Name: Tess :end Dept: Tech :end PosIndex: 3 :end :end\n";

class PKIScenarioTest : public scentest::ScenarioTest {
protected:
    // Keeps Load's defaults: the text is written to test.sdf and post-processed. Calling it twice
    // in a test is fine, as the earlier model is freed first.
    void LoadCorp(const std::string &more = "") { Load(std::string(kCorp) + kComponents + more); }
};

TEST_F(PKIScenarioTest, CRLServerRevokesTheExposedCertificateOnLoad)
{
    LoadCorp();
    ASSERT_EQ(parseErrorCount, 0) << Errors();
    CRLEnsureAllAssets();
    // The CRL asset is named after the site, "CRL-" and "corp.test", and must lie on the component
    // that runs Revoker.
    int asset = AssetFind("CRL-corp.test");
    ASSERT_GE(asset, 0);
    EXPECT_EQ(AssetGetById(asset)->computerId, ComputerFind("CRL Box"));
    Certificate *cert = CertListGet(ComputerFind("Desk"), INVALID_ID, 1);
    ASSERT_NE(cert, nullptr);
    EXPECT_TRUE(cert->revoked);
    EXPECT_EQ(RecordedCallCount("TickerPostText"), 1);
    // After every load again: nothing new.
    CRLEnsureAllAssets();
    // The count runs on from SetUp, where the records were cleared. Still 1 means that the second
    // call announced nothing.
    EXPECT_EQ(RecordedCallCount("TickerPostText"), 1);
}

TEST_F(PKIScenarioTest, SSLAssetPairsSurviveSaveAndReload)
{
    LoadCorp();
    ASSERT_EQ(parseErrorCount, 0) << Errors();
    // Round 0 checks the model from the text above, round 1 the one read back from the saved file.
    // The reload that ends round 1 is checked for parse errors only.
    for (int cycle = 0; cycle < 2; cycle++) {
        SSLAssetEntry *entry = ServerPKIAppFirstSSLAsset(2, ComputerFind("Mail Box"));
        ASSERT_NE(entry, nullptr) << cycle;
        // Stops here on any other count, since pairs 0 and 1 are read below.
        ASSERT_EQ(entry->pairCount, 2) << cycle;
        EXPECT_STREQ(DomainGetStoredName(entry->domains[0]), "corp.test");
        EXPECT_EQ(entry->groups[0], GroupFind("Lab"));
        // The * domain is kept as INVALID_ID and not as a domain record, and it must come back as
        // that after the save.
        EXPECT_EQ(entry->domains[1], INVALID_ID);
        EXPECT_EQ(entry->groups[1], GroupFind("Eng"));
        EXPECT_STREQ(entry->policy, "No XCert");
        ASSERT_TRUE(SaveGameFileIn(dir.c_str(), "saved.sdf"));
        LoadPath(dir + "/saved.sdf");
        ASSERT_EQ(parseErrorCount, 0) << Errors();
    }
}

// A Name starts a new set, and the Xform blocks after it belong to that set. Set1 uses all the
// types, Unplaced starts with an asset that is on no component, Bad starts with a random entry,
// and Escape has a path as its component name. The goal "Work" is made only after the section that
// names it, so reading the section must not depend on the goal being there.
const char *kTransforms =
    "PACKETXFORM:\n"
    "  Name: Set1 :end\n"
    "  Xform: GenericName: sniff :end type: text :end GameName: Desk :end SecondGameName: corp.test :end :end\n"
    "  Xform: GenericName: host2 :end type: asset :end GameName: Notes :end :end\n"
    "  Xform: GenericName: host3 :end type: assetRandom :end GameName: Notes :end :end\n"
    "  Xform: GenericName: host4 :end type: random :end :end\n"
    "  Xform: GenericName: host5 :end type: goalRandom :end GameName: Work :end SecondGameName: Tess :end :end\n"
    "  Name: Unplaced :end\n"
    "  Xform: GenericName: far :end type: asset :end GameName: Loose :end :end\n"
    "  Xform: GenericName: sniff :end type: text :end GameName: Desk :end SecondGameName: corp.test :end :end\n"
    "  Name: Bad :end\n"
    "  Xform: GenericName: r :end type: random :end :end\n"
    "  Name: Escape :end\n"
    "  Xform: GenericName: sniff :end type: text :end GameName: ../x :end SecondGameName: corp.test :end :end\n"
    ":end\n"
    "AssetGoal: Name: Work :end :end\n";

TEST_F(PKIScenarioTest, TransformFileOfASmallScenario)
{
    LoadCorp(kTransforms);
    ASSERT_EQ(parseErrorCount, 0) << Errors();
    std::string data = dir + "/data";
    PacketXformSetFolder(data.c_str());
    EXPECT_TRUE(fs::is_directory(data + "/packetLogs"));
    EXPECT_EQ(std::string(PacketXformPath()), data + "/packetXform.xml");
    // The section was read before the folder was set: read it again.
    LoadCorp(kTransforms);

    // The set is found without regard to case: "set1" finds "Set1". The returned path is built
    // from the component of the sniff entry, Desk, followed by "Packets.xml".
    std::string log = PacketXformWrite("set1");
    EXPECT_EQ(log, data + "/packetLogs/DeskPackets.xml");
    std::string expected =
        ovtest::ReadFile(std::string(OV_SOURCE_DIR "/tests/scenario/data/packet_xform_expected.xml"));
    // The stored file has @TIME@, six characters, where the game time belongs. The time is filled
    // in now, so the game clock must not move between the write above and this line.
    size_t at = expected.find("@TIME@");
    ASSERT_NE(at, std::string::npos);
    expected.replace(at, 6, FormatGameTime());
    // Set1 has random entries, yet the whole text is compared. LoadPath calls ovSrand(1) before a
    // load, so picks drawn from that generator repeat. A change in how many numbers are drawn
    // before the write can change this text.
    EXPECT_EQ(ovtest::ReadFile(data + "/packetXform.xml"), expected);

    // An unplaced asset first: nothing for it, and no packet log.
    EXPECT_EQ(std::string(PacketXformWrite("Unplaced")), "");
    // Of the set's two entries only the sniff one is written. The file must also be made anew, or
    // the entries of Set1 would be counted too.
    EXPECT_EQ(Count(ovtest::ReadFile(data + "/packetXform.xml"), "<xform>"), 1);

    // A component name cannot lead out of the packet-log folder.
    std::string escaped = PacketXformWrite("Escape");
    EXPECT_EQ(escaped.rfind(data + "/packetLogs/", 0), 0u) << escaped;
    EXPECT_EQ(escaped.find("/..", data.size()), std::string::npos) << escaped;
    // "/packetLogs/" has 12 characters, so the search starts at the file name, which must hold no
    // further slash.
    EXPECT_EQ(escaped.find('/', data.size() + 12), std::string::npos) << escaped;

    // The fatal error ends a child process with exit code 255, so the model in this process stays
    // as it is.
    std::string crash = scentest::CrashText([&] { PacketXformWrite("Bad"); });
    EXPECT_NE(crash.find("Error: PacketXform first entry cannot be of type random"), std::string::npos) << crash;
    EXPECT_NE(crash.find("File: Bad"), std::string::npos) << crash;
}

TEST_F(PKIScenarioTest, SectionMistakesAreParseErrors)
{
    // 10 + 30 + 1 + 30 = 71 characters, too long for the field that takes it.
    std::string longText = "host name " + std::string(30, 'y') + " " + std::string(30, 'z');
    Load(std::string(scentest::kPrologue) +
         "PACKETXFORM:\n"
         "  Name: S :end\n"
         "  Xform: GenericName: " + longText + " :end type: bogus :end Colour: red :end :end\n"
         ":end\n");
    // One error each for the long name, the unknown type and the unknown tag Colour.
    EXPECT_EQ(parseErrorCount, 3) << Errors();
    // The entry is kept in spite of its mistakes, with its name cut from 71 to 63 characters.
    EXPECT_EQ(packetXformCount, 1);
    EXPECT_EQ(strlen(packetXformEntries[0].GenericName), 63u);
}

TEST_F(PKIScenarioTest, PacketLogsFollowSavesLoadsAndRenames)
{
    LoadCorp();
    std::string data = dir + "/data";
    PacketXformSetFolder(data.c_str());
    // Written in small letters on purpose: the name built for Desk is "DeskPackets.xml".
    ovtest::WriteFile(data + "/packetLogs/deskpackets.xml", "<packets/>");
    EXPECT_TRUE(PacketLogExists(C("Desk")));   // names compare without regard to case
    EXPECT_FALSE(PacketLogExists(C("Mail Box")));

    // Saving copies the logs beside the saved game.
    std::string saves = dir + "/saves";
    fs::create_directories(saves);
    ASSERT_TRUE(PacketLogsSaveTo(saves.c_str(), "game1"));
    EXPECT_TRUE(fs::exists(saves + "/game1/packetLogs/deskpackets.xml"));

    // Loading the saved game replaces the working logs by the saved ones.
    ovtest::WriteFile(data + "/packetLogs/StrayPackets.xml", "<packets/>");
    // Removed here so that finding it again proves it came from the save.
    fs::remove(data + "/packetLogs/deskpackets.xml");
    char keep[FILE_NAME_SIZE];
    // saveGameDir is a global. It points to this test's folder for the one call and is then put
    // back, so that later tests find their own value.
    snprintf(keep, sizeof keep, "%s", saveGameDir);
    snprintf(saveGameDir, sizeof saveGameDir, "%s", saves.c_str());
    // The path without ".sdf" is the folder that PacketLogsSaveTo filled: saves/game1.sdf leads to
    // saves/game1.
    SetScenarioDir((saves + "/game1.sdf").c_str());
    snprintf(saveGameDir, sizeof saveGameDir, "%s", keep);
    EXPECT_TRUE(fs::exists(data + "/packetLogs/deskpackets.xml"));
    EXPECT_FALSE(fs::exists(data + "/packetLogs/StrayPackets.xml"));

    // A rename moves the log, never out of the folder.
    EXPECT_TRUE(PacketLogRename("Desk", "Front Desk"));
    EXPECT_TRUE(fs::exists(data + "/packetLogs/Front DeskPackets.xml"));
    // Taken as it stands, packetLogs/../xPackets.xml would land in the data folder, which the next
    // check looks at.
    EXPECT_TRUE(PacketLogRename("Front Desk", "../x"));
    EXPECT_FALSE(fs::exists(data + "/xPackets.xml"));
    EXPECT_FALSE(fs::exists(dir + "/xPackets.xml"));
    int inFolder = 0;
    for (const auto &e : fs::directory_iterator(data + "/packetLogs"))
        inFolder += e.path().filename().string().find("xPackets.xml") != std::string::npos;
    EXPECT_EQ(inFolder, 1);

    // Without a game data folder nothing is ever emptied.
    PacketXformSetFolder("");
    // The saved logs do exist, so the refusal comes from the empty folder setting alone.
    EXPECT_FALSE(PacketLogsRestoreFrom((saves + "/game1").c_str()));
    EXPECT_EQ(std::string(PacketXformPath()), "");
}

}  // namespace

namespace {

// A component with an authentication server has its certificates kept in that server's list.
// Client's text gives the certificate under Client itself, so the load has to move it to Issuer,
// and a save and reload must lead to the same state.
TEST_F(PKIScenarioTest, CertificatesBehindAnAuthenticationServerSurviveSaveAndReload)
{
    LoadCorp("Component:\n"
             "  Name: Client :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 5 :end\n"
             "  AuthServerList: Name: Issuer :end :end\n"
             "  CertList: Cert: CA: Issuer :end Type: email :end Date: 20090101000000 :end SerialNum: 00000000bb :end"
             " :end :end\n"
             ":end\n");
    ASSERT_EQ(parseErrorCount, 0) << Errors();
    for (int cycle = 0; cycle < 2; cycle++) {
        int client = ComputerFind("Client"), server = ComputerFind("Issuer");
        ASSERT_EQ(C("Client")->authServer, server) << cycle;
        int owner = -1, count = 0;
        // Asked for the client, the call answers with the list in force, and owner receives the
        // computer that holds it.
        Certificate *certs = ComputerGetCertList(client, INVALID_ID, &count, &owner);
        EXPECT_EQ(owner, server) << cycle;
        // Exactly one: the reload must neither lose the certificate nor add it a second time.
        ASSERT_EQ(count, 1) << cycle;
        EXPECT_STREQ(certs[0].SerialNum, "00000000bb") << cycle;
        ASSERT_TRUE(SaveGameFileIn(dir.c_str(), "saved.sdf"));
        LoadPath(dir + "/saved.sdf");
        ASSERT_EQ(parseErrorCount, 0) << Errors();
    }
}

}  // namespace
