// Replaying a recorded event log: field reading, due times, the answer list,
// stepping with re-logging, and the zone, user and component appliers.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/call_record.h"
#include "base/idset.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/scenario_support.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "shell/replay.h"
#include "sim/economy.h"
#include "sim/game_pause.h"
#include "test_support.h"

namespace {

// The tests write short event logs to a temporary folder, open them with ReplayOpen and move them
// on with ReplayStep and hand-made clocks, then look at the cash, the flags and the model. Entry
// and Log build the text, with a start entry first from which game time is counted. Tests of
// re-logging call StartNewLog before replaying and NewLog afterwards to read what was written. The
// zone, user and component appliers are also called directly with the body of an entry, so no log
// file has to be opened for them.
std::string Entry(const char *label, const char *stamp, const std::string &body)
{
    return std::string("<") + label + ">\n\t<dtimeGame>" + stamp + "</dtimeGame>\t<dtimeReal>20260101000000</dtimeReal>\n" +
           body + "</" + label + ">\n";
}

// The default start is 10:00 on December 31, so an entry stamped 20261231103000 lies 30 elapsed
// minutes into the game.
std::string Log(const std::string &entries, const char *start = "20261231100000")
{
    return "<OstravelleeventLog>\n" + Entry("gameEvent", start, "\t<start></start>\n") + entries +
           "</OstravelleeventLog>\n";
}

// The elapsed time is passed in, not worked out from the date, so a caller must keep the two in
// step. With the start at 10:00 on December 31, 11:59 in the evening is 13 hours and 59 minutes
// later, which is 839.
GameClockRecord Clock(int month, int day, int hour, bool am, int minute, int elapsedMinutes)
{
    GameClockRecord c{};
    c.month = month;
    c.day = day;
    c.hour = hour;
    c.isAM = am;
    c.minute = minute;
    c.elapsedMinutes = elapsedMinutes;
    c.elapsedSeconds = (uint32_t)elapsedMinutes * 60;
    return c;
}

class Replay : public scentest::ScenarioTest {
protected:
    // A test that needs two logs must give the second a name of its own, or it would overwrite the
    // first.
    std::string Write(const std::string &text, const char *name = "game.log")
    {
        std::string path = dir + "/" + name;
        ovtest::WriteFile(path, text);
        return path;
    }
    void StartNewLog() { OpenGameLog((dir + "/new.log").c_str()); }
    // The log is closed before it is read so that its text is complete. Entries made after this
    // call no longer reach it, so tests call it when the replaying is done.
    std::string NewLog()
    {
        CloseGameLog();
        return ovtest::ReadFile(dir + "/new.log");
    }
};

// A label must match as a whole, so "<names>" is not "<name>". A field without its closing tag is
// not found, while an empty one is found with an empty value.
TEST(ReplayField, DecodesEscapesAndCuts)
{
    struct Case {
        const char *text, *label;
        bool found;
        const char *value;
    } cases[] = {
        {"<name>R&amp;D</name>", "name", true, "R&D"},
        {"<a><name>x &lt;y&gt;</name></a>", "name", true, "x <y>"},
        {"<names>no</names>", "name", false, ""},
        {"<name>open", "name", false, ""},
        {"<name></name>", "name", true, ""},
    };
    for (const Case &c : cases) {
        // The buffer is left unset on purpose of the check below: a field that is not found must
        // still write an empty string.
        char out[64];
        EXPECT_EQ(ReplayGetField(c.text, c.label, out, sizeof out), c.found) << c.text;
        EXPECT_STREQ(out, c.value) << c.text;
    }
    // Four bytes hold three characters and the terminator, so "abcdef" is cut to "abc".
    char small[4];
    ReplayGetField("<name>abcdef</name>", "name", small, sizeof small);
    EXPECT_STREQ(small, "abc");
}

TEST_F(Replay, EntriesAreDueByGameTimeAcrossTheYear)
{
    // The start entry is at 10:00 on December 31.
    ASSERT_TRUE(ReplayOpen(Write(Log("")).c_str(), false));
    // Several rows come in pairs just before and at the due time. The stamp 20270101130000 is 27
    // hours after the start, or 1620 minutes: at 1619 it is not due, at 1620 it is.
    struct Case {
        const char *stamp;
        GameClockRecord clock;
        bool due;
    } cases[] = {
        {"20261231100500", Clock(12, 31, 10, true, 4, 4), false},
        {"20261231100500", Clock(12, 31, 10, true, 5, 5), true},
        {"20261231100500", Clock(12, 31, 11, true, 0, 60), true},
        // The next day is not due at 23:59.
        {"20270101000000", Clock(12, 31, 11, false, 59, 839), false},
        // 12:30 in the morning is hour 0 (of the new year), in the afternoon hour 12.
        {"20270101003000", Clock(1, 1, 12, true, 30, 870), true},
        {"20270101003100", Clock(1, 1, 12, true, 30, 870), false},
        {"20270101123000", Clock(1, 1, 12, false, 30, 1590), true},
        {"20270101130000", Clock(1, 1, 12, false, 59, 1619), false},
        {"20270101130000", Clock(1, 1, 1, false, 0, 1620), true},
        // A January entry is not due in December, however small its month.
        {"20270102010000", Clock(12, 31, 11, false, 0, 780), false},
        // The component dialog's clock makes everything due.
        {"20271231235900", Clock(99, 99, 99, true, 0, 0), true},
    };
    for (const Case &c : cases) {
        std::string text = std::string("<dtimeGame>") + c.stamp + "</dtimeGame>";
        EXPECT_EQ(ReplayEntryDue(text.c_str(), &c.clock), c.due) << c.stamp << " at elapsed " << c.clock.elapsedMinutes;
    }
    // An entry without a game time is not due, even at a clock that made the 10:05 entry due
    // above.
    EXPECT_FALSE(ReplayEntryDue("<other>1</other>", &cases[1].clock));
}

// Answers are kept in one row for each trigger and handed out one at a time. Single answers take
// one character, so "y" and "n" make the row "yn".
TEST_F(Replay, AnswersComeInRecordedOrderAndReopeningStartsAgain)
{
    auto answer = [](const char *trigger, const char *body) {
        return Entry("playerResponse", "20261231100100",
                     std::string("\t<triggerName>") + trigger + "</triggerName>\n" + body);
    };
    // "#3" stands for one character with the value 3. A multiple answer has its first character
    // split off as the marker: "abc" and "abd" leave "bc" and "bd", joined to "bcbd" and given out
    // two characters at a time. The second comes from previousAnswer and is treated like the
    // first.
    std::string log = Log(answer("Ask", "\t<answer>y</answer>\n") + answer("Ask", "\t<answer>n</answer>\n") +
                          answer("Mask", "\t<answer>#3</answer>\n") +
                          answer("Multi", "\t<answerMult><answer>abc</answer><questionType>1</questionType></answerMult>\n") +
                          answer("Multi",
                                 "\t<answerMult><previousAnswer>abd</previousAnswer><questionType>1</questionType></answerMult>\n") +
                          Entry("playerResponse", "20261231100100", "\t<triggerName>Silent</triggerName>\n"));
    std::string path = Write(log);
    // The second round opens the same file again. Rows left over would double the texts, and a
    // position left over would skip the first answers.
    for (int round = 0; round < 2; round++) {
        ASSERT_TRUE(ReplayOpen(path.c_str(), false));
        EXPECT_STREQ(ReplayAnswerRowText("Ask"), "yn");
        EXPECT_STREQ(ReplayAnswerFor("Ask"), "y");
        EXPECT_STREQ(ReplayAnswerFor("Ask"), "n");
        EXPECT_STREQ(ReplayAnswerFor("Ask"), "n");   // the last answer stays
        EXPECT_STREQ(ReplayAnswerFor("Mask"), "\x03");
        EXPECT_EQ(ReplayAnswerMarker("Multi"), 'a');
        EXPECT_STREQ(ReplayAnswerRowText("Multi"), "bcbd");
        EXPECT_STREQ(ReplayAnswerFor("Multi"), "bc");
        EXPECT_STREQ(ReplayAnswerFor("Multi"), "bd");
        // A recorded response without an answer gives null, the same as a trigger that was never
        // recorded.
        EXPECT_EQ(ReplayAnswerFor("Silent"), nullptr);
        EXPECT_EQ(ReplayAnswerFor("Unknown"), nullptr);
    }
}

TEST_F(Replay, ALongRunOfAnswersGrowsItsRow)
{
    std::string entries;
    // Answers alternate between "y" and "n", so one lost or repeated while the row grows shifts
    // the rest and fails the loop below.
    for (int i = 0; i < 200; i++)
        entries += Entry("playerResponse", "20261231100100",
                         std::string("\t<triggerName>Daily</triggerName>\n\t<answer>") + (i % 2 ? "n" : "y") + "</answer>\n");
    ASSERT_TRUE(ReplayOpen(Write(Log(entries)).c_str(), false));
    EXPECT_EQ(strlen(ReplayAnswerRowText("Daily")), 200u);
    for (int i = 0; i < 200; i++)
        ASSERT_STREQ(ReplayAnswerFor("Daily"), i % 2 ? "n" : "y") << i;
}

// ReplayStep gives 1 when it applied entries and more are left, 0 when the next entry must wait,
// and -1 once the log is used up.
TEST_F(Replay, StepsApplyPausedEntriesAtOnceThenWaitForTheirTime)
{
    LoadWithOffice("");
    EconomyState.cash = 1000;
    EconomyState.TotalLoans = 0;
    std::string log = Log(Entry("summaryEvent", "20261231100100", "\t<loan>50</loan><cash>1050</cash>\n") +
                          Entry("uiEvent", "20261231100130", "\t<tab>3</tab>\n") +
                          Entry("gameEvent", "20261231100200", "\t<resume></resume>\n") +
                          Entry("summaryEvent", "20261231103000", "\t<loan>7</loan><cash>1057</cash>\n"));
    StartNewLog();
    ASSERT_TRUE(ReplayOpen(Write(log).c_str(), false));
    // While the game is paused its clock stands still, so entries stamped 10:01 and later are
    // applied with the clock at 10:00. The resume ends this run, and the 10:30 loan after it has
    // to wait.
    gamePaused = true;
    replayResumeRequest = false;
    uint64_t counter = Enterprise.changeCounter;
    // Paused: everything up to the resume applies whatever its time.
    EXPECT_EQ(ReplayStep(Clock(12, 31, 10, true, 0, 0)), 1);
    EXPECT_EQ(EconomyState.cash, 1050);
    // The step only asks for the resume; the test then clears gamePaused itself, as the main loop
    // would.
    EXPECT_TRUE(replayResumeRequest);
    EXPECT_GT(Enterprise.changeCounter, counter);
    // Running: the last loan waits for 10:30.
    gamePaused = false;
    replayResumeRequest = false;
    // At 10:29 the loan is one minute early, so the cash stays at 1050.
    EXPECT_EQ(ReplayStep(Clock(12, 31, 10, true, 29, 29)), 0);
    EXPECT_EQ(EconomyState.cash, 1050);
    EXPECT_EQ(ReplayStep(Clock(12, 31, 10, true, 30, 30)), -1);
    EXPECT_EQ(EconomyState.cash, 1057);
    // The loans add up from 0: 50 from the paused step and 7 from the running one.
    EXPECT_EQ(EconomyState.TotalLoans, 57);
    // Stepping past the end is allowed and gives -1 again.
    EXPECT_EQ(ReplayStep(Clock(12, 31, 10, true, 31, 31)), -1);
    std::string relogged = NewLog();
    EXPECT_NE(relogged.find("<loan>50</loan>"), std::string::npos);
    EXPECT_NE(relogged.find("<loan>7</loan>"), std::string::npos);
    EXPECT_NE(relogged.find("<resume></resume>"), std::string::npos);
    // The uiEvent was passed over without being copied to the new log.
    EXPECT_EQ(relogged.find("<tab>"), std::string::npos);
    EXPECT_EQ(relogged.find("20260101000000"), std::string::npos);   // fresh time lines
}

// A failed open leaves no file name behind, and stepping without an open log ends the program with
// a message. A log that opens but has no start entry gives no time to count from.
TEST_F(Replay, MissingFileOrNoStartEntry)
{
    EXPECT_FALSE(ReplayOpen((dir + "/none.log").c_str(), false));
    EXPECT_EQ(ReplayFileName(), nullptr);
    std::string crash = scentest::CrashText([] { ReplayStep(Clock(1, 1, 1, true, 0, 0)); });
    EXPECT_NE(crash.find("replay log not open"), std::string::npos);

    ASSERT_TRUE(ReplayOpen(Write("<OstravelleeventLog>\n" +
                                 Entry("summaryEvent", "20261231100100", "\t<loan>50</loan>\n") +
                                 "</OstravelleeventLog>\n").c_str(), false));
    EconomyState.cash = 10;
    // The clock is an hour past the start, well beyond the loan's stamp, yet the step ends the
    // replay and the cash stays at 10.
    EXPECT_EQ(ReplayStep(Clock(12, 31, 11, true, 0, 60)), -1);
    EXPECT_EQ(EconomyState.cash, 10);
}

// One zone, group, user and component for the applier tests. The zone name holds a plain "&" here,
// while a log writes it as "&amp;", so a lookup works only after decoding.
const char *kModel =
    "ZONE: Name: R&D :end ULC: 36 39 :end LRC: 39 36 :end :end\n"
    "DACGROUPS: Group: Lab :end InitialBackGroundCheck: None :end :end\n"
    "USER: Name: Ann :end PosIndex: 0 :end :end\n"
    "COMPONENT: name: Desk PC :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end posindex: 1 :end :end\n";

TEST_F(Replay, ZoneApplierFindsAnEscapedNameAndRelogsAccessChanges)
{
    LoadWithOffice(kModel);
    Zone *zone = ZoneGetById(ZoneFind("R&D"));
    ASSERT_NE(zone, nullptr);
    int lab = GroupFind("Lab");
    ASSERT_GE(lab, 0);
    // The new log is opened after the scenario is loaded, so the entries checked at the end come
    // from the two applier calls.
    StartNewLog();
    uint64_t counter = Enterprise.changeCounter;
    ReplayApplyZone("\t<name>R&amp;D</name>\n\t<accessAdd><group>Lab</group></accessAdd>\n");
    EXPECT_TRUE(IDSetIsMember(zone->groupSet, lab));
    EXPECT_GT(Enterprise.changeCounter, counter);
    // The name is in small letters this time and must still find the same zone, as names are
    // matched without regard to case.
    ReplayApplyZone("\t<name>r&amp;d</name>\n\t<accessRemove><group>Lab</group></accessRemove>\n");
    EXPECT_FALSE(IDSetIsMember(zone->groupSet, lab));
    std::string relogged = NewLog();
    EXPECT_NE(relogged.find("<accessAdd>"), std::string::npos);
    EXPECT_NE(relogged.find("<accessRemove>"), std::string::npos);
}

TEST_F(Replay, UserApplierChargesOnlyWhatWasCharged)
{
    LoadWithOffice(kModel);
    User *ann = UserGetById(UserFind("Ann"));
    ASSERT_NE(ann, nullptr);
    EconomyState.cash = 1000;
    // The recorded cost is taken off once: 1000 less 100 leaves 900, the same figure the entry
    // records as cash.
    ReplayApplyUser("\t<train>\n\t\t<name>Ann</name>\n\t\t<level>7</level>\n\t</train>\n\t<cost>100</cost><cash>900</cash>\n");
    EXPECT_EQ(ann->InitialTraining, 7);
    EXPECT_EQ(EconomyState.cash, 900);
    // A fire records the salary, which is no charge.
    ReplayApplyUser("\t<fire>\n\t\t<name>Ann</name>\n\t</fire>\n\t<cost>3000</cost><cash>900</cash>\n");
    EXPECT_EQ(EconomyState.cash, 900);
    // Calls are recorded as text with their arguments, so the count is looked up by the function
    // name and Ann's number.
    EXPECT_EQ(RecordedCallCount(("FireStaffUser(" + std::to_string(UserFind("Ann")) + ")").c_str()), 1);
    // Only a cost: charged.
    ReplayApplyUser("\t<cost>25</cost><cash>875</cash>\n");
    EXPECT_EQ(EconomyState.cash, 875);

    Group *lab = GroupGetById(GroupFind("Lab"));
    ReplayApplyUser("\t<backgroundCheck>\t\t<group>Lab</group>\n\t\t<oldCheck>NONE</oldCheck>\n"
                    "\t\t<newCheck>HIGH</newCheck>\n\t</backgroundCheck>\t<cost>0</cost><cash>875</cash>\n");
    // The word "HIGH" is stored as level 3; the group started with "None" in the model.
    EXPECT_EQ(lab->InitialBackGroundCheck, 3);

    uint64_t counter = Enterprise.changeCounter;
    ReplayApplyUser("\t<newMode>\n\t\t<name>Ann</name>\n\t\t<animMode>77</animMode>\n\t</newMode>\n");
    // A new animation mode is no change to the enterprise, so the counter must stand still, unlike
    // after zone and component changes.
    EXPECT_EQ(Enterprise.changeCounter, counter);

    // A background check that names no group cannot be applied, and the replay stops with a
    // message instead of going on.
    std::string crash = scentest::CrashText(
        [] { ReplayApplyUser("\t<backgroundCheck><newCheck>HIGH</newCheck></backgroundCheck>\n"); });
    EXPECT_NE(crash.find("bad group/clearance in replay log "), std::string::npos);
}

// The applier finds the component by name, in any case and with escapes decoded, and then applies
// the one change the entry holds. Account changes must raise both the enterprise counter and
// configChangeCount.
TEST_F(Replay, ComponentApplierChangesAccountsAndNeedsAKnownComponent)
{
    LoadWithOffice(kModel);
    int pcId = ComputerFind("Desk PC");
    Computer *pc = ComputerGetById(pcId);
    ASSERT_NE(pc, nullptr);
    int ann = UserFind("Ann");
    StartNewLog();
    uint64_t counter = Enterprise.changeCounter;
    int config = configChangeCount;
    ReplayApplyComponent("\t<name>Desk PC</name>\n\t<accountAdd><user>Ann</user></accountAdd>\n\t<cost>0</cost>\n");
    EXPECT_TRUE(IDSetIsMember(pc->localUsers, ann));
    EXPECT_GT(Enterprise.changeCounter, counter);
    EXPECT_GT(configChangeCount, config);
    ReplayApplyComponent("\t<name>desk pc</name>\n\t<accountRemove><user>Ann</user></accountRemove>\n");
    EXPECT_FALSE(IDSetIsMember(pc->localUsers, ann));

    ReplayApplyComponent("\t<name>Desk PC</name>\n\t<newName>R&amp;D PC</newName>\n");
    EXPECT_STREQ(pc->name, "R&D PC");
    // Renaming keeps the component's number, so its accounts and later calls still refer to the
    // same one. From here on entries must use the new name.
    EXPECT_EQ(ComputerFind("R&D PC"), pcId);

    // An unknown name is never scrapped; a known one is.
    RecordedCallsClear();
    ReplayApplyComponent("\t<name>Nobody</name>\n\t<sell></sell>\n");
    ReplayApplyComponent("\t<name>Nobody</name>\n\t<newName>x</newName>\n");
    // A component that is not found has the number -1, and a sale must not be passed on with it.
    EXPECT_EQ(RecordedCallCount(("ScrapComputer(" + std::to_string(-1) + ")").c_str()), 0);
    // The name is the one given above, written with its escape as a log would hold it.
    ReplayApplyComponent("\t<name>R&amp;D PC</name>\n\t<sell></sell>\n");
    EXPECT_EQ(RecordedCallCount(("ScrapComputer(" + std::to_string(pcId) + ")").c_str()), 1);

    std::string relogged = NewLog();
    EXPECT_NE(relogged.find("<accountAdd>"), std::string::npos);
    EXPECT_NE(relogged.find("<newName>"), std::string::npos);
    // The scrap logs its own sale; the entry itself is not copied.
    size_t sell = relogged.find("<sell>");
    EXPECT_NE(sell, std::string::npos);
    // The sale must be in the new log once; a second one would mean that the applier also copied
    // its entry.
    EXPECT_EQ(relogged.find("<sell>", sell + 1), std::string::npos);
}

} // namespace

