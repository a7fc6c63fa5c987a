// The game clock, the re-evaluation pass and the simulation start.
#include "model/game_clock.h"

#include <cstring>

#include "base/debug.h"
#include "base/timer.h"
#include "engine/gfx.h"
#include "model/access_matrix.h"
#include "model/enterprise.h"
#include "model/policy.h"
#include "model/user.h"
#include "model/user_thoughts.h"
#include "platform/plat_timer.h"
#include "base/screen_calls.h"
#include "shell/command_line.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "sim/dos_recovery.h"
#include "sim/economy.h"
#include "sim/it_workload.h"
#include "sim/user_goals.h"
#include "triggers/triggers.h"

// Turns frame time into game time and re-evaluates the model. ClockAdvance carries game seconds
// into minutes, a 12-hour face, days and months. EnterpriseUpdate rebuilds access, workload and
// protection, then checks user goals if the model changed or enough wall time went by; a goal
// change makes it call itself through RunGoalPasses. The timer tick merely raises
// periodicUpdateDue, which lets the next unforced update through. SimulationStart needs an
// existing model, since it adds a user and allocates the access matrix before the first pass.
GameClockRecord GameClock;
GameClockRecord clockAtStart;
GameClockRecord clockAtGoalCheck;

uint8_t periodicUpdateDue = 0;
int32_t updateTimerId = 0;
uint64_t lastGoalCheckCounter = 0;
int64_t lastGoalCheckTime = 0;
uint8_t startupRefresh = 1;
// The denial-of-service recovery of the last goal check brought components
// back after the goals were checked: the next pass checks them again.
static bool recoveredAfterGoalCheck = false;

static const int SECONDS_PER_MINUTE = 60;
static const int SECONDS_PER_HOUR = 3600;
static const int SECONDS_PER_HALF_DAY = 43200;
static const int SECONDS_PER_DAY = 86400;
// A longer stall counts as one second, so it cannot make the game time leap ahead.
static const float MAX_FRAME_MS = 1000.0f;

enum {
    // A goal pass that keeps finding something new would make the pass
    // recurse for ever; a few rounds settle every real case.
    MAX_UPDATE_DEPTH = 8,
};

static const int monthLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// Negative means unset here and in fakeWallClock; from 0 up the value replaces the measured time.
static int32_t fixedFrameMs = -1;
static int64_t fakeWallClock = -1;
static int updateDepth = 0;

void ClockSetFixedFrameTime(int32_t ms) { fixedFrameMs = ms; }
void ClockSetFakeWallClock(int64_t seconds) { fakeWallClock = seconds; }

static int64_t WallClockSeconds()
{
    if (fakeWallClock >= 0)
        return fakeWallClock;
    int64_t seconds = 0;
    int milliseconds = 0;
    PlatGetTime(&seconds, &milliseconds);
    return seconds;
}

void GameClockReset()
{
    memset(&GameClock, 0, sizeof(GameClock));
    GameClock.timeCompression = 1;
    GameClock.month = 1;
    GameClock.day = 1;
    // Hour 12 with isAM set is midnight, in agreement with the zeroed secondOfDay.
    GameClock.hour = 12;
    GameClock.isAM = 1;
    clockAtStart = GameClock;
    clockAtGoalCheck = GameClock;
    periodicUpdateDue = 0;
    lastGoalCheckCounter = 0;
    lastGoalCheckTime = 0;
    recoveredAfterGoalCheck = false;
}

static float FrameMilliseconds()
{
    float ms = fixedFrameMs >= 0 ? (float)fixedFrameMs : gfxLastFrameMs();
    if (ms > MAX_FRAME_MS)
        ms = MAX_FRAME_MS;
    if (ms < 0)
        ms = 0;
    return ms;
}

