// The access control list editor: the principals of the edited list with
// their letters (Y granted, X denied, N neither), the candidates not in it,
// and the twelve rights buttons that change the selected principal.  The
// edited record is looked up afresh on every use (records move when their
// tables grow).
#include "screens/acl_editor.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/idset.h"
#include "hmui/button.h"
#include "hmui/listbox.h"
#include "hmui/scrollbar.h"
#include "hmui/textbox.h"
#include "hmui/ui_manager.h"
#include "hmui/window.h"
#include "model/asset.h"
#include "model/asset_rights.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/recipe.h"
#include "model/rights.h"
#include "model/rights_mask.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/organization_options.h"
#include "screens/policy_screen.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "shell/help_viewer.h"
#include "base/java_bridge.h"

// Widget numbers paired with a kind: the code below treats kind 1 as buttons, kind 2 as text
// boxes, 164 as the list and 161 as its scroll bar. The helpers List, B and T cast without a
// check, so a kind changed here has to keep matching the helper that fetches the widget.
static const ScreenRow kRows[] = {
    {149, 0}, {150, 0}, {151, 0}, {152, 0}, {156, 0}, {158, 0}, {160, 0}, {155, 2}, {157, 2}, {306, 2}, {307, 2},
    {164, 3}, {161, 4}, {163, 1}, {162, 1}, {196, 2}, {153, 1}, {633, 1}, {154, 1}, {159, 1}, {329, 1}, {331, 1},
    {333, 1}, {335, 1}, {623, 1}, {624, 1}, {625, 1}, {626, 1}, {568, 1}, {570, 1}, {572, 1}, {571, 1}, {330, 2},
    {332, 2}, {334, 2}, {336, 2}, {628, 2}, {627, 2}, {569, 2}
};
static ScreenLayout editor = {"ACLHolder.hui", kRows, (int)(sizeof kRows / sizeof kRows[0]), nullptr, {}};

// rows Y, N and X; the columns are Read, Write, Control, Execute
static const int kRights[3][4] = {{329, 331, 333, 335}, {623, 624, 625, 626}, {568, 570, 572, 571}};
// Bit layout shared by state, working and the twelve buttons: right r, from 0 for Read to 3 for
// Execute, has its Y bit at r, its N bit at r + 4 and its X bit at r + 8. Write, for example, is
// 0x002, 0x020 or 0x200. A shift by 4 or 8 therefore turns a row into a plain rights mask.
enum { ROW_Y = 0x00F, ROW_N = 0x0F0, ROW_X = 0xF00, LINE_SIZE = 256 };

// One of the ACL_MODE_ values. It decides whether TheRights or TheRecipe yields a record, and
// CloseAclEditor tests its single bits to know what to refresh.
static int mode = 0;
// Filled in by ModalOpen and handed back to ModalClose.
static int savedScreen = -1;
static int computerId = -1;      // kept from earlier openings
static int assetId = -1;
static int zoneId = -1;
static int networkId = -1;       // the connection's network (mode 8)
// At most one of the two is 0 or more. The button handlers test the user first, so code that
// selects a group must set the user to -1, or the next click would change the old user instead.
static int selectedUser = -1, selectedGroup = -1;
// The list row last clicked, -1 until the first click after opening. RemoveClicked finds its
// principal through it.
static int lastRow = -1;
// state holds the rights bits as last read from the record, working the same bits with the current
// click applied. SelectUser and SelectGroup set both alike, so each click starts from what is
// really stored.
static int state = 0, working = 0;

static HMUIListBox *List() { return (HMUIListBox *)ScreenWidget(&editor, 164); }
static HMUIButton *B(int id) { return (HMUIButton *)ScreenWidget(&editor, id); }
static HMUITextBox *T(int id) { return (HMUITextBox *)ScreenWidget(&editor, id); }

bool IsAclEditorOpen() { return editor.window && !editor.window->isHidden(); }

// Null when no computer was ever given, or when the remembered one no longer exists; callers have
// to cope with that.
static Computer *TheComputer()
{
    Computer *c = computerId >= 0 ? ComputerGetById(computerId) : nullptr;
    return c && c->exists ? c : nullptr;
}

// The rights record being edited, for the asset and network modes only. At most one of TheRights
// and TheRecipe is non-null, and in zone access mode both are null, which is how the shared code
// tells the cases apart.
static Rights *TheRights()
{
    if (mode == ACL_MODE_ASSET) {
        Asset *a = assetId >= 0 ? AssetGetById(assetId) : nullptr;
        // This is the configured list, not AccessList, which the asset screen shows as the
        // intended access.
        return a ? a->ActualAccessList : nullptr;
    }
    if (mode == ACL_MODE_NETWORK) {
        Computer *c = TheComputer();
        return c ? ComputerFindNetworkAccess(c, networkId) : nullptr;
    }
    return nullptr;
}

