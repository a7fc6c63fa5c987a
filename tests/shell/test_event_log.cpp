// The event log file: naming and numbering, header and closing, escaping
// of the record's texts, time stamps, the lose rule and a log that stays
// complete after a fatal error.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>
#include <csignal>
#include <ctime>

#include <cstring>
#include <regex>
#include <string>

#include "base/call_record.h"
#include "model/game_clock.h"
#include "scenario/scenario_options.h"
#include "screens/quit_box.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "shell/paths.h"
#include "test_support.h"

namespace {

// The exact opening of a log. The backslashes in the DTD path are part of the expected text, since
// the separator conversion concerns the log's own name.
const char *const HEADER =
    "<?xml version=\"1.0\"?>\n"
    "<!DOCTYPE OstravelleeventLog SYSTEM \"..\\..\\eventlog.dtd\">\n"
    "<OstravelleeventLog>\n";
// There is no line break after the closing tag, so EndsWith with this text also proves that
// nothing follows it in the file.
const char *const CLOSING = "</OstravelleeventLog>";

// The size test must come first: with a tail longer than the text the unsigned subtraction would
// wrap, and compare would throw out_of_range.
bool EndsWith(const std::string &text, const std::string &tail)
{
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Counts places where the text starts, moving on by one character after a hit, so overlapping hits
// count too.
size_t Count(const std::string &text, const std::string &what)
{
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// Logs an event with at most one text. Type and code may be set before ClearLogEvent because it
// keeps them, as the first test below checks; the text has to be set after it, since the pointers
// are cleared.
void LogSimple(int type, int code, const char *text = nullptr)
{
    LogEvent event;
    event.type = type;
    event.code = code;
    ClearLogEvent(&event);
    event.texts[0] = text;
    LogGameEvent(&event);
}

// The log writer and the game flags are shared by the whole process. SetUp closes any log left
// open, because opening a second one is fatal, and TearDown closes it again in case an ASSERT left
// the test early.
class EventLog : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseGameLog();
        gameLogEnabled = true;
        endOnCompromise = false;
        gameOver = false;
        triggerPassesStopped = false;
        dir = ovtest::MakeTempDir("log");
    }
    void TearDown() override
    {
        CloseGameLog();
        gameLogEnabled = true;
        endOnCompromise = false;
        gameOver = false;
        triggerPassesStopped = false;
    }
    // Made anew for each test, so numbering starts at 001.
    std::string dir;
};

TEST_F(EventLog, ClearingKeepsTypeAndCode)
{
    LogEvent event;
    // Fills the whole record with non-zero bytes first, so that a field ClearLogEvent misses can't
    // pass by being zero already.
    memset(&event, 0x5A, sizeof event);
    event.type = 44;
    event.code = 47;
    ClearLogEvent(&event);
    EXPECT_EQ(44, event.type);
    EXPECT_EQ(47, event.code);
    for (int v : event.values)
        EXPECT_EQ(0, v);
    EXPECT_EQ(0.0f, event.amount);
    EXPECT_EQ(0.0f, event.cash);
    EXPECT_EQ(0.0f, event.extra);
    EXPECT_EQ(0.0f, event.spare[0]);
    EXPECT_EQ(0.0f, event.spare[1]);
    for (const char *t : event.texts)
        EXPECT_EQ(nullptr, t);
}

// Which file a log name leads to, given the files that exist already.
struct NamingCase {
    const char *label;
    const char *name;                 // relative to the test folder
    // Written with the content "old" before the log is opened, and expected to be unchanged after
    // it is closed.
    std::vector<const char *> present;
    const char *working;              // the file written while open
    const char *final;                // the file after closing
};

TEST_F(EventLog, NamesAndNumbers)
{
    // A name ending in a dot and three letters is used as it stands, and its file is written
    // directly. Other names get the lowest free number: with run-001.log and run-002.logtmp
    // present the log becomes run-003, while with just run-002.log present it takes 001.
    const NamingCase cases[] = {
        { "first number", "run", {}, "run-001.logtmp", "run-001.log" },
        { "skips a .log and a .logtmp", "run", { "run-001.log", "run-002.logtmp" }, "run-003.logtmp", "run-003.log" },
        { "a gap is taken", "run", { "run-002.log" }, "run-001.logtmp", "run-001.log" },
        { "three-letter extension", "x.txt", {}, "x.txt", "x.txt" },
        { "short name", "ab", {}, "ab-001.logtmp", "ab-001.log" },
        { "a four-letter extension is numbered", "game.data", {}, "game.data-001.logtmp", "game.data-001.log" },
        { "dot as the whole extension", ".txt", {}, ".txt", ".txt" },
    };
    for (const NamingCase &c : cases) {
        std::string folder = ovtest::MakeTempDir("names");
        for (const char *file : c.present)
            ovtest::WriteFile(folder + "/" + file, "old");
        std::string name = folder + "/" + c.name;
        OpenGameLog(name.c_str());
        ASSERT_TRUE(GameLogIsOpen()) << c.label;
        EXPECT_TRUE(ovtest::FileExists(folder + "/" + c.working)) << c.label;
        // The name reported is the final one even while entries still go to the .logtmp file.
        EXPECT_EQ(folder + "/" + c.final, GameLogFileName()) << c.label;
        LogSimple(7, 0);
        CloseGameLog();
        EXPECT_FALSE(GameLogIsOpen());
        std::string text = ovtest::ReadFile(folder + "/" + c.final);
        EXPECT_EQ(0u, text.find(HEADER)) << c.label;
        EXPECT_TRUE(EndsWith(text, CLOSING)) << c.label;
        // For a name with its own extension the working and the final file are the same, so it
        // must still exist; the check for a removed working file applies to numbered logs.
        if (strcmp(c.working, c.final) != 0) {
            EXPECT_FALSE(ovtest::FileExists(folder + "/" + c.working)) << c.label;
        }
        for (const char *file : c.present)
            EXPECT_EQ("old", ovtest::ReadFile(folder + "/" + file)) << c.label << ": " << file;
    }
}

TEST_F(EventLog, AnExistingLogWithAnExtensionIsOverwritten)
{
    std::string path = dir + "/x.txt";
    ovtest::WriteFile(path, "junk that must go\n");
    OpenGameLog(path.c_str());
    CloseGameLog();
    // With no entries the log is just header and closing tag. Comparing the whole file also shows
    // that none of the old content is left over.
    EXPECT_EQ(std::string(HEADER) + CLOSING, ovtest::ReadFile(path));
}

TEST_F(EventLog, BackslashesInTheNameAreFolderSeparators)
{
    // If the backslash were kept, Linux would treat it as part of a file name and create the log
    // beside dir instead of inside it.
    std::string name = dir + "\\win";
    OpenGameLog(name.c_str());
    CloseGameLog();
    EXPECT_TRUE(ovtest::FileExists(dir + "/win-001.log"));
}

TEST_F(EventLog, SecondRunGetsTheNextNumber)
{
    std::string name = dir + "/run";
    // The first pass leaves run-001.log behind, and finding it is what moves the second pass on to
    // 002.
    for (int run = 0; run < 2; run++) {
        OpenGameLog(name.c_str());
        LogSimple(7, 0);
        LogSimple(15, 23);
        CloseGameLog();
    }
    EXPECT_TRUE(ovtest::FileExists(dir + "/run-001.log"));
    EXPECT_TRUE(ovtest::FileExists(dir + "/run-002.log"));
    EXPECT_FALSE(ovtest::FileExists(dir + "/run-001.logtmp"));
    EXPECT_FALSE(ovtest::FileExists(dir + "/run-002.logtmp"));
    std::string text = ovtest::ReadFile(dir + "/run-002.log");
    EXPECT_NE(std::string::npos, text.find("\t<start></start>\n"));
    EXPECT_TRUE(EndsWith(text, "\t<end>quit</end>\n</gameEvent>\n</OstravelleeventLog>"));
    // Run without validation, xmllint checks that the logs are well-formed; they need not match
    // the DTD named in the header.
    ovtest::RunResult lint = ovtest::RunCommand(dir, "xmllint --noout run-001.log run-002.log");
    EXPECT_EQ(0, lint.exitCode) << lint.out;
}

TEST_F(EventLog, EachEntryIsOnDiskAfterTheFramesCommit)
{
    std::string name = dir + "/disk";
    OpenGameLog(name.c_str());
    LogSimple(8, 0, "save1.sdf");
    // The commit is what is under test: the entry has to reach the file here and not wait for
    // CloseGameLog.
    CommitGameLog();
    // Read while the log is still open: the frame's entry is there.
    std::string text = ovtest::ReadFile(dir + "/disk-001.logtmp");
    // The file ends with the entry itself, because the closing tag is not written while the log is
    // open.
    EXPECT_TRUE(EndsWith(text, "\t<saveFile>save1.sdf</saveFile>\n</gameEvent>\n")) << text;
    CloseGameLog();
}

TEST_F(EventLog, TimeStampLineAndGameTime)
{
    // 12 with isAM set is midnight, so the hour becomes 00, and 15.9 seconds are cut to 15. After
    // the year this reads 03 04 00 30 15.
    GameClock.month = 3;
    GameClock.day = 4;
    GameClock.hour = 12;
    GameClock.isAM = 1;
    GameClock.minute = 30;
    GameClock.second = 15.9f;
    std::string gameTime = FormatGameTime();
    EXPECT_TRUE(std::regex_match(gameTime, std::regex("20[0-9]{2}0304003015"))) << gameTime;

    struct ClockCase {
        int hour;
        bool am;
        float second;
        const char *tail;
    };
    // Noon stays 12 and 1 PM becomes 13. The seconds are cut, not rounded, so 59.99 gives 59
    // rather than 60, and a negative value gives 00. The minute is still the 30 set above.
    const ClockCase clocks[] = {
        { 12, false, 0.0f, "0304123000" },
        { 1, false, 59.99f, "0304133059" },
        { 11, true, -1.0f, "0304113000" },
    };
    for (const ClockCase &c : clocks) {
        GameClock.hour = c.hour;
        GameClock.isAM = c.am;
        GameClock.second = c.second;
        EXPECT_TRUE(EndsWith(FormatGameTime(), c.tail)) << FormatGameTime();
    }
    // The clock's fields in two digits each, a field outside them as printf
    // puts it; the year from the wall clock in front.
    struct FieldCase {
        int month, day;
        const char *tail;
    };
    // Hour, minute and second carry over from the last clock case, 11 AM with -1 seconds, hence
    // the common ending 113000. Two digits are a minimum width: 100 takes three places, and -3
    // fills two with its sign.
    const FieldCase fields[] = {
        { 9, 99, "0999113000" },
        { 3, -3, "03-3113000" },
        { 100, 4, "10004113000" },
        { 0, 0, "0000113000" },
    };
    for (const FieldCase &c : fields) {
        GameClock.month = c.month;
        GameClock.day = c.day;
        // The expected year is taken from the wall clock just before the call, since the game
        // clock's fields set here hold no year.
        time_t now = time(nullptr);
        struct tm local = {};
        localtime_r(&now, &local);
        char year[8];
        snprintf(year, sizeof year, "20%02d", (local.tm_year + 1900) % 100);
        std::string text = FormatGameTime();
        EXPECT_EQ(text, std::string(year) + c.tail);
    }
    // The entry patterns below expect 0304, so the values of the last field case must not stay.
    GameClock.month = 3;
    GameClock.day = 4;

    GameClock.hour = 12;
    GameClock.isAM = 1;
    GameClock.second = 15.0f;
    std::string name = dir + "/stamp";
    OpenGameLog(name.c_str());
    LogSimple(43, 0, "office");
    // The next entry, within the same second of the wall clock, after the
    // game clock moved on: its own game time.
    GameClock.minute = 31;
    LogSimple(43, 0, "policy");
    CloseGameLog();
    std::string text = ovtest::ReadFile(dir + "/stamp-001.log");
    // The game time is matched exactly apart from the year, but the real time just by its form,
    // since it depends on when the test runs.
    std::regex entry("<uiEvent>\n\t<dtimeGame>20[0-9]{2}0304003015</dtimeGame>\t<dtimeReal>20[0-9]{12}</dtimeReal>\n"
                     "\t<tab>office</tab>\n</uiEvent>\n");
    EXPECT_TRUE(std::regex_search(text, entry)) << text;
    std::regex next("<uiEvent>\n\t<dtimeGame>20[0-9]{2}0304003115</dtimeGame>\t<dtimeReal>20[0-9]{12}</dtimeReal>\n"
                    "\t<tab>policy</tab>\n</uiEvent>\n");
    EXPECT_TRUE(std::regex_search(text, next)) << text;
}

TEST_F(EventLog, TextsAreEscapedOnceFromCopies)
{
    std::string name = dir + "/esc";
    OpenGameLog(name.c_str());
    char callerText[] = "a<b & c";
    LogEvent event;
    event.type = 8;
    event.code = 0;
    ClearLogEvent(&event);
    event.texts[0] = callerText;
    LogGameEvent(&event);
    EXPECT_STREQ("a<b & c", callerText);             // the caller's text is untouched
    // After the call the record no longer points at the caller's memory, which matters to code
    // that reuses the record or reads its texts again.
    EXPECT_STREQ("a&lt;b &amp; c", event.texts[0]);   // the record points at the escaped copy
    EXPECT_NE(callerText, event.texts[0]);

    // The record reused for a further event, one text pointing at another's
    // escaped copy: each is escaped exactly once.
    event.type = 10;
    // Both pointers now lead to text that is already escaped. Escaping it again would turn &lt;
    // into &amp;lt; and &amp; into &amp;amp;, which the last check of this test looks for in the
    // file.
    event.texts[1] = event.texts[0];
    LogGameEvent(&event);
    EXPECT_STREQ("a&lt;b &amp; c", event.texts[0]);
    EXPECT_STREQ("a&lt;b &amp; c", event.texts[1]);
    CloseGameLog();
    std::string text = ovtest::ReadFile(dir + "/esc-001.log");
    // The same text appears twice under different tags: type 8 wrote it as saveFile and type 10 as
    // loadFile.
    EXPECT_NE(std::string::npos, text.find("\t<saveFile>a&lt;b &amp; c</saveFile>\n"));
    EXPECT_NE(std::string::npos, text.find("\t<loadFile>a&lt;b &amp; c</loadFile>\n"));
    EXPECT_EQ(std::string::npos, text.find("&amp;amp;"));
}

TEST_F(EventLog, LongTextsAreCut)
{
    std::string name = dir + "/long";
    OpenGameLog(name.c_str());
    std::string plain(6000, 'x');
    // Each ampersand becomes the five characters of &amp;, so 3000 of them grow to 15000.
    std::string marked(3000, '&');   // grows past the buffer when escaped
    LogEvent event;
    event.type = 8;
    event.code = 0;
    ClearLogEvent(&event);
    event.texts[0] = plain.c_str();
    event.texts[1] = marked.c_str();
    LogGameEvent(&event);
    // One place of the buffer goes to the terminator, so a plain text is cut to LOG_TEXT_SIZE - 1
    // characters. For the ampersands just the upper bound is checked, since replacements of five
    // characters need not fill the buffer exactly.
    EXPECT_EQ(LOG_TEXT_SIZE - 1, (int)strlen(event.texts[0]));
    EXPECT_LT((int)strlen(event.texts[1]), LOG_TEXT_SIZE);
    CloseGameLog();
    std::string text = ovtest::ReadFile(dir + "/long-001.log");
    EXPECT_NE(std::string::npos, text.find("<saveFile>" + std::string(LOG_TEXT_SIZE - 1, 'x') + "</saveFile>"));
}

TEST_F(EventLog, WithTheLogOffNothingIsWrittenButTextsAreEscaped)
{
    // Set before opening: OpenGameLog then creates no file, and the later calls have to cope with
    // no log being open.
    gameLogEnabled = false;
    std::string name = dir + "/off";
    OpenGameLog(name.c_str());
    EXPECT_FALSE(GameLogIsOpen());
    LogEvent event;
    event.type = 8;
    event.code = 0;
    ClearLogEvent(&event);
    event.texts[0] = "a<b";
    LogGameEvent(&event);
    // The escaping doesn't depend on the log, so callers find the record in the same state whether
    // logging is on or off.
    EXPECT_STREQ("a&lt;b", event.texts[0]);
    CloseGameLog();
    EXPECT_FALSE(ovtest::FileExists(dir + "/off-001.log"));
    EXPECT_FALSE(ovtest::FileExists(dir + "/off-001.logtmp"));
}

TEST_F(EventLog, ReplayedElementsGetTheCurrentTimeStamps)
{
    std::string name = dir + "/raw";
    OpenGameLog(name.c_str());
    // The year 2099 marks the old stamps, so finding it in the log would mean that they were
    // copied instead of replaced.
    LogRawElement("\n\t<dtimeGame>20990101000000</dtimeGame>\t<dtimeReal>20990101000000</dtimeReal>\n\t<name>WS1</name>\n",
                  "componentEvent");
    LogRawElement("\t<tab>office</tab>\n", "uiEvent");
    CloseGameLog();
    std::string text = ovtest::ReadFile(dir + "/raw-001.log");
    EXPECT_EQ(std::string::npos, text.find("2099"));
    // The writer puts its own stamps and a tab first, then what followed the old stamps, here a
    // line break and the name. That is why a line holding just a tab appears between them.
    std::regex first("<componentEvent>\n\t<dtimeGame>20[0-9]{12}</dtimeGame> \t<dtimeReal>20[0-9]{12}</dtimeReal>\n"
                     "\t\n\t<name>WS1</name>\n</componentEvent>\n");
    EXPECT_TRUE(std::regex_search(text, first)) << text;
    // This element came without stamps, so its whole content is kept, and its own tab follows the
    // writer's, giving two.
    std::regex second("<uiEvent>\n\t<dtimeGame>20[0-9]{12}</dtimeGame> \t<dtimeReal>20[0-9]{12}</dtimeReal>\n"
                      "\t\t<tab>office</tab>\n</uiEvent>\n");
    EXPECT_TRUE(std::regex_search(text, second)) << text;
    ovtest::RunResult lint = ovtest::RunCommand(dir, "xmllint --noout raw-001.log");
    EXPECT_EQ(0, lint.exitCode) << lint.out;
}

TEST_F(EventLog, ACompromiseLosesTheGameWithOrWithoutTheLog)
{
    for (bool logOn : { true, false }) {
        // gameOver, triggerPassesStopped and the recorded calls are cleared in each pass;
        // otherwise the pass with the log off would succeed on what the first pass left behind.
        gameLogEnabled = logOn;
        gameOver = false;
        triggerPassesStopped = false;
        endOnCompromise = true;
        RecordedCallsClear();
        std::string name = dir + (logOn ? "/lose-on" : "/lose-off");
        OpenGameLog(name.c_str());
        LogEvent event;
        event.type = 0;
        event.code = 1;
        ClearLogEvent(&event);
        event.texts[0] = "R&D plans";
        // This value selects the attack type named in the quit message: 18 appears there as
        // ATTACK_OUTSIDER_BREAKIN.
        event.values[1] = 18;
        LogGameEvent(&event);
        EXPECT_TRUE(gameOver) << logOn;
        EXPECT_TRUE(triggerPassesStopped) << logOn;
        EXPECT_EQ(1, RecordedCallCount("ShowQuitDialog")) << logOn;
        // The message shows the asset's name with a plain ampersand, so it must not be built from
        // the copy escaped for XML.
        EXPECT_STREQ("You have lost the game by allowing the asset R&D plans to be successfuly attacked via attack "
                     "type ATTACK_OUTSIDER_BREAKIN.",
                     _quitText);
        CloseGameLog();
    }
    // Without the option a compromise only logs.
    gameLogEnabled = true;
    endOnCompromise = false;
    gameOver = false;
    RecordedCallsClear();
    // The last pass closed its log, so this also goes through the path with no open log. What
    // counts is that neither the flag nor the dialog reacts.
    LogSimple(0, 1, "x");
    EXPECT_FALSE(gameOver);
    EXPECT_EQ(0, RecordedCallCount("ShowQuitDialog"));
}

TEST_F(EventLog, OpeningTwiceIsFatal)
{
    std::string name = dir + "/twice";
    // Both opens happen in the child. The parent's log state is untouched, so the checks below
    // rest on the files the child left in dir.
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            OpenGameLog(name.c_str());
            OpenGameLog(name.c_str());
        },
        ::testing::ExitedWithCode(255), "");
    std::string crash = ovtest::ReadFile(dir + "/crash.txt");
    EXPECT_NE(std::string::npos, crash.find("File: GameLog\n   Line: 96\n   Error: !GameLogOpen\n")) << crash;
    // The fatal error closed the first log properly.
    std::string text = ovtest::ReadFile(dir + "/twice-001.log");
    EXPECT_TRUE(EndsWith(text, CLOSING));
    // The working file is gone, so the fatal exit went through the same finishing step as a normal
    // close.
    EXPECT_FALSE(ovtest::FileExists(dir + "/twice-001.logtmp"));
}

