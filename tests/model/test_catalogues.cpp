// The built-in catalogues: the whole dump against the expected text, the
// derived sets and the lookups.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/idset.h"
#include "model/catalogue_dump.h"
#include "model/config.h"
#include "model/hardware.h"
#include "model/os.h"
#include "model/policy.h"
#include "model/software.h"
#include "model_support.h"

using modeltest::ModelTest;

namespace {

// Checks the built-in hardware, OS, configuration, software and policy tables row by row and
// through their lookups. The fixture runs the base set-up, then HardwareInit, then refills the
// software table, so a test finds the built-in rows ready. Dump() sends the tables through a
// temporary file for the text comparison, while the other tests read rows, sets and flags directly
// or provoke the fatal checks on bad ids.
class CatalogueTest : public ModelTest {
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        HardwareInit();
        // softwareCount is global and outlives a test, so the table is reset before the built-ins
        // go in; RowCounts relies on finding 59 rows.
        SoftwareReset();
        SoftwareAddBuiltins();
    }
};

std::string Dump()
{
    std::string dir = ovtest::MakeTempDir("catalogue");
    std::string path = dir + "/dump.txt";
    FILE *out = fopen(path.c_str(), "wb");
    CatalogueDump(out);
    // Closing flushes the stream's buffer; reading the file before this could miss the end of the
    // dump.
    fclose(out);
    return ovtest::ReadFile(path);
}

}  // namespace

TEST_F(CatalogueTest, DumpEqualsTheExpectedTextLineByLine)
{
    std::string expected = ovtest::ReadFile(OV_SOURCE_DIR "/tests/model/data/catalogue_dump.txt");
    ASSERT_FALSE(expected.empty());
    std::vector<std::string> want = ovtest::SplitLines(expected);
    std::vector<std::string> got = ovtest::SplitLines(Dump());
    // The loop indexes got by the size of want, so a shorter dump has to stop the test here or
    // got[i] would run past its end.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++)
        EXPECT_EQ(got[i], want[i]) << "line " << i + 1;
}

// Ids start at 0, so a count is also the first id out of range: 38 hardware rows make 37 the last
// valid id, and 19 systems make 18 the last.
TEST_F(CatalogueTest, RowCounts)
{
    EXPECT_EQ(HardwareCount(), 38);
    EXPECT_EQ(OSCount(), 19);
    EXPECT_EQ(ConfigGetCount(), 10);
    EXPECT_FALSE(ConfigIsCustom());
    EXPECT_EQ(softwareCount, 59);
    EXPECT_EQ(IDSetSize(Enterprise.policyIds), 83);
    EXPECT_EQ(SERVICE_TYPE_COUNT, 38);
    // Type 20 is a gap in the numbering: its name is null, its upper-case name is an empty string
    // and its flag reads 0. Code that walks the types has to test the name for null.
    EXPECT_EQ(SoftwareTypeGetName(20), nullptr);
    EXPECT_STREQ(SoftwareTypeGetName(21), "Web Browser");
    // This id equals SERVICE_TYPE_COUNT, so a loop that stops below the count does not reach it.
    EXPECT_EQ(SoftwareTypeFind("ATTACKER_OTHER"), 38);
    EXPECT_EQ(SoftwareTypeFind("web browser"), 21);
    EXPECT_EQ(SoftwareTypeFind("no such type"), INVALID_ID);
    EXPECT_STREQ(SoftwareTypeUpperName(38), "ATTACKER_OTHER");
    EXPECT_STREQ(SoftwareTypeUpperName(20), "");
    EXPECT_EQ(SoftwareTypeFlag0(14), 1);
    EXPECT_EQ(SoftwareTypeFlag3(3), 1);
    EXPECT_EQ(SoftwareTypeFlag2(20), 0);
}

// The trailing blanks, double spaces and odd spellings belong to the data and are compared
// exactly; tidying one in a table breaks this test.
TEST_F(CatalogueTest, TextsKeepTheirBlanksAndSpellings)
{
    EXPECT_STREQ(_hardware[30].description, "Eye scanner ");
    EXPECT_STREQ(_hardware[11].description,
                 "Medium speed laser printer.  No lan interface, must be driven from a client or server. ");
    EXPECT_STREQ(ConfigGetById(5)->description, "Full suite of productivity software, adequate memory and disk. ");
    EXPECT_NE(strstr(ConfigGetById(9)->description, "products.  Intended"), nullptr);
    EXPECT_NE(strstr(_hardware[29].description, "authenication to the client"), nullptr);
    EXPECT_STREQ(_software[19].name, "Populus Letter Pusher");
    EXPECT_STREQ(PolicyGetById(63)->displayName, "StrictBrowser Settings");
    EXPECT_STREQ(PolicyGetById(55)->phrase, "Gorp");
    EXPECT_STREQ(PolicyGetById(52)->phrase, "biometrics.");
    EXPECT_STREQ(PolicyGetById(1)->phrase, "");
    // A missing keyword is a null pointer, whereas the missing phrase of policy 1 is an empty
    // string, so the two need different checks.
    EXPECT_EQ(PolicyGetById(79)->keyword, nullptr);
}

