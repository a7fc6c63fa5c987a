// The trigger engine's four tables (triggers, conditions, objectives,
// phases), their records and limits, registration, lookups by name, the
// engine state beside them and the list of questions already answered.
#pragma once
#include <cstdint>

#include "model/game_clock.h"

struct IDSet;

enum {
    MAX_TRIGGERS_IN_GAME = 256,
    MAX_CONDITIONS_IN_GAME = 128,
    MAX_OBJECTIVES_IN_GAME = 64,
    MAX_PHASES_IN_GAME = 64,
    MAX_PARAMETERS = 8,
    MAX_CONDITION_SLOTS = 25,
    MAX_CONDITION_DEPTH = 7,
    MAX_SLAVES = 10,
    CONDITION_CODE_COUNT = 16,
    SHOW_OBJECT_SLOTS = 5,
    MAX_ANSWERED = 50,
    ANSWERED_SIZE = 50,
    TAG_SIZE = 4096,
    TRIGGER_TEXT_SIZE = 2048,
    SHORT_TEXT_SIZE = 256,
    TRIGGER_NAME_SIZE = 256,
    // A slot token "[name{n}]" is saved as "name_intrinsic", one list token
    // of at most 63 characters: longer trigger names cannot be referred to.
    INTRINSIC_NAME_MAX = 63 - 10,
    TRIGGER_KIND_COUNT = 84,
    CONDITION_KIND_COUNT = 99,
    CONDITION_ONE_TIME = 96,
    EVAL_ANSWER_UNSET = -9999,
};

// Connectives of a slot; in slot 0, CONNECTIVE_AND_NOT is a leading "not".
enum { CONNECTIVE_AND = 0, CONNECTIVE_OR = 1, CONNECTIVE_AND_NOT = 2, CONNECTIVE_OR_NOT = 3 };

struct ConditionSlot {
    int32_t index;                 // condition, -1 unused
    int32_t Count;                 // last observed value of a change-tracking condition
    int32_t depth;                 // parenthesis depth after the slot's token
    int32_t connective;
    int32_t ConditionParameter;    // -1 none
    uint64_t ConditionProfile;     // 0 none
    int32_t IntrinsicDelay;        // -1 none
};

struct Trigger {
    int32_t kind;                  // 1..84, 0 unknown class
    float FrequencyInDays;
    int32_t TicksTillValid;
    float FixedDelay;              // kept positive
    float RandomDelay;
    char firstOnlyDelay;           // FixedDelay was read negative
    int32_t NumConditions;
    ConditionSlot conditions[MAX_CONDITION_SLOTS];
    char pending;                  // waiting out its delay ("Valid")
    char SlavedTo[TAG_SIZE];
    int32_t masterIndex;
    int32_t lastEvalMinute;
    int32_t GameMinutesWhenExpressionBecameTrue;
    int64_t becameTrueTime;
    int32_t TicksTillGoOff;
    char TriggerText[TRIGGER_TEXT_SIZE];
    char SecondTriggerText[TRIGGER_TEXT_SIZE];
    char ThirdTriggerText[TRIGGER_TEXT_SIZE];
    int32_t Parameter[MAX_PARAMETERS];
    uint64_t Profile;
    char TriggerName[TRIGGER_NAME_SIZE];
    char RunsWhilePaused;
    int32_t TimesGoneOff;
    int32_t effectHandle;
    char effectSet;                // effectHandle names an object (id 0 included)
    char slaves[MAX_SLAVES][TAG_SIZE];
    int32_t slaveCount;
    int64_t lastFiredTime;
    int32_t GameMinutesLastWentOff;
    uint64_t recheckChange;
    uint64_t evalChange;
    int32_t lastCertChange;
    int32_t compromisesSeen;
    char firing;                   // inside its own FireTrigger (slave chains)
    char unknownClass[64];         // the TriggerClass keyword when no kind has it
};

struct Condition {
    char Tagname[TAG_SIZE];
    int32_t Parameter[MAX_PARAMETERS];
    int32_t kind;                  // 1..99, 0 unknown class
    char truth;
    int32_t EvalAnswer;
    int32_t ticks;
    int32_t throttle;
    char ConditionText[TRIGGER_TEXT_SIZE];
    char SecondConditionText[SHORT_TEXT_SIZE];
    char ThirdConditionText[SHORT_TEXT_SIZE];
    char configuration;
    char broken;                   // a name resolved to nothing at load: always false
    uint64_t evalChange;
    uint64_t changeStamp;
    int32_t configStamp;           // configChangeCount at the last evaluation
    IDSet *drawnValues;
    float minuteCounter;
    int64_t MostRecentlyTurnedTrue;
    int32_t MscCounter;
    IDSet *triggers;
    uint64_t mask;
    char unknownClass[64];         // the ConditionClass keyword when no kind has it
};

