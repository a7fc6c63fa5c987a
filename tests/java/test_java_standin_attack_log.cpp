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
    snprintf(ledger->routeText, sizeof ledger->routeText, "route to the ledger");

    std::string transcript = FreshTranscript(dir, "attack-log");
    AttackRecordSuccess(ledger, nullptr, 1, 0x8000, 70, 5, "the ledger was tapped.", 9);
    // Below a cost of 1 the entry waits for the game's end instead.
    AttackRecordSuccess(notes, nullptr, 2, 0x8000, 70, 0, "the notes were changed.", 9);

    ASSERT_TRUE(FileExists(transcript + ".attacklog"));
    std::string log = ReadFile(transcript + ".attacklog");
    EXPECT_NE(log.find("the ledger was tapped."), std::string::npos) << log;
    EXPECT_NE(log.find("route to the ledger\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("the notes were changed."), std::string::npos) << log;
    EXPECT_NE(std::string(notes->pendingLogEntry).find("the notes were changed."), std::string::npos);
    EXPECT_NE(ReadFile(transcript).find("OVforms.addAttackLogEntry("), std::string::npos);
}

}  // namespace