void ClockAdvance()
{
    GameClockRecord &c = GameClock;
    float increment = 0;
    // At compression 1 a 50 ms frame gives 14.4 game seconds, and a game day lasts 300 real
    // seconds. When time stands still the rest runs with 0, which still clears minutePassed.
    if (!GameIsPaused() && currentScreen <= 2 && !modalDialogOpen)
        increment = FrameMilliseconds() * 288.0f / 1000.0f * (float)c.timeCompression;

    c.minutePassed = 0;
    c.second += increment;
    // Part minutes stay in second, so elapsedSeconds moves in steps of 60.
    while (c.second >= (float)SECONDS_PER_MINUTE) {
        c.second -= (float)SECONDS_PER_MINUTE;
        c.minute++;
        c.elapsedSeconds += SECONDS_PER_MINUTE;
        c.elapsedMinutes++;
        c.minutePassed = 1;
    }

    // Minutes beyond the hour carry into the next hours: at high speed one
    // advance can gather several hours, and the clock's face must keep up
    // with the elapsed minutes.
    int newDays = 0;
    while (c.minute >= 60) {
        c.minute -= 60;
        // The half-day flips on the step from 11 to 12, and only 11 PM to 12 AM starts a new day.
        if (c.hour == 11) {
            c.isAM = !c.isAM;
            if (c.isAM)
                newDays++;
        }
        c.hour++;
        if (c.hour > 12)
            c.hour = 1;
    }
    if (c.hour > 12)
        c.hour = 1;

    // Hour 12 counts as 0: 12:30 AM is 1800 and 12:30 PM is 1800 + 43200 = 45000.
    c.secondOfDay = c.second + (float)(c.minute * SECONDS_PER_MINUTE) +
                    (float)((c.hour == 12 ? 0 : c.hour) * SECONDS_PER_HOUR);
    if (!c.isAM)
        c.secondOfDay += (float)SECONDS_PER_HALF_DAY;

    for (; newDays > 0; newDays--) {
        c.dayCount++;
        EconomyClearDailyTotals();
        c.day++;
        int monthIndex = c.month >= 1 && c.month <= 12 ? c.month - 1 : 0;
        if (c.day > monthLength[monthIndex]) {
            c.day = 1;
            // December gives 13 % 13 = 0, which the next test turns into January.
            c.month = (c.month + 1) % 13;
            if (c.month == 0)
                c.month = 1;
            EconomyClearMonthlyTotals();
        }
    }
    c.dayFraction = c.secondOfDay / (float)SECONDS_PER_DAY;
}

GameClockRecord GameTimeElapsed(const GameClockRecord *snapshot)
{
    GameClockRecord r;
    memset(&r, 0, sizeof(r));
    uint32_t seconds = GameClock.elapsedSeconds - snapshot->elapsedSeconds;
    // 93780 seconds split into 1 day, 2 hours and 3 minutes. These are durations, so day starts
    // from 0 here.
    r.day = (int32_t)(seconds / SECONDS_PER_DAY);
    r.hour = (int32_t)((seconds % SECONDS_PER_DAY) / SECONDS_PER_HOUR);
    r.minute = (int32_t)((seconds % SECONDS_PER_HOUR) / SECONDS_PER_MINUTE);
    r.second = (float)(seconds % SECONDS_PER_MINUTE);
    r.elapsedSeconds = seconds;
    return r;
}

// Runs both goal passes; true when a recursive pass ran.
static bool RunGoalPasses(float hours, int force, int reportGoalFailures, bool zeroHour)
{
    bool changed;
    if (zeroHour) {
        // With no time elapsed, a token 0.01 hours and a forced check stand in for the real span.
        // Only the first call's result decides whether to recurse.
        changed = CheckUserGoals(0.01f, 1, reportGoalFailures, 0);
        CheckUserGoals(0.01f, 1, reportGoalFailures, 1);
    } else {
        changed = CheckUserGoals(hours, force, reportGoalFailures, 0);
        CheckUserGoals(hours, force, reportGoalFailures, 1);
    }
    if (!changed)
        return false;
    // A change counts at the recursion limit as below it; only the nested
    // pass is left out there.
    Enterprise.changeCounter++;
    // False makes the caller act as the innermost pass and run the recovery and workplace steps
    // itself.
    if (updateDepth >= MAX_UPDATE_DEPTH)
        return false;
    updateDepth++;
    EnterpriseUpdate(1, 0, zeroHour ? 1 : 0, 0, 1);
    updateDepth--;
    return true;
}

