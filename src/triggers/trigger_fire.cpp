// Firing a trigger: the common steps, the dispatch over the trigger kinds,
// slave triggers, and the actions that steer the game (its end, phases and
// objectives, messages, saving, pausing, help pages and programs).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/debug.h"
#include "hmui/hmui.h"
#include "hmui/ui_manager.h"
#include "platform/plat_msgqueue.h"
#include "model/asset.h"
#include "model/config.h"
#include "model/enterprise.h"
#include "office/office_actions.h"
#include "scenario/save_game.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "screens/buy_screen.h"
#include "screens/quit_box.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "base/fatal.h"
#include "base/game_flags.h"
#include "shell/game_main.h"
#include "shell/help_viewer.h"
#include "base/java_bridge.h"
#include "shell/java_help_link.h"
#include "shell/java_menus.h"
#include "sim/attack.h"
#include "sim/attack_engine.h"
#include "sim/attack_state.h"
#include "sim/economy.h"
#include "scenario/section_helpers.h"
#include "triggers/trigger_pass.h"
#include "triggers/triggers.h"

// FireTrigger starts a chain, FireInChain does the bookkeeping for one trigger and hands it to
// RunTriggerAction, and a true result lets the trigger's slaves fire in turn, depth first. Kinds
// without a case of their own go on to the question, office or model handlers. The actions change
// shared state such as EconomyState, currentPhase and the quit text, and the static buffers here
// are reused by later firings. An action may end the process or replace the tables, so a row must
// be checked again before it is used after its action.
enum { ATTACK_LOG_SIZE = 8192 };

static char attackLogText[ATTACK_LOG_SIZE];
static char pauseLockText[TRIGGER_TEXT_SIZE];
// Shared by all firings: FireInChain, GameEnd and kind 7 each format into it, and a slave's firing
// overwrites its master's text. Use the text before anything else can fire.
static char conditionListText[MAX_CONDITION_SLOTS * 300];

void TriggerAttackLog(const char *text, int flag)
{
    // The end of the log is found anew at each call and only the room left is offered: with 8000
    // characters stored, 192 bytes remain. Java gets the new piece alone, not the whole log.
    size_t n = strlen(attackLogText);
    CopyText(attackLogText + n, (unsigned)(sizeof attackLogText - n), text);
    (void)flag;
    JavaShowAttackLog(text);
}

const char *TriggerAttackLogText() { return attackLogText; }

void TriggerShowMessage(const char *text)
{
    // Null and texts of fewer than two characters show nothing, so actions may pass an optional
    // text without testing it.
    if (!text || strlen(text) < 2)
        return;
    JavaShowMessage(text, 0);
}

void TriggerEngineResetState()
{
    // The lock text is emptied before SetPauseDisabled gets it, so a lock set by a kind 80 trigger
    // is released with no text left over.
    attackLogText[0] = '\0';
    pauseLockText[0] = '\0';
    SetPauseDisabled(pauseLockText, false);
}

static void LogTriggerEvent(int type, int code, const Trigger *t, const char *second, const char *third)
{
    LogEvent e;
    e.type = type;
    e.code = code;
    ClearLogEvent(&e);
    // FireInChain raises TimesGoneOff before it logs, so a trigger whose count stood at 0 is
    // logged with 1.
    e.values[0] = t->TimesGoneOff;
    e.values[1] = t->kind;
    e.texts[0] = t->TriggerName;
    e.texts[1] = second;
    e.texts[2] = third;
    LogGameEvent(&e);
}

[[noreturn]] void EndBatchGame()
{
    // EndGameProcess must not return: callers are compiled on the promise that control ends here.
    EndGameProcess();
}

