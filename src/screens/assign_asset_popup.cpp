// The assign asset popup: its window, built hidden with its list and text
// scrolling and its Cancel; filling it and the Assign are not built yet.
#include "base/call_record.h"
#include "hmui/button.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"

static const ScreenRow kRows[] = {{481, 0}, {492, 0}, {493, 0}, {505, 2}, {488, 3}, {486, 4}, {490, 1},
                                  {489, 1}, {504, 2}, {494, 4}, {497, 1}, {496, 1}, {499, 1}, {500, 1}};
static ScreenLayout popup = {"AssignAssetScreen.hui", kRows, 14, nullptr, {}};
static int savedScreen = -1;

static void AssignClicked(HMUIButton *, void *) { RecordCall("AssignAssetClicked"); }

static void CancelClicked(HMUIButton *, void *)
{
    ScreenTrace("assign cancel");
    ModalClose(popup.window, savedScreen);
}

static void WireScroll(int barId, int upId, int downId, void *target, void (*moved)(HMUIScrollBar *, int32_t, void *),
                       void (*up)(HMUIButton *, void *), void (*down)(HMUIButton *, void *))
{
    HMUIScrollBar *bar = (HMUIScrollBar *)ScreenWidget(&popup, barId);
    bar->setUserData(target);
    bar->setMovedCallback(moved);
    HMUIButton *upButton = (HMUIButton *)ScreenWidget(&popup, upId);
    HMUIButton *downButton = (HMUIButton *)ScreenWidget(&popup, downId);
    upButton->setUserData(bar);
    downButton->setUserData(bar);
    upButton->setClickCallback(up);
    downButton->setClickCallback(down);
}

void BuildAssignAssetPopup()
{
    HMUIWindow *window = ScreenBuild(&popup);
    window->setDepth(12);
    WireScroll(486, 490, 489, ScreenWidget(&popup, 488), ListScrollMoved, ListScrollUp, ListScrollDown);
    HMUITextBox *info = (HMUITextBox *)ScreenWidget(&popup, 504);
    info->setAlignment(2);
    WireScroll(494, 497, 496, info, TextScrollToPercent, TextScrollUp, TextScrollDown);
    ((HMUIButton *)ScreenWidget(&popup, 499))->setClickCallback(AssignClicked);
    ((HMUIButton *)ScreenWidget(&popup, 500))->setClickCallback(CancelClicked);
}
