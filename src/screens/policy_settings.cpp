// The policy screen's setting lists and choice buttons: ticking a row buys
// or drops a physical, procedural or technical setting of the shown zone
// or computer, exclusive settings untick each other, the "CM:" family keeps
// one member, guards are posted and withdrawn, and the rows show prices
// and refunds.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "base/idset.h"
#include "engine/sound_effects.h"
#include "hmui/button.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"
#include "hmui/ui_manager.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/policy.h"
#include "model/zones.h"
#include "scenario/organization_options.h"
#include "screens/other_screens.h"
#include "screens/policy_screen.h"
#include "screens/post_guard.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/fatal.h"
#include "base/java_bridge.h"
#include "shell/shell_utils_model.h"

// Turns clicks on three list boxes and five groups of choice buttons into settings added to or
// dropped from the shown zone or computer. The static tables tie box rows and buttons to setting
// ids by index, so PolicySettingsBuild has to run first: it fills them and installs the callbacks.
// The Fill functions then draw the rows at their plain prices and overlay what the object holds. A
// click arrives in SettingListEvent or ChoiceClicked, changes the held set, charges the change and
// redraws what it touched. The object's own set is the authority; the ticked flags and pressed
// indexes mirror it and must follow its changes.
enum { MAX_SETTING_ROWS = 100, ROW_TEXT_SIZE = 512 };

// The value serves as index into lists, kListIds and kBarIds and travels as the user data of the
// list boxes, so the order here and in those arrays has to match.
enum { LIST_PHYSICAL, LIST_PROCEDURAL, LIST_TECHNICAL, LIST_COUNT };
static const int kListIds[LIST_COUNT] = {99, 89, 516};
static const int kBarIds[LIST_COUNT] = {100, 90, 517};

// Parallel arrays: row i of the list box shows setting ids[i]. The ids are set once by
// PolicySettingsBuild, while ticked and owned are cleared and rebuilt on each FillList.
struct SettingList {
    int ids[MAX_SETTING_ROWS];
    int count;
    uint8_t ticked[MAX_SETTING_ROWS];
    uint8_t owned[MAX_SETTING_ROWS];   // the physical list: held before this visit
};
static SettingList lists[LIST_COUNT];

// The choice groups: password length, characters, change; browser; e-mail.
enum { GROUP_LENGTH, GROUP_CHARACTERS, GROUP_CHANGE, GROUP_BROWSER, GROUP_EMAIL, GROUP_COUNT };
// Button i, keyword i and groupSettings[g][i] belong together. Groups of three leave their fourth
// slot zero, so loops must stop at count. The pressed values in the table below matter until the
// first fill, when ShowHeldChoices replaces them.
struct ChoiceGroup {
    int buttons[4];
    const char *keywords[4];
    int count;
    int pressed;   // index into buttons, -1 none
};
static ChoiceGroup groups[GROUP_COUNT] = {
    {{247, 248, 249}, {"PasswordLength:Short", "PasswordLength:Medium", "PasswordLength:Long"}, 3, -1},
    {{255, 256, 257}, {"PasswordCharacterSet:Any", "PasswordCharacterSet:Moderate", "PasswordCharacterSet:Complex"},
     3, 0},
    {{263, 264, 265, 276},
     {"PasswordChangeFrequency:two", "PasswordChangeFrequency:six", "PasswordChangeFrequency:twelve",
      "PasswordChangeFrequency:never"},
     4, 2},
    {{526, 527, 528}, {"BrowserSettings:Loose", "BrowserSettings:Normal", "BrowserSettings:Strict"}, 3, 0},
    {{523, 524, 525}, {"EmailSettings:Loose", "EmailSettings:Normal", "EmailSettings:Strict"}, 3, 0},
};
// Setting ids looked up from the keywords by PolicySettingsBuild. The unused fourth slot of a
// three-member group stays 0, which would match setting 0 if a loop ran past count.
static int groupSettings[GROUP_COUNT][4];

// The cast is unchecked: the id must be that of a list box here, and of a button in B below.
static HMUIListBox *L(int id) { return (HMUIListBox *)PolicyWidget(id); }
static HMUIButton *B(int id) { return (HMUIButton *)PolicyWidget(id); }

// For keywords the program can't do without: a missing one ends in FatalError, so callers use the
// id without a test of their own.
static int Find(const char *keyword)
{
    int pid = PolicyFind(keyword);
    if (pid < 0)
        FatalError("pid >= 0", "UISCREEN\\policyScreen", __LINE__);
    return pid;
}