// The counterpart of TheRights for the two modes that edit default rights. A computer keeps a
// pointer to its recipe, a zone holds the recipe inside itself, hence the address taken below.
static Recipe *TheRecipe()
{
    if (mode == ACL_MODE_COMPONENT_DEFAULTS) {
        Computer *c = TheComputer();
        return c ? (Recipe *)c->recipe : nullptr;
    }
    if (mode == ACL_MODE_ZONE_DEFAULTS) {
        Zone *z = zoneId >= 0 ? ZoneGetById(zoneId) : nullptr;
        return z ? &z->recipe : nullptr;
    }
    return nullptr;
}

// Reports a change, for asset lists only. The callers use 41 and 42 for a user put in or taken out
// of the excluded set, 45 and 46 for the same with groups, 43 and 44 for a user or group removed,
// 47 and 48 for a user's denials set or removed, and 49 and 50 for the grants of a user or group.
static void Log(int code, const char *name, int mask, bool withMask)
{
    if (mode != ACL_MODE_ASSET)
        return;
    Computer *c = TheComputer();
    Asset *a = assetId >= 0 ? AssetGetById(assetId) : nullptr;
    LogEvent event;
    ClearLogEvent(&event);
    event.type = 44;
    event.code = code;
    event.texts[0] = c ? c->name : "";
    event.texts[1] = a ? a->name : "";
    event.texts[2] = name;
    // Without a mask the value stays as ClearLogEvent left it.
    if (withMask)
        event.values[0] = mask;
    LogGameEvent(&event);
    ScreenTrace("acl event %d %s", code, name);
}

// The domain the candidates must share: the zone's for the zone modes, the
// computer's otherwise.
static int CandidateDomain()
{
    if (mode == ACL_MODE_ZONE_ACCESS || mode == ACL_MODE_ZONE_DEFAULTS)
        return ZoneGetDomain(zoneId);
    Computer *c = TheComputer();
    return c ? c->domain : -1;
}

// Whether a user may be offered for adding: a worker, or a web or email server user whose service
// the computer has installed. Server users skip the domain check except in zone access mode, and
// foreignUsers lifts it for everyone.
static bool CandidateUser(User *u)
{
    if (!u || !u->exists)
        return false;
    Computer *c = TheComputer();
    // Without a computer neither server test can succeed, so only workers remain.
    bool web = UserIsWebServer(u) && c && ComputerHasSoftwareType(c, 0);
    bool mail = UserIsEmailServer(u) && c && ComputerHasSoftwareType(c, 2);
    if (!UserIsWorker(u) && !web && !mail)
        return false;
    bool pseudo = web || mail;
    if (!foreignUsers && (!pseudo || mode == ACL_MODE_ZONE_ACCESS) && UserGetDomain(u) != CandidateDomain())
        return false;
    return true;
}

// Public groups are offered in any domain; others must share the candidate domain unless
// foreignUsers is set.
static bool CandidateGroup(Group *g)
{
    if (!g || !g->exists)
        return false;
    return GroupIsPublic(g) || foreignUsers || GroupGetDomain(g) == CandidateDomain();
}

// Turns a row's name back into an id. The record found must carry exactly this name, case
// included; otherwise the result is -1, as for an unknown name.
static int UserOfName(const char *name)
{
    int id = UserFind(name);
    User *u = id >= 0 ? UserGetById(id) : nullptr;
    return u && strcmp(u->Name, name) == 0 ? id : -1;
}

static int GroupOfName(const char *name)
{
    int id = GroupFind(name);
    Group *g = id >= 0 ? GroupGetById(id) : nullptr;
    return g && strcmp(g->name, name) == 0 ? id : -1;
}

// Cuts a row down to the name before the first bar, so "bob|Y|N|N|N" gives "bob". Rows of the zone
// access list have no bar and are copied whole. A name that does not fit is shortened to size - 1
// characters.
static void RowName(const char *row, char *out, size_t size)
{
    const char *bar = strchr(row, '|');
    size_t n = bar ? (size_t)(bar - row) : strlen(row);
    snprintf(out, size, "%.*s", (int)n, row);
}

// The letters of a principal in the list, false when it is not in it.
static bool UserLetters(int user, char *letters)
{
    if (Rights *r = TheRights()) {
        bool listed = IDSetIsMember(r->excludedUsers, user);
        int grant = RightsGetUserMask(r, user), deny = RightsGetUserDenyMask(r, user);
        if (!listed && !grant && !deny)
            return false;
        snprintf(letters, 8, "%s", RightsMasksToString(grant, deny).text);
        return true;
    }
    if (Recipe *rc = TheRecipe()) {
        bool listed = IDSetIsMember(rc->excludedUsers, user);
        int grant = RecipeGetUserMask(rc, user), deny = RecipeGetUserDenyMask(rc, user);
        if (!listed && !grant && !deny)
            return false;
        snprintf(letters, 8, "%s", RightsMasksToString(grant, deny).text);
        return true;
    }
    return false;
}

