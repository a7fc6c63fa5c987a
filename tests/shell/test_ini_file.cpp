#include <gtest/gtest.h>

#include <string>

#include "shell/command_line.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "shell/ini_file.h"
#include "shell/paths.h"
#include "test_support.h"

namespace {

// Each test reads "inifile.txt" from a folder of its own, made the working
// directory for the duration of the read.
class IniFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        soundEnabled = true;
        uiEnabled = true;
        interactiveMode = true;
        gameLogEnabled = true;
        musicStreamingEnabled = true;
        infoPopUpsEnabled = false;
        noMoviesFlag = false;
    }
    void Read(const std::string &text)
    {
        std::string dir = ovtest::MakeTempDir("ini");
        ovtest::WriteFile(dir + "/inifile.txt", text);
        char old[4096];
        ASSERT_TRUE(getcwd(old, sizeof old));
        ASSERT_EQ(chdir(dir.c_str()), 0);
        ReadIniFile();
        ASSERT_EQ(chdir(old), 0);
    }
    bool Unchanged() const
    {
        return soundEnabled && uiEnabled && gameLogEnabled && musicStreamingEnabled && !infoPopUpsEnabled &&
               !noMoviesFlag;
    }
};

TEST_F(IniFile, NoSoundSwitchesSoundOff)
{
    Read("Sound: NOSOUND :end\n");
    EXPECT_FALSE(soundEnabled);
    EXPECT_TRUE(musicStreamingEnabled);
}

TEST_F(IniFile, EveryKeywordInAnyCase)
{
    Read("sound: nostreaming :END\r\n"
         "GAMELOG: NoLog :end // comment\r\n"
         "InfoPopUps: YESINFOPOPUPS :end\n"
         "UserInterface: NOUI :end\n"
         "Movies: NOMOVIES :end");
    EXPECT_TRUE(soundEnabled);
    EXPECT_FALSE(musicStreamingEnabled);
    EXPECT_FALSE(gameLogEnabled);
    EXPECT_TRUE(infoPopUpsEnabled);
    EXPECT_FALSE(uiEnabled);
    EXPECT_TRUE(noMoviesFlag);

    // YESMOVIES clears the flag in an interactive game only.
    Read("Movies: YESMOVIES :end");
    EXPECT_FALSE(noMoviesFlag);
    noMoviesFlag = true;
    interactiveMode = false;
    Read("Movies: YESMOVIES :end");
    EXPECT_TRUE(noMoviesFlag);
}

TEST_F(IniFile, UnknownKeywordsAndValues)
{
    // An unknown keyword first ends the reading: nothing changes.
    Read("Volume: 11 :end Sound: NOSOUND :end UserInterface: NOUI :end");
    EXPECT_TRUE(Unchanged());
    // An unknown keyword later keeps what came before.
    Read("Sound: NOSOUND :end Volume: 11 :end UserInterface: NOUI :end");
    EXPECT_FALSE(soundEnabled);
    EXPECT_TRUE(uiEnabled);
    // Unknown values are ignored; the reading goes on.
    SetUp();
    Read("Sound: LOUD :end GameLog: LOG :end UserInterface: UI :end Movies: NOMOVIES :end");
    EXPECT_TRUE(soundEnabled);
    EXPECT_TRUE(gameLogEnabled);
    EXPECT_TRUE(uiEnabled);
    EXPECT_TRUE(noMoviesFlag);
    // Empty files and unfinished values.
    SetUp();
    Read("");
    Read("Sound: NOSOUND");
    EXPECT_TRUE(Unchanged());
}

// A value over the reader's limit is told once on stderr, never in the
// scenario's parse-error list, and the keys after it are still read.
TEST_F(IniFile, AnOverlongValueIsReportedOnceAndTheNextKeysAreRead)
{
    std::string out = ovtest::MakeTempDir("ini-out");
    SetOutputDir(out.c_str());
    std::string words;
    for (int i = 0; i < 2000; i++)
        words += "word ";
    testing::internal::CaptureStderr();
    Read("GameLog: " + words + ":end Sound: NOSOUND :end UserInterface: NOUI :end");
    std::string err = testing::internal::GetCapturedStderr();
    SetOutputDir("");
    EXPECT_TRUE(gameLogEnabled);
    EXPECT_FALSE(soundEnabled);
    EXPECT_FALSE(uiEnabled);
    size_t at = err.find("inifile.txt: the value of GameLog: is longer than");
    EXPECT_NE(at, std::string::npos) << err;
    EXPECT_EQ(err.find("inifile.txt", at + 1), std::string::npos) << err;
    EXPECT_FALSE(ovtest::FileExists(out + "/ParseErrors.txt"));
}

TEST_F(IniFile, ShippedFileHoldsOnlyKnownKeywords)
{
    std::string shipped = ovtest::ReadFile(std::string(OV_SOURCE_DIR) + "/content/game/inifile.txt");
    ASSERT_FALSE(shipped.empty());
    // Every keyword is read: the last one, Movies:, takes effect.
    Read(shipped);
    EXPECT_TRUE(noMoviesFlag);
    EXPECT_TRUE(infoPopUpsEnabled);
    EXPECT_TRUE(soundEnabled);
}

TEST_F(IniFile, MissingFileIsFatal)
{
    std::string dir = ovtest::MakeTempDir("noini");
    EXPECT_EXIT(
        {
            if (chdir(dir.c_str()) != 0)
                exit(3);
            SetOutputDir(dir.c_str());
            ReadIniFile();
        },
        ::testing::ExitedWithCode(255), "");
    std::string crash = ovtest::ReadFile(dir + "/crash.txt");
    EXPECT_NE(crash.find("File: dedirevir\n   Line: 2324\n   Error: 0\n"), std::string::npos) << crash;
}

} // namespace
