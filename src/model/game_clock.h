// The game clock, the re-evaluation pass that follows every model change,
// and the start of the simulation after a scenario has been read.
#pragma once
#include <cstdint>

// The game-time record. The same layout serves the snapshots of the clock
// and the result of GameTimeElapsed.
struct GameClockRecord {
    int32_t timeCompression;   // game speed, 1 to 128
    int32_t month;             // 1..12
    int32_t day;               // 1..length of the month
    int32_t hour;              // 1..12 (12-hour clock)
    int32_t minute;            // 0..59
    float second;              // game seconds within the minute
    uint8_t isAM;
    float secondOfDay;
    float dayFraction;         // secondOfDay / 86400
    int32_t dayCount;          // days passed
    uint8_t minutePassed;      // a game minute completed in the last advance
    uint32_t elapsedSeconds;   // game seconds since the start, in whole minutes
    int32_t elapsedMinutes;    // game minutes since the start
};

extern GameClockRecord GameClock;
extern GameClockRecord clockAtStart;
extern GameClockRecord clockAtGoalCheck;

// State of the re-evaluation pass.
extern uint8_t periodicUpdateDue;       // set by the periodic timer
extern int32_t updateTimerId;           // the timer queue id, 0 when none
extern uint64_t lastGoalCheckCounter;   // change counter at the last goal check
extern int64_t lastGoalCheckTime;       // calendar time (s) of the last goal check
extern uint8_t startupRefresh;          // set during the first pass of a start

enum {
    UPDATE_TIMER_TICKS = 2000,          // quanta of the 10 ms timer queue
    GOAL_CHECK_WALL_SECONDS = 10,
};

// Resets the clock to midnight of January 1 at speed 1 with nothing elapsed
// (the scenario then sets its own start) and the pass's state to its start.
void GameClockReset();

// Advances the clock by the last frame's time (once per idle pass).
void ClockAdvance();
// The time passed since a snapshot: day, hour, minute, second and
// elapsedSeconds; every other field 0.
GameClockRecord GameTimeElapsed(const GameClockRecord *snapshot);

// The re-evaluation pass (every argument is used as a boolean).
void EnterpriseUpdate(int force, int reportGoalFailures, int allowZeroHourGoals,
                      int runTriggers, int refreshInfoPanel);
// Starts the simulation after a scenario has been read; startTimer creates
// the periodic re-evaluation timer (once per process).
void SimulationStart(int startTimer);
// The periodic timer's callback: asks for a full pass.
void EnterpriseUpdateTimerTick(int32_t id, void *data);

// Test hooks: a fixed frame time (negative: use the measured one) and a fake
// calendar clock for the 10-second gate (negative: use time()).
void ClockSetFixedFrameTime(int32_t ms);
void ClockSetFakeWallClock(int64_t seconds);