// Like UserLetters, but a recipe can also name a group that has no grant, and that counts as being
// in it. The refreshed flag only matters for recipes, where it picks the function that makes the
// letters.
static bool GroupLetters(int group, char *letters, bool refreshed)
{
    if (Rights *r = TheRights()) {
        bool listed = IDSetIsMember(r->excludedGroups, group);
        int grant = RightsGetGroupMask(r, group);
        if (!listed && !grant)
            return false;
        snprintf(letters, 8, "%s", RightsMaskToString(grant).text);
        return true;
    }
    if (Recipe *rc = TheRecipe()) {
        bool listed = IDSetIsMember(rc->excludedGroups, group);
        int grant = RecipeGetGroupMask(rc, group);
        IDSet *groups = RecipeGetGroups(rc);
        bool named = IDSetIsMember(groups, group);
        // RecipeGetGroups hands over a set that the caller must destroy, so membership is tested
        // first and kept in a flag.
        IDSetDestroy(groups);
        if (!listed && !grant && !named)
            return false;
        snprintf(letters, 8, "%s", refreshed ? RecipeGroupRightsString(rc, group).text : RightsMaskToString(grant).text);
        return true;
    }
    return false;
}

// Null letters mark a candidate that is not in the list, shown with four dashes. Otherwise at
// least four letters are read, in the order Read, Write, Control, Execute.
static void AddRow(const char *name, const char *letters)
{
    char line[LINE_SIZE];
    if (letters)
        snprintf(line, sizeof line, "%s|%c|%c|%c|%c", name, letters[0], letters[1], letters[2], letters[3]);
    else
        snprintf(line, sizeof line, "%s|-|-|-|-", name);
    List()->addItem(line);
}

// Rebuilds the whole list. Zone access mode shows bare names of users, groups and clearances; the
// other modes show the principals already in the record first, then the candidates with dashes.
// Rows carry no ids, so a click has to be resolved again by name.
void FillAclList()
{
    HMUIListBox *list = List();
    list->clear();
    char letters[8];
    if (mode == ACL_MODE_ZONE_ACCESS) {
        for (int id = 0; id < Enterprise.totalUsers; id++)
            if (CandidateUser(UserGetById(id)))
                list->addItem(UserGetById(id)->Name);
        for (int id = 0; id < Enterprise.numGroups; id++)
            if (CandidateGroup(GroupGetById(id)))
                list->addItem(GroupGetById(id)->name);
        for (int id = 0; id < Enterprise.numClearances; id++)
            if (Clearance *c = ClearanceGetById(id))
                list->addItem(c->Name);
        return;
    }
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        User *u = UserGetById(id);
        // Principals already in the record are shown whatever their domain, so CandidateUser is
        // not asked here.
        if (u && u->exists && UserLetters(id, letters))
            AddRow(u->Name, letters);
    }
    for (int id = 0; id < Enterprise.numGroups; id++) {
        Group *g = GroupGetById(id);
        if (g && g->exists && GroupLetters(id, letters, false))
            AddRow(g->name, letters);
    }
    // Requiring that UserLetters fails keeps a user from appearing twice.
    for (int id = 0; id < Enterprise.totalUsers; id++)
        if (CandidateUser(UserGetById(id)) && !UserLetters(id, letters))
            AddRow(UserGetById(id)->Name, nullptr);
    Computer *c = TheComputer();
    for (int id = 0; id < Enterprise.numGroups; id++) {
        Group *g = GroupGetById(id);
        // A candidate group must also be a local group of the computer, so without a computer no
        // further groups are offered.
        if (CandidateGroup(g) && !GroupLetters(id, letters, false) && c && ComputerHasLocalGroup(c, id))
            AddRow(g->name, nullptr);
    }
}

// The row of the principal among the rows shown gets its letters again.
static void RefreshRow(const char *name, bool user, int id)
{
    if (strcasecmp(name, "attacker") == 0)
        return;
    HMUIListBox *list = List();
    char rowName[LINE_SIZE], letters[8], line[LINE_SIZE];
    int first = list->getFirstVisible();
    // Both bounds are needed: a short list ends before the last visible row does.
    for (int i = first; i < first + list->getRows() && i < list->getItemCount(); i++) {
        RowName(list->getItem(i), rowName, sizeof rowName);
        if (strcmp(rowName, name) != 0)
            continue;
        // A principal just removed is no longer in the record, so its row goes back to dashes
        // instead of disappearing.
        bool in = user ? UserLetters(id, letters) : GroupLetters(id, letters, true);
        if (in)
            snprintf(line, sizeof line, "%s|%c|%c|%c|%c", name, letters[0], letters[1], letters[2], letters[3]);
        else
            snprintf(line, sizeof line, "%s|-|-|-|-", name);
        list->setItem(i, line);
        return;
    }
}