void EnterpriseUpdate(int force, int reportGoalFailures, int allowZeroHourGoals,
                      int runTriggers, int refreshInfoPanel)
{
    if (gameOver)
        return;
    // Triggers and productivity come before the early return, so they also run when no full pass
    // is due.
    if (runTriggers)
        UpdateTriggers(1);

    bool zeroHourAllowed = false;
    if (!GameIsPaused()) {
        ProductivityRateUpdate();
        zeroHourAllowed = allowZeroHourGoals != 0;
    }
    GameClockRecord since = GameTimeElapsed(&clockAtGoalCheck);
    float hours = (float)since.minute / 60.0f + (float)since.hour;

    if (!force && !periodicUpdateDue)
        return;

    AccessMatrixBuild();
    // The IT workload starts every total from its base sum, so totals
    // depend on the model alone and never on how many passes ran before.
    ITWorkloadUpdate();
    ProtectionRecomputeAll();
    UsersCheckIds();
    if (extendedDebugOutput) {
        debugPrint("User->Computer Access Matrix\n");
        UserAccessMatrixDump();
        debugPrint("----------------------------\n");
    }

    // Screen 6 gets goal checks although ClockAdvance holds the clock there.
    bool goalScreen = currentScreen <= 2 || currentScreen == 6;
    int64_t now = WallClockSeconds();
    bool due = lastGoalCheckCounter == 0 || Enterprise.changeCounter > lastGoalCheckCounter ||
               recoveredAfterGoalCheck || now - lastGoalCheckTime > GOAL_CHECK_WALL_SECONDS;
    if (goalScreen && due) {
        recoveredAfterGoalCheck = false;
        bool zeroHour = hours == 0 && zeroHourAllowed;
        bool recursed = RunGoalPasses(hours, force, reportGoalFailures, zeroHour);
        if (!recursed) {
            if (DoSRecoveryPass()) {
                Enterprise.changeCounter++;
                // The counter stored below already includes this increment, so without the flag
                // the next pass would not see the recovery as a change.
                recoveredAfterGoalCheck = true;
            }
            UsersCheckWorkplaces();
        }
        lastGoalCheckCounter = Enterprise.changeCounter;
        lastGoalCheckTime = WallClockSeconds();
        if (runTriggers)
            UpdateTriggers(1);
    }

    // Moved after the goal passes, so a nested pass measures the same hours as the one that called
    // it.
    if (hours != 0)
        clockAtGoalCheck = GameClock;
    if (refreshInfoPanel)
        RefreshInfoPanel();
    periodicUpdateDue = 0;
}

void SimulationStart(int startTimer)
{
    CreateAttackerUser();
    AccessMatrixAlloc();
    startupRefresh = 1;
    // GameTimeElapsed reads only this field, so the first pass sees 0 hours and time before the
    // start is not counted.
    clockAtGoalCheck.elapsedSeconds = GameClock.elapsedSeconds;
    clockAtStart = GameClock;
    EnterpriseUpdate(1, 0, 0, 0, 1);
    startupRefresh = 0;
    if (startTimer)
        updateTimerId = timerAdd(UPDATE_TIMER_TICKS, 1, EnterpriseUpdateTimerTick, nullptr);
}

void EnterpriseUpdateTimerTick(int32_t id, void *data)
{
    // Several ticks before the next update merge into one pass.
    periodicUpdateDue = 1;
}
