// The IT staff screen: a modal list of the hire pool under "IT Support"
// and "Security", the selected candidate's details and staffing, and the
// Hire button.
#include "screens/staff_screen.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "base/debug.h"
#include "hmui/button.h"
#include "hmui/listbox.h"
#include "hmui/textbox.h"
#include "hmui/ui_manager.h"
#include "hmui/window.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "scenario/hire_pool.h"
#include "scenario/organization_options.h"
#include "screens/screen_builders.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "screens/staff_actions.h"
#include "sim/economy.h"
#include "sim/it_workload.h"

// Shows the hire pool as a list, with the details of one candidate beside it, and hires the one
// selected. StaffListRows turns the pool into rows and StaffCandidateOfRow maps a clicked row
// back, so the two must agree on the headings. ListEvent stores the choice in selectedCandidate,
// which HireClicked passes to HireStaff; HireStaff in turn calls StaffScreenAfterHire to refill
// the list. BuildStaffScreen has to run before the screen can open, and the refresh and open calls
// do nothing until then.
static const ScreenRow kRows[] = {{51, 3}, {49, 0}, {50, 0}, {52, 0}, {54, 0}, {58, 0},
                                  {53, 0}, {55, 2}, {56, 2}, {57, 2}, {59, 1}, {60, 1}};
// The 12 is the number of entries in kRows and has to change with it.
static ScreenLayout staff = {"IT_ManageScreen.hui", kRows, 12, nullptr, {}};
static int selectedCandidate = 0;
// Filled by ModalOpen and given back to ModalClose, so that closing returns to the screen that was
// up before.
static int savedScreen = -1;
static bool staffOpen = false;

// The casts are unchecked: id 51 must stay a list box, 59 a button, and the ids given to T text
// boxes.
static HMUIListBox *List() { return (HMUIListBox *)ScreenWidget(&staff, 51); }
static HMUITextBox *T(int id) { return (HMUITextBox *)ScreenWidget(&staff, id); }
static HMUIButton *HireButton() { return (HMUIButton *)ScreenWidget(&staff, 59); }

// Compares part at every position of text without regard to case, so "Site security" contains
// "Security". An empty text contains nothing.
static bool ContainsNoCase(const char *text, const char *part)
{
    size_t n = strlen(part);
    for (const char *p = text; *p; p++)
        if (strncasecmp(p, part, n) == 0)
            return true;
    return false;
}

bool StaffIsGuard(int candidate)
{
    return candidate >= 0 && candidate < NumberInHirePool && ContainsNoCase(HirePool[candidate].Dept, "Security");
}

// Two IT candidates followed by one guard give: 0 empty, 1 "!IT Support", 2 and 3 the IT staff, 4
// "!Security", 5 the guard, with *securityRow set to 4. The leading "!" marks a heading, which
// ListEvent and StaffCandidateOfRow both test for.
std::vector<std::string> StaffListRows(int *securityRow)
{
    std::vector<std::string> rows = {"", "!IT Support\n"};
    int heading = -1;
    for (int i = 0; i < NumberInHirePool; i++) {
        // The heading goes in once, before the first guard, and pool order is kept. IT candidates
        // therefore have to precede the guards in the pool to stand under their own heading.
        if (heading < 0 && StaffIsGuard(i)) {
            heading = (int)rows.size();
            rows.push_back("!Security\n");
        }
        rows.push_back(std::string(HirePool[i].DaysTillAvailable == -1 ? "  *" : "  ") + HirePool[i].Name);
    }
    if (securityRow)
        *securityRow = heading;
    return rows;
}

// Rebuilds the rows to find the headings instead of keeping a table. In a pool of two IT
// candidates and one guard, row 3 gives 3 - 2 = 1, and row 5, below the heading in row 4, gives 5
// - 2 - 1 = 2.
int StaffCandidateOfRow(int row)
{
    int securityRow = -1;
    std::vector<std::string> rows = StaffListRows(&securityRow);
    if (row <= 0 || row >= (int)rows.size() || rows[(size_t)row][0] == '!')
        return -1;
    int candidate = row - 2;   // the empty row and "!IT Support"
    if (securityRow >= 0 && row > securityRow)
        candidate--;
    return candidate;
}

static bool Available(const UserParseRecord &p) { return p.DaysTillAvailable != -1 && GameClock.dayCount >= p.DaysTillAvailable; }