TEST_F(EventLog, UnwritableAndOverlongNamesAreFatal)
{
    // The cause goes to stderr, and the report to the working folder, since
    // the log's own folder may be what is missing.
    std::string missing = dir + "/no/such/folder/run";
    std::string work = ovtest::MakeTempDir("log-work");
    // The output folder is set to the missing one on purpose, which makes the report fall back to
    // the working folder. Exit code 3 would mean that the child never got into work.
    EXPECT_EXIT(
        {
            if (chdir(work.c_str()) != 0)
                _exit(3);
            SetOutputDir((dir + "/no/such/folder").c_str());
            OpenGameLog(missing.c_str());
        },
        ::testing::ExitedWithCode(255), "event log .*/no/such/folder/run-001.logtmp cannot be opened: No such file");
    std::string crash = ovtest::ReadFile(work + "/crash.txt");
    // Errno 2 is ENOENT, matching the "No such file" text expected on stderr.
    EXPECT_NE(std::string::npos, crash.find("File: GameLog\n   Line: 107\n   Error: FALSE\n   Errno: 2 ")) << crash;

    // 245 characters are taken, one more is fatal.
    std::string longDir = ovtest::MakeTempDir("longname");
    std::string longest = longDir + "/";
    // The limit covers the whole path, so the padding depends on the temporary folder: with a
    // prefix of 45 characters, 200 are added.
    longest += std::string(245 - longest.size(), 'n');
    OpenGameLog(longest.c_str());
    EXPECT_TRUE(GameLogIsOpen());
    CloseGameLog();
    EXPECT_TRUE(ovtest::FileExists(longest + "-001.log"));
    std::string longName = longest + "n";
    EXPECT_EXIT(
        {
            SetOutputDir(longDir.c_str());
            OpenGameLog(longName.c_str());
        },
        ::testing::ExitedWithCode(255), "");
    crash = ovtest::ReadFile(longDir + "/crash.txt");
    // The report holds the name as it was passed in, without a number, because the length is
    // refused before a file is opened.
    EXPECT_NE(std::string::npos, crash.find("File: " + longName + "\n   Line: 0\n   Error: file name too long\n")) << crash;
}