namespace {

// The loan and the resume are applied in the paused step, and the quit stamped 10:10 is left for
// the running clock. Reaching its time is not enough: at 10:10 the step gives 0, and the quit
// takes effect at 10:11.
TEST_F(Replay, ARecordedQuitWaitsAsLongAsTheRecordingDid)
{
    LoadWithOffice("");
    std::string log = Log(Entry("summaryEvent", "20261231100000", "\t<loan>1</loan>\n") +
                          Entry("gameEvent", "20261231100000", "\t<resume></resume>\n") +
                          Entry("gameEvent", "20261231101000", "\t<end>quit</end>\n"));
    ASSERT_TRUE(ReplayOpen(Write(log).c_str(), true));
    // quitRequested is shared by the whole process. It is cleared first so that an old value
    // cannot pass the test, and again at the end so that no later test sees a quit.
    quitRequested = false;
    gamePaused = true;
    replayResumeRequest = false;
    EXPECT_EQ(ReplayStep(Clock(12, 31, 10, true, 0, 0)), 1);
    EXPECT_TRUE(replayResumeRequest);
    EXPECT_FALSE(quitRequested);
    // The main loop resumes the game.
    gamePaused = false;
    replayResumeRequest = false;
    EXPECT_EQ(ReplayStep(Clock(12, 31, 10, true, 10, 10)), 0);   // the quit stays current
    EXPECT_FALSE(quitRequested);
    EXPECT_EQ(ReplayStep(Clock(12, 31, 10, true, 11, 11)), -1);
    EXPECT_TRUE(quitRequested);
    quitRequested = false;
}

// A quit reached while the game stands paused ends the game at once: the
// clock stands, so no wait would ever pass.
TEST_F(Replay, ARecordedQuitWhilePausedQuitsAtOnce)
{
    LoadWithOffice("");
    std::string log = Log(Entry("summaryEvent", "20261231100000", "\t<loan>1</loan>\n") +
                          Entry("gameEvent", "20261231101000", "\t<end>quit</end>\n"));
    ASSERT_TRUE(ReplayOpen(Write(log).c_str(), true));
    quitRequested = false;
    gamePaused = true;
    replayResumeRequest = false;
    // The clock is ten minutes short of the quit's stamp, but no resume comes before it, so the
    // paused step runs straight through the loan and the quit to the end of the log.
    EXPECT_EQ(ReplayStep(Clock(12, 31, 10, true, 0, 0)), -1);
    EXPECT_TRUE(quitRequested);
    quitRequested = false;
}

} // namespace