// Room kept after a setting's text for its price: a long name is cut
// rather than the price that follows it.
static int TextRoom(size_t size)
{
    // The longest tail is " refund|$" plus ten digits, 19 characters and the terminator, so 24 is
    // enough. A 512-byte row leaves 488 characters of text; a buffer of 24 bytes or less leaves
    // none.
    const size_t priceRoom = 24;
    return size > priceRoom ? (int)(size - priceRoom) : 0;
}

// The sign picks the form. For the text "[ ]|Lock", a cost of 500 gives "[ ]|Lock $500", -500
// gives "[ ]|Lock refund|$500", and 0 gives the text unchanged.
void FormatPhysicalCost(char *out, size_t size, const char *text, int cost)
{
    if (cost > 0)
        snprintf(out, size, "%.*s $%d", TextRoom(size), text, cost);
    else if (cost < 0)
        snprintf(out, size, "%.*s refund|$%d", TextRoom(size), text, -cost);
    else
        snprintf(out, size, "%s", text);
}

// The tick state is read back from the text, so the caller's prefix must be exactly "[x]| " or "[
// ]| ". With a base price of 100, FillList passes 100 for the unticked post-it row, which shows
// $50; TickHeld passes 50 for the ticked one, which shows $100.
void FormatSettingCost(char *out, size_t size, const char *text, int cost)
{
    if (strstr(text, "[x]| Allow Passwords on"))
        cost *= 2;
    else if (strstr(text, "[ ]| Allow Passwords on"))
        cost /= 2;
    snprintf(out, size, "%.*s |$%d", TextRoom(size), text, cost);
}

// Joins prefix and name before pricing, because FormatSettingCost looks for the tick mark and the
// name in one string. The prefix ends in a blank after the bar, unlike the "[ ]|" of the physical
// rows.
static void Row(char *out, size_t size, const char *prefix, int pid, int cost)
{
    char text[ROW_TEXT_SIZE];
    snprintf(text, sizeof text, "%s%s", prefix, PolicyGetById(pid)->displayName);
    FormatSettingCost(out, size, text, cost);
}

void ShowFixedComponentMessage(Computer *computer)
{
    // A description may carry its own refusal text after the "(STATIC)" marker; what follows the
    // marker is shown as it stands. A null computer or a description without the marker gets the
    // general message.
    const char *marker = computer ? strstr(computer->description, "(STATIC)") : nullptr;
    if (marker)
        JavaShowMessage(marker + strlen("(STATIC)"), 0);
    else
        JavaShowMessage("This component cannot be modified", 0);
}

// Asks the zone or the computer according to the screen mode; with nothing shown the answer is
// false.
static bool Holds(int pid)
{
    if (PolicyScreenMode() == POLICY_MODE_ZONE) {
        Zone *zone = PolicyShownZone();
        return zone && IDSetIsMember(zone->policySet, pid);
    }
    Computer *computer = PolicyShownComputer();
    return computer && IDSetIsMember(computer->settings, pid);
}

// Changes membership and leaves the charging to the caller, which calls Buy beside it where money
// is due. Without a shown object it does nothing.
static void SetHeld(int pid, bool on)
{
    if (PolicyScreenMode() == POLICY_MODE_ZONE) {
        if (Zone *zone = PolicyShownZone()) {
            if (on)
                ZoneAddPolicy(zone, pid);
            else
                ZoneRemovePolicy(zone, pid);
        }
    } else if (Computer *computer = PolicyShownComputer()) {
        if (on)
            ComputerAddPolicy(computer, pid);
        else
            ComputerRemovePolicy(computer, pid);
    }
}

// Charges the change of a procedural or technical setting; false when a
// zone purchase was refused.
static bool Buy(int pid, bool on)
{
    if (PolicyScreenMode() == POLICY_MODE_ZONE)
        return ZoneBuyPolicy(pid, on, PolicyShownZone());
    // No result is taken from a component purchase, so it counts as accepted. The refusal branch
    // in ChoiceClicked is therefore reached for zones alone.
    ComputerBuyPolicy(pid, on, PolicyShownComputer());
    return true;
}

