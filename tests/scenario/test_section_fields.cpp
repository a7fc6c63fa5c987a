// The field tables of the scenario sections: the loop that reads a block by
// its table, the writer that walks one, and what every section's table
// keeps to.
#include <gtest/gtest.h>

#include <cstdio>
#include <cctype>
#include <cstring>
#include <strings.h>
#include <string>

#include "scenario/parse_errors.h"
#include "scenario/section_helpers.h"
#include "scenario/section_tables.h"
#include "scenario/text_reader.h"
#include "shell/paths.h"
#include "test_support.h"

namespace {

// Every table named here gets the checks on its rows. The look-up test at the end keeps a list of
// its own with the same tables, so a new table has to be added to both or one of the tests passes
// it by.
const SectionTable *const kTables[] = {
    &kUserTable,         &kNetworkTable,        &kWorkspaceTable,      &kDepartmentTable,
    &kCameraTable,       &kViewpointTable,      &kCameraStateTable,    &kOrganizationTable,
    &kSiteTable,         &kConditionCodeTable,  &kKeyLifeTable,        &kAttackMaskTable,
    &kOptionTable,       &kGroupTable,          &kSecrecyTable,        &kIntegrityTable,
    &kAssetTable,        &kGoalTable,           &kGoalAssetTable,      &kZoneTable,
    &kNetworkCostTable,  &kComponentTable,      &kComponentProceduralTable,
    &kComponentNetworkTable, &kSLConnectionTable, &kMLConnectionTable, &kUserGroupWorldTable,
    &kNameListTable,     &kCertListTable,       &kCertTable,           &kPKIAppTable,
    &kSSLAssetTable,     &kConnectionProfileTable, &kApplicationsTable, &kApplicationTable,
    &kFilterTable,
};

// A key is read by one row, every row has what its rules need, and every
// key a saved game writes is one the reader takes back.
TEST(SectionTables, EveryKeyReadOnceAndEveryWrittenKeyReadBack)
{
    for (const SectionTable *table : kTables) {
        SCOPED_TRACE(table->name);
        // A table with no rows would go through the loop below without one check, so it stops the
        // test here.
        ASSERT_GT(table->count, 0);
        for (int i = 0; i < table->count; i++) {
            const SectionField &row = table->rows[i];
            const char *key = row.key ? row.key : "(no key)";
            if (row.read == READ_OWN) {
                EXPECT_NE(row.own, nullptr) << key;
            }
            if (row.read == READ_BLOCK) {
                EXPECT_NE(row.block, nullptr) << key;
            }
            if (row.write == WRITE_OWN) {
                EXPECT_TRUE(row.writer || row.fixed) << key;
            }
            if (row.read != READ_NONE) {
                ASSERT_NE(row.key, nullptr);
                // Compares addresses, not keys. If two rows of a table share a key, the look-up
                // gives the earlier one and the later row fails here, since it could never be
                // reached by that look-up.
                EXPECT_EQ(SectionFieldFind(table, row.key), &row) << "read by an earlier row: " << key;
            }
            // The row that reads the key need not be the row that writes it. A write-only row
            // passes as long as some other row of the same table takes its key.
            if (row.key && row.write != WRITE_NEVER) {
                EXPECT_NE(SectionFieldFind(table, row.key), nullptr) << "written, never read: " << key;
            }
        }
    }
}

// A record of each kind of value the loop keeps.
struct Probe {
    int32_t number;
    // Room for seven characters and the terminator, short enough for a test value to overrun it.
    char text[8];
    // One flag for each keep rule, so that a single block can try them all side by side.
    bool isTrue, setTrue, clearFalse, notFalse, notFalseNo;
    uint8_t letter;
    float real;
    // No row fills this. ReadOther counts in it how often it was given its key.
    int others;
};

#define PROBE(member) FIELD_OF(Probe, member)

// The order of the rows is the order in which the keys are written, and the expected text of the
// write test depends on it.
const SectionField kProbeFields[] = {
    {.key = "Number:", .read = READ_INT, .write = WRITE_ALWAYS, .into = PROBE(number)},
    {.key = "Text:", .read = READ_TEXT, .write = WRITE_IF_SET, .into = PROBE(text), .indent = "  "},
    {.key = "IsTrue:", .read = READ_WORD, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .style = STYLE_CAPITAL,
     .into = PROBE(isTrue)},
    {.key = "SetTrue:", .read = READ_WORD, .keep = KEEP_SET_TRUE, .write = WRITE_ALWAYS, .into = PROBE(setTrue)},
    {.key = "ClearFalse:", .read = READ_WORD, .keep = KEEP_CLEAR_FALSE, .write = WRITE_ALWAYS,
     .into = PROBE(clearFalse)},
    {.key = "NotFalse:", .read = READ_WORD, .keep = KEEP_NOT_FALSE, .write = WRITE_ALWAYS, .into = PROBE(notFalse)},
    {.key = "NotFalseNo:", .read = READ_WORD, .keep = KEEP_NOT_FALSE_NO, .write = WRITE_ALWAYS,
     .into = PROBE(notFalseNo)},
    {.key = "Letter:", .read = READ_CHAR, .write = WRITE_NEVER, .into = PROBE(letter)},
    {.key = "Real:", .read = READ_FLOAT, .write = WRITE_IF_SET, .style = STYLE_WIDE_KEY, .into = PROBE(real)},
    {.key = "Dropped:", .read = READ_TEXT, .keep = KEEP_NOTHING},
    {.key = nullptr, .write = WRITE_OWN, .fixed = "// the end\n"},
};

#undef PROBE

// Takes a key that matched no row. OTHER_NOT_THEIRS hands the key on to the table's rule for
// unknown keys, and the other two results say whether the value could be skipped. The strcmp minds
// the case, unlike the look-up of rows, so "other:" would count as unknown.
int ReadOther(TextReader *r, void *record)
{
    if (strcmp(sdfToken, "Other:") != 0)
        return OTHER_NOT_THEIRS;
    ((Probe *)record)->others++;
    // The value has to be passed up to its :end. Left unread, the "1" of "Other: 1 2 :end" would
    // come up next as a key.
    return SkipValue(r) ? OTHER_CONSUMED : OTHER_FAILED;
}

// The tests differ only in what happens to an unknown key, so that is the one thing the caller
// chooses.
SectionTable ProbeTable(uint8_t unknown)
{
    return SectionTable{.name = "PROBE:",
                        SECTION_ROWS(kProbeFields),
                        .indent = "    ",
                        .unmatched = "Probe: Unmatched Token",
                        .unknown = unknown,
                        .other = ReadOther};
}

class SectionFields : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The output directory, the error list and the error count are shared by the whole
        // program. Each test starts with a fresh directory, a closed list and a count of zero, so
        // errors from an earlier test can't show up in its own count.
        dir = ovtest::MakeTempDir("fields");
        SetOutputDir(dir.c_str());
        CloseParseErrorList();
        parseErrorCount = 0;
    }
    void TearDown() override
    {
        CloseParseErrorList();
        SetOutputDir("");
    }
    // Reads the block "PROBE: <keys>" into p by the table.
    bool Read(const std::string &keys, Probe *p, uint8_t unknown = UNKNOWN_SKIP_VALUE)
    {
        // The keys must bring the :end that closes the block, as none is added here. The text is
        // kept in the fixture, so the buffer given to the reader is still there after the return.
        text = "PROBE: " + keys;
        TextReaderInit(&r, text.data(), (int32_t)text.size());
        // Takes the "PROBE:" token, so that the field loop starts at the first key.
        EXPECT_GE(NextToken(&r, sdfToken), 0);
        SectionTable table = ProbeTable(unknown);
        return ReadSectionFields(&r, &table, p);
    }
    // Gives only the rows as written, with neither the "PROBE:" in front nor the closing :end. A
    // caller that reads the text back has to add the :end.
    std::string Written(const Probe &p)
    {
        std::string path = dir + "/written.txt";
        FILE *out = fopen(path.c_str(), "w");
        SectionTable table = ProbeTable(UNKNOWN_SKIP_VALUE);
        WriteSectionFields(out, &table, &p, 0, true);
        // Closing flushes the buffered text, which must be in the file before it is read back.
        fclose(out);
        return ovtest::ReadFile(path);
    }

    std::string dir, text;
    TextReader r;
};

