// The scroll handlers the screens' lists share: a bar carries its list, an
// arrow carries the bar.
#include "hmui/button.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"
#include "screens/screen_services.h"
#include "shell/game_window.h"

// Keeps a list and its scroll bar in step in both directions. Moving the bar turns its value, a
// percentage, into a top row, while an arrow scrolls the list and then sets the bar from the row
// now on top. Both clear deviceDialogRequested before checking their pointers.
void ListScrollMoved(HMUIScrollBar *bar, int32_t value, void *data)
{
    HMUIListBox *list = (HMUIListBox *)data;
    deviceDialogRequested = false;
    if (!bar || !list)
        return;
    int items = list->getItemCount(), rows = list->getRows();
    int rowHeight = rows > 0 ? list->getHeight() / rows : list->getHeight();
    if ((items + 1) * rowHeight < list->getHeight() || items <= rows) {
        if (value != 0)
            bar->setValue(0, 0);
        return;
    }
    float f = value / 100.0f;
    list->scrollTo((int32_t)((items - rows) * f));
}

static void Step(void *scrollBar, bool up)
{
    HMUIScrollBar *bar = (HMUIScrollBar *)scrollBar;
    deviceDialogRequested = false;
    if (!bar)
        return;
    HMUIListBox *list = (HMUIListBox *)bar->getUserData();
    if (!list)
        return;
    if (up)
        list->scrollUp();
    else
        list->scrollDown();
    int hidden = list->getItemCount() - list->getRows();
    // The added 1 makes up for rounding down: top row 1 with 3 rows hidden gives 34, which
    // ListScrollMoved maps back to row 1, where 33 would give 0.
    bar->setValue(hidden > 0 ? list->getFirstVisible() * 100 / hidden + 1 : 0, 0);
}

void ListScrollUp(HMUIButton *, void *scrollBar) { Step(scrollBar, true); }
void ListScrollDown(HMUIButton *, void *scrollBar) { Step(scrollBar, false); }
