// Screens built from our layouts on a headless toolkit: the ticker's queue
// on the real module and font, and the refusal of a layout that lacks a
// control the screen binds.
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "hmui/controls_support.h"
#include "hmui/hmui.h"
#include "hmui/button.h"
#include "hmui/hui.h"
#include "hmui/image.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "platform/plat_inputscript.h"
#include "platform/plat_msgqueue.h"
#include "platform/plat_timer.h"
#include "platform/plat_types.h"
#include "scenario/organization_options.h"
#include "screens/attack_log_button.h"
#include "screens/objectives.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/game_flags.h"
#include "base/java_bridge.h"
#include "sim/economy.h"
#include "model/game_clock.h"
#include "triggers/trigger_pass.h"
#include "triggers/trigger_tables.h"
#include "triggers/triggers.h"

namespace {

class BuiltScreens : public ctltest::Controls {
protected:
    void SetUp() override
    {
        ctltest::Controls::SetUp();
        ScreensForget();
        screensBuilt = true;
        BuildTicker();
        currentScreen = 2;
        gamePaused = false;
        gameOver = false;
        modalDialogOpen = false;
        javaDialogOpen = false;
    }
    void TearDown() override
    {
        ScreensForget();
        ctltest::Controls::TearDown();
    }
    // The texts the seven line boxes show now.
    std::set<std::string> Shown()
    {
        std::set<std::string> texts;
        for (int id : {19, 20, 21, 22, 23, 765, 766}) {
            HMUITextBox *box = (HMUITextBox *)ScreenFindWidget("EventTicker", id);
            if (box && !box->isHidden() && box->getText())
                texts.insert(box->getText());
        }
        return texts;
    }
    // Steps until nothing moves any more (at most steps), gathering every
    // text that was shown.
    std::set<std::string> RunOut(int steps)
    {
        std::set<std::string> seen;
        for (int i = 0; i < steps; i++) {
            Advance(10);
            TickerUpdate();
            for (const std::string &t : Shown())
                seen.insert(t);
        }
        return seen;
    }
};

} // namespace

TEST_F(BuiltScreens, TickerQueueFillsDropsAndCancels)
{
    // the first post takes a line at once; five more wait in the slots
    int first = TickerPost("first news", -1);
    EXPECT_EQ(first, 1);
    EXPECT_TRUE(TickerMessageShown(first));
    for (int i = 0; i < 5; i++)
        EXPECT_GT(TickerPost(("waiting " + std::to_string(i)).c_str(), -1), 0) << i;
    EXPECT_EQ(TickerPost("one too many", -1), -1);

    ResetTicker();
    TickerPost("in a line", -1);
    for (int i = 0; i < 3; i++)
        TickerPost("queued", -1);
    // three chunks with two free slots: dropped whole, the slots stay free
    std::string longText;
    for (int i = 0; i < 60; i++)
        longText += "word" + std::to_string(i) + " ";
    int dropped = TickerPost(longText.c_str(), 77);
    EXPECT_EQ(dropped, 77);
    EXPECT_GT(TickerPost("fits", -1), 0);
    EXPECT_GT(TickerPost("fits too", -1), 0);
    EXPECT_EQ(TickerPost("full", -1), -1);
    std::set<std::string> seen = RunOut(3000);
    for (const std::string &t : seen)
        EXPECT_EQ(t.find("word1 "), std::string::npos) << t;
    EXPECT_TRUE(seen.count("fits too"));

    // a message cancelled while it waits never shows
    ResetTicker();
    TickerPost("shown first", -1);
    int cancelled = TickerPost("cancelled news", -1);
    TickerPost("shown after", -1);
    TickerCancel(cancelled, false);
    seen = RunOut(3000);
    EXPECT_FALSE(seen.count("cancelled news"));
    EXPECT_TRUE(seen.count("shown after"));
    // hideNow hides the line at once
    ResetTicker();
    int now = TickerPost("hidden now", -1);
    TickerCancel(now, true);
    EXPECT_FALSE(Shown().count("hidden now"));
}

