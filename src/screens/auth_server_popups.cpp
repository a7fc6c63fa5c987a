// The five authentication popups' windows, each built from the one layout
// hidden at depth 12 with its title and the buttons it shows; the two
// lists scroll and Close closes the popup.  Filling the lists and moving
// names between them are not built yet.
#include <cstdint>

#include "hmui/button.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"

static const ScreenRow kRows[] = {
    {659, 0}, {670, 0}, {677, 2}, {666, 3}, {664, 4}, {668, 1}, {667, 1}, {671, 3}, {672, 4}, {675, 1}, {674, 1},
    {679, 1}, {680, 1}, {732, 1}, {733, 1}, {678, 1}, {734, 1}, {746, 1}
};
enum { AUTH_POPUPS = 5 };
static ScreenLayout popups[AUTH_POPUPS];
static int savedScreens[AUTH_POPUPS] = {-1, -1, -1, -1, -1};

// 0 server users and groups, 1 clients, 2 server assignment, 3 local users
// and groups, 4 authorization profile.
// The clients' title names their server and is set when it opens.
static const char *const kTitles[AUTH_POPUPS] = {"Authentication Server Users & Groups", "", "Authentication Server",
                                                 "Local Users & Groups", "Component Authorization Profile"};

static void CloseClicked(HMUIButton *, void *index)
{
    int i = (int)(intptr_t)index;
    ScreenTrace("auth popup %d close", i);
    ModalClose(popups[i].window, savedScreens[i]);
}

static void WireList(ScreenLayout *layout, int listId, int barId, int upId, int downId)
{
    HMUIScrollBar *bar = (HMUIScrollBar *)ScreenWidget(layout, barId);
    bar->setUserData(ScreenWidget(layout, listId));
    bar->setMovedCallback(ListScrollMoved);
    HMUIButton *up = (HMUIButton *)ScreenWidget(layout, upId);
    HMUIButton *down = (HMUIButton *)ScreenWidget(layout, downId);
    up->setUserData(bar);
    down->setUserData(bar);
    up->setClickCallback(ListScrollUp);
    down->setClickCallback(ListScrollDown);
}

void BuildAuthServerPopup(int index)
{
    if (index < 0 || index >= AUTH_POPUPS)
        return;
    ScreenLayout *layout = &popups[index];
    *layout = {"AuthServerScreen.hui", kRows, (int)(sizeof kRows / sizeof kRows[0]), nullptr, {}};
    HMUIWindow *window = ScreenBuild(layout);
    window->setDepth(12);
    WireList(layout, 666, 664, 668, 667);
    WireList(layout, 671, 672, 675, 674);
    ((HMUITextBox *)ScreenWidget(layout, 677))->setText(kTitles[index]);
    HMUIButton *close = (HMUIButton *)ScreenWidget(layout, 678);
    close->setUserData((void *)(intptr_t)index);
    close->setClickCallback(CloseClicked);
    // the server users' popup alone opens the clients and the profile; only
    // it and the clients move names in bulk
    if (index == 0) {
        ScreenSetHelp(ScreenWidget(layout, 734), "Define the set of client computers (workstations and/or servers) "
                                                 "that will use this authentication server.");
        ScreenSetHelp(ScreenWidget(layout, 746), "Define the authorization profile to enable access to client "
                                                 "workstations having authorization ID devices.");
    } else {
        ScreenWidget(layout, 734)->setHidden(1);
        ScreenWidget(layout, 746)->setHidden(1);
    }
    if (index >= 2) {
        ScreenWidget(layout, 732)->setHidden(1);
        ScreenWidget(layout, 733)->setHidden(1);
    }
}