TEST_F(SectionFields, EachKeepRuleOfAFlag)
{
    struct Case {
        const char *keys;
        bool before;    // every flag before the read
        // Same order as the got array in the loop below, which compares the two by index.
        bool after[5];  // isTrue, setTrue, clearFalse, notFalse, notFalseNo
    };
    // The starting value shows which rules only move one way. In the first case "ClearFalse: true"
    // leaves a false flag false, and in the second "SetTrue: maybe" leaves a true one true, while
    // "IsTrue: yes" turns true into false. The third case leaves out IsTrue and NotFalse, and a
    // key that is absent keeps its flag as it was.
    const Case cases[] = {
        {"IsTrue: TRUE :end SetTrue: true :end ClearFalse: true :end NotFalse: yes :end NotFalseNo: x :end :end",
         false, {true, true, false, true, true}},
        {"IsTrue: yes :end SetTrue: maybe :end ClearFalse: FALSE :end NotFalse: false :end NotFalseNo: No :end :end",
         true, {false, true, false, false, false}},
        {"NotFalseNo: False :end SetTrue: false :end ClearFalse: no :end :end", true, {true, true, true, true, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keys);
        Probe p = {};
        p.isTrue = p.setTrue = p.clearFalse = p.notFalse = p.notFalseNo = c.before;
        ASSERT_TRUE(Read(c.keys, &p));
        const bool got[5] = {p.isTrue, p.setTrue, p.clearFalse, p.notFalse, p.notFalseNo};
        for (int i = 0; i < 5; i++)
            EXPECT_EQ(got[i], c.after[i]) << "flag " << i;
        // The loop stops on the :end of the block itself, not on that of the last value.
        EXPECT_STREQ(sdfToken, ":end");
    }
}

TEST_F(SectionFields, ValuesKeysOfNoRowAndTheExtraReader)
{
    Probe p = {};
    // "Next:" stands after the end of the block and must stay unread, which the check for ":end"
    // as the current token shows.
    ASSERT_TRUE(Read("number: 12 :end Text: a long text :end Letter: Q :end Real: 2.5 :end Dropped: gone :end "
                     "Other: 1 2 :end Odd: 3 :end Other: 4 :end :end Next:",
                     &p));
    EXPECT_EQ(p.number, 12);              // keys match in any case
    EXPECT_STREQ(p.text, "a long ");      // cut to the field
    EXPECT_EQ(p.letter, 'Q');
    EXPECT_FLOAT_EQ(p.real, 2.5f);
    // One for each "Other:" key. Neither is listed as an error, so the count below comes from
    // "Odd:" alone.
    EXPECT_EQ(p.others, 2);
    EXPECT_EQ(parseErrorCount, 1);        // "Odd:" listed and skipped with its value
    EXPECT_STREQ(sdfToken, ":end");

    // Only the unknown key skipped: its words are keys in turn.
    p = {};
    // Under UNKNOWN_SKIP_VALUE the same text would lose "Number: 7 :end" as the value of "Odd:",
    // and the number would stay 0.
    ASSERT_TRUE(Read("Odd: Number: 7 :end :end", &p, UNKNOWN_SKIP_KEY));
    EXPECT_EQ(p.number, 7);

    // An unknown key fails the block, left current; the keys after it stay unread.
    p = {};
    EXPECT_FALSE(Read("Odd: 1 :end Number: 7 :end :end", &p, UNKNOWN_FAILS));
    EXPECT_STREQ(sdfToken, "Odd:");
    EXPECT_EQ(p.number, 0);

    // A text that ends in the block fails it.
    EXPECT_FALSE(Read("Number: 5 :end Text: cut", &p));
    // Values are stored as they are read and not taken back, so a block that fails can leave its
    // record partly filled.
    EXPECT_EQ(p.number, 5);
}

TEST_F(SectionFields, WrittenBlockReadsBackTheSame)
{
    Probe p = {};
    p.number = -4;
    p.isTrue = true;
    p.notFalseNo = true;
    // Text and Real are still empty and zero, so WRITE_IF_SET leaves them out, while the false
    // flags are written under WRITE_ALWAYS. STYLE_CAPITAL gives "True" where the plain style gives
    // "true".
    EXPECT_EQ(Written(p), "    Number: -4 :end\n"
                          "    IsTrue: True :end\n"
                          "    SetTrue: false :end\n"
                          "    ClearFalse: false :end\n"
                          "    NotFalse: false :end\n"
                          "    NotFalseNo: true :end\n"
                          "// the end\n");
    snprintf(p.text, sizeof p.text, "%s", "words");
    p.real = 0.5f;
    std::string written = Written(p);
    EXPECT_NE(written.find("  Text: words :end\n"), std::string::npos);
    // STYLE_WIDE_KEY puts two spaces after the key. 0.5 is exact in binary and in six decimals, so
    // nothing is lost on the way back.
    EXPECT_NE(written.find("    Real:  0.500000 :end\n"), std::string::npos);

    Probe back = {};
    ASSERT_TRUE(Read(written + ":end", &back));
    EXPECT_EQ(back.number, p.number);
    EXPECT_STREQ(back.text, p.text);
    EXPECT_EQ(back.isTrue, p.isTrue);
    EXPECT_EQ(back.notFalseNo, p.notFalseNo);
    EXPECT_FLOAT_EQ(back.real, p.real);
    // The "// the end" line went through the reader too, and none of its words was listed as an
    // unknown key.
    EXPECT_EQ(parseErrorCount, 0);
}

// The rows a key finds, as a walk of the rows in their order finds them:
// for every key of every table, in other cases, for every record kind, and
// for keys no row has (a prefix, a longer key, one letter changed).
const SectionField *WalkedRow(const SectionTable *table, const char *key, int kind)
{
    for (int i = 0; i < table->count; i++) {
        const SectionField *row = &table->rows[i];
        // A zero on either side, in the kind asked for or in the row's kinds, means no filter.
        // Otherwise they must share a bit: a row with kinds 6 is passed over for kind 1 and taken
        // for kind 4. Rows that aren't read drop out here, before strlen could meet a null key.
        if (row->read == READ_NONE || (kind && row->kinds && !(row->kinds & kind)))
            continue;
        if (strlen(row->key) == strlen(key) && strcasecmp(row->key, key) == 0)
            return row;
    }
    return nullptr;
}

TEST(SectionFieldFind, FindsTheRowsAWalkOfEveryTableFinds)
{
    const SectionTable *tables[] = {
        &kUserTable, &kNetworkTable, &kWorkspaceTable, &kDepartmentTable, &kCameraTable, &kViewpointTable,
        &kCameraStateTable, &kOrganizationTable, &kSiteTable, &kConditionCodeTable, &kKeyLifeTable,
        &kAttackMaskTable, &kOptionTable, &kGroupTable, &kSecrecyTable, &kIntegrityTable, &kAssetTable,
        &kGoalTable, &kGoalAssetTable, &kZoneTable, &kNetworkCostTable, &kComponentTable,
        &kComponentProceduralTable, &kComponentNetworkTable, &kSLConnectionTable, &kMLConnectionTable,
        &kUserGroupWorldTable, &kNameListTable, &kCertListTable, &kCertTable, &kPKIAppTable, &kSSLAssetTable,
        &kConnectionProfileTable, &kApplicationsTable, &kApplicationTable, &kFilterTable};
    // Twice: the first look-up of a table makes its index.
    for (int round = 0; round < 2; round++) {
        for (const SectionTable *table : tables) {
            for (int i = 0; i < table->count; i++) {
                // A std::string can't be made from a null pointer.
                if (!table->rows[i].key)
                    continue;
                std::string key = table->rows[i].key, upper = key, lower = key, changed = key;
                for (char &c : upper)
                    c = (char)toupper((unsigned char)c);
                for (char &c : lower)
                    c = (char)tolower((unsigned char)c);
                // "Number:" becomes "Qumber:", and a key that already starts with Q gets an R.
                // Should the result happen to be another row's key, the test still holds, because
                // the walk decides what is expected.
                changed[0] = changed[0] == 'Q' ? 'R' : 'Q';
                // The shortened key loses its last character, so "Number:" is also tried as
                // "Number", and the empty key is tried as well.
                const std::string keys[] = {key, upper, lower, changed, key.substr(0, key.size() - 1), key + "x", ""};
                for (const std::string &k : keys) {
                    // Kind 0 asks without a filter, and 1 to 7 are all the mixes of the three
                    // lowest kind bits. Both sides must give the very same row, or both null.
                    for (int kind = 0; kind < 8; kind++)
                        EXPECT_EQ(SectionFieldFind(table, k.c_str(), kind), WalkedRow(table, k.c_str(), kind))
                            << table->name << " key " << k << " kind " << kind;
                }
            }
        }
    }
}

} // namespace
