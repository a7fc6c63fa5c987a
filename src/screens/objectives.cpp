// The objectives screen: up to five phase buttons, a title for the phase
// chosen, and its completed and remaining objectives.
#include "screens/objectives.h"

#include <cstdio>
#include <cstring>

#include "hmui/button.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "triggers/trigger_tables.h"

// Shows one phase at a time: its title, its completed objectives and its remaining ones.
// BuildObjectives has to run first, as it creates the widgets and connects their callbacks.
// OpenObjectives then starts at the phase in force, and a click on another phase button fills the
// texts again. The texts come straight from the phase and objective tables on each fill, and only
// the phase in force lists its objectives; the others get a fixed sentence.
static const ScreenRow kRows[] = {{718, 2}, {739, 1}, {740, 1}, {741, 1}, {742, 1}, {743, 1},
                                  {707, 2}, {708, 2}, {705, 2}, {706, 2}, {710, 1}, {711, 1},
                                  {713, 1}, {714, 1}, {709, 4}, {712, 4}, {719, 0}, {720, 0}};
static ScreenLayout objectives = {"Objective.hui", kRows, 18, nullptr, {}};
// The position in this array is the phase number.
static const int kPhaseButtons[5] = {739, 740, 741, 742, 743};

static bool objectivesOpen = false;
static int savedScreen = -1;
static int pressedPhase = 0;

static HMUIButton *B(int id) { return (HMUIButton *)ScreenWidget(&objectives, id); }
static HMUITextBox *T(int id) { return (HMUITextBox *)ScreenWidget(&objectives, id); }

// Keeps the phase within the table: with 4 phases, a currentPhase of 4 gives 3 and -1 gives 0.
// With no phases it gives 0, which Valid then rejects.
int ObjectiveShownPhase()
{
    if (NumGamePhasesInSystem <= 0)
        return 0;
    if (currentPhase >= NumGamePhasesInSystem)
        return NumGamePhasesInSystem - 1;
    return currentPhase < 0 ? 0 : currentPhase;
}

static bool Valid(int p) { return p >= 0 && p < NumGamePhasesInSystem && p < MAX_PHASES_IN_GAME; }

std::string ObjectiveTitle(int p)
{
    if (!Valid(p))
        return "Objective of this phase is to complete the following...";
    const GamePhase &phase = phaseTable[p];
    return std::string(phase.DisplayName) + ": " + (phase.completed ? phase.CompletedText : phase.UncompletedText);
}

// The phase is the one in force (or, all done, the last one).
static bool IsCurrent(int p) { return p == ObjectiveShownPhase(); }

static std::string List(int p, bool completed)
{
    std::string text;
    for (int i = 0; i < NumObjectivesInSystem && i < MAX_OBJECTIVES_IN_GAME; i++) {
        const GameObjective &o = objectiveTable[i];
        // An objective counts for each phase from Phase to LastPhase, both included: one with 1
        // and 3 is listed in phase 2.
        if (p < o.Phase || p > o.LastPhase || (o.completed != 0) != completed)
            continue;
        text += o.DisplayName;
        // A completed text of "->" is a marker and is not shown. Such an objective appears by name
        // alone, in the remaining list as well.
        if (strcmp(o.CompletedText, "->") == 0) {
            text += " \n\n";
        } else {
            text += " ";
            text += completed ? o.CompletedText : o.UncompletedText;
            text += "\n\n";
        }
    }
    return text.empty() ? "None." : text;
}

static const char *const kEarlier = "Already completed in a previous phase.";
static const char *const kLater = "You can not see these objectives until you reach this phase.";

std::string ObjectiveCompletedText(int p)
{
    // Without phases this test is skipped and the objectives are listed by p alone, while
    // ObjectiveRemainingText answers with its own sentence.
    if (NumGamePhasesInSystem > 0 && !IsCurrent(p))
        return p < ObjectiveShownPhase() ? kEarlier : kLater;
    return List(p, true);
}

std::string ObjectiveRemainingText(int p)
{
    if (NumObjectivesInSystem <= 0 || NumGamePhasesInSystem <= 0)
        return "This scenario has no phases.  Just play until you win or lose.";
    if (!IsCurrent(p))
        return p < ObjectiveShownPhase() ? kEarlier : kLater;
    return List(p, false);
}

