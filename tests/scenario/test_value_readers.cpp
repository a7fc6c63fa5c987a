/*
 * Exercises the readers that turn "Key: value :end" entries into numbers, text, characters, masks
 * and paragraphs, and the error list that bad entries produce. A test opens a text, which puts the
 * key in sdfToken, then calls a reader that consumes the value and normally leaves the next key
 * there, so calls can be chained. The token, the error count, the output folder and the open list
 * outlive a single call, so the fixture resets the last three before each test.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "scenario/parse_errors.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "shell/paths.h"
#include "test_support.h"

namespace {

// A reader over a text kept alive by the fixture, standing on its first
// token (the key) in sdfToken.
class ValueReaders : public ::testing::Test {
protected:
    // Closing the list makes the next error start a new file in this test's folder. The count is
    // separate from the list and is cleared on its own.
    void SetUp() override
    {
        dir = ovtest::MakeTempDir("values");
        SetOutputDir(dir.c_str());
        CloseParseErrorList();
        parseErrorCount = 0;
    }
    void TearDown() override
    {
        CloseParseErrorList();
        SetOutputDir("");
    }
    // The reader works on the fixture's copy, so it is set up again after each assignment, which
    // may move the characters. A failed ASSERT here leaves only Open, not the calling test.
    void Open(const std::string &t)
    {
        text = t;
        TextReaderInit(&r, text.data(), (int32_t)text.size());
        ASSERT_GE(NextToken(&r, sdfToken), 0);
    }
    // Two tests call this while the list is still open, so they depend on each message reaching
    // the file at once.
    std::string ErrorFile() const { return ovtest::ReadFile(dir + "/ParseErrors.txt"); }
    bool ErrorFileExists() const { return ovtest::FileExists(dir + "/ParseErrors.txt"); }

    std::string dir, text;
    TextReader r;
};

TEST_F(ValueReaders, ConversionTable)
{
    int32_t n = -7;
    // Only the leading number counts; the words after it are skipped up to :end.
    Open("Cost: 12 people :end Next:");
    EXPECT_TRUE(ReadIntValue(&n, &r, sdfToken));
    EXPECT_EQ(n, 12);
    EXPECT_STREQ(sdfToken, "Next:");

    // The end marker is also accepted in capitals.
    Open("Cost: -3 :END Next:");
    EXPECT_TRUE(ReadLongValue(&n, &r, sdfToken, false));
    EXPECT_EQ(n, -3);
    EXPECT_STREQ(sdfToken, "Next:");

    Open("Cost: 99999999999 :end Next:");
    // The result is still true when the number is held: 99999999999 becomes 2147483647.
    EXPECT_TRUE(ReadUnsignedValue(&n, &r, sdfToken, false));
    EXPECT_EQ(n, INT32_MAX);
    // A number past the 32-bit range is held to it, and listed and counted.
    EXPECT_EQ(parseErrorCount, 1);
    CloseParseErrorList();
    EXPECT_NE(ovtest::ReadFile(dir + "/ParseErrors.txt")
                  .find("Scenario Loader: number out of range, held to the 32-bit limit at:[Cost:]\n"),
              std::string::npos);
    // Removing the file and clearing the count lets the checks at the end of the test cover the
    // conversions that follow.
    std::remove((dir + "/ParseErrors.txt").c_str());
    parseErrorCount = 0;

    char textValue[VALUE_TEXT_SIZE];
    Open("Name: New York :end Next:");
    EXPECT_TRUE(ReadTextValue(textValue, &r, sdfToken, 1));
    EXPECT_STREQ(textValue, "New York");
    EXPECT_STREQ(sdfToken, "Next:");
    char word[VALUE_WORD_SIZE];
    Open("Name: New York :end Next:");
    // Unlike the text reader, this one keeps just the first word.
    EXPECT_TRUE(ReadStrValue(word, &r, sdfToken));
    EXPECT_STREQ(word, "New");

    float f = 0;
    // Conversion stops at the first character that cannot belong to the number: -1.5e2 is -150 and
    // "kg" is ignored.
    Open("Rate: -1.5e2kg :end Next:");
    EXPECT_TRUE(ReadFloatValue(&f, &r, sdfToken));
    EXPECT_FLOAT_EQ(f, -150.0f);

    char c = 0;
    Open("Letter: Q :end Next:");
    EXPECT_TRUE(ReadCharValue(&c, &r, sdfToken));
    EXPECT_EQ(c, 'Q');

    uint32_t mask[2] = {0, 0};
    // A single letter is stored as its character code, 89 for Y.
    Open("Mark: Y :end Next:");
    EXPECT_TRUE(ReadIntOrAttackMask(&n, mask, &r, sdfToken));
    EXPECT_EQ(n, 89);
    Open("Mark: 40 :end Next:");
    EXPECT_TRUE(ReadIntOrAttackMask(&n, mask, &r, sdfToken));
    EXPECT_EQ(n, 40);
    // Brackets select the mask form, which leaves n at 40. Bit 33 lands in the second word as bit
    // 33 - 32 = 1, value 2.
    Open("Mark: [0][33] :end Next:");
    EXPECT_TRUE(ReadIntOrAttackMask(&n, mask, &r, sdfToken));
    EXPECT_EQ(n, 40);
    EXPECT_EQ(mask[0], 1u);
    EXPECT_EQ(mask[1], 2u);

    // Text around the brackets is ignored. The new bits replace the old mask: bit 3 gives 8, not
    // 9, although bit 0 was set before, and 40 - 32 is bit 8 of the second word.
    Open("Mask: ab[3] x [40] :end Next:");
    EXPECT_TRUE(ReadAttackMask(mask, &r, sdfToken));
    EXPECT_EQ(mask[0], 8u);
    EXPECT_EQ(mask[1], 1u << 8);
    // Bits outside 0 to 63 are dropped without an error, while the valid one in the same value is
    // still set.
    Open("Mask: [64] [-1] [31] :end Next:");
    EXPECT_TRUE(ReadAttackMask(mask, &r, sdfToken));
    EXPECT_EQ(mask[0], 1u << 31);
    EXPECT_EQ(mask[1], 0u);
    // No '[': the mask stays as it is.
    Open("Mask: none :end Next:");
    EXPECT_TRUE(ReadAttackMask(mask, &r, sdfToken));
    EXPECT_EQ(mask[0], 1u << 31);
    EXPECT_STREQ(sdfToken, "Next:");

    EXPECT_EQ(parseErrorCount, 0);
    EXPECT_FALSE(ErrorFileExists());
}

TEST_F(ValueReaders, TextValueModes)
{
    char out[VALUE_TEXT_SIZE];
    // Mode 4 and 5: the current token is the first of the value; ":end" stays.
    for (int mode : {4, 5}) {
        Open("Title: Hello there :end Next:");
        // Steps from the key to "Hello", since these modes take the current token as part of the
        // value.
        ASSERT_GE(NextToken(&r, sdfToken), 0);
        EXPECT_TRUE(ReadTextValue(out, &r, sdfToken, mode)) << mode;
        EXPECT_STREQ(out, "Hello there");
        EXPECT_STREQ(sdfToken, ":end");
    }
    // Mode 2: the current token starts the value and the next key is read.
    Open("Title: Hello there :end Next:");
    // No step past the key here, so "Title:" itself becomes the first word.
    EXPECT_TRUE(ReadTextValue(out, &r, sdfToken, 2));
    EXPECT_STREQ(out, "Title: Hello there");
    EXPECT_STREQ(sdfToken, "Next:");
    // An empty value.
    Open("Title: :end Next:");
    EXPECT_TRUE(ReadTextValue(out, &r, sdfToken, 1));
    EXPECT_STREQ(out, "");
    // The end of the text inside a value: false, nothing listed.
    strcpy(out, "old");
    Open("Title: no end");
    EXPECT_FALSE(ReadTextValue(out, &r, sdfToken, 1));
    EXPECT_STREQ(out, "old");
    int32_t n = 5;
    Open("Cost: 12");
    EXPECT_FALSE(ReadIntValue(&n, &r, sdfToken));
    EXPECT_EQ(n, 5);
    EXPECT_EQ(parseErrorCount, 0);
    EXPECT_FALSE(ErrorFileExists());
}

TEST_F(ValueReaders, ParagraphsTable)
{
    static char out[PARAGRAPH_TEXT_SIZE];
    // Each (PARAGRAPH), in capitals only, becomes two line ends. Once one has been seen, two more
    // close the text; without a marker nothing is added. With advance false the token stays on
    // :end, otherwise the next key is read.
    struct Row {
        const char *text;
        bool advance;
        const char *expected;
        const char *tokenAfter;
    } rows[] = {
        {"Briefing: one (PARAGRAPH) two :end Next:", false, "one\n\ntwo\n\n", ":end"},
        {"Briefing: one (PARAGRAPH) two :END Next:", true, "one\n\ntwo\n\n", "Next:"},
        {"Briefing: a (paragraph) b :end Next:", true, "a (paragraph) b", "Next:"},
        {"Briefing: (PARAGRAPH) (PARAGRAPH) x :end", false, "\n\n\n\nx\n\n", ":end"},
        {"Briefing: :end Next:", true, "", "Next:"},
    };
    for (const Row &row : rows) {
        Open(row.text);
        EXPECT_TRUE(ReadParagraphs(&r, out, "Briefing", row.advance)) << row.text;
        EXPECT_STREQ(out, row.expected) << row.text;
        EXPECT_STREQ(sdfToken, row.tokenAfter) << row.text;
    }
    EXPECT_EQ(parseErrorCount, 0);
}

TEST_F(ValueReaders, TooLongValuesSkipToTheirEnd)
{
    // 1000 words of 4 letters: 4999 characters joined, with a section
    // keyword after the point where the text is full.
    std::string value;
    // The keyword must not stop the skipping: the reader has to pass "Zone:" and go on to :end.
    for (int i = 0; i < 1000; i++)
        value += (i == 900 ? "Zone:" : "abcd") + std::string(" ");
    char out[VALUE_TEXT_SIZE] = "old";
    Open("Description: " + value + ":end Cost: 5 :end Next:");
    EXPECT_FALSE(ReadTextValue(out, &r, sdfToken, 1));
    EXPECT_STREQ(out, "old");
    // The reader still moves to the next key after failing, which is why the Cost entry can be
    // read below.
    EXPECT_STREQ(sdfToken, "Cost:");
    EXPECT_EQ(parseErrorCount, 1);
    int32_t n = 0;
    EXPECT_TRUE(ReadIntValue(&n, &r, sdfToken));
    EXPECT_EQ(n, 5);

    // The same for a number: the value is never converted.
    Open("Cost: " + value + ":end Next:");
    EXPECT_FALSE(ReadIntValue(&n, &r, sdfToken));
    EXPECT_STREQ(sdfToken, "Next:");
    EXPECT_EQ(parseErrorCount, 2);

    // Paragraphs: 2000 words of 4 letters need 9999 characters; one more does not fit.
    static char para[PARAGRAPH_TEXT_SIZE];
    // The words take 8000 characters and the 1999 separators between them bring that to 9999,
    // leaving one place for the NUL. Line ends count as blanks do.
    std::string words;
    for (int i = 0; i < 2000; i++)
        words += i % 10 == 9 ? "abcd\n" : "abcd ";
    Open("Briefing: " + words + ":end Next:");
    EXPECT_TRUE(ReadParagraphs(&r, para, "Briefing", true));
    EXPECT_EQ(strlen(para), 9999u);
    Open("Briefing: " + words + "x Zone: :end Next:");
    EXPECT_FALSE(ReadParagraphs(&r, para, "Briefing", false));
    EXPECT_STREQ(sdfToken, ":end");
    EXPECT_EQ(parseErrorCount, 3);

    std::string list = ErrorFile();
    // The first two messages quote the word being read, not the key. The paragraph message uses
    // the name passed in and spans two lines. The heading appears once.
    std::string expected = "Parse Errors found (this list saved in " + dir + "/ParseErrors.txt)\n"
                           "Scenario Loader: String Too Long:[abcd]\n"
                           "Scenario Loader: String Too Long:[abcd]\n"
                           "Briefing\n"
                           ": String Too Long\n";
    EXPECT_EQ(list, expected);
}

TEST_F(ValueReaders, ErrorListOfOneBadValuePerReader)
{
    // One bad entry for each call below, in the same order. A failing reader must still consume
    // its entry, or all later calls would be out of step; ending on "Next:" proves that they are
    // not.
    Open("Cost: :end\n"
         "Long: twelve :end\n"
         "Uns: x1 :end\n"
         "Float: abc :end\n"
         "Word: :end\n"
         "Letter: AB :end\n"
         "Mask: [x] :end\n"
         "Mark: :end\n"
         "Quiet: nope :end\n"
         "Next: 1 :end\n");
    int32_t n = 77;
    float f = 1.0f;
    char word[VALUE_WORD_SIZE] = "old";
    char c = 'z';
    uint32_t mask[2] = {5, 6};
    EXPECT_FALSE(ReadIntValue(&n, &r, sdfToken));
    EXPECT_FALSE(ReadLongValue(&n, &r, sdfToken, false));
    EXPECT_FALSE(ReadUnsignedValue(&n, &r, sdfToken, false));
    EXPECT_FALSE(ReadFloatValue(&f, &r, sdfToken));
    EXPECT_FALSE(ReadStrValue(word, &r, sdfToken));
    EXPECT_FALSE(ReadCharValue(&c, &r, sdfToken));
    EXPECT_FALSE(ReadAttackMask(mask, &r, sdfToken));
    EXPECT_FALSE(ReadIntOrAttackMask(&n, mask, &r, sdfToken));
    // The last argument suppresses the message: the call fails, but the expected list has no line
    // for it.
    EXPECT_FALSE(ReadIntValueEx(&n, &r, sdfToken, true));
    EXPECT_STREQ(sdfToken, "Next:");
    // Outputs unchanged; the mask error and the quiet one are not counted.
    EXPECT_EQ(n, 77);
    EXPECT_EQ(f, 1.0f);
    EXPECT_STREQ(word, "old");
    EXPECT_EQ(c, 'z');
    EXPECT_EQ(mask[0], 5u);
    EXPECT_EQ(mask[1], 6u);
    EXPECT_EQ(parseErrorCount, 8);

    // The summary goes into the same list, so it has to come before the close.
    ReportParseSummary("fixture.sdf");
    CloseParseErrorList();
    std::string list = ErrorFile();
    // The mask message names "Mark:" although the bad entry is "Mask:", because the reader has
    // already moved to the next key. The character message quotes the value, AB.
    std::string expected = "Parse Errors found (this list saved in " + dir + "/ParseErrors.txt)\n"
                           "Scenario Loader: One INT expected found at:[Cost:]\n"
                           "Scenario Loader: One long expected found at:[Long:]\n"
                           "Scenario Loader: One unsigned expected found at:[Uns:]\n"
                           "Scenario Loader: One FLOAT expected:[Float:]\n"
                           "Scenario Loader: One STR expected, found at :[Word:]\n"
                           "Scenario Loader: One Char expected, found :[AB]\n"
                           "Bad attack profile encoding :[Mark:]\n"
                           "Scenario Loader: One INT expected found at:[Mark:]\n"
                           "Scenario File fixture.sdf Read with 8 ERROR(s)\n"
                           "Real Time: ";
    // Only the fixed part is compared, as the time varies. The ASSERT also guarantees that the
    // substr below starts within the string.
    ASSERT_EQ(list.substr(0, expected.size()), expected);
    std::string when = list.substr(expected.size());
    // Weekday, month, day, time of day, year: 24 characters, then the line ends.
    ASSERT_EQ(when.size(), 24u + 3u) << when;
    EXPECT_EQ(when.substr(24), "\n\n\n");
    // In "Www Mmm dd hh:mm:ss yyyy" position 3 follows the weekday, and 13 and 16 are the colons
    // around the minutes.
    EXPECT_EQ(when[3], ' ');
    EXPECT_EQ(when[13], ':');
    EXPECT_EQ(when[16], ':');

    // The next error after closing starts a new list.
    ReportParseError("Main Loader: Unmatched _kfm Token", "Zones:");
    EXPECT_EQ(ErrorFile(), "Parse Errors found (this list saved in " + dir + "/ParseErrors.txt)\n"
                           "Main Loader: Unmatched _kfm Token:[Zones:]\n");
}

TEST_F(ValueReaders, CleanReadWritesNoList)
{
    // The final token gives the last reader something to advance to after its :end.
    Open("Cost: 3 :end Name: x y :end Letter: c :end :EndOfFile");
    int32_t n;
    char out[VALUE_TEXT_SIZE];
    char c;
    EXPECT_TRUE(ReadIntValue(&n, &r, sdfToken));
    EXPECT_TRUE(ReadTextValue(out, &r, sdfToken, 1));
    EXPECT_TRUE(ReadCharValue(&c, &r, sdfToken));
    // With no errors counted, even the summary must not create the file.
    ReportParseSummary("clean.sdf");
    CloseParseErrorList();
    EXPECT_EQ(parseErrorCount, 0);
    EXPECT_FALSE(ErrorFileExists());
}

TEST_F(ValueReaders, ListInTheWorkingFolderWithoutOutputFolder)
{
    std::string cwd = ovtest::MakeTempDir("cwd");
    char old[4096];
    // The working folder belongs to the whole process, so it is saved here and restored below;
    // otherwise later tests would run from the temporary folder.
    ASSERT_TRUE(getcwd(old, sizeof old));
    ASSERT_EQ(chdir(cwd.c_str()), 0);
    SetOutputDir("");
    ReportParseError("Hello");
    CloseParseErrorList();
    std::string list = ovtest::ReadFile(cwd + "/ParseErrors.txt");
    ASSERT_EQ(chdir(old), 0);
    // Without an output folder the heading shows the bare file name.
    EXPECT_EQ(list, "Parse Errors found (this list saved in ParseErrors.txt)\nHello\n");
}

} // namespace