// A line is drawn only inside the strip: the part of its text image that
// its quad shows is what stands between the strip's start (0) and end (990),
// as it enters at the right and as it leaves at the left.
TEST_F(BuiltScreens, TickerLineIsDrawnOnlyInsideTheStrip)
{
    TickerPost("strip news", -1);
    HMUITextBox *box = nullptr;
    for (int id : {19, 20, 21, 22, 23, 765, 766}) {
        HMUITextBox *b = (HMUITextBox *)ScreenFindWidget("EventTicker", id);
        if (b && !b->isHidden())
            box = b;
    }
    ASSERT_NE(box, nullptr);
    auto shownPart = [&](double expected, const char *where) {
        HMUIImage *image = box->getTextImage();
        ASSERT_NE(image, nullptr) << where;
        double shown = image->uRight - image->uLeft;
        image->crop(0, 0, 0, 0);
        double whole = image->uRight - image->uLeft;
        EXPECT_NEAR(shown / whole, expected, 0.01) << where << " at x=" << box->x;
    };
    for (int i = 0; i < 20; i++) {
        Advance(10);
        TickerUpdate();
    }
    int width = box->getTextImage()->getWidth();
    shownPart((990.0 - box->x) / width, "entering");
    while (box->x > -200 && !box->isHidden()) {
        Advance(10);
        TickerUpdate();
    }
    ASSERT_FALSE(box->isHidden());
    shownPart((double)(width + box->x) / width, "leaving");
}

// Each list of the label popups stands under a heading of its own: the
// single-level popup's secrecy and integrity lists, the multilevel popup's
// lowest and highest lists of each kind.
TEST_F(BuiltScreens, TheLabelPopupsHeadEachList)
{
    BuildSingleLevelLabelPopup();
    BuildMultilevelLabelPopup();
    const struct {
        const char *layout;
        int list;
        const char *heading;
    } cases[] = {{"SLMacScreen", 461, "Secrecy"}, {"SLMacScreen", 471, "Integrity"},
                 {"MACMLScreen", 359, "Lowest"},  {"MACMLScreen", 369, "Highest"},
                 {"MACMLScreen", 379, "Lowest"},  {"MACMLScreen", 389, "Highest"}};
    for (const auto &c : cases) {
        HMUIWidget *list = ScreenFindWidget(c.layout, c.list);
        ASSERT_NE(list, nullptr) << c.layout << ":" << c.list;
        bool headed = false;
        HMUIWidgetList *siblings = list->getParent() ? list->getParent()->getChildren() : nullptr;
        for (int i = 0; siblings && i < siblings->count; i++) {
            HMUIWidget *w = siblings->items[i];
            if (w->getControlType() != HMUI_CONTROL_TEXTBOX_TYPE || !((HMUITextBox *)w)->getText())
                continue;
            headed |= strcmp(((HMUITextBox *)w)->getText(), c.heading) == 0 && w->y + w->getHeight() <= list->y &&
                      w->x == list->x;
        }
        EXPECT_TRUE(headed) << c.layout << ":" << c.list << " wants \"" << c.heading << "\" above it";
    }
}

TEST_F(BuiltScreens, TickerShowsAMessageWithALineBreakWhole)
{
    TickerPost("Before the break\nafter the break", -1);
    std::set<std::string> seen = RunOut(3000);
    EXPECT_TRUE(seen.count("Before the break")) << seen.size();
    EXPECT_TRUE(seen.count("after the break")) << seen.size();
}

TEST_F(BuiltScreens, TickerIdsRunToAThousandThenStartAgain)
{
    int last = 0;
    for (int i = 0; i < 1000; i++) {
        ResetTicker();
        last = TickerPost("x", -1);
    }
    EXPECT_EQ(last, 1000);
    ResetTicker();
    EXPECT_EQ(TickerPost("x", -1), 1);
}

TEST_F(BuiltScreens, ScreensRefusedALayoutWithoutABoundControl)
{
    static HMUIWidget *line = nullptr, *missing = nullptr;
    static HMUIBuildPair pairs[] = {{19, 2, &line}, {4242, 1, &missing}};
    EXPECT_EXIT(ScreenBuildWindow("EventTicker.hui", pairs, 2), ::testing::ExitedWithCode(255),
                "HMUI: Bad hui file: \\[EventTicker.hui\\] \\(no control 4242 of type 1\\)");
}

// A press while a popup holds the focus is the toolkit's; with the user
// interface off the same press never is, whatever is on the screen.
TEST_F(BuiltScreens, WithTheInterfaceOffAPressIsNeverTheToolkits)
{
    HMUIWindow *ticker = ScreenWindowAt(0, nullptr, nullptr, nullptr);
    ASSERT_NE(ticker, nullptr);
    ticker->hide();
    int saved = -1;
    ASSERT_TRUE(ModalOpen(ticker, 0, &saved));
    PlatLParam at = PlatMakeLParam(500, 740);
    EXPECT_TRUE(IsMouseOverUi(WM_LBUTTONDOWN, 0, at));
    uiEnabled = false;
    EXPECT_FALSE(IsMouseOverUi(WM_LBUTTONDOWN, 0, at));
    uiEnabled = true;
    ModalClose(ticker, saved);
}