static void GameEnd(Trigger *t, bool win)
{
    // The loans are settled first: cash 500 with loans of 200 ends at 300. TotalLoans itself keeps
    // its value.
    EconomyState.cash -= EconomyState.TotalLoans;
    // On a loss the second text is looked up as an asset, whose pending log text, if it has one,
    // is added to the attack log. A name that finds no asset is passed over.
    if (!win && t->SecondTriggerText[0]) {
        int id = AssetFind(t->SecondTriggerText);
        Asset *a = id >= 0 ? AssetGetById(id) : nullptr;
        if (a && AssetText(a, ASSET_TEXT_PENDING_LOG)[0])
            TriggerAttackLog(AssetText(a, ASSET_TEXT_PENDING_LOG), 1);
    }
    FormatConditionList(t, conditionListText, sizeof conditionListText);
    LogEvent e;
    e.type = 15;
    e.code = win ? 18 : 19;
    ClearLogEvent(&e);
    e.texts[0] = t->TriggerName;
    e.texts[1] = conditionListText;
    LogGameEvent(&e);
    // A loss without a text of its own shows the attack log, with its line breaks turned into
    // blanks. A win always begins with "You won!", and the text "Well done" makes it "You won!
    // Well done".
    if (!win && !t->TriggerText[0]) {
        CopyText(_quitText, (unsigned)(sizeof _quitText), AttackLogText());
        for (char *p = _quitText; *p; p++)
            if (*p == '\n' || *p == '\r')
                *p = ' ';
    } else if (win) {
        // the box says the player won before the scenario's own end text
        snprintf(_quitText, sizeof _quitText, "You won!%s%s", t->TriggerText[0] ? "  " : "", t->TriggerText);
    } else {
        CopyText(_quitText, (unsigned)(sizeof _quitText), t->TriggerText);
    }
    uiRemoveAllToolTips();
    // From here on FireInChain turns away kinds 1 and 2, so the first result stands.
    gameOver = true;
    ShowGameOverText();
    if (win)
        SetGameOverLook(true);
    ShowQuitDialog();
    if (!win)
        SetGameOverLook(true);
    // Unless the process ends below, GameEnd returns normally and the slaves of the ending trigger
    // still fire.
    triggerPassesStopped = true;
    if (exitAtGameEnd)
        EndBatchGame();
}

// Help links from a scenario are relative paths below the help folder.
static bool SafeHelpPath(const char *text)
{
    // A ".." is refused anywhere, even inside a name: "units/tank.html" passes, "a..b.html" does
    // not. An empty text is refused too.
    return text[0] && text[0] != '/' && !strstr(text, "..") && !strpbrk(text, "\\%?");
}

static void SetPhase(Trigger *t)
{
    // The old phase is marked completed while currentPhase still names it; an index outside the
    // table marks nothing.
    if (currentPhase >= 0 && currentPhase < NumGamePhasesInSystem)
        phaseTable[currentPhase].completed = 1;
    memset(customConditionFlags, 0, sizeof customConditionFlags);
    int phase = PhaseFindByName(t->TriggerText);
    // LoadTrigger checks objective names but not phase names, so a wrong phase name in a trigger
    // comes to light when it fires.
    if (phase < 0)
        FatalError("Bad phase name in trigger ", t->TriggerName, 0);
    uiRemoveAllToolTips();
    TriggerShowMessage(t->SecondTriggerText);
    currentPhase = phase;
    phaseStartClock = GameClock;
    // The last attack is dated to the phase's start, so a span measured from it begins anew with
    // the phase.
    LastAttackKind = 9999;
    LastAttackTime = (int)GameClock.elapsedSeconds;
    Enterprise.changeCounter++;
}

enum { CUSTOM_TOKENS = 20 };

static void CustomTrigger(Trigger *t)
{
    int d, f;
    // c is used untested below: this relies on CheckConditionText, which drops a kind 84 trigger
    // at load when its second text names no condition.
    Condition *c = ConditionGet(FindCondition(t->SecondTriggerText, &d, &f));
    static char tokens[CUSTOM_TOKENS][JAVA_MENU_ROW_SIZE];
    static TextReader reader;
    TextReaderInitEx(&reader, t->TriggerText, (int32_t)strlen(t->TriggerText), true, true);
    int n = 0;
    // Stops at 20 tokens, at the end of the text or at an empty token; n counts the tokens kept,
    // and later ones are not passed to Java.
    while (n < CUSTOM_TOKENS && NextToken(&reader, tokens[n], JAVA_MENU_ROW_SIZE) >= 0 && tokens[n][0])
        n++;
    if (!javaRunning) {
        // Nobody can answer the scenario's Java trigger: "no".
        c->EvalAnswer = 'n';
        return;
    }
    JavaCustomTrigger(tokens, n, 30, 30);
    c->EvalAnswer = (unsigned char)JavaGetCustomAnswer();
}

