// The access control list editor's window: built hidden at depth 10 with
// its title and labels, each rights button carrying its bit, the list's
// scrolling and Close closing it.  Opening it on an object, the list and
// the rights buttons' handlers are not built yet.
#include <cstdint>

#include "hmui/button.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"

static const ScreenRow kRows[] = {
    {149, 0}, {150, 0}, {151, 0}, {152, 0}, {156, 0}, {158, 0}, {160, 0}, {155, 2}, {157, 2}, {306, 2}, {307, 2},
    {164, 3}, {161, 4}, {163, 1}, {162, 1}, {196, 2}, {153, 1}, {633, 1}, {154, 1}, {159, 1}, {329, 1}, {331, 1},
    {333, 1}, {335, 1}, {623, 1}, {624, 1}, {625, 1}, {626, 1}, {568, 1}, {570, 1}, {572, 1}, {571, 1}, {330, 2},
    {332, 2}, {334, 2}, {336, 2}, {628, 2}, {627, 2}, {569, 2}
};
static ScreenLayout editor = {"ACLHolder.hui", kRows, (int)(sizeof kRows / sizeof kRows[0]), nullptr, {}};
static int savedScreen = -1;

static void CloseClicked(HMUIButton *, void *)
{
    ScreenTrace("acl close");
    ModalClose(editor.window, savedScreen);
}

void BuildAclEditor()
{
    HMUIWindow *window = ScreenBuild(&editor);
    window->setDepth(10);
    HMUIScrollBar *bar = (HMUIScrollBar *)ScreenWidget(&editor, 161);
    bar->setUserData(ScreenWidget(&editor, 164));
    bar->setMovedCallback(ListScrollMoved);
    HMUIButton *up = (HMUIButton *)ScreenWidget(&editor, 163);
    HMUIButton *down = (HMUIButton *)ScreenWidget(&editor, 162);
    up->setUserData(bar);
    down->setUserData(bar);
    up->setClickCallback(ListScrollUp);
    down->setClickCallback(ListScrollDown);
    const struct {
        int id;
        const char *text;
    } texts[] = {{155, "Access Control"}, {330, "Read"},    {332, "Write"},      {334, "Control"},
                 {336, "Execute"},        {628, "Yes"},     {627, "No"},         {569, "Don't Care"}};
    for (const auto &t : texts)
        ((HMUITextBox *)ScreenWidget(&editor, t.id))->setText(t.text);
    // rows Y, N and X; the columns are Read, Write, Control, Execute
    const int rights[3][4] = {{329, 331, 333, 335}, {623, 624, 625, 626}, {568, 570, 572, 571}};
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 4; col++)
            ScreenWidget(&editor, rights[row][col])->setUserData((void *)(intptr_t)(1 << (row * 4 + col)));
    ((HMUIButton *)ScreenWidget(&editor, 159))->setClickCallback(CloseClicked);
}