// A result of -1 means the list has no row for the setting. TickHeld skips such settings, while
// UntickPartner treats a held partner without a row as fatal.
static int RowOf(int list, int pid)
{
    for (int i = 0; i < lists[list].count; i++)
        if (lists[list].ids[i] == pid)
            return i;
    return -1;
}

// --- choice buttons

static bool GroupOf(int pid, int *group, int *index)
{
    // The outputs are written just on a match, so callers must test the result before they use
    // group or index.
    for (int g = 0; g < GROUP_COUNT; g++)
        for (int i = 0; i < groups[g].count; i++)
            if (groupSettings[g][i] == pid) {
                *group = g;
                *index = i;
                return true;
            }
    return false;
}

// Moves the buttons and the pressed index, not the held set or the money. A setting outside the
// five groups is ignored.
void PressChoiceButton(int settingId)
{
    int g, i;
    if (!GroupOf(settingId, &g, &i))
        return;
    ChoiceGroup &group = groups[g];
    if (group.pressed >= 0 && group.pressed != i)
        B(group.buttons[group.pressed])->setState(HMUI_BUTTON_UP);
    B(group.buttons[i])->setState(HMUI_BUTTON_DOWN);
    group.pressed = i;
}

// The member of the group the set holds, -1 none.
static int HeldMember(int g, IDSet *held)
{
    // The first match in button order wins if the set holds several members. A null set ends the
    // loop at once, which is how callers show a group with nothing pressed.
    for (int i = 0; held && i < groups[g].count; i++)
        if (IDSetIsMember(held, groupSettings[g][i]))
            return i;
    return -1;
}

// The groups first..last show what the set holds: its member pressed,
// every other button released, none pressed when it holds none.
static void ShowHeldChoices(IDSet *held, int first, int last)
{
    for (int g = first; g <= last; g++) {
        ChoiceGroup &group = groups[g];
        // Taking pressed from the set here discards whatever another zone or computer left behind.
        group.pressed = HeldMember(g, held);
        for (int i = 0; i < group.count; i++)
            B(group.buttons[i])->setState(i == group.pressed ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP);
    }
}

// Hands out the object's own set, not a copy, so it reflects changes made through SetHeld. Null
// when nothing is shown.
static IDSet *ShownSet()
{
    if (PolicyScreenMode() == POLICY_MODE_ZONE) {
        Zone *zone = PolicyShownZone();
        return zone ? zone->policySet : nullptr;
    }
    Computer *computer = PolicyShownComputer();
    return computer ? computer->settings : nullptr;
}

static void ChoiceClicked(HMUIButton *button, void *data)
{
    // The user data names the group; which member was clicked has to be found from the button id.
    int g = (int)(intptr_t)data;
    ChoiceGroup &group = groups[g];
    int clicked = -1;
    for (int i = 0; i < group.count; i++)
        if (group.buttons[i] == button->id)
            clicked = i;
    if (clicked < 0 || javaDialogOpen)
        return;
    // Relies on the three password groups coming first in the group enum. The flag decides whether
    // server enforcement applies and whether a refusal thumps.
    bool password = g <= GROUP_CHANGE;
    bool zoneMode = PolicyScreenMode() == POLICY_MODE_ZONE;
    Zone *zone = PolicyShownZone();
    Computer *computer = PolicyShownComputer();
    // the button's own press is undone where the change is refused
    auto undo = [&]() { button->setState(group.pressed == clicked ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP); };
    if (zoneMode ? !zone : !computer) {
        undo();
        ScreenClink();
        return;
    }
    if (!zoneMode && computer->isStatic) {
        undo();
        ShowFixedComponentMessage(computer);
        if (!password)
            ScreenThump(128);
        return;
    }
    // Same condition as ServerEnforces, which leaves these groups blank when a component is
    // filled; the two have to agree. Browser and e-mail choices stay open to change.
    if (!zoneMode && password && computer->authServer >= 0 && ComputerHasSetting(computer, "EnforcePasswordPolicy:")) {
        undo();
        JavaShowMessage("This computer's password policies are enforced by an authentication server.  Select that "
                        "server and change the password policy there.",
                        0);
        return;
    }
    if (zoneMode && zone->Static) {
        undo();
        JavaShowMessage("This component cannot be modified", 0);
        if (!password)
            ScreenThump(128);
        return;
    }
    int pid = groupSettings[g][clicked];
    // What the shown object holds decides, never a button left pressed
    // from another object.
    int previous = HeldMember(g, ShownSet());
    // Clicking the held choice again drops it just for password length, which falls back to
    // "PasswordLength:None". In the other groups the button is pushed back down and nothing is
    // charged.
    if (clicked == previous) {
        if (g == GROUP_LENGTH) {
            button->setState(HMUI_BUTTON_UP);
            SetHeld(pid, false);
            Buy(pid, false);
            // None has no button, so the set alone records it. It is added without a call to Buy,
            // since the removal above was the paid change.
            SetHeld(Find("PasswordLength:None"), true);
            group.pressed = -1;
        } else {
            button->setState(HMUI_BUTTON_DOWN);
            group.pressed = clicked;
        }
        ScreenThump(128);
        return;
    }
    // The new setting is bought first: a refused purchase leaves the
    // previous choice, its money and the log as they were.
    SetHeld(pid, true);
    // On refusal the setting is taken out again and the group redrawn from the set, which also
    // releases the button the click pressed.
    if (!Buy(pid, true)) {
        SetHeld(pid, false);
        ShowHeldChoices(ShownSet(), g, g);
        ScreenTrace("policy choice %d refused", button->id);
        return;
    }
    // Only now is the old member dropped and its removal charged. From Short to Long, for
    // instance, Long is bought first, then Short is removed.
    if (previous >= 0) {
        B(group.buttons[previous])->setState(HMUI_BUTTON_UP);
        SetHeld(groupSettings[g][previous], false);
        Buy(groupSettings[g][previous], false);
    }
    // HeldMember can't see None because it isn't among the buttons, so previous is -1 when None is
    // held. Without this step the set would hold None beside the new length.
    if (g == GROUP_LENGTH) {
        int none = Find("PasswordLength:None");
        if (Holds(none)) {
            SetHeld(none, false);
            Buy(none, false);
        }
    }
    ShowHeldChoices(ShownSet(), g, g);
    ScreenTrace("policy choice %d", button->id);
    ScreenThump(128);
}

