// Questions put to the player by triggers: yes/no, multiple-choice and
// check-list questions written in the trigger's text, questions from an
// XML question file, and questions attached to a user's character.  The
// answer goes into the EvalAnswer of the condition the trigger's second
// text names, and into the event log.
//
// Without a Java virtual machine (batch runs) no dialog is shown and no
// bridge call is made: the replay's recorded answer, or an answer from
// "answered.txt" where the action consults it, otherwise the question
// counts as answered "n", so that an unattended game never waits.  A
// replayed answer also answers a dialog that is shown: the dialog stands
// for a moment and closes by itself.
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "base/idset.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "office/characters.h"
#include "scenario/scenario_state.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "shell/java_check_list.h"
#include "shell/java_call.h"
#include "shell/java_dialogs.h"
#include "shell/game_window.h"
#include "shell/replay.h"
#include "scenario/section_helpers.h"
#include "triggers/trigger_pass.h"

enum { NO_ANSWER = 'n', OPTION_COUNT = 6 };

int currentQuestionCondition = -1;

static void LogAnswer(const Trigger *t, int code, int answer, const char *text, const char *type)
{
    LogEvent e;
    e.type = 51;
    e.code = code;
    ClearLogEvent(&e);
    e.values[0] = answer;
    e.texts[0] = code == 66 ? t->TriggerName : t->TriggerText;
    e.texts[1] = text;
    e.texts[2] = type;
    LogGameEvent(&e);
}

static Condition *AnswerCondition(const Trigger *t)
{
    int d, f;
    int c = FindCondition(t->SecondTriggerText, &d, &f);
    currentQuestionCondition = c;
    Condition *condition = ConditionGet(c);
    condition->truth = 0;
    return condition;
}

// Cuts the options "(a)".."(f)" (or "[a]".."[f]") off the end of text;
// text keeps the question.  The number of options found.
int SplitQuestionOptions(char *text, char open, char close, char options[6][TRIGGER_TEXT_SIZE])
{
    int found = 0;
    for (int i = OPTION_COUNT - 1; i >= 0; i--) {
        options[i][0] = '\0';
        char marker[4] = {open, (char)('a' + i), close, '\0'};
        char *at = strstr(text, marker);
        if (!at)
            continue;
        CopyText(options[i], (unsigned)(TRIGGER_TEXT_SIZE), at);
        if (at > text)
            at[-1] = '\0';
        else
            at[0] = '\0';
        found++;
    }
    return found;
}

// The first character of the replay's answer for the key, 0 none.
static int ReplayedAnswer(const char *key)
{
    const char *answer = key && key[0] ? ReplayAnswerFor(key) : nullptr;
    return answer && answer[0] ? (unsigned char)answer[0] : 0;
}

enum { REPLAY_DISPOSE_POLLS = 15 };

static int AskQuestion(Trigger *t)
{
    Condition *c = AnswerCondition(t);
    static char question[TRIGGER_TEXT_SIZE];
    static char options[OPTION_COUNT][TRIGGER_TEXT_SIZE];
    CopyText(question, (unsigned)(sizeof question), t->TriggerText);
    bool multiple = strstr(question, "(a)") != nullptr;
    bool checklist = !multiple && strstr(question, "[a]") != nullptr;
    int count = 0;
    if (multiple)
        count = SplitQuestionOptions(question, '(', ')', options);
    else if (checklist)
        count = SplitQuestionOptions(question, '[', ']', options);
    int replayed = ReplayedAnswer(t->TriggerName);
    int answer = replayed ? replayed : NO_ANSWER;
    if (javaRunning) {
        bool wasOpen = javaDialogOpen, wasModal = modalDialogOpen;
        javaDialogOpen = modalDialogOpen = true;
        if (checklist) {
            // A replayed answer stands for the dialog: a replay never waits.
            if (!replayed) {
                static char rows[OPTION_COUNT + 1][JAVA_CHECK_LIST_ROW_SIZE];
                CopyText(rows[0], (unsigned)(sizeof rows[0]), question);
                int n = 0;
                for (int i = 0; i < OPTION_COUNT; i++)
                    if (options[i][0])
                        snprintf(rows[++n], sizeof rows[0], "%.*s", (int)sizeof rows[0] - 1, options[i]);
                JavaShowCheckList(rows, n, 'c');
                answer = JavaGetCheckListResponse();
            }
        } else if (multiple) {
            static char rows[JAVA_ABC_ROWS][JAVA_ABC_ROW_SIZE];
            memset(rows, 0, sizeof rows);
            CopyText(rows[0], (unsigned)(sizeof rows[0]), "Multiple Choice");
            CopyText(rows[1], (unsigned)(sizeof rows[1]), question);
            for (int i = 0; i < OPTION_COUNT; i++)
                CopyText(rows[2 + i], (unsigned)(sizeof rows[0]), options[i]);
            JavaShowABC(rows);
            if (replayed)
                JavaWaitABCDispose(REPLAY_DISPOSE_POLLS);
            else
                answer = (unsigned char)JavaGetABCResponse();
        } else {
            JavaShowYesNo(question, "Yes", "No");
            if (replayed)
                JavaWaitYesNoDispose(REPLAY_DISPOSE_POLLS);
            else
                answer = JavaGetYesNoResponse() ? 'y' : 'n';
        }
        javaDialogOpen = wasOpen;
        modalDialogOpen = wasModal;
    }
    (void)count;
    c->EvalAnswer = answer;
    // A question waiting on a user's character is answered by this one.
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        User *u = UserGetById(IDSetGet(Enterprise.userIds, i));
        if (!u || !u->character || u->character->questionTrigger < 0)
            continue;
        const Trigger *q = TriggerGet(u->character->questionTrigger);
        if (!q || TriggerFindByName(q->SecondTriggerText) != (int)(t - triggerTable))
            continue;
        for (int j = 0; j < 3 && u->character->questionTrigger >= 0; j++)
            if (q->Parameter[j] == answer)
                u->character->questionTrigger = -2;
        break;
    }
    Enterprise.changeCounter++;
    EnterpriseUpdate(1, 0, 0, 0, 1);
    LogAnswer(t, 66, answer, nullptr, nullptr);
    return answer;
}