static void SetText(int box, int up, int down, int bar, const std::string &text)
{
    HMUITextBox *t = T(box);
    t->setText(text.c_str());
    // Asked after the new text is set, since the arrows and the bar depend on it. A text that fits
    // hides them and gets a full thumb of 1.0.
    bool over = t->overflows();
    B(up)->setHidden(!over);
    B(down)->setHidden(!over);
    HMUIScrollBar *b = (HMUIScrollBar *)ScreenWidget(&objectives, bar);
    b->setHidden(!over);
    b->setThumbFraction(over ? ScreenThumbFraction(t->getVisibleLines(), t->getLineCount()) : 1.0f);
}

static void Fill(int p)
{
    T(718)->setText(ObjectiveTitle(p).c_str());
    SetText(705, 710, 711, 709, ObjectiveCompletedText(p));
    SetText(706, 713, 714, 712, ObjectiveRemainingText(p));
}

static void PhaseClicked(HMUIButton *button, void *data)
{
    int p = (int)(intptr_t)data;
    ScreenTrace("phase %d", p);
    // A click on the phase already shown only presses its button again, so that one button stays
    // down.
    if (p == pressedPhase) {
        button->setState(HMUI_BUTTON_DOWN);
        return;
    }
    // The old button is released before pressedPhase changes, because that index is the only
    // record of which one is down.
    B(kPhaseButtons[pressedPhase])->setState(HMUI_BUTTON_UP);
    ScreenBwing();
    pressedPhase = p;
    button->setState(HMUI_BUTTON_DOWN);
    Fill(p);
}

void OpenObjectives()
{
    if (!screensBuilt)
        return;
    objectivesOpen = true;
    objectives.window->show();
    savedScreen = currentScreen;
    if (savedScreen == SCREEN_ASSET || savedScreen == SCREEN_USER) {
        // the tab change has closed them already
    }
    currentScreen = SCREEN_OBJECTIVES;
    int shown = ObjectiveShownPhase();
    for (int i = 0; i < 5; i++) {
        // With 3 phases, buttons 3 and 4 are hidden.
        B(kPhaseButtons[i])->setHidden(i >= NumGamePhasesInSystem);
        B(kPhaseButtons[i])->setState(i == shown ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP);
    }
    // A phase of 5 or more has no button, so 0 is stored to keep PhaseClicked within the
    // five-button array; the texts still show the real phase.
    pressedPhase = shown < 5 ? shown : 0;
    Fill(shown);
    ScreenLogEvent(43, 0, "objective");
}

void CloseObjectives()
{
    // Closing a screen that is not open does nothing, so callers need not check.
    if (!screensBuilt || !objectivesOpen)
        return;
    objectivesOpen = false;
    objectives.window->hide();
    savedScreen = -1;
}

static void ScrollBox(HMUIButton *button, void *)
{
    // Buttons 710 and 711 move the completed box, 713 and 714 the remaining one.
    switch (button->id) {
    case 710: T(705)->scrollUp(); break;
    case 711: T(705)->scrollDown(); break;
    case 713: T(706)->scrollUp(); break;
    case 714: T(706)->scrollDown(); break;
    default: break;
    }
}

void BuildObjectives()
{
    // Must come first, since the lines below look up widgets of this layout.
    ScreenBuild(&objectives);
    ((HMUIScrollBar *)ScreenWidget(&objectives, 709))->setUserData(T(705));
    ((HMUIScrollBar *)ScreenWidget(&objectives, 712))->setUserData(T(706));
    ((HMUIScrollBar *)ScreenWidget(&objectives, 709))->setMovedCallback(TextScrollToPercent);
    ((HMUIScrollBar *)ScreenWidget(&objectives, 712))->setMovedCallback(TextScrollToPercent);
    for (int id : {710, 711, 713, 714}) {
        B(id)->setClickCallback(ScrollBox);
        B(id)->setRepeatInterval(10);
    }
    T(718)->setText("Objective of this phase is to complete the following...");
    T(707)->setText("Completed Objectives");
    T(708)->setText("Remaining Objectives");
    for (int id : {705, 706}) {
        T(id)->setColour(0xFF0D3146);
        T(id)->setLength(5);
        T(id)->setLengthFlag(1);
    }
    for (int i = 0; i < 5; i++) {
        // The phase number itself is stored in the pointer, and PhaseClicked casts it back; it
        // does not point to anything.
        B(kPhaseButtons[i])->setUserData((void *)(intptr_t)i);
        B(kPhaseButtons[i])->setClickCallback(PhaseClicked);
    }
    B(kPhaseButtons[0])->setState(HMUI_BUTTON_DOWN);
    pressedPhase = 0;
}