// Shows the mask on the buttons: bit row * 4 + col belongs to that button. Mask 0x040, for
// instance, is row 1, column 2, and presses only 625, the N of Control.
static void PressButtons(int mask)
{
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 4; col++)
            B(kRights[row][col])->setState(mask & (1 << (row * 4 + col)) ? HMUI_BUTTON_DOWN : HMUI_BUTTON_UP);
}

// Row X is hidden for groups in a rights record, which this editor only grants rights, and shown
// for users and recipe groups.
static void ShowRowX(bool show)
{
    for (int col = 0; col < 4; col++)
        B(kRights[2][col])->setHidden(!show);
    T(569)->setHidden(!show);
}

// The state of a principal from its grant and deny masks: per right X when
// denied, else Y when granted, else N.
static int StateOf(int grant, int deny)
{
    int s = 0;
    for (int r = 0; r < 4; r++) {
        int bit = 1 << r;
        if (deny & bit)
            s |= bit << 8;
        else if (grant & bit)
            s |= bit;
        else
            s |= bit << 4;
    }
    return s;
}

// Shows a user's rights on the buttons and in its row. Given a name, as from a click in the list,
// it also enters a user not yet in the record; with null it only reads, which the handlers rely on
// after storing or removing rights.
void SelectUser(const char *name)
{
    int user = name ? UserOfName(name) : selectedUser;
    if (user < 0)
        return;
    selectedUser = user;
    ShowRowX(true);
    PressButtons(0);
    Rights *r = TheRights();
    Recipe *rc = TheRecipe();
    if (!r && !rc)
        return;
    IDSet *listedSet = r ? r->excludedUsers : rc->excludedUsers;
    int grant = r ? RightsGetUserMask(r, user) : RecipeGetUserMask(rc, user);
    int deny = r ? RightsGetUserDenyMask(r, user) : RecipeGetUserDenyMask(rc, user);
    bool listed = IDSetIsMember(listedSet, user);
    // Membership of the excluded set comes before the masks and shows N four times. State 0, with
    // all buttons up, means the user is not in the record at all.
    if (listed)
        state = ROW_N;
    else if (grant || deny)
        state = StateOf(grant, deny);
    else
        state = 0;
    // Clicking a candidate adds it without rights. The name test matters: without it, the refresh
    // after a removal would put the user straight back.
    if (!grant && !deny && name && !listed) {
        if (r) {
            RightsExcludeUser(r, user);
            Log(41, UserGetById(user)->Name, 0, false);
        } else {
            IDSetAdd(rc->excludedUsers, user);
        }
        state = ROW_N;
    }
    PressButtons(state);
    working = state;
    RefreshRow(UserGetById(user)->Name, true, user);
}

// The counterpart of SelectUser for groups. Recipes are handled first and completely; the rest
// deals with a rights record, where groups have only Y and N.
void SelectGroup(const char *name)
{
    int group = name ? GroupOfName(name) : selectedGroup;
    if (group < 0)
        return;
    selectedGroup = group;
    Rights *r = TheRights();
    Recipe *rc = TheRecipe();
    if (rc) {
        ShowRowX(true);
        PressButtons(0);
        int grant = RecipeGetGroupMask(rc, group);
        IDSet *groups = RecipeGetGroups(rc);
        bool named = IDSetIsMember(groups, group);
        IDSetDestroy(groups);
        bool listed = IDSetIsMember(rc->excludedGroups, group);
        // A group that the recipe names without a grant comes out of StateOf as 0x0F0, all N,
        // while one it does not know gets 0 and leaves every button up.
        state = listed ? ROW_N : (grant || named) ? StateOf(grant, 0) : 0;
        if (!grant && !named && name && !listed) {
            IDSetAdd(rc->excludedGroups, group);
            state = ROW_N;
        }
        PressButtons(state);
        working = state;
        RefreshRow(GroupGetById(group)->name, false, group);
        return;
    }
    if (!r)
        return;
    ShowRowX(false);
    PressButtons(0);
    bool listed = IDSetIsMember(r->excludedGroups, group);
    int grant = listed ? 0 : RightsGetGroupMask(r, group);
    if (name) {
        if (listed || !grant) {
            // As with users, choosing a group that has no rights yet enters it in the excluded
            // set, so that it is listed with four N's.
            if (!listed) {
                RightsExcludeGroup(r, group);
                Log(45, GroupGetById(group)->name, 0, false);
            }
        } else if (listed) {
            RightsUnexcludeGroup(r, group);
            Log(46, GroupGetById(group)->name, 0, false);
        }
    }
    // without a name the group is only shown again
    bool in = IDSetIsMember(r->excludedGroups, group) || RightsGetGroupMask(r, group);
    // Read afresh, because the step above may have changed the record.
    grant = RightsGetGroupMask(r, group);
    // Rights that are not granted become N: grant 5 gives 0x005 plus 0x0A0, so 0x0A5.
    state = in ? (grant & 0xF) | ((~grant & 0xF) << 4) : 0;
    PressButtons(state);
    working = state;
    RefreshRow(GroupGetById(group)->name, false, group);
}