// --- filling

static void FillList(int list, bool physical)
{
    // Rows go in by the order of ids, which makes the box row equal to the table index. They all
    // start unticked and at the full price; TickHeld must follow to show what is held.
    HMUIListBox *box = L(kListIds[list]);
    box->clear();
    box->scrollTo(0);
    ((HMUIScrollBar *)PolicyWidget(kBarIds[list]))->setValue(0, 0);
    SettingList &s = lists[list];
    memset(s.ticked, 0, sizeof s.ticked);
    memset(s.owned, 0, sizeof s.owned);
    char row[ROW_TEXT_SIZE];
    for (int i = 0; i < s.count; i++) {
        const PolicyEffect *p = PolicyGetById(s.ids[i]);
        if (physical) {
            char text[ROW_TEXT_SIZE];
            snprintf(text, sizeof text, "[ ]|%s", p->displayName);
            FormatPhysicalCost(row, sizeof row, text, p->cost);
        } else {
            Row(row, sizeof row, "[ ]| ", s.ids[i], p->cost);
        }
        box->addItem(row);
    }
}

// Call this after the rows are in, since the thumb size comes from the item count.
static void ThumbOf(int list)
{
    HMUIListBox *box = L(kListIds[list]);
    ((HMUIScrollBar *)PolicyWidget(kBarIds[list]))
        ->setThumbFraction(ScreenThumbFraction(box->getRows(), box->getItemCount()));
}

// Needs a preceding FillList, because it replaces existing rows. Ticked procedural and technical
// rows pass half the price, so a cost of 300 reads $150; ticked physical rows show no price.
static void TickHeld(int list, IDSet *held)
{
    SettingList &s = lists[list];
    char row[ROW_TEXT_SIZE];
    for (int i = 0; i < IDSetSize(held); i++) {
        int pid = IDSetGet(held, i);
        int at = RowOf(list, pid);
        if (at < 0)
            continue;
        const PolicyEffect *p = PolicyGetById(pid);
        if (list == LIST_PHYSICAL) {
            snprintf(row, sizeof row, "[x]|%s", p->displayName);
            // Marks the setting as held at the time of the fill. PhysicalPress uses this to tell
            // it from one bought since, which shows a refund.
            s.owned[at] = 1;
        } else {
            Row(row, sizeof row, "[x]| ", pid, p->cost / 2);
        }
        s.ticked[at] = 1;
        L(kListIds[list])->replaceItem(at, row);
    }
}

