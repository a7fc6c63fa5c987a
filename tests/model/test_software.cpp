// The software catalogue: the built-ins, scenario products, the table's
// bound, a saved game read back, and the subversion texts.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/idset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/hardware.h"
#include "model/os.h"
#include "model/policy.h"
#include "model/software.h"
#include "model_support.h"
#include "scenario/parse_errors.h"
#include "shell/paths.h"

using modeltest::ModelTest;

namespace {

// Gives each test an empty catalogue and a directory of its own for the parse error list, with the
// error count at zero.
class SoftwareTest : public ModelTest {
protected:
    std::string dir;
    void SetUp() override
    {
        ModelTest::SetUp();
        // SoftwareAddBuiltins acts by what the table already holds, so a row left by another test
        // would change which products it appends.
        SoftwareReset();
        dir = ovtest::MakeTempDir("software");
        SetOutputDir(dir.c_str());
        parseErrorCount = 0;
    }
    void TearDown() override
    {
        // The list is closed while its directory is still set, so that no open file is carried
        // over into the next test.
        CloseParseErrorList();
        SetOutputDir("");
        parseErrorCount = 0;
        ModelTest::TearDown();
    }
    static bool Add(const char *name, int type, uint32_t osMask)
    {
        SoftwareDefinition d = Product(name, type, osMask);
        return SoftwareAdd(&d);
    }
    static SoftwareDefinition Product(const char *name, int type, uint32_t osMask)
    {
        SoftwareDefinition d = {};
        d.name = name;
        d.Cost = 10;
        d.Assurance = 20;
        d.Description = "scenario product";
        d.SoftwareType = type;
        d.osMask = osMask;
        d.Patches = PATCHES_FEW;
        return d;
    }
};

}  // namespace

TEST_F(SoftwareTest, BuiltinsAloneAndTheirOSSets)
{
    SoftwareAddBuiltins();
    // The 59 rows are 47 ordinary products, ids 0 to 46, followed by 12 malware rows from Defiler
    // at 47 to the virus at 58. Other tests rely on the 12 being last.
    ASSERT_EQ(softwareCount, 59);
    EXPECT_EQ(SoftwareFind("WordSmyth"), 0);
    EXPECT_EQ(SoftwareFind("jl.jac8795 virus"), 58);
    EXPECT_EQ(SoftwareFind("Nothing"), INVALID_ID);
    std::vector<int> expected;
    for (int id = 0; id < softwareCount; id++) {
        EXPECT_EQ(_software[id].no1TimePW, 0);
        // This compares addresses, not text: the name has to point into the row's own buffer, so
        // it does not depend on the string that the caller passed in.
        EXPECT_EQ(_software[id].name, _software[id].nameText);
        // Bit n of the mask stands for operating system n, so bit 0 selects the rows expected in
        // the set of system 0. The final comparison checks their order too.
        if (_software[id].osMask & 1)
            expected.push_back(id);
    }
    std::vector<int> got;
    IDSet *set = OSGetById(0)->availSoftwareSet;
    ASSERT_NE(set, nullptr);
    for (int i = 0; i < IDSetSize(set); i++)
        got.push_back(IDSetGet(set, i));
    EXPECT_EQ(got, expected);

    int id = -1;
    // The arguments after the id are the operating system, the software type and the crypto value.
    // System 13 has no product of type 18, so the last of these look-ups fails.
    EXPECT_TRUE(OSFindSoftware(&id, 0, 18, 0));
    EXPECT_EQ(id, 0);
    EXPECT_TRUE(OSFindSoftware(&id, 0, 35, 2));   // Defiler: Crypto set
    EXPECT_EQ(id, 47);
    EXPECT_FALSE(OSFindSoftware(&id, 13, 18, 0));
    EXPECT_EQ(SoftwareFindSSLVariant(17), INVALID_ID);
}