struct GameObjective {
    char TagName[TAG_SIZE];
    char DisplayName[TRIGGER_TEXT_SIZE];
    char CompletedText[TRIGGER_TEXT_SIZE];
    char UncompletedText[TRIGGER_TEXT_SIZE];
    char completed;
    int32_t Phase;
    int32_t LastPhase;
};

struct GamePhase {
    char TagName[TAG_SIZE];
    char DisplayName[TRIGGER_TEXT_SIZE];
    char CompletedText[TRIGGER_TEXT_SIZE];
    char UncompletedText[TRIGGER_TEXT_SIZE];
    char completed;
};

extern Trigger triggerTable[MAX_TRIGGERS_IN_GAME];
extern Condition conditionTable[MAX_CONDITIONS_IN_GAME];
extern GameObjective objectiveTable[MAX_OBJECTIVES_IN_GAME];
extern GamePhase phaseTable[MAX_PHASES_IN_GAME];
extern int NumTriggersInSystem;
extern int NumConditionsInSystem;
extern int NumObjectivesInSystem;
extern int NumGamePhasesInSystem;

extern int currentPhase;
extern GameClockRecord phaseStartClock;
// The game minute at which the phase in force began, as a saved game gives
// it ("PhaseStartMinutes:"); -1 when the file read has none.
extern int32_t loadedPhaseStartMinutes;
extern int showObjectSlots[SHOW_OBJECT_SLOTS];
extern char answeredList[MAX_ANSWERED][ANSWERED_SIZE];
extern int answeredCount;
extern char triggerSaveDir[TAG_SIZE];
extern char questionDir[TAG_SIZE];
extern bool firstPassDone;
extern char lastSaveName[TAG_SIZE];

// The class keywords: kind n's first keyword, "" for none (0, 96).
const char *TriggerKindKeyword(int kind);
const char *ConditionKindKeyword(int kind);
// The kind of a class keyword (the matching rules of each table), 0 none;
// configuration receives the condition's class (1 configuration).
int TriggerKindFromKeyword(const char *keyword);
int ConditionKindFromKeyword(const char *keyword, char *configuration);

// A condition made for a "[trigger]" token: kind 19 named "trigger_intrinsic".
bool IsIntrinsicCondition(const Condition *c);

// Loader records and their registration.
void ConditionInit(Condition *tag);
void TriggerTagInit(Trigger *ttag);
int AddTrigger(const Trigger *ttag);
int AddCondition(const Condition *tag);
int AddObjective(const GameObjective *record);
int AddPhase(const GamePhase *record);

Trigger *TriggerGet(int index);       // none outside the table
Condition *ConditionGet(int index);
// First trigger named so (any case), -2 none.
int TriggerFindByName(const char *name);
// First condition whose Tagname equals name (any case), -1 none.
int ConditionFindByName(const char *name);
int ObjectiveFindByName(const char *name);
int PhaseFindByName(const char *name);
// The condition a list token names ("(", ")" dropped; "[name{n}]" an
// intrinsic reference, created on demand).  Fatal for names of no condition.
int FindCondition(const char *token, int *intrinsicDelayOut, int *slotFlagOut);
// The same, -1 instead of a fatal error (the loader reports the name).
int FindConditionQuiet(const char *token, int *intrinsicDelayOut, int *slotFlagOut);
// Why a list token cannot name a condition (no name, a brace not closed),
// nullptr when it is well formed.  The finders above are fatal for such
// tokens: callers holding text from a file ask this first.
const char *ConditionTokenProblem(const char *token);
// FindCondition for the loader: -1 with why set (a malformed token, a name
// of no condition, no room for an intrinsic) instead of a fatal error.
int FindConditionForList(const char *token, int *intrinsicDelayOut, int *slotFlagOut, const char **why);

// The answered entry that answers the question text ("" none): the entry's
// part before its last ':' equals the text; the answer is the character
// after that ':'.
int AnsweredFor(const char *question);

// Real seconds on a monotonic clock (the pass's delays of paused triggers),
// or the virtual clock's seconds when the game runs on it.
int64_t TriggerRealSeconds();
// Test hook: a fixed value for TriggerRealSeconds (negative: the clock).
void TriggerSetFakeRealSeconds(int64_t seconds);