TEST_F(EventLog, ATypeAbove57IsFatalAndTheLogStaysComplete)
{
    std::string name = dir + "/bad";
    // The valid entry before the bad one puts content into the log, and the fatal exit must then
    // still write the closing tag and move the log to its final name.
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            OpenGameLog(name.c_str());
            LogSimple(7, 0);
            LogSimple(58, 0);
        },
        ::testing::ExitedWithCode(255), "");
    std::string crash = ovtest::ReadFile(dir + "/crash.txt");
    EXPECT_NE(std::string::npos, crash.find("File: GameLog\n   Line: 2044\n   Error: 0\n")) << crash;
    std::string text = ovtest::ReadFile(dir + "/bad-001.log");
    EXPECT_TRUE(EndsWith(text, CLOSING));
}

TEST_F(EventLog, AFatalErrorInsideAnElementLeavesAClosedWellFormedLog)
{
    std::string name = dir + "/crash";
    // Type 15 is known, as code 23 ends a game normally, but code 99 is not. The error therefore
    // arises after the writer has begun the entry, unlike the unknown type in the test before.
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            OpenGameLog(name.c_str());
            LogSimple(7, 0);
            LogSimple(43, 0, "office");
            LogSimple(15, 99);   // fatal halfway through a game element
        },
        ::testing::ExitedWithCode(255), "");
    std::string crash = ovtest::ReadFile(dir + "/crash.txt");
    EXPECT_NE(std::string::npos, crash.find("File: GameLog\n   Line: 1226\n")) << crash;
    EXPECT_FALSE(ovtest::FileExists(dir + "/crash-001.logtmp"));
    std::string text = ovtest::ReadFile(dir + "/crash-001.log");
    // The last complete entry, the office tab of type 43, is directly followed by the closing tag.
    EXPECT_TRUE(EndsWith(text, "</uiEvent>\n</OstravelleeventLog>")) << text;
    // The one gameEvent is the start entry of type 7.
    EXPECT_EQ(1u, Count(text, "<gameEvent>"));   // no half element of the failed entry
    ovtest::RunResult lint = ovtest::RunCommand(dir, "xmllint --noout crash-001.log");
    EXPECT_EQ(0, lint.exitCode) << lint.out;
}