static void QuestionAnswered(Trigger *t, const char *answer, const char *type)
{
    Condition *c = AnswerCondition(t);
    size_t n = strlen(answer);
    c->EvalAnswer = n ? (int)(unsigned char)answer[n - 1] : (int)NO_ANSWER;
    LogAnswer(t, 67, c->EvalAnswer, answer, type);
}

static void QuestionMult(Trigger *t)
{
    int previous = AnsweredFor(t->TriggerText);
    if (!t->TriggerText[0])
        FatalError("blank question in trigger ", t->TriggerName, 0);
    if (previous) {
        Condition *c = AnswerCondition(t);
        c->EvalAnswer = previous;
        char text[2] = {(char)previous, '\0'};
        LogAnswer(t, 68, previous, text, "answered");
        return;
    }
    const char *dot = strchr(ScenarioInfo.sdfId, '.');
    if (!dot)
        FatalError("problem with enterprise sdfid ", ScenarioInfo.sdfId, 0);
    char file[TAG_SIZE + 32];
    if (!QuestionFilePath(t->TriggerText, file, sizeof file))
        FatalError("xml file name too long", t->TriggerName, 0);
    const char *replay = ReplayAnswerFor(t->TriggerText);
    if (!javaRunning) {
        // No dialog can be shown: a recorded answer, else "n".
        const char *answer = replay && replay[0] ? replay : "n";
        debugPrint("Question file %s: no dialog, answered %s\n", file, answer);
        QuestionAnswered(t, answer, "batch");
        return;
    }
    JavaShowQuestion(file, t->SecondTriggerText, replay ? replay : "");
    char type[JAVA_TEXT_SIZE];
    JavaGetQuestionType(type, sizeof type);
    bool speaking = t->ThirdTriggerText[0] != '\0';
    static char answer[JAVA_QUESTION_TEXT_SIZE];
    static char reply[JAVA_QUESTION_TEXT_SIZE];
    for (;;) {
        if (JavaQuestionAnswered(answer, sizeof answer, !speaking) && answer[0]) {
            QuestionAnswered(t, answer, type);
            return;
        }
        JavaLastQuestionResponse(reply, sizeof reply);
        if (!speaking) {
            if (strcmp(reply, "None") != 0)
                FatalError("unknown condition in doQuestionMult", t->TriggerName, 0);
            continue;
        }
        if (!reply[0])
            FatalError("missing reply in doQuestionMult", t->TriggerName, 0);
        int id = UserFind(t->ThirdTriggerText);
        User *u = id >= 0 ? UserGetById(id) : nullptr;
        if (!u || !u->slotTaken)
            FatalError("Bad user name: ", t->ThirdTriggerText, 0);
        UserSpeak(u, reply, 0, true);
        JavaPeekQuestionCorrect();
        PumpWhileWaiting(0);
        leftButtonDown = false;
    }
}

static void QuestionUser(Trigger *t, int index)
{
    if (strlen(t->TriggerText) < 2)
        return;
    int id = UserFind(t->TriggerText);
    User *u = id >= 0 ? UserGetById(id) : nullptr;
    if (!u)
        FatalError("Bad user name: ", t->TriggerText, 0);
    if (!u->character)
        return;
    int question = TriggerFindByName(t->SecondTriggerText);
    u->character->questionTrigger = question >= 0 ? question : -2;
    (void)index;
}

bool RunQuestionAction(Trigger *t, int index)
{
    switch (t->kind) {
    case 27: AskQuestion(t); break;
    case 73: QuestionMult(t); break;
    case 70: QuestionUser(t, index); break;
    default: break;
    }
    return true;
}