// Each fill makes the zone's present holdings the owned ones. A setting bought a moment ago shows
// a refund until this runs again, then shows no price.
void FillZonePhysicalList(Zone *zone)
{
    if (!zone)
        return;
    FillList(LIST_PHYSICAL, true);
    TickHeld(LIST_PHYSICAL, zone->policySet);
    ThumbOf(LIST_PHYSICAL);
}

void FillZoneProceduralList(Zone *zone)
{
    if (!zone)
        return;
    FillList(LIST_PROCEDURAL, false);
    // The five groups are redrawn too, so list and buttons come from the same set.
    ShowHeldChoices(zone->policySet, 0, GROUP_COUNT - 1);
    TickHeld(LIST_PROCEDURAL, zone->policySet);
    ThumbOf(LIST_PROCEDURAL);
}

void FillZoneTechnicalList(Zone *zone)
{
    if (!zone)
        return;
    FillList(LIST_TECHNICAL, false);
    ShowHeldChoices(zone->policySet, 0, GROUP_COUNT - 1);
    TickHeld(LIST_TECHNICAL, zone->policySet);
    ThumbOf(LIST_TECHNICAL);
}

static void GreyColumns(int list, Computer *computer)
{
    // The colour is set in both cases, so that a changeable computer shown after a fixed one loses
    // the grey.
    uint32_t colour = computer->isStatic ? 0x33333333u : 0;
    for (int column = 0; column < 3; column++)
        L(kListIds[list])->setColumnColour(column, colour);
}

static bool ServerEnforces(Computer *computer)
{
    return computer->authServer >= 0 && ComputerHasSetting(computer, "EnforcePasswordPolicy:");
}

void FillComponentProceduralList(Computer *computer)
{
    if (!computer)
        return;
    FillList(LIST_PROCEDURAL, false);
    GreyColumns(LIST_PROCEDURAL, computer);
    // Decides whether the password buttons show the computer's own settings; the rows of this list
    // are ticked from those settings either way.
    bool enforced = ServerEnforces(computer);
    // A server that enforces the password policy leaves its three groups
    // showing nothing.
    ShowHeldChoices(enforced ? nullptr : computer->settings, GROUP_LENGTH, GROUP_CHANGE);
    ShowHeldChoices(computer->settings, GROUP_BROWSER, GROUP_EMAIL);
    TickHeld(LIST_PROCEDURAL, computer->settings);
    ThumbOf(LIST_PROCEDURAL);
}

void FillComponentTechnicalList(Computer *computer)
{
    if (!computer)
        return;
    FillList(LIST_TECHNICAL, false);
    GreyColumns(LIST_TECHNICAL, computer);
    bool enforced = ServerEnforces(computer);
    // Works on a copy so that authentication settings can be hidden from view while the computer
    // keeps them.
    IDSet *held = IDSetClone(computer->settings);
    // Walks the computer's set and removes from the copy, so removals don't shift the indexes
    // being read. Without enforcement the loop doesn't start and the copy stays complete.
    for (int i = IDSetSize(computer->settings) - 1; enforced && i >= 0; i--) {
        int pid = IDSetGet(computer->settings, i);
        if (PolicyIsAuthentication(pid))
            IDSetRemove(held, pid);
    }
    ShowHeldChoices(enforced ? nullptr : held, GROUP_LENGTH, GROUP_CHANGE);
    ShowHeldChoices(held, GROUP_BROWSER, GROUP_EMAIL);
    TickHeld(LIST_TECHNICAL, held);
    // The clone belongs to this function and is released once the ticks are drawn.
    IDSetDestroy(held);
    ThumbOf(LIST_TECHNICAL);
}

// --- partners and the CM family

static const char *PartnerOf(const char *keyword)
{
    // The relation works both ways: either keyword of a pair finds the other. Entries with an
    // empty first keyword are skipped, and the first pair that matches wins.
    for (int i = 0; i < EXCLUSIVE_PAIR_COUNT; i++) {
        const PolicyExclusivePair &pair = _policyExclusivePairs[i];
        if (!pair.first[0])
            continue;
        if (strcmp(pair.first, keyword) == 0)
            return pair.second;
        if (strcmp(pair.second, keyword) == 0)
            return pair.first;
    }
    return nullptr;
}