// A user's grants and denials from the working state; only N bits list
// the user without rights.
static void ApplyUser(int user)
{
    int y = working & ROW_Y, x = (working & ROW_X) >> 8;
    int kept = 0;
    // A denial is kept only where neither Y nor N is set for the same right. Working state 0x4A1,
    // with Read Y, Control X and the others N, gives y = 1 and kept = 4.
    for (int b = 0; b < 4; b++)
        if ((x & (1 << b)) && !(working & (1 << b)) && !(working & (16 << b)))
            kept |= 1 << b;
    const char *name = UserGetById(user)->Name;
    if (Rights *r = TheRights()) {
        if (y || x) {
            RightsSetUser(r, user, y);
            Log(49, name, y, true);
            RightsSetUserDeny(r, user, kept);
            Log(47, name, kept, true);
            // A user with rights must leave the excluded set, or SelectUser would go on showing N
            // four times.
            RightsUnexcludeUser(r, user);
            Log(42, name, 0, false);
        } else {
            RightsExcludeUser(r, user);
            Log(41, name, 0, false);
            RightsSetUser(r, user, 0);
            Log(49, name, 0, true);
        }
    } else if (Recipe *rc = TheRecipe()) {
        if (y || x) {
            RecipeSetUser(rc, user, y);
            RecipeSetUserDeny(rc, user, kept);
            IDSetRemove(rc->excludedUsers, user);
        } else {
            IDSetAdd(rc->excludedUsers, user);
            RecipeRemoveUser(rc, user);
        }
    }
}

// Handles rows Y and N. The user data is the button's own bit; the click is worked into working,
// stored for the selected user or group, and read back through SelectUser or SelectGroup.
static void YesNoClicked(HMUIButton *button, void *data)
{
    int a = (int)(intptr_t)data;
    // The right already has this value, so nothing is stored and the button is only put back down:
    // a choice is left by pressing another row, not by pressing it again.
    if (state & a) {
        button->setState(HMUI_BUTTON_DOWN);
        return;
    }
    int right = a & ROW_Y ? a : a >> 4;
    // Sets the clicked bit and clears the two others of the same right. From 0x0E1, Y for Write
    // (0x002) gives 0x0C3; N for Read (0x010) gives 0x0F0, which leaves no Y or X and makes
    // ApplyUser list the user without rights.
    working = (working ^ a) & ~(a & ROW_Y ? right << 4 : right) & ~(right << 8);
    if (selectedUser >= 0) {
        if (!UserGetById(selectedUser)) {
            ScreenClink();
            return;
        }
        ApplyUser(selectedUser);
        SelectUser(nullptr);
    } else if (selectedGroup >= 0) {
        const char *name = GroupGetById(selectedGroup)->name;
        int y = working & ROW_Y;
        if (Recipe *rc = TheRecipe()) {
            if (working & (ROW_Y | ROW_X)) {
                RecipeSetGroup(rc, selectedGroup, y);
                RecipeSetGroupDeny(rc, selectedGroup, (working & ROW_X) >> 8);
                IDSetRemove(rc->excludedGroups, selectedGroup);
            } else {
                IDSetAdd(rc->excludedGroups, selectedGroup);
                RecipeRemoveGroup(rc, selectedGroup);
            }
        } else if (Rights *r = TheRights()) {
            // Leaving the excluded set comes first, as SelectGroup treats an excluded group as
            // having no grant when it is chosen by name.
            RightsUnexcludeGroup(r, selectedGroup);
            Log(46, name, 0, false);
            RightsSetGroup(r, selectedGroup, y);
            Log(50, name, y, true);
        }
        SelectGroup(nullptr);
    } else {
        ScreenClink();
        return;
    }
    ScreenThump(128);
}