TEST_F(SoftwareTest, ScenarioProductsGetOnlyTheMalwareAppended)
{
    ASSERT_TRUE(Add("Quill", 18, 0x1));
    ASSERT_TRUE(Add("Quill Server", 0, 0x20));
    ASSERT_TRUE(Add("Quill Server-SSL", 1, 0x20));
    SoftwareAddBuiltins();
    EXPECT_EQ(softwareCount, 3 + 12);
    EXPECT_EQ(SoftwareFind("Defiler"), 3);
    EXPECT_EQ(SoftwareFind("WordSmyth"), INVALID_ID);
    // The secure variant is found by name: row 1 is "Quill Server" and row 2 is the same name with
    // "-SSL" added.
    EXPECT_EQ(SoftwareFindSSLVariant(1), 2);
    // Scenario products carry no protection values of their own.
    for (int i = 0; i < PROTECTION_COUNT; i++)
        EXPECT_EQ(_software[0].protection[i], 0);
    // Mask 0x20 is bit 5, so the server product belongs to system 5.
    EXPECT_TRUE(IDSetIsMember(OSGetById(5)->availSoftwareSet, 1));
    // Appending again (an APPLICATIONS section after a name was looked up)
    // makes no row twice.
    SoftwareAddBuiltins();
    EXPECT_EQ(softwareCount, 3 + 12);
}

TEST_F(SoftwareTest, BuiltinsAppendedTwiceAreThereOnce)
{
    SoftwareAddBuiltins();
    SoftwareAddBuiltins();
    EXPECT_EQ(softwareCount, 59);
    EXPECT_EQ(SoftwareFind("Defiler"), 47);
}

TEST_F(SoftwareTest, NamesAreCutToTheirField)
{
    std::string longName(90, 'x');
    ASSERT_TRUE(Add(longName.c_str(), 18, 0x1));
    EXPECT_EQ(strlen(_software[0].nameText), (size_t)SOFTWARE_NAME_LENGTH);
    // The secure twin of a name of the full length is still looked up.
    EXPECT_EQ(SoftwareFindSSLVariant(0), INVALID_ID);
}

TEST_F(SoftwareTest, RowsPastTheTableAreRefusedWithParseErrors)
{
    char name[32];
    // Leaves five free rows. Of the 12 malware rows 5 go in and 7 are refused with one parse error
    // each; the extra product afterwards makes it 8.
    for (int i = 0; i < SOFTWARE_TABLE_SIZE - 5; i++) {
        snprintf(name, sizeof name, "Product %d", i);
        ASSERT_TRUE(Add(name, 18, 0x1));
    }
    SoftwareAddBuiltins();   // 12 malware rows, 5 fit
    EXPECT_EQ(softwareCount, SOFTWARE_TABLE_SIZE);
    EXPECT_EQ(parseErrorCount, 7);
    EXPECT_FALSE(Add("One Too Many", 18, 0x1));
    // A refused row leaves the count alone, so it never passes SOFTWARE_TABLE_SIZE.
    EXPECT_EQ(softwareCount, SOFTWARE_TABLE_SIZE);
    EXPECT_EQ(parseErrorCount, 8);
    // The list must be closed before it is read. The virus named in it is the last malware row and
    // hence among the seven that found no room.
    CloseParseErrorList();
    std::string list = ovtest::ReadFile(dir + "/ParseErrors.txt");
    EXPECT_NE(list.find("[One Too Many]"), std::string::npos);
    EXPECT_NE(list.find("[JL.Jac8795 Virus]"), std::string::npos);
}

