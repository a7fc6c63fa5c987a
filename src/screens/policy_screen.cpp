// The policy screen's window: built hidden at depth 3 with its fixed
// labels, its hover texts and every list's scrolling; the two modes, the
// lists' contents and the buttons' handlers are not built yet (the tab's
// opener records the call).
#include "base/call_record.h"
#include "hmui/button.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/window.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"

static const ScreenRow kRows[] = {
    {74, 0}, {75, 0}, {104, 0}, {94, 0}, {114, 0}, {124, 0}, {129, 0}, {125, 0}, {207, 0}, {250, 0}, {258, 0},
    {339, 0}, {514, 0}, {322, 0}, {312, 0}, {313, 0}, {323, 0}, {76, 0}, {77, 0}, {78, 0}, {79, 0}, {85, 0}, {86, 0},
    {87, 0}, {88, 0}, {95, 0}, {96, 0}, {97, 0}, {98, 0}, {105, 0}, {106, 0}, {107, 0}, {108, 0}, {115, 0}, {116, 0},
    {117, 0}, {118, 0}, {202, 0}, {203, 0}, {204, 0}, {205, 0}, {206, 0}, {208, 0}, {209, 0}, {316, 0}, {515, 0},
    {737, 0}, {84, 3}, {80, 4}, {82, 1}, {81, 1}, {217, 3}, {218, 4}, {221, 1}, {220, 1}, {89, 3}, {90, 4}, {91, 1},
    {92, 1}, {99, 3}, {100, 4}, {101, 1}, {102, 1}, {109, 3}, {110, 4}, {111, 1}, {112, 1}, {119, 3}, {120, 4},
    {121, 1}, {122, 1}, {516, 3}, {517, 4}, {519, 1}, {520, 1}, {317, 3}, {318, 4}, {320, 1}, {321, 1}, {341, 3},
    {342, 4}, {345, 1}, {344, 1}, {325, 2}, {126, 2}, {127, 2}, {521, 2}, {522, 2}, {132, 1}, {134, 1}, {130, 1},
    {131, 1}, {133, 1}, {247, 1}, {248, 1}, {249, 1}, {255, 1}, {256, 1}, {257, 1}, {263, 1}, {264, 1}, {265, 1},
    {276, 1}, {523, 1}, {524, 1}, {525, 1}, {529, 2}, {531, 2}, {533, 2}, {532, 2}, {526, 1}, {527, 1}, {528, 1},
    {530, 2}, {534, 2}, {536, 2}, {535, 2}, {324, 1}, {731, 1}, {745, 1}, {681, 1}, {346, 1}, {347, 1}, {348, 1},
    {503, 1}, {684, 1}, {736, 1}, {735, 1}, {738, 2}, {762, 1}, {763, 1}, {764, 1}
};
static ScreenLayout screen = {"policyscreen.hui", kRows, (int)(sizeof kRows / sizeof kRows[0]), nullptr, {}};

static HMUIWidget *W(int id) { return ScreenWidget(&screen, id); }

// A list with its bar and arrows on the shared scroll handlers: the bar
// carries the list, the arrows carry the bar.  An arrow given as 0 keeps
// no handler.
static void WireList(int listId, int barId, int upId, int downId)
{
    HMUIScrollBar *bar = (HMUIScrollBar *)W(barId);
    bar->setUserData(W(listId));
    bar->setMovedCallback(ListScrollMoved);
    if (upId) {
        HMUIButton *up = (HMUIButton *)W(upId);
        up->setUserData(bar);
        up->setClickCallback(ListScrollUp);
    }
    if (downId) {
        HMUIButton *down = (HMUIButton *)W(downId);
        down->setUserData(bar);
        down->setClickCallback(ListScrollDown);
    }
}

static const char kPasswordHelp[] = "Users are asked to adhere to these password policies.  You can also configure the "
                                    "component to enforce these policies below under 'Configuration Settings'.";

void BuildPolicyScreen()
{
    HMUIWindow *window = ScreenBuild(&screen);
    window->setDepth(3);
    for (int id : {104, 74, 75, 94})
        W(id)->setDepth(3);
    WireList(84, 80, 82, 81);
    WireList(217, 218, 221, 220);
    WireList(89, 90, 91, 92);
    WireList(99, 100, 101, 102);
    WireList(109, 110, 111, 112);
    WireList(119, 120, 0, 0);
    WireList(516, 517, 519, 520);
    WireList(317, 318, 0, 0);
    WireList(341, 342, 345, 344);
    const struct {
        int id;
        const char *text;
    } labels[] = {{738, "Asset Allocation"}, {529, "Email Settings"}, {530, "Browser Settings"},
                  {531, "Loose"},            {534, "Loose"},          {533, "Normal"},
                  {536, "Normal"},           {532, "Strict"},         {535, "Strict"}};
    for (const auto &l : labels)
        ((HMUITextBox *)W(l.id))->setText(l.text);
    const struct {
        int id;
        const char *text;
    } help[] = {
        {125, "These settings eforce the limitations on user entry to the zone as defined under the 'Zone Access List'.  "
              "Note setting strong security is not enough, you also must constrain who is permitted to enter. Costs are "
              "displyed next to the items.  Note their effect on the Phys Security value.  Refunds are given for "
              "purchases until a different zone is selected."},
        {207, kPasswordHelp},
        {250, kPasswordHelp},
        {258, kPasswordHelp},
        {339, "Loose settings permit html script execution and remote image loading."},
        {514, "Loose settings permit scripting and active language execution (e.g., java or active X).  Medium "
              "settings permit scripting."},
        {738, "Constrain user placement of assets on the selected component based on the label of the asset or the "
              "intended users and groups."},
        {322, "Configure an existing component network connection.  Select the network from the list below.  Then "
              "use the 'ACL' button to set its access control list."},
        {127, "Below is a list of assets on the selected component.  Use the 'Assign Asset' button to assign a "
              "different asset to this component.  Use the 'ACL' button to define the access control list for the "
              "selected asset."},
        {731, "Select an authentication server to identify users of this component."},
        {324, "Managed locally maintained accounts for user access."},
        {681, "Configure this server as an authentication server for selected users and define clients managed by "
              "this server."},
        {745, "Define the authorization profile for this component, i.e., smartcard attributes (e.g., group "
              "membership) necessary to access this component."},
    };
    for (const auto &h : help)
        ScreenSetHelp(W(h.id), h.text);
    for (int id : {130, 131, 133})
        W(id)->setHidden(1);
}