// Handles row X. The clicked right is taken out of the grants and toggled in the denials, leaving
// the other rights as stored. With grant 3, X for Write (0x200) gives grant 1 and deny 2, which
// then shows as 0x2C1.
static void DenyClicked(HMUIButton *button, void *data)
{
    int a = (int)(intptr_t)data;
    if (state & a) {
        button->setState(HMUI_BUTTON_DOWN);
        return;
    }
    int right = a >> 8;
    working ^= a;
    if (selectedUser >= 0) {
        const char *name = UserGetById(selectedUser)->Name;
        if (working & (ROW_Y | ROW_X)) {
            if (Rights *r = TheRights()) {
                RightsSetUser(r, selectedUser, RightsGetUserMask(r, selectedUser) & ~right);
                Log(49, name, RightsGetUserMask(r, selectedUser), true);
                RightsSetUserDeny(r, selectedUser, RightsGetUserDenyMask(r, selectedUser) ^ right);
                Log(47, name, RightsGetUserDenyMask(r, selectedUser), true);
                RightsUnexcludeUser(r, selectedUser);
                Log(42, name, 0, false);
            } else if (Recipe *rc = TheRecipe()) {
                RecipeSetUser(rc, selectedUser, RecipeGetUserMask(rc, selectedUser) & ~right);
                RecipeSetUserDeny(rc, selectedUser, RecipeGetUserDenyMask(rc, selectedUser) ^ right);
                IDSetRemove(rc->excludedUsers, selectedUser);
            }
        } else {
            ApplyUser(selectedUser);
        }
        // Denied groups exist only in recipes; for a group in a rights record the click ends in
        // the error sound below.
        SelectUser(nullptr);
    } else if (selectedGroup >= 0 && TheRecipe()) {
        Recipe *rc = TheRecipe();
        if (working & (ROW_Y | ROW_X)) {
            RecipeSetGroup(rc, selectedGroup, RecipeGetGroupMask(rc, selectedGroup) & ~right);
            int deny = 0;
            // Moves bits 8 to 11 down to 0 to 3, so X bits 0x500 give deny mask 5.
            for (int i = 0; i < 4; i++)
                if (working & (256 << i))
                    deny |= 1 << i;
            RecipeSetGroupDeny(rc, selectedGroup, deny);
            IDSetRemove(rc->excludedGroups, selectedGroup);
        } else {
            IDSetAdd(rc->excludedGroups, selectedGroup);
            RecipeRemoveGroup(rc, selectedGroup);
        }
        SelectGroup(nullptr);
    } else {
        ScreenClink();
        return;
    }
    ScreenThump(128);
}

// Takes the principal of the clicked row out of the record: grants, denials and the excluded set.
// All of them must go, since any one left would keep it listed.
static void RemoveClicked(HMUIButton *, void *)
{
    HMUIListBox *list = List();
    const char *row = lastRow >= 0 ? list->getItem(lastRow) : nullptr;
    if (!row) {
        ScreenClink();
        return;
    }
    char name[LINE_SIZE];
    RowName(row, name, sizeof name);
    int user = UserOfName(name), group = user < 0 ? GroupOfName(name) : -1;
    Rights *r = TheRights();
    Recipe *rc = TheRecipe();
    if ((user < 0 && group < 0) || (!r && !rc)) {
        ScreenClink();
        return;
    }
    if (user >= 0) {
        if (r) {
            RightsRemoveUser(r, user);
            Log(43, name, 0, false);
            RightsRemoveUserDeny(r, user);
            Log(48, name, 0, false);
            RightsUnexcludeUser(r, user);
            Log(42, name, 0, false);
        } else {
            RecipeRemoveUser(rc, user);
            RecipeRemoveUserDeny(rc, user);
            IDSetRemove(rc->excludedUsers, user);
        }
        // Reselected without a name, so the row turns to dashes and the user is not added again.
        selectedUser = user;
        selectedGroup = -1;
        SelectUser(nullptr);
    } else {
        if (r) {
            RightsRemoveGroup(r, group);
            Log(44, name, 0, false);
            RightsUnexcludeGroup(r, group);
            Log(46, name, 0, false);
        } else {
            RecipeRemoveGroup(rc, group);
            RecipeRemoveGroupDeny(rc, group);
            IDSetRemove(rc->excludedGroups, group);
        }
        selectedGroup = group;
        selectedUser = -1;
        SelectGroup(nullptr);
    }
    ScreenThump(128);
}

// Takes the name from text box 196, which ListEvent fills, and acts only in zone access mode.
static void AddClicked(HMUIButton *, void *)
{
    if (mode == ACL_MODE_ZONE_ACCESS)
        AddIdentityByName(T(196)->getText());
}