bool RunTriggerAction(int index)
{
    // The index must be that of an existing trigger, which FireInChain has tested. The cases
    // handled here return true even when they refuse their text, so slaves follow all the same; a
    // false can come only from the question, office and model handlers.
    Trigger *t = TriggerGet(index);
    switch (t->kind) {
    case 1: GameEnd(t, true); return true;
    case 2: GameEnd(t, false); return true;
    case 4: {
        int id = TickerPostText(t->TriggerText);
        if (id > 0) {
            t->effectHandle = id;
            t->effectSet = 1;
        }
        return true;
    }
    case 5: TriggerShowMessage(t->TriggerText); return true;
    case 6:
        EconomyState.budget += t->Parameter[0];
        TriggerShowMessage(t->TriggerText);
        return true;
    case 7:
        FormatConditionList(t, conditionListText, sizeof conditionListText);
        {
            LogEvent e;
            e.type = 16;
            e.code = 20;
            ClearLogEvent(&e);
            e.texts[0] = t->TriggerName;
            e.texts[1] = t->TriggerText;
            e.texts[2] = conditionListText;
            LogGameEvent(&e);
        }
        return true;
    case 11: EndBatchGame(); return true;
    case 12:
        if (!SafeHelpPath(t->TriggerText)) {
            debugPrint("Trigger %s: help link refused: %s\n", t->TriggerName, t->TriggerText);
            return true;
        }
        CopyText(helpTopic, (unsigned)(sizeof helpTopic), t->TriggerText);
        JavaSetHelpLink(helpTopic);
        helpTopicSet = true;
        // With parameter 1 the topic is shown at once and its mark withdrawn; otherwise the mark
        // stays, and a kind 30 trigger can clear it.
        if (t->Parameter[0] == 1) {
            ShowEncyclopedia(helpTopic);
            helpTopicSet = false;
        }
        return true;
    case 15: return true;
    case 16:
        EconomyState.cash += t->Parameter[0];
        // A parameter of -250 lowers cash by 250 and raises TotalLosses by 250; a gain leaves
        // TotalLosses alone.
        if (t->Parameter[0] < 0)
            EconomyState.TotalLosses += -t->Parameter[0];
        TriggerShowMessage(t->TriggerText);
        return true;
    case 17: {
        char name[SHORT_TEXT_SIZE];
        if (!TriggerSaveName(t->TriggerText, name, sizeof name) || !SaveNameIsValid(name)) {
            debugPrint("Trigger %s: save name refused: %s\n", t->TriggerName, t->TriggerText);
            return true;
        }
        // lastSaveName changes only when the save succeeded, so a failed one keeps the earlier
        // name.
        if (SaveGameFileIn(triggerSaveDir, name))
            CopyText(lastSaveName, (unsigned)(sizeof lastSaveName), name);
        return true;
    }
    case 19:
        if (t->TriggerText[0] && !uiFindToolTip(t->TriggerText))
            HMUIToolTip(t->TriggerText, 0, t->Parameter[0], t->Parameter[1], t->Parameter[2], t->Parameter[3], 300);
        return true;
    case 20: {
        int o = ObjectiveFindByName(t->TriggerText);
        // LoadTrigger already drops a kind 20 trigger that names no objective, so a miss here is
        // treated as fatal.
        if (o < 0) {
            debugPrint("unknown objective: %s in trigger %s", t->TriggerText, t->TriggerName);
            FatalError("0", "TriggerSystem", 239);
        }
        bool was = objectiveTable[o].completed;
        objectiveTable[o].completed = t->Parameter[0] != 0;
        // The message belongs to the step from open to completed: firing again with parameter 1 is
        // silent, while 0 reopens the objective. Any value but 0 completes it, -1 included.
        if (!was && t->Parameter[0] != 0 && t->SecondTriggerText[0])
            TriggerShowMessage(t->SecondTriggerText);
        Enterprise.changeCounter++;
        return true;
    }
    case 22: SetPhase(t); return true;
    case 29: RunScenarioProgram(t->TriggerText); return true;
    case 30: helpTopicSet = false; return true;
    case 32:
        if (!GameIsPaused())
            GamePause(true);
        return true;
    case 34:
        if (!SafeHelpPath(t->TriggerText)) {
            debugPrint("Trigger %s: document refused: %s\n", t->TriggerName, t->TriggerText);
            return true;
        }
        CopyText(helpDocument, (unsigned)(sizeof helpDocument), t->TriggerText);
        // Unlike the topic of kind 12, the document stays marked after it has been shown.
        helpDocumentSet = true;
        if (t->Parameter[0] == 1)
            ShowEncyclopedia(helpDocument);
        return true;
    case 35: {
        int config = ConfigFind(t->TriggerText);
        // A name that finds no configuration is passed over; otherwise the buy screen is rebuilt
        // to match the changed listing.
        if (ConfigRecord *c = config >= 0 ? ConfigGetById(config) : nullptr) {
            c->listed = t->Parameter[0] != 0;
            BuildBuyScreen(false);
        }
        return true;
    }
    case 56: EconomyState.Loan = t->Parameter[0]; return true;
    case 80:
        CopyText(pauseLockText, (unsigned)(sizeof pauseLockText), t->TriggerText);
        SetPauseDisabled(pauseLockText, t->Parameter[0] != 0);
        return true;
    case 81: {
        char line[TRIGGER_TEXT_SIZE + 2];
        snprintf(line, sizeof line, "%s\n", t->TriggerText);
        TriggerAttackLog(line, t->Parameter[0] == 1 ? 0 : 1);
        return true;
    }
    case 84: CustomTrigger(t); return true;
    case 27:
    case 70:
    case 73: return RunQuestionAction(t, index);
    case 14: case 25: case 26: case 28: case 36: case 37: case 39: case 40: case 41: case 42: case 43: case 44:
    case 46: case 47: case 48: case 50: case 51: case 52: case 64: case 65: case 69: case 71:
        return OfficeTriggerAction(t->kind, index);
    default: return RunModelAction(t, index);
    }
}