TEST_F(EventLog, ACopyFailureIsFatalWithoutClosingTwice)
{
    std::string name = dir + "/copy";
    // The folder is made after the log is opened. Had it existed before, the name run through the
    // numbering would have counted as taken, and the log would have become copy-002.
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            OpenGameLog(name.c_str());
            // The final name is taken by a folder, so the copy fails.
            mkdir((dir + "/copy-001.log").c_str(), 0755);
            CloseGameLog();
        },
        ::testing::ExitedWithCode(255), "");
    std::string crash = ovtest::ReadFile(dir + "/crash.txt");
    EXPECT_NE(std::string::npos, crash.find("Error: Log copy error, failed to copy to: \n")) << crash;
    EXPECT_NE(std::string::npos, crash.find("File: " + dir + "/copy-001.log\n")) << crash;
    // The entries survive in the working file. The single closing tag shows that the fatal exit,
    // which also closes an open log, didn't close this one a second time.
    EXPECT_EQ(1u, Count(ovtest::ReadFile(dir + "/copy-001.logtmp"), CLOSING));
}

TEST_F(EventLog, ACopyFailureAfterAFailedWriteEndsAsTheWriteFailure)
{
    std::string name = dir + "/lost";
    // The header is longer than 64 bytes, so writing it fails. SIGXFSZ has to be ignored, since by
    // default it would kill the child, and just the soft limit is lowered so that it can be raised
    // again. Exit code 4 needs CloseGameLog to return with the write failure remembered, instead
    // of ending with 255 as in the test before.
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            interactiveMode = false;
            // A file size limit fails the header's flush, as a full disk
            // does; it is lifted again for the reports.
            signal(SIGXFSZ, SIG_IGN);
            struct rlimit limit;
            getrlimit(RLIMIT_FSIZE, &limit);
            struct rlimit small = limit;
            small.rlim_cur = 64;
            setrlimit(RLIMIT_FSIZE, &small);
            OpenGameLog(name.c_str());
            setrlimit(RLIMIT_FSIZE, &limit);
            mkdir((dir + "/lost-001.log").c_str(), 0755);
            CloseGameLog();
            _exit(GameLogWriteFailed() ? 4 : 1);
        },
        ::testing::ExitedWithCode(4), "the event log cannot be copied to");
    std::string crash = ovtest::ReadFile(dir + "/crash.txt");
    EXPECT_NE(std::string::npos, crash.find("Error: Log copy error, failed to copy to: \n")) << crash;
    // The working file isn't removed when the copy fails, so whatever was written before the
    // failure remains.
    EXPECT_TRUE(ovtest::FileExists(dir + "/lost-001.logtmp"));
}

} // namespace

