// The demo office by day in a batch game: its story's triggers act in the
// office (speech, thoughts, walks, icons, fires and smoke, shown objects,
// textures, the camera), and the lasting burn is undone when its hours end.
#include <gtest/gtest.h>

#include <string>
#include <unistd.h>

#include "test_support.h"

using ovtest::MakeTempDir;
using ovtest::ReadFile;
using ovtest::RunCommand;

namespace {

const std::string kGame = std::string(OV_GAME_DIR) + "/ostravelle";

// The first record of that kind of the trigger named name, "" when none.
std::string RecordOf(const std::string &log, const std::string &tag, const std::string &name)
{
    std::string open = "<" + tag + ">", close = "</" + tag + ">";
    for (size_t at = log.find(open); at != std::string::npos; at = log.find(open, at + 1)) {
        std::string record = log.substr(at, log.find(close, at) - at);
        if (record.find("<name>" + name + "</name>") != std::string::npos)
            return record;
    }
    return "";
}

TEST(OfficeDay, EveryOfficeActionActsInABatchGameAndTheLastingBurnIsUndone)
{
    std::string dir = MakeTempDir("office-day");
    RunCommand(dir, "cp '" OV_GAME_DIR "'/*.HRF '" OV_GAME_DIR "'/*.sdf '" OV_GAME_DIR "'/*.txt '" OV_GAME_DIR
                    "'/*.anb . 2>/dev/null; true");
    // some twelve game hours: every story trigger has had its turn
    ovtest::WriteFile(dir + "/script.txt", "pass 60 close\n");
    std::string env = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_SEED=1 "
                      "OV_CLOCK_STEP_MS=20 OV_INPUT_SCRIPT=script.txt OV_INSTANCE_NAME=e2e-office-day-" +
                      std::to_string(getpid()) + " ";
    ovtest::RunResult r = RunCommand(dir, env + kGame + " -B -S -Foffice_day.sdf -Lout/d");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::string log = ReadFile(dir + "/out/d-001.log");
    const char *kinds[][2] = {
        {"LouWhines", "USER_WHINE_TRIGGER"},        {"BobThinks", "SET_USER_THOUGHT"},
        {"ThoughtsCleared", "CLEAR_TRIGGERED_THOUGHTS"}, {"AliceSpeaks", "SPEAK_TRIGGER"},
        {"PlansIcon", "HOVER_COMPUTER_ASSET"},      {"CarolIcon", "HOVER_COMPUTER_USER"},
        {"LookAtDan", "CAMERA_TO_USER"},            {"EveVisitsAlice", "WALK_TO_USER"},
        {"FinnToTheServer", "WALK_COMPUTER_USER"},  {"HalToBob", "WALK_COMPUTER_ASSET"},
        {"IvyStays", "USER_STAY"},                  {"PlansDescribed", "DESCRIBE_ATTACK"},
        {"JonBack", "RESET_USER"},                  {"CrateShown", "SHOW_OBJECT"},
        {"ServerView", "SET_CAMERA_TO_INDEX"},      {"RecordsSmoulder", "BURN_COMPUTER_ASSET"},
        {"AliceBurns", "BURN_COMPUTER_USER"},       {"LobbyFire", "BURN_HERE"},
        {"BobSmokes", "SMOKE_USER"},                {"KimMoves", "MOVE_USER"},
        {"CrateRed", "OBJECT_TEXTURE"},             {"LobbyViewSkipped", "VIEWPOINT_TAB"},
    };
    for (auto &k : kinds) {
        std::string record = RecordOf(log, "trigger", k[0]);
        EXPECT_NE(record.find(std::string("<triggerType>") + k[1] + "</triggerType>"), std::string::npos)
            << k[0] << ": " << record;
    }
    // the burn of the second and third hours goes out once its expression fails
    size_t burn = log.find(RecordOf(log, "trigger", "AliceBurns"));
    std::string erase = RecordOf(log, "triggerErase", "AliceBurns");
    ASSERT_NE(erase, "");
    EXPECT_LT(burn, log.find(erase));
    EXPECT_NE(erase.find("AfterThreeHours(true)"), std::string::npos) << erase;
    EXPECT_EQ(log.substr(log.size() - 21), "</OstravelleeventLog>");
}

}  // namespace
