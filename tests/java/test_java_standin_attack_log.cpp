// The attack log of the Java stand-in in its script mode: every entry that
// reaches it is also written to a file tests can read, beside the
// transcript.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "java_dialogs_support.h"
#include "model/asset.h"
#include "model/computer.h"
#include "platform/plat_java.h"
#include "sim/attack_engine.h"

namespace {

using javatest::JavaDialogs;
using ovtest::FileExists;
using ovtest::ReadFile;

// Points the stand-in at a fresh transcript; the attack log file beside it.
std::string FreshTranscript(const std::string &dir, const char *name)
{
    std::string transcript = dir + "/" + name + ".txt";
    remove(transcript.c_str());
    remove((transcript + ".attacklog").c_str());
    PlatJavaArg args[2] = {PlatJavaString(""), PlatJavaString(transcript.c_str())};
    EXPECT_EQ(PlatJavaCallStatic("OVscript", "reset", "(Ljava/lang/String;Ljava/lang/String;)V", PLAT_JRET_VOID,
                                 args, 2, nullptr, nullptr, 0),
              PLAT_JAVA_OK);
    return transcript;
}

TEST_F(JavaDialogs, ABookedSuccessReachesTheAttackLogFileAndAPendingOneDoesNot)
{
    static const float angles[3] = {0, 0, 0};
    // Ids, not records: creating a record may move the table.
    Computer *created = ComputerCreate(0, 0, 0, 0, 0, 0, 0, angles);
    ASSERT_NE(created, nullptr);
    int vault = ComputerGetId(created);
    snprintf(created->name, sizeof created->name, "Log Vault");
    int ledgerId = AssetGetId(AssetCreate());
    int notesId = AssetGetId(AssetCreate());
    snprintf(AssetGetById(ledgerId)->name, sizeof AssetGetById(ledgerId)->name, "Log Ledger");
    snprintf(AssetGetById(notesId)->name, sizeof AssetGetById(notesId)->name, "Log Notes");
    ComputerPutAsset(ComputerGetById(vault), ledgerId, "SCENARIO_FILE");
    ComputerPutAsset(ComputerGetById(vault), notesId, "SCENARIO_FILE");
    Asset *ledger = AssetGetById(ledgerId), *notes = AssetGetById(notesId);
    AssetSetText(ledger, ASSET_TEXT_ROUTE, "route to the ledger");

    std::string transcript = FreshTranscript(dir, "attack-log");
    AttackRecordSuccess(ledger, nullptr, 1, 0x8000, 70, 5, "the ledger was tapped.", 9);
    // Below a cost of 1 the entry waits for the game's end instead.
    AttackRecordSuccess(notes, nullptr, 2, 0x8000, 70, 0, "the notes were changed.", 9);

    ASSERT_TRUE(FileExists(transcript + ".attacklog"));
    std::string log = ReadFile(transcript + ".attacklog");
    EXPECT_NE(log.find("the ledger was tapped."), std::string::npos) << log;
    EXPECT_NE(log.find("route to the ledger\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("the notes were changed."), std::string::npos) << log;
    EXPECT_NE(std::string(AssetText(notes, ASSET_TEXT_PENDING_LOG)).find("the notes were changed."), std::string::npos);
    EXPECT_NE(ReadFile(transcript).find("OVforms.addAttackLogEntry("), std::string::npos);
}

// The game program in batch mode: the insider of the attack variant books
// a paid success on the design plans every six hours, and each one reaches
// the file that OV_ATTACK_LOG_FILE names.
TEST(JavaAttackLogProgram, EveryPaidSuccessOfABatchGameReachesTheNamedFile)
{
    std::string dir = javatest::GameCopy("attacklog");
    std::string scenario = ReadFile(dir + "/mini-attack.sdf");
    const std::string anchor = "     Name: Design Plans :end\n";
    size_t at = scenario.find(anchor);
    ASSERT_NE(at, std::string::npos);
    scenario.insert(at + anchor.size(), "     CostList:\n          Access: Carol Chen :end\n          AccessMode: YNNN :end\n"
                                        "          Cost: 100 :end\n          AttackerMotive: 10 :end\n     :end\n");
    ovtest::WriteFile(dir + "/paid-attack.sdf", scenario);
    auto r = ovtest::RunCommand(dir, "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy OV_MSGBOX=stderr OV_SEED=1 "
                                     "OV_CLOCK_STEP_MS=20 OV_JAVA_MODE=script OV_ATTACK_LOG_FILE=attacks.txt "
                                     "OV_INSTANCE_NAME=attacklog-" + std::to_string(getpid()) +
                                         " timeout 600 '" OV_GAME_DIR "/ostravelle' -B -S -Fpaid-attack.sdf -Lout/w -Y'" +
                                         javatest::kJava + "' -Zdata");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    std::string events = ReadFile(dir + "/out/w-001.log");
    int paid = 0;
    for (size_t p = events.find("<cost>100</cost>"); p != std::string::npos; p = events.find("<cost>100</cost>", p + 1))
        paid++;
    ASSERT_GT(paid, 0) << events;
    std::string log = ReadFile(dir + "/attacks.txt");
    int entries = 0;
    for (size_t p = log.find("-- Carol Chen read Design Plans"); p != std::string::npos;
         p = log.find("-- Carol Chen read Design Plans", p + 1))
        entries++;
    EXPECT_EQ(entries, paid) << log;
    EXPECT_EQ(log.find("Client Records"), std::string::npos) << "unpaid successes wait for the game's end";
}

}  // namespace
