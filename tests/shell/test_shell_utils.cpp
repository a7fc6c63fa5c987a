// The shell's shared helpers: level names, replacement and escaping with
// their caps, reason bits, the clock text, the element reader, the loan
// offer and the folder copy.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/call_record.h"
#include "base/mem.h"
#include "model/game_clock.h"
#include "scenario/text_reader.h"
#include "shell/paths.h"
#include "shell/shell_utils.h"
#include "sim/economy.h"
#include "test_support.h"

namespace {

// Each text goes through both converters, because their vocabularies are separate: a name known to
// one is unknown to the other. For the authentication level an unknown name gives 0, the same as
// "Any", so callers cannot tell the two apart. For the check level an unknown name gives -2, which
// leaves 0 free for "none". Matching ignores case but needs the whole name, as "Highest" and
// "Authorized User" show, and null counts as unknown.
TEST(ShellUtils, LevelNames)
{
    struct Case {
        const char *text;
        int auth;
        int check;
    };
    const Case cases[] = {
        { "Any", 0, -2 },
        { "ANY", 0, -2 },
        { "authenticated user", 1, -2 },
        { "Authorized User, OS and Drivers", 2, -2 },
        { "Authorized User", 0, -2 },
        { "none", 0, 0 },
        { "Low", 0, 1 },
        { "MEDIUM", 0, 2 },
        { "High", 0, 3 },
        { "Highest", 0, -2 },
        { "", 0, -2 },
        { nullptr, 0, -2 },
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.auth, AuthLevelFromName(c.text)) << (c.text ? c.text : "(null)");
        EXPECT_EQ(c.check, CheckLevelFromName(c.text)) << (c.text ? c.text : "(null)");
    }
    // The way back gives one fixed spelling for each level, and null for a number outside 0 to 2.
    EXPECT_STREQ("Any", AuthLevelToName(0));
    EXPECT_STREQ("Authenticated User", AuthLevelToName(1));
    EXPECT_STREQ("Authorized User, OS and Drivers", AuthLevelToName(2));
    EXPECT_EQ(nullptr, AuthLevelToName(3));
    EXPECT_EQ(nullptr, AuthLevelToName(-1));
}

// The text is escaped in place and its new length returned. The ampersand goes first, so that the
// ones brought in by the other entities are not escaped again. Text that is already escaped does
// get escaped again, so the call must be made once only.
TEST(ShellUtils, EscapingAndItsCap)
{
    struct Case {
        const char *text;
        size_t cap;
        const char *result;
        int length;
    };
    // A replacement is made only while the new length stays below the cap, which leaves room for
    // the terminator. In the first row 9 characters grow by 4, 3 and 3 to 19. In the last row the
    // ampersand brings 3 to 7, and the next entity would need 10, over the cap of 8. Quotes are
    // left alone.
    const Case cases[] = {
        { "a<b & c>d", 100, "a&lt;b &amp; c&gt;d", 19 },
        { "a&b", 8, "a&amp;b", 7 },       // 3 + 4 is below 8
        { "a&b", 7, "a&b", 3 },           // 3 + 4 reaches 7
        { "\"quoted\" 'x'", 100, "\"quoted\" 'x'", 12 },
        { "<<", 100, "&lt;&lt;", 8 },
        { "&lt;", 100, "&amp;lt;", 8 },
        { "", 100, "", 0 },
        { "<&>", 8, "<&amp;>", 7 },       // no room for the "<" after the "&"
    };
    for (const Case &c : cases) {
        char text[128];
        snprintf(text, sizeof text, "%s", c.text);
        EXPECT_EQ(c.length, XmlEscape(text, c.cap)) << c.text;
        EXPECT_STREQ(c.result, text) << c.text;
    }
    EXPECT_EQ(0, XmlEscape(nullptr, 10));
}