namespace {

// A component dialog's file is applied in full while the game's own log is half replayed. The
// log's name, answers and position must all survive, whether the dialog file can be read or not.
TEST_F(Replay, AComponentDialogFileLeavesTheRunningReplayInItsPlace)
{
    LoadWithOffice("");
    EconomyState.cash = 100;
    std::string game = Write(Log(Entry("playerResponse", "20261231100100",
                                       "\t<triggerName>Ask</triggerName>\n\t<answer>y</answer>\n") +
                                 Entry("summaryEvent", "20261231100200", "\t<loan>5</loan>\n") +
                                 Entry("summaryEvent", "20261231103000", "\t<loan>7</loan>\n")));
    // This log has its own start entry with a much earlier date, so mixing up the two start times
    // would disturb when the game's entries fall due.
    std::string dialog = Write("<OstravelleeventLog>\n" + Entry("gameEvent", "20260101000000", "\t<start></start>\n") +
                                   Entry("summaryEvent", "20260101000000", "\t<loan>1000</loan>\n") +
                                   "</OstravelleeventLog>\n",
                               "dialog.log");
    ASSERT_TRUE(ReplayOpen(game.c_str(), false));
    gamePaused = false;
    replayResumeRequest = false;
    // At 10:02 the first loan is due, which takes the cash from 100 to 105, and the 10:30 loan is
    // left, so the step gives 1.
    EXPECT_EQ(ReplayStep(Clock(12, 31, 10, true, 2, 2)), 1);
    EXPECT_EQ(EconomyState.cash, 105);

    JavaSetAutoDismiss(1);
    EXPECT_TRUE(ReplayApplyDialogFile(dialog.c_str()));
    // The dialog's loan of 1000 is added at once, whatever the game clock says: 105 becomes 1105.
    EXPECT_EQ(EconomyState.cash, 1105);
    // The automatic dismissal set before the call must still hold afterwards.
    EXPECT_EQ(JavaGetAutoDismiss(), 1);
    // A missing file is reported by the result alone; the checks below show that the open replay
    // is not lost through it.
    EXPECT_FALSE(ReplayApplyDialogFile((dir + "/none.log").c_str()));
    JavaSetAutoDismiss(0);

    ASSERT_NE(ReplayFileName(), nullptr);
    EXPECT_EQ(std::string(ReplayFileName()), game);
    EXPECT_STREQ(ReplayAnswerFor("Ask"), "y");
    // The game's log goes on with its last entry: 7 more makes 1112, and -1 marks the end.
    EXPECT_EQ(ReplayStep(Clock(12, 31, 10, true, 30, 30)), -1);
    EXPECT_EQ(EconomyState.cash, 1112);
}

} // namespace
