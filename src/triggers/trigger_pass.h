// The trigger engine's working parts as its own modules and its tests
// reach them: expressions, condition evaluation, the pass and firing.
#pragma once
#include <cstddef>
#include <cstdint>

#include "triggers/trigger_tables.h"

// ---- condition expressions
// The working truth of each slot and the copy the list text shows.
extern char slotTruth[MAX_CONDITION_SLOTS];
extern char slotShown[MAX_CONDITION_SLOTS];
// The slots' Count values during one evaluation (copied back by the pass).
extern int32_t countScratch[MAX_CONDITION_SLOTS];

// The trigger's expression from its slots' conditions; recheck 1 re-tests
// a lasting effect (no change tracking, no effect rule).
bool EvalTriggerExpression(int index, int recheck);
// A list of n slot truths joined by the slots' connectives, read left to
// right with the parentheses their depths give.
bool EvalSlotList(const char *truth, const ConditionSlot *slots, int n);
// "ConditionList: ... :end" with each slot's state, for the event log.
void FormatConditionList(const Trigger *t, char *text, size_t size);
// The list as the saved game writes it (no states, no "ConditionList:");
// with intrinsicAsReference, intrinsic conditions as "[name]" tokens that
// make them again on reload (for a game whose tables hold no other).
void FormatSavedConditionList(const Trigger *t, char *text, size_t size, bool intrinsicAsReference = false);
// "[n]" for every set bit of the 64-bit mask, blank-separated.
void FormatMaskBits(uint64_t mask, char *text, size_t size);

// ---- condition evaluation
// Runs the kind's evaluator (no throttle); false for a condition that the
// loader found broken.
void RunConditionEvaluator(Condition *c);
// After post-processing: lists in "ParseErrors.txt" the names in condition
// texts that resolve to nothing and marks those conditions broken.
void CheckConditionNames();
// The users whose job makes them staff (jobs 2 to 6).
bool UserIsStaff(int userId);
// The kinds that ask the attack engine and the certificate records; false
// for another kind.
bool RunSecurityCondition(Condition *c);
// The computer of the goal's first placed filtered asset, else of its first
// placed back-end asset; INVALID_ID none.
struct AssetGoal;
int GoalServerComputer(const AssetGoal *g);
// A chain of cross-certifications links the server and the CA.
bool CrossCertChainLinks(int serverId, int caId);
// Draws a new value of a RandomValue condition.
void DrawRandomValue(Condition *c);

// ---- the pass
// The engine's state outside the tables (attack log, pause lock text).
void TriggerEngineResetState();
void UpdateTrigger(int index);
bool TriggerIsDue(int index, int commit);
void ComputeTriggerDelay(int index);
bool RecheckTriggerEffect(int index);
void TriggerTurnedFalse(int index);
void FireTrigger(int index);

// ---- firing
// Performs the kind's action; false when it did nothing that its slaves
// should follow.
bool RunTriggerAction(int index);
// The actions on certificates, VPN authorities, exposed keys, the Internet
// link, sites and packet transforms: false for another kind; followed
// false when the slaves are not to follow.
bool RunSecurityAction(Trigger *t, bool *followed);
// The configuration and certificate counter without the advances of the
// certificate actions themselves: what re-arms a certificate action.
int CertChangeCount();
// The actions of the model and the questions; false as above.
bool RunModelAction(Trigger *t, int index);
bool RunQuestionAction(Trigger *t, int index);
// A line for the attack log dialog; flag 1 also lights its button.
void TriggerAttackLog(const char *text, int flag);
// The lines sent to the attack log dialog so far (a loss's default text is
// the attack engine's AttackLogText, the line of the last success).
const char *TriggerAttackLogText();
// Cuts the options "(a)".."(f)" (open '(' close ')') or "[a]".."[f]" off
// the end of a question text, which keeps the question; the count found.
int SplitQuestionOptions(char *text, char open, char close, char options[6][TRIGGER_TEXT_SIZE]);
// The message dialog of the actions (nothing for texts under 2 characters).
void TriggerShowMessage(const char *text);
// Runs a program named by a scenario: only a file inside the game's or
// the scenario's folder, with no shell.  The program's exit status, -1
// when refused or not started.
int RunScenarioProgram(const char *text);
// The file name a SaveGameTrigger text names ("%sdfId" stands for the
// scenario id before its first "."); false when none is left.
bool TriggerSaveName(const char *text, char *out, size_t size);
// The question file of a QuestionMult text: "<folder>/<id prefix>-<name>.xml"
// in the workspace folder, or without one in the output folder (absolute);
// false when it does not fit.
bool QuestionFilePath(const char *text, char *out, size_t size);
// A file name reduced to its last component with no "..": "" when none.
void PlainFileName(const char *text, char *out, size_t size);

// The sdfdump text of the four tables.
#include <cstdio>
void DumpTriggerTables(FILE *out);
