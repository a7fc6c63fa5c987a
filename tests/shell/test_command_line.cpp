/*
 * Feeds command lines and scenario paths to the parser and compares the process-wide settings they
 * change with fixed expectations. Those settings outlive a test, so the fixture puts them back in
 * SetUp, and a test that parses several lines calls SetUp again in between. A recording function
 * takes the place of the Java starter, so its arguments and the number of starts can be checked
 * without launching anything. Inputs that must end the process run in a child, and for fatal
 * errors the parent then reads the crash.txt left in a temporary folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <sys/stat.h>

#include "shell/command_line.h"
#include "base/game_flags.h"
#include "shell/help_viewer.h"
#include "shell/paths.h"
#include "shell/shell_utils_folders.h"
#include "test_support.h"

namespace {

// Copies of the last call's arguments, held as strings so that they don't depend on the pointers
// passed in.
std::string javaData, javaWork;
int javaStarts = 0;

// SetUp installs this through commandLineStartJava. The true it returns reports a successful
// start, after which GameDataFolderStartsJava expects javaRunning to be set.
bool RecordStartJava(const char *data, const char *work)
{
    javaData = data;
    javaWork = work;
    javaStarts++;
    return true;
}

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Most flags start at the opposite of what their option sets, so a missing write shows up.
        // uiEnabled serves both -K, which clears it, and -U, which sets it; starting at true, it
        // suits -K.
        interactiveMode = true;
        uiEnabled = true;
        soundEnabled = true;
        fixedSizeWindow = true;
        skipIniFile = false;
        authorMode = false;
        javaRunning = false;
        debugBreakEnabled = false;
        blankCursorEnabled = false;
        extendedDebugOutput = goalCheckVerbose = debugMenusEnabled = noMoviesFlag = false;
        strcpy(scenarioFileName, "mini.sdf");
        strcpy(eventLogName, "logfile.txt");
        strcpy(resultsFileName, "resultsfile.txt");
        replaySpec[0] = saveGameDir[0] = workspacePath[0] = gameDataDir[0] = javaWorkDir[0] = '\0';
        helpFolderOption[0] = '\0';
        SetOutputDir("");
        SetWorkspaceDir("");
        commandLineStartJava = RecordStartJava;
        javaData = javaWork = "";
        javaStarts = 0;
    }
    void TearDown() override { SetOutputDir(""); }
};

TEST_F(CommandLine, ValuesAndTheEndOfTheOptions)
{
    ParseCommandLine("-Fa.sdf -B");
    EXPECT_STREQ(scenarioFileName, "a.sdf");
    EXPECT_FALSE(interactiveMode);
    EXPECT_TRUE(noMoviesFlag);

    // A blank after the letter: empty value, and "a.sdf" ends the options.
    SetUp();
    ParseCommandLine("-F a.sdf -B");
    EXPECT_STREQ(scenarioFileName, "");
    // Still true, which shows that parsing stopped before -B.
    EXPECT_TRUE(interactiveMode);

    // Quotes keep blanks and are dropped; letters in either case.
    SetUp();
    // The quotes cover just part of the value: the quoted "my game" and the bare .sdf join into
    // one name, and the blank outside the quotes ends it.
    ParseCommandLine("-f\"my game\".sdf  -b");
    EXPECT_STREQ(scenarioFileName, "my game.sdf");
    EXPECT_FALSE(interactiveMode);

    // An unknown letter takes no value: "x" ends the options.
    SetUp();
    ParseCommandLine("-Qx -B");
    EXPECT_TRUE(interactiveMode);
    SetUp();
    // Standing alone, the unknown letter is skipped and parsing goes on to -B. The dash at the end
    // has no letter and must do no harm.
    ParseCommandLine("-Q -B -");
    EXPECT_FALSE(interactiveMode);
}

// The output folder is what stands before the last separator of either kind, while eventLogName
// keeps the whole value as typed.
TEST_F(CommandLine, EventLogFolderIsTheOutputFolder)
{
    for (const char *line : {"-Lout\\run7", "-Lout/run7"}) {
        SetUp();
        ParseCommandLine(line);
        EXPECT_STREQ(eventLogName, line + 2);
        EXPECT_STREQ(GetOutputDir(), "out") << line;
    }
    SetUp();
    // The last separator is the slash before log.xml, so the cut leaves a/b\c with its inner
    // backslash unchanged.
    ParseCommandLine("-La/b\\c/log.xml");
    EXPECT_STREQ(GetOutputDir(), "a/b\\c");
    SetUp();
    ParseCommandLine("-Llog.xml");
    EXPECT_STREQ(eventLogName, "log.xml");
    EXPECT_STREQ(GetOutputDir(), "");
}

TEST_F(CommandLine, FlagOptions)
{
    // The flag is held by address, so it is read after the parse. skipsIni is compared in each
    // row, because -I, -K, -S, -U and -W must set skipIniFile besides their own flag and the
    // remaining options, except -N, must leave it false.
    struct Row {
        const char *line;
        bool *flag;
        bool expected;
        bool skipsIni;
    } rows[] = {
        {"-A", &authorMode, true, false},   {"-D", &debugBreakEnabled, true, false},
        {"-E", &extendedDebugOutput, true, false}, {"-G", &goalCheckVerbose, true, false},
        {"-I", &noMoviesFlag, true, true},  {"-J", &blankCursorEnabled, true, false},
        {"-K", &uiEnabled, false, true},    {"-N", &skipIniFile, true, true},
        {"-P", &debugMenusEnabled, true, false}, {"-S", &soundEnabled, false, true},
        {"-U", &uiEnabled, true, true},     {"-W", &fixedSizeWindow, false, true},
    };
    for (const Row &row : rows) {
        // Without this reset the skipIniFile set by the -I row would still be true in the -J row,
        // which expects false.
        SetUp();
        ParseCommandLine(row.line);
        EXPECT_EQ(*row.flag, row.expected) << row.line;
        EXPECT_EQ(skipIniFile, row.skipsIni) << row.line;
    }
    // SetUp leaves uiEnabled true, so the -U row would pass even if nothing were written. Starting
    // from false shows the write.
    SetUp();
    uiEnabled = false;
    ParseCommandLine("-U");
    EXPECT_TRUE(uiEnabled);
}

TEST_F(CommandLine, FolderOptions)
{
    ParseCommandLine("-Rres.txt -Vsave -Osub -Hhelp -Xlog.xml::12 -Yjava");
    EXPECT_STREQ(resultsFileName, "res.txt");
    EXPECT_STREQ(saveGameDir, "save");
    // The workspace folder stays as typed here, while workspacePath gets the working folder in
    // front: cwd + "/sub".
    EXPECT_STREQ(GetWorkspaceDir(), "sub");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    EXPECT_EQ(std::string(workspacePath), std::string(cwd) + "/sub");
    EXPECT_STREQ(helpFolderOption, "help");
    EXPECT_STREQ(replaySpec, "log.xml::12");
    EXPECT_STREQ(javaWorkDir, "java");
    // -Y just stores its folder; it is -Z that starts Java.
    EXPECT_EQ(javaStarts, 0);

    // A value of 255 characters fits.
    SetUp();
    std::string name(255, 'n');
    ParseCommandLine(("-F" + name).c_str());
    EXPECT_EQ(std::string(scenarioFileName), name);
}

// Options take effect from left to right. -Z starts Java as soon as it is read, with whatever -Y
// has stored by then, so the order of the two matters.
TEST_F(CommandLine, GameDataFolderStartsJava)
{
    ParseCommandLine("-Yjre -Zdata");
    EXPECT_EQ(javaStarts, 1);
    EXPECT_EQ(javaData, "data");
    EXPECT_EQ(javaWork, "jre");
    EXPECT_TRUE(javaRunning);
    EXPECT_STREQ(gameDataDir, "data");
    // -Z also moves the exchange files: the VPN start file's path now contains the folder.
    EXPECT_NE(strstr(VpnStartFilePath(), "data"), nullptr);

    // -Z before -Y: Java starts without the work folder.
    SetUp();
    ParseCommandLine("-Zdata -Yjre");
    EXPECT_EQ(javaStarts, 1);
    EXPECT_EQ(javaWork, "");
    EXPECT_STREQ(javaWorkDir, "jre");
}

TEST_F(CommandLine, GameDataFolderIsTheHelpFolderOnlyWithTheEncyclopedia)
{
    // As run.sh starts the game: -Zdata, whose folder holds no "encylo", so
    // the game folder's encyclopedia stays the help.
    std::string bare = ovtest::MakeTempDir("zdata-bare");
    std::string full = ovtest::MakeTempDir("zdata-help");
    ASSERT_EQ(mkdir((full + "/encylo").c_str(), 0755), 0);
    struct Case {
        std::string line, help;
    } cases[] = {
        {"-Z" + bare, ""},
        {"-Z" + full, full},
        {"-Hhelp -Z" + bare, "help"},
        {"-Hhelp -Z" + full, full},
    };
    for (const Case &c : cases) {
        SetUp();
        // SetUp clears helpFolderOption but not helpFolder, so a folder left by an earlier case or
        // test has to be removed here.
        SetHelpFolder("");
        ParseCommandLine(c.line.c_str());
        EXPECT_EQ(std::string(helpFolder), c.help) << c.line;
        EXPECT_EQ(javaStarts, 1) << c.line;
    }
    SetHelpFolder("");
}

// The scenario folder is the save folder, a slash, and the file's base name without folder and
// .sdf. With "save" and "dir/x.sdf" that gives "save/x/".
TEST_F(CommandLine, ScenarioFolders)
{
    strcpy(saveGameDir, "save");
    SetScenarioDir("dir/x.sdf");
    EXPECT_STREQ(scenarioDir, "save/x/");
    EXPECT_STREQ(scenarioRelDir, "./x/");
    SetScenarioDir("games\\level2.sdf");
    EXPECT_STREQ(scenarioDir, "save/level2/");
    // A save folder that already ends in a slash gets no second one.
    strcpy(saveGameDir, "save/");
    SetScenarioDir("x.sdf");
    EXPECT_STREQ(scenarioDir, "save/x/");
    saveGameDir[0] = '\0';
    SetScenarioDir("mini.sdf");
    EXPECT_STREQ(scenarioDir, "mini/");
    EXPECT_STREQ(scenarioRelDir, "./mini/");
    // A base name of 67 characters is the longest.
    SetScenarioDir((std::string(63, 'b') + ".sdf").c_str());
    // 63 letters and ".sdf" make the 67; with 64 letters the same call is fatal, as
    // BadScenarioNamesAreFatal shows.
    EXPECT_EQ(std::string(scenarioDir), std::string(63, 'b') + "/");
}

TEST_F(CommandLine, CreateSaveDirectoryCopiesTheScenarioFolder)
{
    std::string dir = ovtest::MakeTempDir("save");
    ASSERT_EQ(mkdir((dir + "/level").c_str(), 0755), 0);
    ASSERT_EQ(mkdir((dir + "/level/packets").c_str(), 0755), 0);
    ovtest::WriteFile(dir + "/level/a.tbl", "table");
    ovtest::WriteFile(dir + "/level/packets/p.xml", "log");
    char old[4096];
    ASSERT_TRUE(getcwd(old, sizeof old));
    ASSERT_EQ(chdir(dir.c_str()), 0);
    // saveGameDir is empty after SetUp, so this sets scenarioDir to "level/", a relative path.
    // That is why the test has to enter dir before each copy.
    SetScenarioDir("games/level.sdf");
    bool made = CreateSaveDirectory("saves", "game1");
    // The old working folder is restored before the result is checked, so a failed check can't
    // leave later tests in the temporary folder.
    ASSERT_EQ(chdir(old), 0);
    EXPECT_FALSE(made);  // "saves" does not exist
    ASSERT_EQ(mkdir((dir + "/saves").c_str(), 0755), 0);
    ASSERT_EQ(chdir(dir.c_str()), 0);
    made = CreateSaveDirectory("saves", "game1");
    ASSERT_EQ(chdir(old), 0);
    EXPECT_TRUE(made);
    EXPECT_EQ(ovtest::ReadFile(dir + "/saves/game1/a.tbl"), "table");
    EXPECT_EQ(ovtest::ReadFile(dir + "/saves/game1/packets/p.xml"), "log");
}

// Fatal rows: each runs in a child process writing crash.txt into dir.
std::string CrashOf(const std::string &dir)
{
    return ovtest::ReadFile(dir + "/crash.txt");
}

TEST_F(CommandLine, OptionCExitsAtOnce)
{
    std::string dir = ovtest::MakeTempDir("optc");
    // The exit codes tell the outcomes apart: 3 for a failed chdir, 4 if the parser returned, and
    // 0 if -C itself ended the process.
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0)
                exit(3);
            ParseCommandLine("-C -Fa.sdf");
            exit(4);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(ovtest::RunCommand(dir, "ls -A").out, "");
}

TEST_F(CommandLine, FatalRows)
{
    // Values of 256 characters are one too many. The quoted -V row has 258 with its quotes, but
    // the limit and the reported detail concern the 256 inside them.
    struct Row {
        std::string line;
        const char *error;
        std::string detail;
    } rows[] = {
        {"-F" + std::string(256, 'f'), "file name too long", std::string(256, 'f')},
        {"-B -L" + std::string(300, 'l'), "file name too long", std::string(300, 'l')},
        {"-V\"" + std::string(256, 'v') + "\"", "file name too long", std::string(256, 'v')},
        {"-X" + std::string(256, 'x'), "file name too long", std::string(256, 'x')},
        {"-Y" + std::string(400, 'y'), "file name too long", std::string(400, 'y')},
        {"-Z" + std::string(256, 'z'), "file name too long", std::string(256, 'z')},
        {"-H" + std::string(256, 'h'), "file name too long", std::string(256, 'h')},
        {"-R" + std::string(256, 'r'), "file name too long", std::string(256, 'r')},
        {"-O" + std::string(256, 'o'), "file name too long", std::string(256, 'o')},
    };
    for (const Row &row : rows) {
        // A new folder for each row keeps one row's crash.txt from satisfying the next.
        std::string dir = ovtest::MakeTempDir("fatal");
        EXPECT_EXIT(
            {
                SetOutputDir(dir.c_str());
                ParseCommandLine(row.line.c_str());
            },
            ::testing::ExitedWithCode(255), "")
            << row.line.substr(0, 4);
        std::string crash = CrashOf(dir);
        EXPECT_NE(crash.find("File: " + row.detail + "\n   Line: 0\n   Error: " + row.error + "\n"), std::string::npos)
            << row.line.substr(0, 4) << "\n" << crash;
    }
}

TEST_F(CommandLine, WorkspacePathTooLongIsFatal)
{
    std::string dir = ovtest::MakeTempDir("ws");
    char cwd[4096];
    ASSERT_TRUE(getcwd(cwd, sizeof cwd));
    // With a working folder of 20 characters, room is 255 - 20 - 1 = 234, and 20 + 1 + 234 gives
    // the 255 expected below. The check on the next line guards against the unsigned subtraction
    // wrapping.
    size_t room = 255 - strlen(cwd) - 1;  // cwd + "/" + value must stay below 256
    ASSERT_LT(strlen(cwd), 250u);
    std::string fits(room, 'w'), over(room + 1, 'w');
    ParseCommandLine(("-O" + fits).c_str());
    EXPECT_EQ(strlen(workspacePath), 255u);
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            ParseCommandLine(("-O" + over).c_str());
        },
        ::testing::ExitedWithCode(255), "");
    // The report names the working folder as the file, not the value that was too long.
    EXPECT_NE(CrashOf(dir).find(std::string("File: ") + cwd + "\n   Line: 0\n   Error: absolut file name of ws too long \n"),
              std::string::npos)
        << CrashOf(dir);
}

TEST_F(CommandLine, BadScenarioNamesAreFatal)
{
    // The detail differs with the check: a bad name is reported without its folder, so "dir/abc"
    // gives "abc", while a folder that grows too long is reported with the whole path.
    struct Row {
        std::string save, path;
        const char *error;
        std::string detail;
    } rows[] = {
        {"", "abc", "bad sdf file name, too long or short ", "abc"},
        {"", "dir/abc", "bad sdf file name, too long or short ", "abc"},
        {"", std::string(64, 'b') + ".sdf", "bad sdf file name, too long or short ", std::string(64, 'b') + ".sdf"},
        // 250 + "/" + 4 + "/" does not fit in 256.
        {std::string(250, 's'), "dir/abcd.sdf", "sdfDir name too long ", "dir/abcd.sdf"},
    };
    for (const Row &row : rows) {
        std::string dir = ovtest::MakeTempDir("sdfdir");
        EXPECT_EXIT(
            {
                SetOutputDir(dir.c_str());
                strcpy(saveGameDir, row.save.c_str());
                SetScenarioDir(row.path.c_str());
            },
            ::testing::ExitedWithCode(255), "")
            << row.path;
        EXPECT_NE(CrashOf(dir).find("File: " + row.detail + "\n   Line: 0\n   Error: " + row.error + "\n"),
                  std::string::npos)
            << row.path << "\n" << CrashOf(dir);
    }
    // 249 + "/" + 4 + "/" is 255 characters: it fits.
    strcpy(saveGameDir, std::string(249, 's').c_str());
    SetScenarioDir("abcd.sdf");
    EXPECT_EQ(strlen(scenarioDir), 255u);
}

} // namespace
