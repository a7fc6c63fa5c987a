// The exchange files of the game data folder, and -Z setting them by
// absolute path before the virtual machine starts.
#include <gtest/gtest.h>

#include <string>

#include "platform/plat_file.h"
#include "shell/command_line.h"
#include "shell/exchange_paths.h"
#include "shell/shell_utils_folders.h"

namespace {

// RecordPathsAtStart fills this pair while the command line is being parsed, and the -Z test
// compares them afterwards. They hold copies of the path text, so a later change of the folder
// cannot alter what was seen.
std::string seenVpnStart;
std::string seenCertStart;

// Put in place of the Java start hook, this notes what the two path getters return at the moment
// the hook is called, and starts nothing itself.
bool RecordPathsAtStart(const char *, const char *)
{
    seenVpnStart = VpnStartFilePath();
    seenCertStart = CertStartPath();
    return false;
}

TEST(ExchangePaths, EveryFileOfTheDataFolder)
{
    ExchangeFilePathsSet("/d");
    CertFilePathsSet("/d");
    SslFilePathsSet("/d");
    struct Case {
        const char *(*path)();
        const char *expected;
    } cases[] = {
        {DiscoverStartPath, "/d/discoverDataStart.xml"}, {EmailStartPath, "/d/emailDataStart.xml"},
        {EmailFinishPath, "/d/emailDataFinish.xml"},     {FilterStartPath, "/d/filterDataStart.xml"},
        {FilterFinishPath, "/d/filterDataFinish.xml"},   {IdsStartPath, "/d/idsDataStart.xml"},
        {AllCertsPath, "/d/allCerts.xml"},               {VpnPotentialsPath, "/d/vpnPotentials.xml"},
        {CertStartPath, "/d/certStart.xml"},             {CertFinishPath, "/d/certFinish.xml"},
        {SslStartPath, "/d/sslDataStart.xml"},           {SslFinishPath, "/d/sslDataFinish.xml"},
    };
    for (const Case &c : cases)
        EXPECT_STREQ(c.path(), c.expected);
    // A path that does not fit stays empty rather than naming another file.
    ExchangeFilePathsSet(std::string(2000, 'd').c_str());
    // EmailStartPath gave "/d/emailDataStart.xml" a moment ago, so the empty result also shows
    // that a folder too long to fit wipes the earlier path.
    EXPECT_STREQ(EmailStartPath(), "");
}

TEST(ExchangePaths, DataFolderOptionSetsThemAbsoluteBeforeJavaStarts)
{
    char cwd[1024];
    ASSERT_TRUE(PlatGetCwd(cwd, sizeof cwd));
    // The hook is a global shared by the whole test program, so it is put back after the parse.
    bool (*saved)(const char *, const char *) = commandLineStartJava;
    commandLineStartJava = RecordPathsAtStart;
    ParseCommandLine("-Zdata");
    commandLineStartJava = saved;
    EXPECT_EQ(seenVpnStart, std::string(cwd) + "/data/vpnDataStart.xml");
    EXPECT_EQ(seenCertStart, std::string(cwd) + "/data/certStart.xml");
}

} // namespace
