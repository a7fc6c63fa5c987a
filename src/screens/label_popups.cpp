// The label popups' windows: the single-level popup (one secrecy and one
// integrity label) and the multilevel popup (a range of each), built
// hidden at depth 10 with their fixed texts and their lists' scrolling;
// Close closes them.  Filling the lists and choosing labels are not built
// yet.
#include "hmui/button.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"

static const ScreenRow kSingleRows[] = {
    {456, 0}, {466, 0}, {461, 3}, {471, 3}, {462, 4}, {472, 4}, {464, 1}, {465, 1}, {474, 1}, {475, 1}, {512, 1}
};
static const ScreenRow kMultiRows[] = {
    {354, 0}, {364, 0}, {374, 0}, {384, 0}, {355, 0}, {365, 0}, {375, 0}, {385, 0}, {359, 3}, {369, 3}, {379, 3},
    {389, 3}, {360, 4}, {370, 4}, {380, 4}, {390, 4}, {362, 1}, {363, 1}, {372, 1}, {373, 1}, {382, 1}, {383, 1},
    {392, 1}, {393, 1}, {448, 2}, {450, 2}, {449, 2}, {444, 1}
};
static ScreenLayout single = {"SLMacScreen.hui", kSingleRows, (int)(sizeof kSingleRows / sizeof kSingleRows[0]),
                              nullptr, {}};
static ScreenLayout multi = {"MACMLScreen.hui", kMultiRows, (int)(sizeof kMultiRows / sizeof kMultiRows[0]), nullptr,
                             {}};
static int singleSaved = -1, multiSaved = -1;

static void WireList(ScreenLayout *layout, int listId, int barId, int upId, int downId)
{
    HMUIScrollBar *bar = (HMUIScrollBar *)ScreenWidget(layout, barId);
    bar->setUserData(ScreenWidget(layout, listId));
    bar->setMovedCallback(ListScrollMoved);
    if (upId && downId) {
        HMUIButton *up = (HMUIButton *)ScreenWidget(layout, upId);
        HMUIButton *down = (HMUIButton *)ScreenWidget(layout, downId);
        up->setUserData(bar);
        down->setUserData(bar);
        up->setClickCallback(ListScrollUp);
        down->setClickCallback(ListScrollDown);
    }
}

static void SingleCloseClicked(HMUIButton *, void *)
{
    ScreenTrace("single-level label close");
    ModalClose(single.window, singleSaved);
}

static void MultiCloseClicked(HMUIButton *, void *)
{
    ScreenTrace("multilevel label close");
    ModalClose(multi.window, multiSaved);
}

void BuildMultilevelLabelPopup()
{
    HMUIWindow *window = ScreenBuild(&multi);
    window->setDepth(10);
    WireList(&multi, 359, 360, 362, 363);
    WireList(&multi, 369, 370, 372, 373);
    WireList(&multi, 379, 380, 382, 383);
    WireList(&multi, 389, 390, 392, 393);
    ((HMUITextBox *)ScreenWidget(&multi, 450))->setText("Secrecy");
    ((HMUITextBox *)ScreenWidget(&multi, 449))->setText("Integrity");
    ((HMUIButton *)ScreenWidget(&multi, 444))->setClickCallback(MultiCloseClicked);
}

void BuildSingleLevelLabelPopup()
{
    HMUIWindow *window = ScreenBuild(&single);
    window->setDepth(10);
    // the arrows of these two lists are bound but not wired
    WireList(&single, 461, 462, 0, 0);
    WireList(&single, 471, 472, 0, 0);
    ((HMUIButton *)ScreenWidget(&single, 512))->setClickCallback(SingleCloseClicked);
}