// The exclusive partner of the setting, when held, is dropped (charged as
// a removal) and its row unticked.
void UntickPartner(int list, int pid)
{
    // Callers run this after the new setting has been accepted. It does nothing when the setting
    // has no partner or the partner isn't held.
    const char *partner = PartnerOf(PolicyGetById(pid)->keyword);
    if (!partner)
        return;
    int other = PolicyFind(partner);
    if (other < 0 || !Holds(other))
        return;
    // Both members of a held pair must have rows in the same list, or the tick couldn't be
    // cleared.
    int at = RowOf(list, other);
    if (at < 0)
        FatalError("otheritem >= 0", "UISCREEN\\policyScreen", __LINE__);
    char row[ROW_TEXT_SIZE];
    if (list == LIST_PHYSICAL) {
        SetHeld(other, false);
        // The last argument is true for a partner bought since the last fill and false for an
        // owned one. The row price follows the same split: an owned partner shows none, a new one
        // its full cost again.
        ZoneChangePolicy(other, false, PolicyShownZone(), false, !lists[list].owned[at]);
        char text[ROW_TEXT_SIZE];
        snprintf(text, sizeof text, "[ ]|%s", PolicyGetById(other)->displayName);
        FormatPhysicalCost(row, sizeof row, text, lists[list].owned[at] ? 0 : PolicyGetById(other)->cost);
    } else {
        SetHeld(other, false);
        Buy(other, false);
        Row(row, sizeof row, "[ ]| ", other, PolicyGetById(other)->cost);
    }
    lists[list].ticked[at] = 0;
    L(kListIds[list])->replaceItem(at, row);
}

// Exact matches on three keywords; another keyword that merely starts with "CM:" isn't treated as
// a member.
static bool IsCM(const char *keyword)
{
    return strcmp(keyword, "CM:Strong") == 0 || strcmp(keyword, "CM:Moderate") == 0 || strcmp(keyword, "CM:Weak") == 0;
}

// Every other "CM:" row of the technical list is unticked and its setting
// dropped, without money and without an event.
void ClearCMChoices(int keepRow)
{
    SettingList &s = lists[LIST_TECHNICAL];
    char row[ROW_TEXT_SIZE];
    for (int i = 0; i < s.count; i++) {
        // keepRow is the row just clicked, which the caller handles itself. The other members are
        // processed whether or not they were held.
        if (i == keepRow || !IsCM(PolicyGetById(s.ids[i])->keyword))
            continue;
        Row(row, sizeof row, "[ ]| ", s.ids[i], PolicyGetById(s.ids[i])->cost / 2);
        L(516)->replaceItem(i, row);
        s.ticked[i] = 0;
        SetHeld(s.ids[i], false);
    }
}

// --- list clicks

static void PhysicalPress(int at)
{
    Zone *zone = PolicyShownZone();
    SettingList &s = lists[LIST_PHYSICAL];
    if (!zone || zone->Static || at < 0 || at >= s.count)
        return;
    int pid = s.ids[at];
    const PolicyEffect *p = PolicyGetById(pid);
    // The id is kept because the zone is fetched afresh after each change call; use the new
    // pointer from there on.
    int zoneId = ZoneGetId(zone);
    char text[ROW_TEXT_SIZE], row[ROW_TEXT_SIZE];
    if (s.ticked[at]) {
        s.ticked[at] = 0;
        ZoneRemovePolicy(zone, pid);
        ZoneChangePolicy(pid, false, zone, false, !s.owned[at]);
        zone = ZoneGetById(zoneId);
        if (strcmp(p->keyword, "PatrollingGuard:") == 0)
            WithdrawGuard(zone, GUARD_POST_PATROLLING);
        else if (strcmp(p->keyword, "GuardAtDoor:") == 0)
            WithdrawGuard(zone, GUARD_POST_AT_DOOR);
    } else {
        ZoneAddPolicy(zone, pid);
        // The setting is added before the charge, so a refusal has to take it out again. Returning
        // here leaves row, tick and partner as they were.
        if (!ZoneChangePolicy(pid, true, zone, false, s.owned[at])) {
            zone = ZoneGetById(zoneId);
            ZoneRemovePolicy(zone, pid);
            ScreenTrace("policy physical %s refused", p->keyword);
            return;
        }
        zone = ZoneGetById(zoneId);
        s.ticked[at] = 1;
        UntickPartner(LIST_PHYSICAL, pid);
        // Zero stands for a setting that posts no guard, so the test below skips PostGuard for it.
        // When PostGuard returns false, the staff screen opens.
        int kind = strcmp(p->keyword, "PatrollingGuard:") == 0 ? GUARD_POST_PATROLLING
                   : strcmp(p->keyword, "GuardAtDoor:") == 0   ? GUARD_POST_AT_DOOR
                                                                 : 0;
        if (kind && !PostGuard(zone, kind))
            OpenStaffScreen();
    }
    snprintf(text, sizeof text, "%s%s", s.ticked[at] ? "[x]|" : "[ ]|", p->displayName);
    // A negative cost makes FormatPhysicalCost write a refund. With a price of 400, a newly ticked
    // row reads "refund|$400" and unticking it reads "$400"; an owned row shows no price in either
    // state.
    int cost = s.ticked[at] ? (s.owned[at] ? 0 : -p->cost) : (s.owned[at] ? 0 : p->cost);
    FormatPhysicalCost(row, sizeof row, text, cost);
    L(99)->replaceItem(at, row);
    ScreenTrace("policy physical %s %s", p->keyword, s.ticked[at] ? "on" : "off");
    // The update comes before the summary so that cash and strength are current, and the zone is
    // looked up again by id because it may be null afterwards.
    EnterpriseUpdate(1, 0, 0, 0, 1);
    if ((zone = ZoneGetById(zoneId)) != nullptr)
        FillZoneSummary(zone);
}