// The attack-log button in a scenario that needs an IDS: shown lit while
// the log has news; a press greys it for good: hidden, and neither news
// nor the office's panel modes show it again.
TEST_F(BuiltScreens, AttackLogButtonNeedingAnIdsGreysItselfForGood)
{
    BuildInfoPanel();
    HMUIButton *button = (HMUIButton *)ScreenFindWidget("InfoPanel", 747);
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isHidden());
    needIDS = true;
    ShowAttackLogButton(1);
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->getState(), HMUI_BUTTON_UP);
    EXPECT_EQ(GetAttackLogState(), 1);
    button->fire();
    EXPECT_TRUE(button->isHidden());
    EXPECT_EQ(GetAttackLogState(), 0);
    ShowAttackLogButton(1);
    InfoPanelSelect(10, -1);
    ResetAttackLogButton();
    EXPECT_TRUE(button->isHidden());
    EXPECT_TRUE(ScreenFindWidget("InfoPanel", 769)->isHidden());
    needIDS = false;
}

// Seven phases: five buttons, the current phase's down and its texts; a
// press on another phase puts that one down alone and shows its texts.
TEST_F(BuiltScreens, ObjectivePhaseButtonsShowFiveAndFollowThePress)
{
    BuildObjectives();
    NumGamePhasesInSystem = 7;
    for (int i = 0; i < 7; i++) {
        GamePhase &p = phaseTable[i];
        snprintf(p.DisplayName, sizeof p.DisplayName, "Phase%d", i + 1);
        snprintf(p.CompletedText, sizeof p.CompletedText, "done %d", i + 1);
        snprintf(p.UncompletedText, sizeof p.UncompletedText, "do %d", i + 1);
        p.completed = i < 1;
    }
    NumObjectivesInSystem = 1;
    GameObjective &o = objectiveTable[0];
    snprintf(o.DisplayName, sizeof o.DisplayName, "Plans");
    snprintf(o.UncompletedText, sizeof o.UncompletedText, "keep them safe.");
    o.completed = false;
    o.Phase = o.LastPhase = 1;
    currentPhase = 1;
    OpenObjectives();
    const int buttons[5] = {739, 740, 741, 742, 743};
    auto button = [](int id) { return (HMUIButton *)ScreenFindWidget("Objective", id); };
    auto title = [] { return std::string(((HMUITextBox *)ScreenFindWidget("Objective", 718))->getText()); };
    EXPECT_EQ(currentScreen, 12);
    for (int i = 0; i < 5; i++) {
        EXPECT_FALSE(button(buttons[i])->isHidden()) << i;
        EXPECT_EQ(button(buttons[i])->getState(), i == 1 ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP) << i;
    }
    EXPECT_EQ(title(), "Phase2: do 2");
    EXPECT_EQ(std::string(((HMUITextBox *)ScreenFindWidget("Objective", 706))->getText()), "Plans keep them safe.\n\n");
    button(741)->fire();
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(button(buttons[i])->getState(), i == 2 ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP) << i;
    EXPECT_EQ(title(), "Phase3: do 3");
    EXPECT_EQ(std::string(((HMUITextBox *)ScreenFindWidget("Objective", 706))->getText()),
              "You can not see these objectives until you reach this phase.");
    CloseObjectives();
    NumObjectivesInSystem = 0;
    NumGamePhasesInSystem = 0;
    currentPhase = 0;
}

// A message is waiting while a line shows it or a slot still holds it; a
// cancelled chunk waits no more, and one that crawled off is gone.
TEST_F(BuiltScreens, TickerMessageWaitsWhileQueuedOrShown)
{
    int shown = TickerPost("on the strip", -1);
    int queued = TickerPost("behind it", -1);
    int cancelled = TickerPost("called off", -1);
    TickerCancel(cancelled, false);
    EXPECT_TRUE(TickerMessageShown(shown));
    EXPECT_FALSE(TickerMessageShown(queued));
    EXPECT_TRUE(TickerMessageWaiting(shown));
    EXPECT_TRUE(TickerMessageWaiting(queued));
    EXPECT_FALSE(TickerMessageWaiting(cancelled));
    EXPECT_FALSE(TickerMessageWaiting(999));
    RunOut(3000);
    EXPECT_FALSE(TickerMessageWaiting(shown));
    EXPECT_FALSE(TickerMessageWaiting(queued));
}

// The link encryptor popup's labels and its swap button give their help
// when the mouse enters them.
TEST_F(BuiltScreens, LinkEncryptorPopupHelpOnTheSwapButton)
{
    BuildLinkEncryptorPopup();
    const struct {
        int id;
        const char *help;
    } rows[] = {
        {691, "Use this to reverse the Encrypted Link and the Unencrypted Link."},
        {688, "This should name the network whose traffic is to be encrypted."},
    };
    for (const auto &r : rows) {
        HMUIWidget *w = ScreenFindWidget("LePopBackHold", r.id);
        ASSERT_NE(w, nullptr) << r.id;
        pendingToolTipText[0] = '\0';
        HMUIEvent e;
        e.clear();
        e.type = HMUI_EVENT_ENTER;
        e.category = HMUI_CATEGORY_MOUSE;
        w->handleEvent(&e);
        EXPECT_STREQ(pendingToolTipText, r.help) << r.id;
    }
    pendingToolTipText[0] = '\0';
}