TEST(ShellUtils, ReplaceAllAndFirst)
{
    struct Case {
        const char *text, *pattern, *replacement;
        size_t cap;
        bool result;
        const char *after;
    };
    // The result tells whether every match could be replaced, so a text without a match gives
    // true. In the row with cap 7 the text grows from 4 to 5 and to 6; a third step would reach 7
    // and leave no room for the terminator. The call then returns false, and the replacements
    // already made stay.
    const Case cases[] = {
        { "aXa", "a", "aa", 100, true, "aaXaa" },   // the replacement is not replaced again
        { "abcabc", "bc", "", 100, true, "aa" },
        { "none here", "x", "yy", 100, true, "none here" },
        { "aaaa", "a", "bb", 7, false, "bbbbaa" },   // stops when the next one would not fit
        { "abc", "", "x", 100, true, "abc" },      // an empty pattern replaces nothing
    };
    for (const Case &c : cases) {
        char text[128];
        snprintf(text, sizeof text, "%s", c.text);
        EXPECT_EQ(c.result, StringReplaceAll(text, c.pattern, c.replacement, c.cap)) << c.text;
        EXPECT_STREQ(c.after, text) << c.text;
    }

    char text[32] = "one %s two %s";
    // The returned pointer stands just behind the inserted text. A caller can continue from there
    // without matching its own replacement.
    char *next = StringReplaceFirst(text, "%s", "ONE", sizeof text);
    EXPECT_STREQ("one ONE two %s", text);
    ASSERT_NE(nullptr, next);
    EXPECT_STREQ(" two %s", next);
    EXPECT_EQ(nullptr, StringReplaceFirst(text, "zzz", "y", sizeof text));
    char small[12] = "ab%sc";
    // 5 - 2 + 10 = 13 characters do not fit in 12 bytes, while the six digits below give 5 - 2 + 6
    // = 9 and do. Null stands both for no match and for no room.
    EXPECT_EQ(nullptr, StringReplaceFirst(small, "%s", "0123456789", sizeof small));   // no room: unchanged
    EXPECT_STREQ("ab%sc", small);
    EXPECT_NE(nullptr, StringReplaceFirst(small, "%s", "012345", sizeof small));
    EXPECT_STREQ("ab012345c", small);
}

TEST(ShellUtils, ReasonBits)
{
    struct Case {
        uint32_t low, high;
        const char *start;
        const char *result;
    };
    // The low word holds bits 0 to 31 and the high word continues from 32: 5 gives 0 and 2, and
    // bit 0 of the high word gives 32. In the third row bit 22 of the high word gives 32 + 22 =
    // 54. The output is added to what the buffer already holds, so the buffer must start as a
    // valid string.
    const Case cases[] = {
        { 5, 1, "", "[0][2][32]" },
        { 0, 0, "x", "x" },
        { 0x80000000u, 0x00400000u, "", "[31][54]" },
        { 0, 0xFF800000u, "", "" },           // bits 55..63 are never written
        { 1, 0, "reasons:", "reasons:[0]" },
    };
    for (const Case &c : cases) {
        char text[64];
        snprintf(text, sizeof text, "%s", c.start);
        FormatReasonBits(c.low, c.high, text, sizeof text);
        EXPECT_STREQ(c.result, text);
    }
    // "[0][1]" takes 6 characters and a terminator. "[2]" would need 10 bytes in all, so it is
    // left out whole and not cut.
    char tiny[8] = "";
    FormatReasonBits(0xFFFFFFFFu, 0, tiny, sizeof tiny);
    EXPECT_STREQ("[0][1]", tiny);
}