static void AfterComponentChange(Computer *computer, int pid)
{
    int id = ComputerGetId(computer);
    const char *keyword = PolicyGetById(pid)->keyword;
    // Just these two settings alter how the computer authenticates, so the extra step is limited
    // to them.
    if (strcmp(keyword, "LocalAuthentication:") == 0 || strcmp(keyword, "RemoteAuthentication:") == 0)
        ComputerApplyAuthentication(computer);
    EnterpriseUpdate(1, 0, 0, 0, 1);
    if ((computer = ComputerGetById(id)) != nullptr)
        FillComponentDescription(computer);
}

static void SettingPress(int list, int at)
{
    SettingList &s = lists[list];
    if (at < 0 || at >= s.count)
        return;
    int pid = s.ids[at];
    const PolicyEffect *p = PolicyGetById(pid);
    bool zoneMode = PolicyScreenMode() == POLICY_MODE_ZONE;
    if (zoneMode) {
        Zone *zone = PolicyShownZone();
        if (!zone)
            return;
        // A fixed zone answers with a message in the procedural list and with silence in the
        // technical one.
        if (zone->Static) {
            if (list == LIST_PROCEDURAL)
                JavaShowMessage("This component cannot be modified", 0);
            return;
        }
        if (s.ticked[at]) {
            SetHeld(pid, false);
            ZoneBuyPolicy(pid, false, zone);
            s.ticked[at] = 0;
        } else {
            SetHeld(pid, true);
            if (!ZoneBuyPolicy(pid, true, PolicyShownZone())) {
                SetHeld(pid, false);
                ScreenTrace("policy setting %s refused", p->keyword);
                return;
            }
            // In zone mode the other CM rows are cleared after the purchase went through, so a
            // refusal leaves the old member in place.
            if (list == LIST_TECHNICAL && IsCM(p->keyword))
                ClearCMChoices(at);
            s.ticked[at] = 1;
            UntickPartner(list, pid);
        }
    } else {
        Computer *computer = PolicyShownComputer();
        if (!computer)
            return;
        if (computer->isStatic) {
            ShowFixedComponentMessage(computer);
            return;
        }
        // Wider than ServerEnforces: having an authentication server is enough to lock these rows,
        // whether or not it enforces the password policy.
        if (list == LIST_TECHNICAL && computer->authServer >= 0 && PolicyIsAuthentication(pid)) {
            JavaShowMessage("This computer's authentication policies are enforced by an authentication server.\t"
                            "Select that server and change the password policy there.",
                            0);
            return;
        }
        if (s.ticked[at]) {
            s.ticked[at] = 0;
            SetHeld(pid, false);
            ComputerBuyPolicy(pid, false, computer);
        } else {
            // A component purchase can't be refused here, so the other CM members may be cleared
            // before the new one is added.
            if (list == LIST_TECHNICAL && IsCM(p->keyword))
                ClearCMChoices(at);
            s.ticked[at] = 1;
            SetHeld(pid, true);
            ComputerBuyPolicy(pid, true, PolicyShownComputer());
            UntickPartner(list, pid);
        }
        computer = PolicyShownComputer();
        // Dropping the ACL setting applies the change in any case; ticking it does so just when
        // EasyACLs is on.
        if (computer && list == LIST_PROCEDURAL && strcmp(p->keyword, "ProtectWithACL:") == 0 &&
            (!s.ticked[at] || EasyACLs))
            ApplyProtectWithACL(computer);
        if ((computer = PolicyShownComputer()) != nullptr)
            AfterComponentChange(computer, pid);
    }
    char row[ROW_TEXT_SIZE];
    // The prices match those of TickHeld and FillList, half when ticked and full when not, so a
    // later refill shows the same row.
    Row(row, sizeof row, s.ticked[at] ? "[x]| " : "[ ]| ", pid, s.ticked[at] ? p->cost / 2 : p->cost);
    L(kListIds[list])->replaceItem(at, row);
    ScreenTrace("policy setting %s %s", p->keyword, s.ticked[at] ? "on" : "off");
}