// The game tab's help page follows its policy list: the clearances or groups
// opened over the shown panel; the panel alone, or the list with the panel
// gone, is not it.
TEST_F(BuiltScreens, TheGamePanelShowsItsPolicyListUnderTheClearances)
{
    BuildGamePanel();
    currentScreen = SCREEN_GAME_PANEL;
    OpenGamePanel();
    EXPECT_FALSE(GamePanelShowsPolicyList());
    currentScreen = SCREEN_CLEARANCES;
    EXPECT_TRUE(GamePanelShowsPolicyList());
    CloseGamePanel();
    EXPECT_FALSE(GamePanelShowsPolicyList());
    currentScreen = 2;
}

// A ticker trigger on a condition that stays true: its line holds it while
// it crawls; once the line has gone it fires again.
TEST_F(BuiltScreens, ATickerTriggerFiresAgainOnceItsLineIsGone)
{
    NumTriggersInSystem = NumConditionsInSystem = 0;
    Condition always;
    ConditionInit(&always);
    snprintf(always.Tagname, sizeof always.Tagname, "Always");
    always.kind = ConditionKindFromKeyword("Custom", &always.configuration);
    always.Parameter[0] = 0;
    int condition = AddCondition(&always);
    Trigger ticker;
    TriggerTagInit(&ticker);
    snprintf(ticker.TriggerName, sizeof ticker.TriggerName, "Again");
    snprintf(ticker.TriggerText, sizeof ticker.TriggerText, "Again on the ticker.");
    ticker.kind = TriggerKindFromKeyword("TickerTrigger");
    ticker.FrequencyInDays = 0;
    ticker.TicksTillValid = 0;
    ticker.NumConditions = 1;
    ticker.conditions[0] = ConditionSlot{condition, 0, 0, 0, -1, 0, -1};
    int index = AddTrigger(&ticker);
    customConditionFlags[0] = 1;
    int minute = 0;
    auto pass = [&] {
        minute += 5;
        GameClock.elapsedMinutes = minute;
        GameClock.minutePassed = 1;
        UpdateTriggers(0);
        GameClock.minutePassed = 0;
        return triggerTable[index].TimesGoneOff;
    };
    EXPECT_EQ(pass(), 1);
    EXPECT_TRUE(Shown().count("Again on the ticker."));
    EXPECT_EQ(pass(), 1) << "the line is still shown";
    RunOut(3000);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(pass(), 2) << "the line is gone";
    EXPECT_EQ(pass(), 2);
    customConditionFlags[0] = 0;
    NumTriggersInSystem = NumConditionsInSystem = 0;
}

// A script's hover of more milliseconds than the 32-bit tick counter holds
// lasts them all: the ticks wrap round during it, and the next line still
// waits for the hover's end.
TEST_F(BuiltScreens, AHoverLongerThanTheTickCounterDoesNotWrap)
{
    const uint32_t step = 1u << 30;   // four steps wrap the ticks
    FILE *f = fopen("hover.script", "w");
    ASSERT_TRUE(f);
    fprintf(f, "pass 0 hover EventTicker:19 %llu\npass 0 move 1 1\n", (1ull << 32) + 1000);
    fclose(f);
    setenv("OV_INPUT_SCRIPT", "hover.script", 1);
    bool started = PlatInputScriptStart();
    unsetenv("OV_INPUT_SCRIPT");
    ASSERT_TRUE(started);
    UiHooksStart();
    std::vector<uint32_t> waited;   // the ticks of every frame the move still waited
    for (uint64_t pass = 0; pass < 12 && PlatInputScriptPending(); pass++) {
        PlatInputScriptPoll(pass, PlatGetTicks());
        if (!PlatInputScriptPending())
            break;
        waited.push_back(PlatGetTicks());
        UiHooksFrame();
        Advance(step);
    }
    PlatInputScriptReset();
    PlatInputScriptSetWidgetHandler(nullptr, nullptr);
    EXPECT_FALSE(PlatInputScriptPending()) << "the hover ended";
    // the frames the move waited: the hover's two frames to reach the
    // widget, five steps of 2^30 ms to pass 2^32 + 1000 (the ticks coming
    // round to where they started at the fourth), one frame to settle
    ASSERT_GE(waited.size(), 5u);
    EXPECT_EQ(waited[4], waited[0]) << "the ticks wrapped while the hover lasted";
    EXPECT_EQ(waited.size(), 7u);
}