// The text is month, day, hour and minute, with the clock's twelve-hour time turned into 24 hours.
// Twelve in the morning becomes 00 and twelve at noon stays 12; the other afternoon hours get 12
// added, so 1 becomes 13.
TEST(ShellUtils, GameClockText)
{
    struct Case {
        int hour, minute;
        bool am;
        const char *text;
    };
    const Case cases[] = {
        { 12, 5, true, "03:03:00:05" },
        { 12, 5, false, "03:03:12:05" },
        { 1, 0, false, "03:03:13:00" },
        { 11, 59, true, "03:03:11:59" },
        { 11, 59, false, "03:03:23:59" },
    };
    GameClock.month = 3;
    GameClock.day = 3;
    for (const Case &c : cases) {
        GameClock.hour = c.hour;
        GameClock.minute = c.minute;
        GameClock.isAM = c.am;
        char buffer[32];
        EXPECT_EQ(11, FormatGameClock(buffer, sizeof buffer));
        EXPECT_STREQ(c.text, buffer);
    }
    char cut[6];
    // The return value is the length actually written, 5 here, and not the 11 the whole text would
    // have had as snprintf would report.
    EXPECT_EQ(5, FormatGameClock(cut, sizeof cut));
    EXPECT_STREQ("03:03", cut);
    // Two digits of their own, and a field past two digits written whole.
    const struct {
        int month, day;
        int result;
        const char *text;
    } wide[] = {
        { 12, 31, 11, "12:31:23:59" },
        { 123, 31, 12, "123:31:23:59" },
    };
    // Hour and minute still stand at 11:59 in the afternoon from the last row above, hence the
    // 23:59 in both results.
    for (const auto &w : wide) {
        GameClock.month = w.month;
        GameClock.day = w.day;
        char buffer[32];
        EXPECT_EQ(w.result, FormatGameClock(buffer, sizeof buffer));
        EXPECT_STREQ(w.text, buffer);
    }
    // Eleven characters and the terminator fill this buffer exactly. Only the month needs
    // resetting, since the day is still 31.
    char exact[12];
    GameClock.month = 12;
    EXPECT_EQ(11, FormatGameClock(exact, sizeof exact));
    EXPECT_STREQ("12:31:23:59", exact);
    // The clock is global, so the plain date is put back for whatever runs next.
    GameClock.month = 3;
    GameClock.day = 3;
}

// The index is a cursor that counts elements of any label, not just the wanted ones. It starts at
// 0 and is handed back unchanged to get the next match: the second <a> is the third element, so
// the cursor becomes 3, and the last one gives 6. A miss clears the output and moves the cursor
// past the end.
TEST(ShellUtils, NthElementText)
{
    const char *text =
        "<a>first</a>\n<b>x</b>\n<a>second</a>\n<c>y</c>\n<d>z</d>\n<a>third\nline</a>\n";
    char out[64];
    int index = 0;
    ASSERT_TRUE(FindNthElementText(text, "a", out, sizeof out, &index));
    EXPECT_STREQ("first", out);
    EXPECT_EQ(1, index);
    ASSERT_TRUE(FindNthElementText(text, "a", out, sizeof out, &index));
    EXPECT_STREQ("second", out);
    EXPECT_EQ(3, index);
    ASSERT_TRUE(FindNthElementText(text, "a", out, sizeof out, &index));
    EXPECT_STREQ("third\nline", out);
    EXPECT_EQ(6, index);
    EXPECT_FALSE(FindNthElementText(text, "a", out, sizeof out, &index));
    EXPECT_STREQ("", out);
    EXPECT_EQ(7, index);   // six elements and one

    EXPECT_TRUE(FindElementText(text, "d", out, sizeof out));
    EXPECT_STREQ("z", out);
    EXPECT_FALSE(FindElementText(text, "A", out, sizeof out));   // case matters
    char small[4];
    // A text too long for the buffer is cut to fit and still reported as found: three characters
    // and the terminator.
    EXPECT_TRUE(FindElementText(text, "a", small, sizeof small));
    EXPECT_STREQ("fir", small);
}