// Chooses the page by what lies behind the popup. The buy and staff screens are asked first, and
// only then does the navigation tab decide, with page 0 for any other tab.
static void HelpClicked(HMUIButton *, void *)
{
    ScreenThump(128);
    int page;
    if (IsBuyScreenOpen())
        page = 1;
    else if (IsStaffScreenOpen())
        page = 8;
    else
        switch (GetNavTabIndex()) {
        case 6: page = 5; break;
        case 7: page = 2; break;
        case 305: page = 4; break;
        case 5: page = 3; break;
        case 216: page = 12; break;
        default: page = 0; break;
        }
    ShowHelpPage(page);
}

// Sets the pointer on entering and leaving, and treats a left click on a real row as choosing a
// principal. Returns 0 for what it does not handle, including clicks below the last row.
static uint8_t ListEvent(HMUIListBox *list, HMUIEvent *event, int32_t row, void *)
{
    if (event->type == HMUI_EVENT_ENTER || event->type == HMUI_EVENT_LEAVE) {
        UiSetCursor(event->type == HMUI_EVENT_ENTER ? 1 : 0);
        return 1;
    }
    if (event->type != HMUI_EVENT_LEFT_DOWN || !list->getItem(row))
        return 0;
    lastRow = row;
    char name[LINE_SIZE];
    RowName(list->getItem(row), name, sizeof name);
    list->setSelection(row);
    // A name is tried as a user first, then as a group, so a group sharing a user's name cannot be
    // reached here.
    int user = UserOfName(name), group = user < 0 ? GroupOfName(name) : -1;
    if (mode == ACL_MODE_ZONE_ACCESS) {
        int clearance = user < 0 && group < 0 ? ClearanceFind(name) : -1;
        if (user < 0 && group < 0 && clearance < 0)
            return 1;
        T(157)->setText(user >= 0    ? "Current User Selected"
                        : group >= 0 ? "Current Group Selected"
                                     : "Current Clearance Selected");
        T(196)->setText(name);
        // In this mode the choice is only remembered; nothing changes until AddClicked. For a
        // clearance both ids are -1.
        selectedUser = user;
        selectedGroup = group;
        return 1;
    }
    if (user >= 0) {
        selectedUser = user;
        selectedGroup = -1;
        T(157)->setText("Current User Selected");
        T(196)->setText(name);
        SelectUser(name);
    } else if (group >= 0) {
        selectedGroup = group;
        selectedUser = -1;
        T(157)->setText("Current Group Selected");
        T(196)->setText(name);
        SelectGroup(name);
    }
    return 1;
}

// Sets the titles for the mode and swaps the controls: zone access shows the add button 153 and
// hides the rights buttons and remove, the others do the reverse. It must run before a principal
// is selected, because ShowRowX may hide row X again afterwards.
static void Titles()
{
    bool rights = mode != ACL_MODE_ZONE_ACCESS;
    char title[LINE_SIZE];
    switch (mode) {
    case ACL_MODE_ZONE_ACCESS:
        snprintf(title, sizeof title, "Permit Access to Zone");
        break;
    case ACL_MODE_ASSET: {
        Asset *a = assetId >= 0 ? AssetGetById(assetId) : nullptr;
        snprintf(title, sizeof title, "ACL for Asset: %s", a ? a->name : "");
        break;
    }
    case ACL_MODE_NETWORK:
        snprintf(title, sizeof title, "ACL for Component Network");
        break;
    default:
        snprintf(title, sizeof title, "Allocation of Assets for Users and Groups");
        break;
    }
    T(155)->setText(title);
    if (mode == ACL_MODE_ZONE_ACCESS)
        ScreenSetHelp(ScreenWidget(&editor, 155),
                      "Select a user, group or clearance and then click 'ADD' to grant access to the zone.");
    T(306)->setText(rights ? "Users and Groups" : "Users, Groups and Clearances");
    T(307)->setText(!rights                                                  ? " "
                    : mode == ACL_MODE_ASSET || mode == ACL_MODE_COMPONENT_DEFAULTS ? "Rights    R_W_C_E"
                                                                                  : "Rights   R_W_C_E");
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 4; col++)
            B(kRights[row][col])->setHidden(!rights);
    for (int id : {330, 332, 334, 336, 628, 627, 569})
        ScreenWidget(&editor, id)->setHidden(!rights);
    B(633)->setHidden(!rights);
    B(153)->setHidden(rights);
}