static uint8_t SettingListEvent(HMUIListBox *, HMUIEvent *event, int32_t row, void *data)
{
    // While a Java dialog is open the event is reported as handled and nothing changes.
    if (javaDialogOpen)
        return 1;
    int list = (int)(intptr_t)data;
    switch (event->type) {
    case HMUI_EVENT_ENTER: {
        Computer *computer = PolicyShownComputer();
        UiSetCursor(PolicyScreenMode() == POLICY_MODE_COMPONENT && computer && computer->isStatic ? 2 : 1);
        return 1;
    }
    case HMUI_EVENT_LEAVE:
        UiSetCursor(0);
        return 1;
    case HMUI_EVENT_LEFT_DOWN:
        if (list == LIST_PHYSICAL) {
            // Box 99 also shows the software list of a component, whose rows don't correspond to
            // the physical table, so presses count in zone mode alone.
            if (PolicyScreenMode() == POLICY_MODE_ZONE)
                PhysicalPress(row);
        } else {
            SettingPress(list, row);
        }
        return 1;
    default:
        return 0;
    }
}

void PolicySettingsBuild()
{
    // Starting from zero lets the build run again without doubling the rows.
    for (auto &s : lists)
        s.count = 0;
    for (int pid = 0; pid < POLICY_COUNT; pid++) {
        const PolicyEffect *p = PolicyGetById(pid);
        if (!p || !p->keyword || !p->keyword[0] || pid == POLICY_END_ID)
            continue;
        bool exclusive = p->kind & POLICY_KIND_EXCLUSIVE;
        // The three tests are independent, so one setting can land in more than one list. Settings
        // beyond the 100th row of a list are left out.
        if ((p->settingClass & POLICY_CLASS_PHYSICAL) && (p->scope & POLICY_SCOPE_ZONE) &&
            lists[LIST_PHYSICAL].count < MAX_SETTING_ROWS)
            lists[LIST_PHYSICAL].ids[lists[LIST_PHYSICAL].count++] = pid;
        if ((p->scope & POLICY_SCOPE_COMPONENT) && !exclusive && !(p->settingClass & POLICY_CLASS_TECHNICAL) &&
            lists[LIST_PROCEDURAL].count < MAX_SETTING_ROWS)
            lists[LIST_PROCEDURAL].ids[lists[LIST_PROCEDURAL].count++] = pid;
        // Technical rows are chosen without looking at the scope, so this list serves both modes.
        if ((p->settingClass & POLICY_CLASS_TECHNICAL) && !exclusive && lists[LIST_TECHNICAL].count < MAX_SETTING_ROWS)
            lists[LIST_TECHNICAL].ids[lists[LIST_TECHNICAL].count++] = pid;
    }
    for (int list = 0; list < LIST_COUNT; list++)
        L(kListIds[list])->setCallback(SettingListEvent), L(kListIds[list])->setUserData((void *)(intptr_t)list);
    for (int g = 0; g < GROUP_COUNT; g++) {
        for (int i = 0; i < groups[g].count; i++) {
            groupSettings[g][i] = Find(groups[g].keywords[i]);
            HMUIButton *button = B(groups[g].buttons[i]);
            button->setUserData((void *)(intptr_t)g);
            button->setClickCallback(ChoiceClicked);
            // Draws the starting state from the table: index 2 presses the third button, and -1
            // leaves the group released.
            button->setState(i == groups[g].pressed ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP);
        }
    }
}