TEST(ShellUtils, XmlFiles)
{
    // The memory manager is shared by the whole test program and must be started once only.
    if (!_hmMemInited)
        memInit(10);
    std::string dir = ovtest::MakeTempDir("xml");
    std::string path = dir + "/emailDataFinish.xml";
    ovtest::WriteFile(path, "<?xml version=\"1.0\"?>\n<emailData>\n\t<measuredBoot>Any</measuredBoot>\n</emailData>\n");
    static TextReader reader;
    MemPool *pool = memGetPool(_hmMemDefaultPool);
    // The number of blocks in the pool shows whether the reader's buffer is kept, doubled or given
    // back.
    int32_t blocksBefore = pool->blocks;
    ASSERT_TRUE(LoadXmlFile(path.c_str(), "emailData", &reader));
    char label[TEXT_LABEL_MAX + 1];
    static char element[TEXT_ELEMENT_SIZE];
    // After a successful load the reader stands inside the root element, so the first element read
    // is already the root's child.
    ASSERT_TRUE(NextElement(&reader, label, element));
    EXPECT_STREQ("measuredBoot", label);
    EXPECT_STREQ("Any", element);
    // Loading again into the same reader keeps one buffer, not two.
    EXPECT_FALSE(LoadXmlFile(path.c_str(), "vpnData", &reader));
    EXPECT_EQ(blocksBefore + 1, pool->blocks);
    XmlFileRelease(&reader);
    EXPECT_EQ(blocksBefore, pool->blocks);

    std::string missing = dir + "/nothere.xml";
    // The statement runs in a child process, so the output folder is changed only there. The crash
    // file it writes is on disk and can be read here afterwards.
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            LoadXmlFile(missing.c_str(), "emailData", &reader);
        },
        ::testing::ExitedWithCode(255), "");
    std::string crash = ovtest::ReadFile(dir + "/crash.txt");
    EXPECT_NE(std::string::npos, crash.find("File: " + missing + "\n   Line: 2\n   Error: error opening xml file: \n")) << crash;
}