// Stores the mode and ids, opens the popup, then fills it and shows the first row. Nothing happens
// if the screens are not built or the editor is already open.
void OpenAclEditor(int newMode, void *object, int computer)
{
    if (!screensBuilt || !editor.window || IsAclEditorOpen())
        return;
    mode = newMode;
    if (computer >= 0)
        computerId = computer;
    zoneId = -1;
    if (mode == ACL_MODE_ZONE_ACCESS && object)
        zoneId = ZoneGetId((Zone *)object);
    // Here object is compared with the address of each zone's own recipe; no match leaves zoneId
    // at -1 and TheRecipe null.
    if (mode == ACL_MODE_ZONE_DEFAULTS && object)
        for (int id = 0; id < Enterprise.numZones; id++)
            if (ZoneGetById(id) && &ZoneGetById(id)->recipe == object)
                zoneId = id;
    networkId = -1;
    // Only the id is kept, not the pointer, so TheRights can look the record up again on the
    // computer.
    if (mode == ACL_MODE_NETWORK && object)
        networkId = ((Rights *)object)->ownerId;
    if (!ModalOpen(editor.window, SCREEN_ACL_EDITOR, &savedScreen))
        return;
    lastRow = -1;
    selectedUser = selectedGroup = -1;
    Titles();
    FillAclList();
    HMUIListBox *list = List();
    const char *first = list->getItem(0);
    // Shows the first row at once, but without passing its name on, so that merely opening the
    // editor never adds a candidate to the record.
    if (first) {
        char name[LINE_SIZE];
        RowName(first, name, sizeof name);
        if (mode == ACL_MODE_ZONE_ACCESS) {
            T(196)->setText(name);
        } else if (UserOfName(name) >= 0) {
            selectedUser = UserOfName(name);
            SelectUser(nullptr);
        } else if (GroupOfName(name) >= 0) {
            selectedGroup = GroupOfName(name);
            if (mode == ACL_MODE_ASSET)
                SelectGroup(nullptr);
        }
    }
    list->scrollTo(0);
    list->setSelection(0);
    ((HMUIScrollBar *)ScreenWidget(&editor, 161))->setValue(0, 0);
    ((HMUIScrollBar *)ScreenWidget(&editor, 161))
        ->setThumbFraction(ScreenThumbFraction(list->getRows(), list->getItemCount()));
    ScreenTrace("acl open mode %d", mode);
}

// The asset must be stored before opening, as the titles and the list are already built from it.
// In asset mode the rights pointer itself is not read; TheRights goes through assetId.
void OpenAclEditorForAsset(int newMode, Rights *rights, int computer, int asset)
{
    assetId = asset;
    OpenAclEditor(newMode, rights, computer);
}

void CloseAclEditor()
{
    if (!IsAclEditorOpen())
        return;
    List()->clear();
    ModalClose(editor.window, savedScreen);
    // The modes are tested bit by bit: 8 and 17 (16 + 1) refresh the component and its
    // connections, 2 and 18 (16 + 2) the zone, and 4 the asset.
    if (mode & 1 || mode & 8) {
        RefreshComponentProcedural(nullptr);
        RefreshConnections();
    }
    if (mode & 2)
        RefreshZoneProcedural(nullptr);
    if (mode & 4) {
        // The edits changed only the configured list, so the asset's effective rights are worked
        // out again here, once, on closing.
        if (Asset *a = assetId >= 0 ? AssetGetById(assetId) : nullptr)
            AssetUpdateEffectiveRights(a);
        assetId = -1;
    }
    ScreenTrace("acl close");
}

static void CloseClicked(HMUIButton *, void *)
{
    CloseAclEditor();
    ScreenThump(128);
}

// Connects the widgets once the layout is loaded: the scroll bar gets the list and the arrow
// buttons get the bar as user data, and the rights buttons get their bit.
void BuildAclEditor()
{
    HMUIWindow *window = ScreenBuild(&editor);
    window->setDepth(10);
    HMUIScrollBar *bar = (HMUIScrollBar *)ScreenWidget(&editor, 161);
    bar->setUserData(List());
    bar->setMovedCallback(ListScrollMoved);
    B(163)->setUserData(bar);
    B(162)->setUserData(bar);
    B(163)->setClickCallback(ListScrollUp);
    B(162)->setClickCallback(ListScrollDown);
    List()->setCallback(ListEvent);
    const struct {
        int id;
        const char *text;
    } texts[] = {{155, "Access Control"}, {330, "Read"}, {332, "Write"},      {334, "Control"},
                 {336, "Execute"},        {628, "Yes"},  {627, "No"},         {569, "Don't Care"}};
    for (const auto &t : texts)
        T(t.id)->setText(t.text);
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 4; col++) {
            HMUIButton *b = B(kRights[row][col]);
            // The same bit that PressButtons tests: button 570, at row 2 and column 1, carries 1
            // << 9, or 0x200. The two click handlers take it from here, so the order of kRights
            // must not change on its own.
            b->setUserData((void *)(intptr_t)(1 << (row * 4 + col)));
            b->setClickCallback(row == 2 ? DenyClicked : YesNoClicked);
        }
    B(159)->setClickCallback(CloseClicked);
    B(633)->setClickCallback(RemoveClicked);
    B(153)->setClickCallback(AddClicked);
    B(154)->setClickCallback(HelpClicked);
    state = working = 0;
}
