// Money by the minute, purchases, loans, training, firing and the pause
// switch.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "base/call_record.h"
#include "base/idset.h"
#include "base/mem.h"
#include "hmui/hmui.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/policy.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/office.h"
#include "scenario/hire_pool.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "shell/ini_file.h"
#include "shell/shell_utils_money.h"
#include "sim/economy.h"
#include "test_support.h"

namespace {

// Checks the money side of the game: what a minute, a purchase, a loan, training, firing and a
// sale do to the cash and totals in EconomyState, and when the game may be paused. A test starts
// from a fresh model with the game paused in the office, runs one or more operations and reads the
// state, the recorded calls or the event log. Reading the log closes it, so that comes after the
// last operation to be logged. Counting restarts one character past the start of a hit, so
// overlapping hits would count too.
int Count(const std::string &text, const std::string &what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        n++;
    return n;
}

// The flags set here are globals shared by the whole test program, so SetUp puts them in a known
// state and TearDown puts back a paused game and screen 1 for whatever runs next.
class EconomyTest : public ::testing::Test {
protected:
    std::string logPath;

    void SetUp() override
    {
        if (!_hmMemInited)
            memInit(HM_MEM_MAX_POOLS - 1);
        if (EnterpriseExists())
            EnterpriseFree();
        EnterpriseInit();
        RecordedCallsClear();
        // Screen 2 is the office, where GamePause takes effect; on the other screens tried below
        // it changes nothing.
        currentScreen = 2;
        gameOver = false;
        uiEnabled = false;
        replayResumeRequest = false;
        infoPopUpsEnabled = false;
        gamePaused = true;
        beenUnpaused = false;
        GameClock.timeCompression = 1;
        logPath = ovtest::MakeTempDir("econ") + "/events.log";
        OpenGameLog(logPath.c_str());
    }
    void TearDown() override
    {
        if (GameLogIsOpen())
            CloseGameLog();
        if (EnterpriseExists())
            EnterpriseFree();
        gamePaused = true;
        beenUnpaused = false;
        currentScreen = 1;
        infoPopUpsEnabled = false;
        SetPauseDisabled(nullptr, false);
    }
    std::string Log()
    {
        // Closes before reading so that the file is complete; later events are missing from the
        // text returned.
        CloseGameLog();
        return ovtest::ReadFile(logPath);
    }
    static int AddUser(const char *name, int job, int cost, int productivity)
    {
        User *user = UserCreate(job, USER_MALE, 1, 1, 0, 0, 0, 0, 0, INVALID_ID);
        snprintf(user->Name, sizeof user->Name, "%s", name);
        user->Cost = cost;
        user->Productivity = productivity;
        user->PosIndex = 1;
        user->DaysTillAvailable = -1;
        user->guardZone = -1;
        return UserGetId(user);
    }
};

TEST_F(EconomyTest, InitGivesTheStartValuesAndForgetsTheLastProductivityAmount)
{
    // Stale values go in first, so that the zeros below show a reset and not a state that was zero
    // from the start.
    EconomyState.lastProductivityAmount = 3.5;
    EconomyState.cash = 99;
    EconomyState.Loan = 700;
    EconomyInit();
    EXPECT_DOUBLE_EQ(EconomyState.productivityFactor, 0.1);
    EXPECT_EQ(EconomyState.Loan, -1);
    EXPECT_EQ(EconomyState.TotalLoans, 0);
    EXPECT_EQ(EconomyState.TotalLosses, 0);
    EXPECT_EQ(EconomyState.pendingLoan, 0);
    EXPECT_DOUBLE_EQ(EconomyState.lastProductivityAmount, 0);
    EXPECT_DOUBLE_EQ(EconomyState.cash, 0);
    EXPECT_TRUE(EconomyState.loansAllowed);
    EXPECT_EQ(EconomyState.baseSpeed, 1);
    ASSERT_EQ(IDSetSize(Enterprise.tlsServerTypes), 3);
    EXPECT_TRUE(IDSetIsMember(Enterprise.tlsServerTypes, 0));
    EXPECT_TRUE(IDSetIsMember(Enterprise.tlsServerTypes, 2));
    EXPECT_TRUE(IDSetIsMember(Enterprise.tlsServerTypes, 6));
    EXPECT_TRUE(IDSetIsEmpty(Enterprise.hireCandidates));
}

// A scripted run of game minutes: a Tech at 43200 a month costs one dollar
// a minute; a worker's productivity and the goal penalty move the cash and
// the losses; salaries are never losses.
TEST_F(EconomyTest, ScriptedMinutesGiveTheExactCashAndTruncatedLosses)
{
    AddUser("Tess", USERJOB_TECH, 43200, 100);
    AddUser("Hidden Tech", USERJOB_TECH, 99999, 100);
    UserGetById(UserFind("Hidden Tech"))->exists = 0;
    int worker = AddUser("Wendy", USERJOB_ENGINEER, 27000, 60);
    AddUser("Gus", USERJOB_SECURITY, 0, 100);
    StaffCostUpdate();
    // Tess alone makes up the staff cost: Hidden Tech does not exist, Gus costs 0, and the 27000
    // of Wendy the engineer is not part of it.
    ASSERT_EQ(EconomyState.staffCost, 43200);

    EconomyState.cash = 10000;
    struct Step {
        const char *label;
        int productivity;     // the worker's
        int cost;             // the worker's
        // Given for a month of 43200 minutes (30 days), so -2.5 * 43200 takes 2.5 from the cash
        // each minute.
        double penalty;       // monthly
        int minutes;
        double cashChange;    // per minute
        int lossesChange;     // per minute
    };
    // Sixty percent is the point where a worker neither earns nor loses. The scale is not even
    // around it: for a cost of 27000, 40 points above bring 0.4 a minute and 50 points below take
    // 0.25, so both sides have a step of their own.
    const Step steps[] = {
        { "at 60 percent nothing is earned", 60, 27000, 0, 2, -1.0, 0 },
        { "a penalty of 0.4 a minute is no whole loss", 60, 27000, -0.4 * 43200, 2, -1.4, 0 },
        { "a penalty of 2.5 a minute loses 2", 60, 27000, -2.5 * 43200, 2, -3.5, 2 },
        { "at 100 percent 27000 earns 0.4 a minute", 100, 27000, 0, 3, -0.6, 0 },
        { "at 10 percent 27000 loses 0.25 a minute", 10, 27000, 0, 2, -1.25, 0 },
        { "at 10 percent 270000 loses 2.5 a minute", 10, 270000, 0, 2, -3.5, 2 },
    };
    double cash = EconomyState.cash;
    int losses = EconomyState.TotalLosses;
    for (const Step &s : steps) {
        User *w = UserGetById(worker);
        w->Productivity = s.productivity;
        w->Cost = s.cost;
        EconomyState.goalPenalty = s.penalty;
        for (int m = 0; m < s.minutes; m++) {
            EconomyMinute();
            cash += s.cashChange;
            // Truncation happens minute by minute: two minutes at 2.5 add 2 + 2 = 4 to the losses
            // and not 5, while 0.4 or 0.25 adds nothing however long it runs.
            losses += s.lossesChange;
            EXPECT_NEAR(EconomyState.cash, cash, 1e-9) << s.label << " minute " << m;
            EXPECT_EQ(EconomyState.TotalLosses, losses) << s.label << " minute " << m;
        }
    }
    // The last step's -2.5 a minute times 60 is -150: the hourly figure leaves out Tess's salary,
    // which the cash does pay.
    EXPECT_NEAR(EconomyState.incomePerHour, -2.5 * 60, 1e-9);

    // One bonus line for each change of the per-minute amount (0 is where
    // the run starts): 0.4, -0.25 and -2.5, printed whole, rounded before
    // the sign (nothing taken off is 0, not -0).
    std::string log = Log();
    EXPECT_EQ(Count(log, "<bonus>"), 3) << log;
    // The amounts 0.4 and -0.25 both print as 0 and -2.5 as -2, which makes two lines of one and
    // one of the other. The penalty steps add no line.
    EXPECT_EQ(Count(log, "<bonus>0</bonus>"), 2);
    EXPECT_EQ(Count(log, "<bonus>-0</bonus>"), 0);
    EXPECT_EQ(Count(log, "<bonus>-2</bonus>"), 1);
}

TEST_F(EconomyTest, RateUpdateShowsTheIncomeWithoutMovingMoney)
{
    AddUser("Wendy", USERJOB_MARKETING, 27000, 100);
    EconomyState.cash = 500;
    ProductivityRateUpdate();
    EXPECT_NEAR(EconomyState.incomePerHour, 0.4 * 60, 1e-9);
    EXPECT_DOUBLE_EQ(EconomyState.cash, 500);
}

TEST_F(EconomyTest, TrainingCostsAndRaisesTheLevel)
{
    struct Case {
        int training, level, cost, result;
    };
    // The price is 250 a level, so level 5 costs 1250. It is charged at 95 although the result
    // stays there, whereas at 96 nothing is charged or changed.
    const Case cases[] = {
        { 40, 1, 250, 50 },
        { 50, 5, 1250, 70 },
        { 49, 10, 2500, 95 },
        { 95, 5, 1250, 95 },
        { 96, 1, 0, 96 },
    };
    int id = AddUser("Ann", USERJOB_ADMIN, 1000, 60);
    for (const Case &c : cases) {
        User *user = UserGetById(id);
        user->InitialTraining = c.training;
        EconomyState.cash = 5000;
        EconomyTrain(c.level, user);
        EXPECT_EQ(user->InitialTraining, c.result) << c.training << " level " << c.level;
        EXPECT_DOUBLE_EQ(EconomyState.cash, 5000 - c.cost) << c.training << " level " << c.level;
    }
    std::string log = Log();
    // Four lines for five cases: the user at 96 was not trained, so nothing is logged. The level
    // in the entry is the one reached, 70, and not the 5 asked for.
    EXPECT_EQ(Count(log, "<train>"), 4);
    EXPECT_NE(log.find("\t<train>\n\t\t<name>Ann</name>\n\t\t<level>70</level>\n"), std::string::npos) << log;
    EXPECT_NE(log.find("<cost>1250</cost>"), std::string::npos);
}

TEST_F(EconomyTest, FiringReportsTheHourlySavingAndRepostsAnotherGuard)
{
    char text[512];
    EconomyState.staffCost = 14400;
    // A month has 720 hours, so 7200 a month is $10 an hour. The total is worked out without the
    // fired user, 14400 - 7200 = 7200, and comes to $10 as well.
    EconomyFireReport(text, sizeof text, "Gus", 7200, "Security");
    EXPECT_STREQ(text, "You just fired user Gus (job description: Security) saving yourself $10/Hour.\n\n"
                       "New total staff costs are $10/Hour\n");

    Zone *zone = ZoneCreate();
    int zoneId = ZoneGetId(zone);
    snprintf(zone->Name, sizeof zone->Name, "Lab");
    ZoneAddPolicy(zone, PolicyFind("GuardAtDoor:"));
    int gus = AddUser("Gus", USERJOB_SECURITY, 7200, 100);
    int hal = AddUser("Hal", USERJOB_SECURITY, 7200, 100);
    zone->doorGuard = gus;
    zone->doorGuardPosted = 1;
    UserGetById(gus)->guardZone = zoneId;
    StaffCostUpdate();
    CameraState.cameraUserSel = true;
    // The pool offers Gus again, and Ida; firing takes Gus out of it.
    HirePoolReset();
    UserParseRecord candidate = {};
    // Spelled in lower case: both this entry and the later Gus have to go, so names are matched
    // without regard to case. The two entries for Ida stay, since duplicates are not merged.
    snprintf(candidate.Name, sizeof candidate.Name, "gus");
    HirePoolAppend(&candidate);
    snprintf(candidate.Name, sizeof candidate.Name, "Ida");
    HirePoolAppend(&candidate);
    HirePoolAppend(&candidate);
    snprintf(candidate.Name, sizeof candidate.Name, "Gus");
    HirePoolAppend(&candidate);

    EconomyFire("Gus", 7200, "Security");
    zone = ZoneGetById(zoneId);
    // Hal, the other security user, takes the door, and with a replacement at hand no question is
    // asked.
    EXPECT_EQ(zone->doorGuard, hal);
    EXPECT_TRUE(zone->doorGuardPosted);
    // Firing leaves the user's record in place; removing it is the caller's step, done below
    // before Hal is fired.
    EXPECT_EQ(UserGetById(gus)->jobDesc, USERJOB_SECURITY);
    EXPECT_EQ(RecordedCallCount("JavaShowYesNo"), 0);
    EXPECT_FALSE(CameraState.cameraUserSel);
    UserDelete(gus);   // as the fire button does after the report

    // Hal is the last guard: nobody replaces him, and the (yes) answer
    // drops the zone's guard settings.
    EconomyFire("Hal", 7200, "Security");
    zone = ZoneGetById(zoneId);
    EXPECT_EQ(zone->doorGuard, INVALID_ID);
    EXPECT_FALSE(zone->doorGuardPosted);
    EXPECT_EQ(RecordedCallCount("JavaShowYesNo"), 1);
    EXPECT_FALSE(ZoneHasSetting(zone, "GuardAtDoor:"));
    ASSERT_EQ(NumberInHirePool, 2);
    EXPECT_STREQ(HirePool[0].Name, "Ida");
    EXPECT_STREQ(HirePool[1].Name, "Ida");

    std::string log = Log();
    EXPECT_EQ(Count(log, "\t<fire>\n\t\t<name>Gus</name>\n\t\t<salary>7200</salary>\n"), 1) << log;
}

TEST_F(EconomyTest, RefusingToFireShowsTheRefusalAndKeepsThePause)
{
    // Starts from a running game, so that the pause seen with the box comes from the box and OK
    // has something to resume.
    gamePaused = false;
    EconomyRefuseFire("Wendy");
    EXPECT_EQ(RecordedCallCount("HMUIDialogBox"), 1);
    EXPECT_TRUE(GameIsPaused());
    uiPressDialogOk();
    EXPECT_FALSE(GameIsPaused());
}

TEST_F(EconomyTest, PurchaseWithoutALoan)
{
    // The 75 cents stay in the cash, while the receipt drops them: it prints 10000 and 7500.
    EconomyState.cash = 10000.75;
    EconomyPurchase("Dell", 2500, "Dell_1", 3);
    EXPECT_DOUBLE_EQ(EconomyState.cash, 7500.75);
    EXPECT_EQ(EconomyState.hwSpentToday, 2500);
    EXPECT_EQ(EconomyState.hwSpentMonth, 2500);
    EXPECT_EQ(EconomyState.TotalLoans, 0);

    char text[512];
    // The receipt is written after the purchase, so the previous balance is the present cash plus
    // the cost, 7500 + 2500 = 10000. It books nothing itself: the day's total below is 2500 + 500
    // = 3000 in spite of the second receipt for 1800.
    EconomyPurchaseReceipt(text, sizeof text, "Dell", 2500);
    EXPECT_STREQ(text, "You just spent $2500 on a Dell.\n\nPrevious Cash Balance: $10000\n"
                       "Cost Of This Purchase: $2500\nNew Cash Balance $7500\n\n"
                       "Total Spent On HW Today $2500\nTotal Spent On HW This Month $2500\n");
    EconomyPurchaseReceipt(text, sizeof text, "Analyst Workstation", 1800);
    EXPECT_EQ(std::string(text).rfind("You just spent $1800 on an Analyst Workstation.\n\n", 0), 0u) << text;

    EconomyPurchase("Cisco", 500, "Cisco_1", 7);
    EXPECT_EQ(EconomyState.hwSpentToday, 3000);
    EconomyClearDailyTotals();
    EXPECT_EQ(EconomyState.hwSpentToday, 0);
    EXPECT_EQ(EconomyState.hwSpentMonth, 3000);
    EconomyClearMonthlyTotals();
    EXPECT_EQ(EconomyState.hwSpentMonth, 0);

    std::string log = Log();
    EXPECT_EQ(Count(log, "<loan>"), 0);
    EXPECT_NE(log.find("\t<name>Dell_1</name>\n\t<buy>\n\t\t<catalogName>Dell</catalogName>\n"
                       "\t\t<position>3</position>\n\t</buy>\n\t<cost>2500</cost>"),
              std::string::npos)
        << log;
}

TEST_F(EconomyTest, PurchaseWithALoanBooksTheLoan)
{
    EconomyState.cash = 1000;
    EconomyState.Loan = 5000;
    EconomyState.TotalLosses = 10000;
    ASSERT_EQ(OfferLoan(2500), 1);
    // The loan reaches the cash at once, 1000 + 4000 = 5000, but stays pending until a purchase
    // books it in TotalLoans.
    EXPECT_EQ(EconomyState.pendingLoan, 4000);
    EXPECT_DOUBLE_EQ(EconomyState.cash, 5000);

    EconomyPurchase("Dell", 2500, "Dell_1", 3);
    EXPECT_DOUBLE_EQ(EconomyState.cash, 2500);
    EXPECT_EQ(EconomyState.TotalLoans, 4000);
    EXPECT_EQ(EconomyState.pendingLoan, 0);

    // The pending amount is back at 0, so a second purchase adds no loan and the log keeps its
    // single entry.
    EconomyPurchase("Dell", 100, "Dell_2", 4);
    EXPECT_EQ(EconomyState.TotalLoans, 4000);

    std::string log = Log();
    EXPECT_EQ(Count(log, "<loan>"), 1);
    EXPECT_NE(log.find("<loan>4000</loan><cash>2500</cash>"), std::string::npos) << log;
}

TEST_F(EconomyTest, ExpensesAndSalesMoveTheCash)
{
    EconomyState.cash = 1000;
    EconomyExpense("user workspace", 500);
    EXPECT_DOUBLE_EQ(EconomyState.cash, 500);
    EconomyIncome("Dell_1", 300);
    EXPECT_DOUBLE_EQ(EconomyState.cash, 800);
    EXPECT_EQ(EconomyState.incomeToday, 300);
    EXPECT_EQ(EconomyState.incomeMonth, 300);
    std::string log = Log();
    EXPECT_NE(log.find("\t<name>Dell_1</name>\n\t<sell>\n\t</sell>\n\t<cost>300</cost><cash>800</cash>"),
              std::string::npos)
        << log;
    EXPECT_EQ(Count(log, "user workspace"), 0);
}

// The receipt pauses a running game and its OK resumes it; without the
// InfoPopUps option nothing is shown.
TEST_F(EconomyTest, PurchaseReceiptPausesWhileOpen)
{
    gamePaused = false;
    EconomyPurchase("Dell", 10, "Dell_1", 1);
    EXPECT_EQ(RecordedCallCount("HMUIDialogBox"), 0);
    EXPECT_FALSE(GameIsPaused());

    infoPopUpsEnabled = true;
    EconomyPurchase("Dell", 10, "Dell_2", 2);
    EXPECT_EQ(RecordedCallCount("HMUIDialogBox"), 1);
    EXPECT_TRUE(GameIsPaused());
    uiPressDialogOk();
    EXPECT_FALSE(GameIsPaused());

    // A game that was paused stays paused after the OK.
    gamePaused = true;
    EconomyPurchase("Dell", 10, "Dell_3", 3);
    uiPressDialogOk();
    EXPECT_TRUE(GameIsPaused());
}

TEST_F(EconomyTest, GamePauseObeysTheScreenAndTheFrozenGame)
{
    struct Case {
        const char *label;
        int screen;
        bool frozen;
        bool paused;     // before
        bool ask;        // pause?
        bool after;
    };
    // Outside the office and in a frozen game a request is ignored in both directions, so after
    // equals before in those rows; asking for the state the game is already in changes nothing
    // either.
    const Case cases[] = {
        { "resume in the office", 2, false, true, false, false },
        { "pause in the office", 2, false, false, true, true },
        { "resume on the user screen", 6, false, true, false, true },
        { "pause on the user screen", 6, false, false, true, false },
        { "resume on the briefing", 1, false, true, false, true },
        { "pause on the network view", 3, false, false, true, false },
        { "resume a frozen game", 2, true, true, false, true },
        { "pause a frozen game", 2, true, false, true, false },
        { "pause a paused game", 2, false, true, true, true },
        { "resume a running game", 2, false, false, false, false },
    };
    EconomyState.baseSpeed = 4;
    for (const Case &c : cases) {
        currentScreen = c.screen;
        gameOver = c.frozen;
        gamePaused = c.paused;
        beenUnpaused = false;
        // 128 differs from the base speed of 4, so a reset is visible: a pause that takes effect
        // gives 4 and the other rows keep 128.
        GameClock.timeCompression = 128;
        GamePause(c.ask);
        EXPECT_EQ(GameIsPaused(), c.after) << c.label;
        bool changed = c.after != c.paused;
        EXPECT_EQ(beenUnpaused, changed && !c.after) << c.label;
        // Pausing sets the speed back to the scenario's; nothing else does.
        EXPECT_EQ(GameClock.timeCompression, changed && c.after ? 4 : 128) << c.label;
    }
    gameOver = false;
    currentScreen = 2;
    gamePaused = true;
    GameTogglePause();
    EXPECT_FALSE(GameIsPaused());
    GameTogglePause();
    EXPECT_TRUE(GameIsPaused());
    gamePaused = false;
    GameSetPausedFlag();
    EXPECT_TRUE(GameIsPaused());
}

TEST_F(EconomyTest, PauseLockHoldsOnlyWhileSet)
{
    EXPECT_FALSE(PauseIsDisabled());
    SetPauseDisabled("Not now!", true);
    EXPECT_TRUE(PauseIsDisabled());
    SetPauseDisabled("Not now!", false);
    EXPECT_FALSE(PauseIsDisabled());
}

// The lock keeps its own copy of the trigger's text, and a new model (every
// load) clears it.
TEST_F(EconomyTest, PauseLockCopiesItsTextAndALoadClearsIt)
{
    char text[32] = "Not now!";
    SetPauseDisabled(text, true);
    // Overwriting the caller's buffer would change the message if the lock had kept the pointer.
    snprintf(text, sizeof text, "%s", "gone");
    EXPECT_STREQ(PauseLockMessage(), "Not now!");
    EXPECT_TRUE(PauseIsDisabled());
    EnterpriseFree();
    EnterpriseInit();
    EXPECT_FALSE(PauseIsDisabled());
    EXPECT_STREQ(PauseLockMessage(), "");
}

}  // namespace