void StaffCandidateTexts(int candidate, std::string *nameBox, std::string *valuesBox, std::string *descriptionBox)
{
    // Cleared before the range test, so a bad index leaves three empty texts and not those of the
    // previous candidate.
    nameBox->clear();
    valuesBox->clear();
    descriptionBox->clear();
    if (candidate < 0 || candidate >= NumberInHirePool)
        return;
    const UserParseRecord &p = HirePool[candidate];
    bool guard = StaffIsGuard(candidate);
    char line[512];
    *nameBox = std::string(p.Name) + "\n" + (guard ? "Security Guard" : "IT Support") + "\n";
    if (p.DaysTillAvailable == -1) {
        *nameBox += "Availability : Hired";
    } else if (GameClock.dayCount >= p.DaysTillAvailable) {
        *nameBox += "Availability : Now!";
    } else {
        int days = p.DaysTillAvailable - GameClock.dayCount;
        snprintf(line, sizeof line, "Availability: In %d %s\n", days, days == 1 ? "day" : "days");
        *nameBox += line;
    }
    *nameBox += "\n";

    // Whole-number division drops the remainder: a Cost of 7500 shows as 10 per hour.
    snprintf(line, sizeof line, "Effectiveness: %d\nCost per hour: %d\n", p.Skill, p.Cost / 720);
    *valuesBox = line;
    if (guard && GuardCostsAtStartup) {
        snprintf(line, sizeof line, "Up front cost: %d\n", p.Cost);
        *valuesBox += line;
    }
    // A clearance of one character or none is treated as no clearance and gets no line; integrity
    // below follows the same rule.
    if (strlen(p.secrecyClearance) > 1) {
        snprintf(line, sizeof line, "Secrecy: %s\n", p.secrecyClearance);
        *valuesBox += line;
    }
    if (strlen(p.integrityClearance) > 1) {
        snprintf(line, sizeof line, "Integrity: %s\n", p.integrityClearance);
        *valuesBox += line;
    }
    *valuesBox += "Groups: ";
    // The "public" group is left out of the list, whatever its case.
    for (int g = 0; g < p.groupCount && g < USER_PARSE_GROUPS; g++) {
        if (strcasecmp(p.groups[g], "public") == 0)
            continue;
        snprintf(line, sizeof line, "%s%s\n", "  ", p.groups[g]);
        *valuesBox += line;
    }
    if (p.groupCount == 0) {
        snprintf(line, sizeof line, "%sNone", "  ");
        *valuesBox += line;
    }
    *valuesBox += "\n";

    *descriptionBox = p.UserDescription;
    if (guard) {
        // Without a need there is no line, which also keeps the division from dividing by zero.
        // Three guards for a need of four show 75 percent, and a surplus is held at 100.
        if (SecurityGuardNeed > 0) {
            int percent = SecurityStaffCount * 100 / SecurityGuardNeed;
            snprintf(line, sizeof line, "\n\nSecurity is %d percent staffed for their current workload\n",
                     percent > 100 ? 100 : percent);
            *descriptionBox += line;
        }
    } else {
        // No workload counts as fully staffed, which also avoids dividing by zero.
        int percent = ITWorkload == 0 ? 100 : ITStaffStrength * 100 / ITWorkload;
        snprintf(line, sizeof line, "\n\nIT is %d percent staffed for their current workload\n",
                 percent > 100 ? 100 : percent);
        *descriptionBox += line;
    }
}

// An index outside the pool empties the three boxes and leaves the Hire button as it was.
static void ShowCandidate(int candidate)
{
    std::string name, values, description;
    StaffCandidateTexts(candidate, &name, &values, &description);
    T(55)->setText(name.c_str());
    T(56)->setText(values.c_str());
    T(57)->setText(description.c_str());
    if (candidate < 0 || candidate >= NumberInHirePool)
        return;
    const UserParseRecord &p = HirePool[candidate];
    if (p.DaysTillAvailable == -1)
        HireButton()->setHidden(1);
    else if (Available(p))
        HireButton()->setHidden(0);
}

static void FillList()
{
    HMUIListBox *list = List();
    list->clear();
    for (const std::string &row : StaffListRows(nullptr))
        list->addItem(row.c_str());
}

void RefreshStaffList()
{
    if (!screensBuilt || !staff.window)
        return;
    FillList();
}