namespace {

// What a saved game holds and how it reads back: every row before the
// first malware row is written as a product block; a server product is
// followed by its secure twin when read.
std::vector<SoftwareRow> SaveCatalogue()
{
    std::vector<SoftwareRow> saved;
    for (int id = 0; id < softwareCount; id++) {
        int type = _software[id].SoftwareType;
        if (type == SOFTWARE_TYPE_ATTACKER_TROJAN || type == SOFTWARE_TYPE_ATTACKER_VIRUS)
            break;
        saved.push_back(_software[id]);
    }
    return saved;
}

void LoadCatalogue(const std::vector<SoftwareRow> &saved)
{
    // The sets of the operating systems hold ids of the old rows. They have to go together with
    // the table, since the same ids will mean other products after loading.
    OSFreeSoftwareSets();
    SoftwareReset();
    for (const SoftwareRow &row : saved) {
        // Takes nameText and not name: the name of a copied row still points into the catalogue
        // that was just reset, while the text buffer was copied along with the row.
        SoftwareDefinition d = {row.nameText, row.Cost, row.Assurance, row.Description, row.Crypto,
                                row.no1TimePW, row.SoftwareType, row.osMask, row.Patches};
        SoftwareAdd(&d);
        int type = row.SoftwareType;
        bool server = type == 0 || type == 2 || type == 4 || type == 5 || type == 8 || type == 15;
        if (server) {
            std::string twin = std::string(row.nameText) + "-SSL";
            d.name = twin.c_str();
            // Types 0, 2 and 15 each have a secure type of their own, one higher; 4, 5 and 8 share
            // type 6. The twin costs nothing and otherwise keeps the values of its server product.
            d.SoftwareType = type == 0 ? 1 : type == 2 ? 3 : type == 15 ? 16 : 6;
            d.Cost = 0;
            SoftwareAdd(&d);
        }
    }
    // Comes last: with products already in the table this appends the malware rows, which the
    // saved list left out.
    SoftwareAddBuiltins();
}

std::vector<int> Totals(const std::vector<const char *> &names)
{
    static const float angles[3] = {0, 0, 0};
    Computer *computer = ComputerCreate(5, 6, 0, 0, 0, 0, 0, angles);
    for (const char *name : names) {
        // Looked up by name each time, because ids can shift when the catalogue is read back.
        int id = SoftwareFind(name);
        EXPECT_NE(id, INVALID_ID) << name;
        if (id != INVALID_ID)
            IDSetAdd(computer->software, id);
    }
    ComputerSumProtection(computer);
    return std::vector<int>(computer->protection, computer->protection + PROTECTION_COUNT);
}

}  // namespace

TEST_F(SoftwareTest, SaveLoadSaveKeepsTheCatalogue)
{
    HardwareInit();
    SoftwareAddBuiltins();
    const std::vector<const char *> installed = {"WordSmyth", "Populos Web Slave", "Extortos", "Defiler"};
    std::vector<int> totals = Totals(installed);

    LoadCatalogue(SaveCatalogue());
    // The count after the first load is the measure, not the 59 of the built-ins, since loading
    // can add secure twins. From then on further cycles must change nothing.
    int count = softwareCount;
    // The definitions filled in by LoadCatalogue carry no protection values. Equal totals show
    // that the built-in products get theirs back on loading.
    EXPECT_EQ(Totals(installed), totals);
    for (int cycle = 0; cycle < 2; cycle++) {
        LoadCatalogue(SaveCatalogue());
        EXPECT_EQ(softwareCount, count) << "cycle " << cycle;
        EXPECT_EQ(Totals(installed), totals) << "cycle " << cycle;
        EXPECT_EQ(SoftwareFind("Defiler"), count - 12);
    }
}

TEST_F(SoftwareTest, SubversionTexts)
{
    AssetGoal goal = {};
    struct Case {
        uint32_t low, high;
        const char *text;
    };
    // The first flag word decides the wording. Bit 0x10000 names poor patching and wins over
    // 0x20000, the zero-day text, when both are set as in 0x30000. Any other bit, in either word,
    // gives the plain sentence.
    const Case cases[] = {
        {0x10000, 0, "Feather Duster was subverted on Web-1 because of poor patch managment."},
        {0x30000, 0, "Feather Duster was subverted on Web-1 because of poor patch managment."},
        {0x20000, 0, "a zero-day expoloit of Feather Duster was used on Web-1."},
        {0x4, 0, "Feather Duster was subverted on Web-1."},
        {0, 0x1, "Feather Duster was subverted on Web-1."},
    };
    for (const Case &c : cases) {
        // Emptied for each row, so that a text left from the row before cannot pass for a new one.
        goal.subversionText[0] = '\0';
        int length = SubversionText(c.low, c.high, &goal, "Feather Duster", "Web-1");
        EXPECT_STREQ(goal.subversionText, c.text);
        EXPECT_EQ(length, (int)strlen(c.text));
    }
    strcpy(goal.subversionText, "kept");
    // With no flag set the length is 0 and the earlier text stays as it was.
    EXPECT_EQ(SubversionText(0, 0, &goal, "Feather Duster", "Web-1"), 0);
    EXPECT_STREQ(goal.subversionText, "kept");
}