TEST_F(EventLog, AFailedWriteIsReportedOnceAndEndsABatchGame)
{
    // /dev/full fails every flush with ENOSPC, as a full disk does.
    std::string name = dir + "/full.txt";
    // The .txt extension matters: such a name is opened as it stands and so leads through the link
    // to the device. A numbered name would create an ordinary file beside it.
    ASSERT_EQ(symlink("/dev/full", name.c_str()), 0);
    // Opening, two entries and closing all write to the failing device, so there are several
    // chances to report. Exit code 4 requires both the remembered failure and quitRequested, which
    // was cleared beforehand; interactiveMode is off because the request to quit is expected of a
    // batch game.
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            interactiveMode = false;
            quitRequested = false;
            OpenGameLog(name.c_str());
            LogEvent e;
            e.type = 7;
            e.code = 0;
            ClearLogEvent(&e);
            LogGameEvent(&e);
            LogGameEvent(&e);
            CloseGameLog();
            _exit(GameLogWriteFailed() && quitRequested ? 4 : 1);
        },
        ::testing::ExitedWithCode(4), "the event log .*/full.txt cannot be written: No space left on device");
    std::string crash = ovtest::ReadFile(dir + "/crash.txt");
    // Errno 28 is ENOSPC, the error /dev/full gives, and matches the text on stderr.
    EXPECT_NE(std::string::npos,
              crash.find("File: " + name + "\n   Line: 0\n   Error: Event log write error: \n   Errno: 28 "))
        << crash;
    // The heading occurs once for each report, so one hit means that the later failures added
    // none.
    EXPECT_EQ(1u, Count(crash, "Dratchley Wardenfield Crash"));
    EXPECT_FALSE(GameLogWriteFailed());   // the parent's writer never failed
}