// HireStaff calls this even when the screen was never built, as in a replay, hence the test.
void StaffScreenAfterHire()
{
    if (!screensBuilt || !staff.window)
        return;
    FillList();
    ShowCandidate(NumberInHirePool - 1);
}

static uint8_t ListEvent(HMUIListBox *list, HMUIEvent *event, int32_t row, void *)
{
    switch (event->type) {
    case HMUI_EVENT_LEFT_DOWN: {
        // A click on a heading or on no item is used up without changing the selection.
        const char *text = list->getItem(row);
        if (!text || text[0] == '!')
            return 1;
        debugPrint("item index selected is: %d\n", row);
        list->setSelection(row);
        int candidate = StaffCandidateOfRow(row);
        // The empty first row can be highlighted, but it names no candidate, so the details and
        // selectedCandidate stay as they were.
        if (row != 0 && candidate >= 0) {
            ShowCandidate(candidate);
            selectedCandidate = candidate;
        }
        ScreenTrace("staff row %d candidate %d", row, candidate);
        return 1;
    }
    case HMUI_EVENT_ENTER:
        UiSetCursor(1);
        return 1;
    case HMUI_EVENT_LEAVE:
        UiSetCursor(0);
        return 1;
    default:
        return 0;
    }
}

static void HireClicked(HMUIButton *, void *)
{
    // With no valid candidate to hire, as with an empty pool, the detail boxes are emptied.
    if (NumberInHirePool <= 0 || selectedCandidate < 0 || selectedCandidate >= NumberInHirePool) {
        T(55)->setText("");
        T(56)->setText("");
        T(57)->setText("");
        StaffCostUpdate();
        return;
    }
    UserParseRecord &p = HirePool[selectedCandidate];
    if (p.DaysTillAvailable == -1) {
        ScreenTrace("staff hire refused: hired");
        return;
    }
    if (GameClock.dayCount >= p.DaysTillAvailable) {
        bool hired = HireStaff(selectedCandidate);
        if (hired)
            p.DaysTillAvailable = -1;
        ScreenTrace("staff hire %d %s", selectedCandidate, hired ? "done" : "refused");
    } else {
        ScreenTrace("staff hire refused: not yet");
    }
    // A successful hire has left the last pool entry on show through StaffScreenAfterHire; this
    // brings back the selected candidate, now hired and without the Hire button.
    ShowCandidate(selectedCandidate);
    StaffCostUpdate();
}

static void CloseClicked(HMUIButton *, void *)
{
    Enterprise.changeCounter++;
    staffOpen = false;
    ModalClose(staff.window, savedScreen);
    EnterpriseUpdate(1, 0, 0, 0, 1);
}

void BuildStaffScreen(int)
{
    HMUIWindow *window = ScreenBuild(&staff);
    window->setRaiseOnShow(1);
    ((HMUIButton *)ScreenWidget(&staff, 59))->setClickCallback(HireClicked);
    ((HMUIButton *)ScreenWidget(&staff, 60))->setClickCallback(CloseClicked);
    List()->setCallback(ListEvent);
    FillList();
    ShowCandidate(0);
    selectedCandidate = 0;
    if (NumberInHirePool > 0)
        List()->setSelection(0);
    ScreenSetHelp(ScreenWidget(&staff, 53),
                  "Hire Guards and/or IT Support staff.  If a zone policy includes guards, you must have guards on "
                  "staff or you effectively have less physical security than if the policy did not include guards.  "
                  "IT Staff help you keep computers running  and manage security configuration settings.");
}

void OpenStaffScreen()
{
    if (!screensBuilt || !staff.window)
        return;
    // When ModalOpen refuses, the list and the selection stay untouched.
    if (!ModalOpen(staff.window, SCREEN_IT_STAFF, &savedScreen))
        return;
    staffOpen = true;
    FillList();
    ShowCandidate(0);
    selectedCandidate = 0;
    // An empty pool does not count as all guards.
    bool allGuards = NumberInHirePool > 0;
    for (int i = 0; i < NumberInHirePool; i++)
        allGuards = allGuards && StaffIsGuard(i);
    // Selects the row of candidate 0, to match the details shown. With guards only, row 2 is the
    // "!Security" heading, so the first guard is in row 3; otherwise the first candidate is in row
    // 2.
    List()->setSelection(allGuards ? 3 : 2);
}

// Asks the window itself, so the answer holds however the window came to be hidden.
bool IsStaffScreenOpen() { return screensBuilt && staff.window && !staff.window->isHidden(); }