// The triggers fired so far in one chain of slaves (the firing that the
// pass, a menu or a nested pass started, and every slave it brought).
struct SlaveChain {
    // One mark for each trigger index. A nested FireTrigger begins with clear marks of its own,
    // and there the firing flag keeps a running trigger from being entered again.
    uint8_t fired[MAX_TRIGGERS_IN_GAME];
};

static void FireInChain(int index, SlaveChain *chain)
{
    Trigger *t = TriggerGet(index);
    // An unknown class was listed at load; such a trigger does nothing.
    if (!t || t->kind < 1 || t->kind > TRIGGER_KIND_COUNT || t->firing)
        return;
    // The first end of the game is its end: no loss after a win.
    if ((t->kind == 1 || t->kind == 2) && gameOver)
        return;
    // Marked before the action and the slaves, so that no slave further down can lead back to this
    // trigger.
    chain->fired[index] = 1;
    t->TimesGoneOff++;
    t->pending = 0;
    FormatConditionList(t, conditionListText, sizeof conditionListText);
    LogTriggerEvent(13, 0, t, conditionListText, nullptr);
    // Stamped before the action, so that changes made by the action count as newer: with the
    // counter at 7 the stamp is 7, and a SetPhase then moves the counter to 8.
    for (int i = 0; i < t->NumConditions; i++) {
        Condition *c = ConditionGet(t->conditions[i].index);
        if (c && c->kind == 56)
            c->changeStamp = Enterprise.changeCounter;
    }
    t->firing = 1;
    bool followed = RunTriggerAction(index);
    // The action may have loaded another game: this row is then another's.
    if (TriggerGet(index) != t || !t->firing)
        return;
    if (followed) {
        // Slaves run depth first: if A names B and C, and B names C, then C fires under B and is
        // skipped when A reaches it.
        for (int s = 0; s < t->slaveCount; s++) {
            // A close asked for by a signal is taken before more work.
            if (PlatCloseSignalPending())
                break;
            // Looked up by name at each step, as earlier slaves may have changed the tables; an
            // unknown name is skipped.
            int slave = TriggerFindByName(t->slaves[s]);
            // Chains stop at a trigger already fired in this chain, so a
            // trigger named by several of the chain fires once.
            if (slave >= 0 && !chain->fired[slave] && strcmp(triggerTable[slave].TriggerName, t->TriggerName) != 0)
                FireInChain(slave, chain);
            // A slave's action can load another game too, and then neither t nor its flag may be
            // touched.
            if (TriggerGet(index) != t || !t->firing)
                return;
        }
    }
    t->firing = 0;
}

void FireTrigger(int index)
{
    if (index < 0 || index >= NumTriggersInSystem)
        return;
    SlaveChain chain;
    // The chain lives on the stack, so its marks hold garbage until they are cleared.
    memset(&chain, 0, sizeof chain);
    FireInChain(index, &chain);
}