TEST_F(CatalogueTest, HardwareOSSets)
{
    struct Case {
        int first, last;
        std::vector<int> set;
    };
    // These 17 ids leave out 7 and 18; the reload test below expects the same size.
    std::vector<int> desktops = {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17};
    const Case cases[] = {
        {0, 1, desktops}, {3, 9, desktops}, {2, 2, {1}}, {12, 12, {13, 15, 16, 18}},
        {20, 20, {13, 15, 16, 18}}, {29, 36, {13, 18}}, {37, 37, {13, 15, 16}},
    };
    // Both ends of a case are included, so {3, 9} covers seven rows.
    for (const Case &c : cases)
        for (int row = c.first; row <= c.last; row++) {
            IDSet *set = HardwareGetById(row)->availOSSet;
            ASSERT_NE(set, nullptr) << row;
            std::vector<int> got;
            for (int i = 0; i < IDSetSize(set); i++)
                got.push_back(IDSetGet(set, i));
            // Vectors compare in order, so the set must also hand out its ids in the ascending
            // order written above.
            EXPECT_EQ(got, c.set) << "row " << row;
        }
}

TEST_F(CatalogueTest, HardwareLookupsAndKinds)
{
    EXPECT_EQ(HardwareFind("auth card reader"), 32);
    EXPECT_STREQ(HardwareGetById(32)->displayName, "Smart Card Reader");
    // Row 32 displays this very text, yet the search answers 31, so a displayed name cannot serve
    // to find its row again.
    EXPECT_EQ(HardwareFind("Smart Card Reader"), 31);
    EXPECT_EQ(HardwareFind("Nothing Like It"), INVALID_ID);
    EXPECT_EQ(HardwareCountNetworkDevices(), 20);
    EXPECT_FALSE(HardwareIsServer(4));
    EXPECT_TRUE(HardwareIsServer(6));
    EXPECT_TRUE(HardwareIsServer(9));
    // An ID device may be asked and is simply no server; row 10, a network device, stops the
    // program in the next test.
    EXPECT_FALSE(HardwareIsServer(29));
    EXPECT_TRUE(HardwareIsIdDevice(29));
    EXPECT_TRUE(HardwareIsNetworkDevice(37));
    EXPECT_EQ(OSFind("flipos"), 13);
    EXPECT_EQ(OSFind("Windows"), INVALID_ID);
}

TEST_F(CatalogueTest, OutOfRangeAndNetworkDevicesAreFatal)
{
    std::string crash = modeltest::CrashText([] { HardwareIsServer(10); });
    EXPECT_NE(crash.find("hardware->entityType == ENTTYPE_COMPUTER || hardware->entityType == ENTTYPE_ID_DEVICE"),
              std::string::npos);
    EXPECT_NE(crash.find("game\\hardware"), std::string::npos);
    crash = modeltest::CrashText([] { HardwareGetById(38); });
    EXPECT_NE(crash.find("id < sizeof(_hardware)/sizeof(_hardware[0])"), std::string::npos);
    crash = modeltest::CrashText([] { OSGetById(19); });
    EXPECT_NE(crash.find("game\\os"), std::string::npos);
}

TEST_F(CatalogueTest, DisplayNamesAndSetsComeBackAtEveryLoad)
{
    HardwareSetDisplayName(0, "Renamed");
    HardwareFree();
    // HardwareFree leaves the rows readable but clears their pointers, so nothing keeps pointing
    // at a freed set.
    EXPECT_EQ(HardwareGetById(0)->availOSSet, nullptr);
    EXPECT_EQ(HardwareGetById(0)->shape, nullptr);
    // The model is freed and created again (its pools with it).
    EnterpriseFree();
    EnterpriseInit();
    HardwareInit();
    EXPECT_STREQ(HardwareGetById(0)->displayName, "Blato Desktop Select");
    EXPECT_STREQ(HardwareGetById(32)->displayName, "Smart Card Reader");
    ASSERT_NE(HardwareGetById(0)->availOSSet, nullptr);
    EXPECT_EQ(IDSetSize(HardwareGetById(0)->availOSSet), 17);
}

TEST_F(CatalogueTest, ConfigurationsFindAndScenarioEntries)
{
    EXPECT_EQ(ConfigFind("the thin man"), 8);
    EXPECT_EQ(ConfigFind("No Such Box"), INVALID_ID);

    // While the built-in table is in use, an entry is dropped and its set freed.
    ConfigRecord entry = {};
    snprintf(entry.name, sizeof entry.name, "Scenario Box");
    entry.software = IDSetCreate(1);
    ConfigAdd(&entry);
    // ConfigAdd clears the caller's pointer too, so the entry is not left with a freed set.
    EXPECT_EQ(entry.software, nullptr);
    EXPECT_EQ(ConfigGetCount(), 10);

    // Dropping the built-ins lets the scenario's entries in; the set is taken over.
    ConfigFree();
    EXPECT_TRUE(ConfigIsCustom());
    EXPECT_EQ(ConfigGetCount(), 0);
    // The first set went with the dropped entry, so a new one is needed.
    entry.software = IDSetCreate(1);
    IDSetAdd(entry.software, 7);
    entry.price = 1234;
    // The pointer is kept aside because ConfigAdd may clear the one in the entry; finding the same
    // address in the table shows that the set was moved, not copied.
    IDSet *owned = entry.software;
    ConfigAdd(&entry);
    ASSERT_EQ(ConfigGetCount(), 1);
    EXPECT_EQ(ConfigGetById(0)->software, owned);
    EXPECT_EQ(ConfigGetById(0)->price, 1234);
    EXPECT_EQ(ConfigFind("SCENARIO BOX"), 0);
    std::string crash = modeltest::CrashText([] { ConfigGetById(1); });
    EXPECT_NE(crash.find("id < _ConfigSize"), std::string::npos);
}