// The check wants exactly one root of the given name, properly nested and closed, with only
// blanks, comments and the prolog around it. It is lenient within texts: a bare ampersand or '>'
// passes, while a '<' begins a tag. That is why "<x>" in the first row leads to an end tag that
// does not match.
TEST(ShellUtils, XmlDocumentCheckTakesOnlyWholeDocumentsOfTheirRoot)
{
    struct Case {
        const char *name;
        // A std::string, because one row holds a NUL byte; the check gets the length separately
        // and so sees past it.
        std::string text;
        bool ok;
        const char *why;   // a piece of the reason
    } cases[] = {
        {"a '<' in a text opens a tag", "<?xml version=\"1.0\"?>\n<!DOCTYPE vpnData SYSTEM \"VPN_INFO.dtd\">\n"
         "<!-- answer -->\n<vpnData>\n\t<profile><keyId>a&b <x></keyId></profile>\n\t<statComponent/>\n</vpnData>\n",
         false, "</keyId> where </x> was due (line 5)"},
        {"prolog, doctype, comment and children", "<?xml version=\"1.0\"?>\n<!DOCTYPE vpnData SYSTEM \"VPN_INFO.dtd\">\n"
         "<!-- answer -->\n<vpnData>\n\t<profile><keyId>ab</keyId></profile>\n</vpnData>\n", true, ""},
        {"unescaped text and an empty element", "<vpnData>\n\t<keyId>a&b > c</keyId>\n\t<roots/>\n</vpnData>\n<!-- end -->\n",
         true, ""},
        {"attributes with a quoted '>'", "<vpnData version=\"1>0\"><myCA a='x'>Corp CA</myCA></vpnData>", true, ""},
        {"empty", "", false, "is empty"},
        {"blanks only", " \n\t\n", false, "is empty"},
        {"cut inside an element", "<vpnData>\n\t<profile>\n\t\t<keyId>ab", false, "cut off inside the <keyId>"},
        {"cut inside a tag", "<vpnData>\n\t<prof", false, "cut off or broken in the tag <prof>"},
        {"cut after the last child", "<vpnData>\n\t<keyType>x</keyType>\n", false, "cut off inside the <vpnData>"},
        {"crossed end tags", "<vpnData><a><b></a></b></vpnData>", false, "</a> where </b> was due (line 1)"},
        {"an end tag too many", "<vpnData></vpnData></vpnData>", false, "no element open"},
        {"another root", "<?xml version=\"1.0\"?>\n<emailData></emailData>\n", false,
         "root element <emailData> where <vpnData> was due"},
        {"a second root", "<vpnData></vpnData><vpnData></vpnData>", false, "second element"},
        {"text after the root", "<vpnData></vpnData>\ntrailing", false, "text outside"},
        {"no root at all", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n", false, "holds no <vpnData>"},
        {"a NUL byte", std::string("<vpnData>\0</vpnData>", 21), false, "NUL"},
    };
    for (const Case &c : cases) {
        // Filled beforehand, so that a successful check is seen to empty the reason and not merely
        // to leave it alone.
        char why[256] = "untouched";
        EXPECT_EQ(XmlDocumentCheck(c.text.data(), c.text.size(), "vpnData", why, sizeof why), c.ok) << c.name;
        if (c.ok)
            EXPECT_STREQ(why, "") << c.name;
        else
            EXPECT_NE(std::string(why).find(c.why), std::string::npos) << c.name << ": " << why;
    }
}

// The fields up to price are the input, the rest is the outcome. A loan of -1 means that none is
// on offer; asked tells whether the yes/no question was put.
struct LoanCase {
    const char *label;
    double cash;
    int loan, totalLoans, totalLosses;
    bool allowed;
    int price;
    int result;
    double cashAfter;
    int pending;
    bool asked;
};

TEST(ShellUtils, OfferLoan)
{
    // The result is 2 when the cash covers the price, 1 when a loan was taken and -1 when none can
    // help. The loan is the offer less the cash in whole units, at most the losses less earlier
    // loans. Row one: 1000 - 100 = 900, held to 500, and 600 covers 550 but not the 700 of the
    // next row. With 100.9 in cash, 300 - 100 gives 200. In the last row 500 - 400 leaves 100, too
    // little for 150.
    const LoanCase cases[] = {
        { "offers what the losses allow", 100, 1000, 0, 500, true, 550, 1, 600, 500, true },
        { "the loan does not cover the price", 100, 1000, 0, 500, true, 700, -1, 100, 0, false },
        { "cash covers the price", 100, 1000, 0, 500, true, 100, 2, 100, 0, false },
        { "no loan on offer", 100, -1, 0, 5000, true, 200, -1, 100, 0, false },
        { "loans not allowed", 100, 1000, 0, 5000, false, 200, -1, 100, 0, false },
        { "the offer minus the cash", 100.9, 300, 0, 5000, true, 250, 1, 300.9, 200, true },
        { "earlier loans count", 0, 1000, 400, 500, true, 150, -1, 0, 0, false },
    };
    for (const LoanCase &c : cases) {
        // Every field the offer depends on is set anew, and the recorded calls are cleared, so no
        // row sees the loan or the question of the one before.
        EconomyState.cash = c.cash;
        EconomyState.Loan = c.loan;
        EconomyState.TotalLoans = c.totalLoans;
        EconomyState.TotalLosses = c.totalLosses;
        EconomyState.loansAllowed = c.allowed;
        EconomyState.pendingLoan = 0;
        RecordedCallsClear();
        EXPECT_EQ(c.result, OfferLoan(c.price)) << c.label;
        EXPECT_DOUBLE_EQ(c.cashAfter, EconomyState.cash) << c.label;
        EXPECT_EQ(c.pending, (int)EconomyState.pendingLoan) << c.label;
        EXPECT_EQ(c.asked ? 1 : 0, RecordedCallCount("JavaShowYesNo")) << c.label;
    }
}

TEST(ShellUtils, CopyDirectoryTree)
{
    std::string root = ovtest::MakeTempDir("copy");
    std::string source = root + "/scenario";
    mkdir(source.c_str(), 0755);
    mkdir((source + "/assets").c_str(), 0755);
    mkdir((source + "/assets/deep").c_str(), 0755);
    mkdir((source + "/empty").c_str(), 0755);
    ovtest::WriteFile(source + "/a.sdf", "scenario");
    ovtest::WriteFile(source + "/assets/t.tbl", "table");
    ovtest::WriteFile(source + "/assets/deep/p.xml", "packets");
    // The link points to a folder with real content, so following it would show up in the copy.
    ASSERT_EQ(0, symlink("/etc", (source + "/link").c_str()));

    std::string save = root + "/save";
    mkdir(save.c_str(), 0755);
    // The destination already exists and holds an older file of the same name.
    ovtest::WriteFile(save + "/a.sdf", "old");
    ASSERT_TRUE(CopyDirectoryTree((source + "/").c_str(), (save + "/").c_str()));
    EXPECT_EQ("scenario", ovtest::ReadFile(save + "/a.sdf"));   // replaced
    EXPECT_EQ("table", ovtest::ReadFile(save + "/assets/t.tbl"));
    EXPECT_EQ("packets", ovtest::ReadFile(save + "/assets/deep/p.xml"));
    // A folder is created even when it has nothing to copy.
    EXPECT_TRUE(ovtest::FileExists(save + "/empty"));
    EXPECT_FALSE(ovtest::FileExists(save + "/link"));            // links are not followed

    // Backslash separators and a destination that does not exist yet.
    std::string other = root + "\\other\\";
    ASSERT_TRUE(CopyDirectoryTree((source + "\\").c_str(), other.c_str()));
    EXPECT_EQ("packets", ovtest::ReadFile(root + "/other/assets/deep/p.xml"));

    // Refused: the same folder under another spelling, a folder inside the
    // source, a missing source.
    EXPECT_FALSE(CopyDirectoryTree((source + "/").c_str(), (source + "/./").c_str()));
    // This path climbs out of the root and comes back in by its last name. The text differs from
    // the source but the folder is the same, so comparing the strings would not be enough.
    EXPECT_FALSE(CopyDirectoryTree((source + "/").c_str(), (root + "/../" + root.substr(root.rfind('/') + 1) + "/scenario").c_str()));
    EXPECT_FALSE(CopyDirectoryTree((source + "/").c_str(), (source + "/assets/copy/").c_str()));
    // The refusal comes before anything is created, here and for the missing source below.
    EXPECT_FALSE(ovtest::FileExists(source + "/assets/copy"));
    EXPECT_FALSE(CopyDirectoryTree((root + "/missing/").c_str(), (root + "/x/").c_str()));
    EXPECT_FALSE(ovtest::FileExists(root + "/x"));
    // A sibling whose name starts with the source's is not inside it.
    EXPECT_TRUE(CopyDirectoryTree((source + "/").c_str(), (source + "2/").c_str()));
}

TEST(ShellUtils, DeleteFolderFiles)
{
    std::string dir = ovtest::MakeTempDir("delete");
    ovtest::WriteFile(dir + "/a.txt", "a");
    ovtest::WriteFile(dir + "/b.xml", "b");
    mkdir((dir + "/sub").c_str(), 0755);
    ovtest::WriteFile(dir + "/sub/c.txt", "c");
    // Only the files directly in the folder go; the subfolder and its contents stay. A folder that
    // does not exist gives false.
    EXPECT_TRUE(DeleteFolderFiles((dir + "/").c_str()));
    EXPECT_FALSE(ovtest::FileExists(dir + "/a.txt"));
    EXPECT_FALSE(ovtest::FileExists(dir + "/b.xml"));
    EXPECT_TRUE(ovtest::FileExists(dir + "/sub/c.txt"));
    EXPECT_FALSE(DeleteFolderFiles((dir + "/missing/").c_str()));
}

TEST(ShellUtils, VpnExchangePaths)
{
    // The folder is passed without a trailing slash, and the separator is put in when the two
    // paths are built.
    SetVpnExchangePaths("data");
    EXPECT_STREQ("data/vpnDataStart.xml", VpnStartFilePath());
    EXPECT_STREQ("data/vpnDataFinish.xml", VpnFinishFilePath());
}

} // namespace
