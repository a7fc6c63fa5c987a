// The ORGANIZATION section: the organisation, its offices, money, start
// date and switches; at its ":end" the office is built, the workspace list
// read and the Internet network created.
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/hardware.h"
#include "model/network.h"
#include "office/office_furnishing.h"
#include "office/office_layout.h"
#include "office/workspace_table.h"
#include "platform/plat_file.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_options.h"
#include "scenario/scenario_state.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/section_tables.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "sim/attack_state.h"
#include "shell/paths.h"
#include "sim/economy.h"
#include "triggers/trigger_tables.h"

// Reads the organisation block and then builds the world it describes. Most keys go straight into
// globals such as ScenarioInfo, GameClock and EconomyState; the start hour and profit share pass
// through a small local record. Small readers turn office words into constants, and an offsite
// word that is not recognised gives 0. ReadOrganization sets defaults, reads the table, derives
// the tutorial flag and the 12-hour clock, and only then calls FinishOrganization. That last step
// depends on the order of its calls: office, workspace list, Internet network, hardware,
// furniture.
int OfficeVersionFromText(const char *word)
{
    if (TextEqualsNoCase(word, "home"))
        return OFFSITE_HOME;
    if (TextEqualsNoCase(word, "small_office"))
        return OFFSITE_SMALL_OFFICE;
    if (TextEqualsNoCase(word, "www"))
        return OFFSITE_WWW;
    if (TextEqualsNoCase(word, "small"))
        return OFFSITE_SMALL;
    if (TextEqualsNoCase(word, "smallb"))
        return OFFSITE_SMALLB;
    return 0;
}

// Matches the word without regard to case. An unknown or empty word is not an error: it gives the
// large office. The words "small" and "smallb" also exist for offsite offices but map to different
// constants there, so the two functions are not interchangeable.
static int MainOfficeFromText(const char *word)
{
    if (TextEqualsNoCase(word, "MS3A"))
        return MAIN_OFFICE_MS3A;
    if (TextEqualsNoCase(word, "MS3B"))
        return MAIN_OFFICE_MS3B;
    if (TextEqualsNoCase(word, "small"))
        return MAIN_OFFICE_SMALL;
    if (TextEqualsNoCase(word, "smallb"))
        return MAIN_OFFICE_SMALLB;
    return MAIN_OFFICE_LARGE;
}

// The 24-hour start hour on the game clock's 12-hour face: 0 is 12 AM,
// 12 and 24 are 12 PM.
static void SetStartHour(int hour24)
{
    // Zero needs its own case, since the clock face shows midnight as 12. The caller passes only
    // hours of 0 or more; a negative one would land in the morning branch below.
    if (hour24 == 0) {
        GameClock.hour = 12;
        GameClock.isAM = 1;
    } else if (hour24 < 12) {
        GameClock.hour = hour24;
        GameClock.isAM = 1;
    } else if (hour24 == 12 || hour24 == 24) {
        GameClock.hour = 12;
        GameClock.isAM = 0;
    } else {
        // Afternoon hours drop by 12: 15 becomes 3 PM and 23 becomes 11 PM.
        GameClock.hour = hour24 - 12;
        GameClock.isAM = 0;
    }
}

// The office and its furniture, the workspace list and the Internet network.
static void FinishOrganization()
{
    // Uses the start view's centre as it stands at this moment, so it must already have been set.
    BuildOffice(17, CameraStartView.centreX, CameraStartView.centreY);
    // Without its workspace list the office cannot be laid out: the load
    // ends, and the list names the key first.
    char path[512];
    // The list file is looked for in the workspace folder when one is set, otherwise under its
    // bare name.
    const char *folder = GetWorkspaceDir();
    if (!folder || !folder[0])
        snprintf(path, sizeof path, "%s", ScenarioInfo.workspaceFile);
    else
        PathJoin(path, sizeof path, folder, ScenarioInfo.workspaceFile);
    // Opened only to find out whether it exists, and closed again at once. ReadWorkspaceList below
    // is given the plain file name, not this path.
    if (FILE *f = PlatFileOpen(path, "r"))
        fclose(f);
    else
        ScenarioFatal("Organization Loader: WorkSpaceFile: no such file", ScenarioInfo.workspaceFile,
                      "workspace file not found ", ScenarioInfo.workspaceFile, 0);
    ReadWorkspaceList(ScenarioInfo.workspaceFile);
    // Runs after the section's keys are in, so name and static flag are final, whichever order the
    // file gave them. With the Internet switched off no network is made and internetNetworkId is
    // left alone.
    if (ScenarioInfo.internetOn) {
        Network *network = NetworkCreate();
        CopyText(network->name, sizeof network->name, ScenarioInfo.internetName);
        network->isStatic = ScenarioInfo.internetStatic ? 1 : 0;
        // Remembered so that other code can tell the Internet from the networks made by NETWORK:
        // sections.
        internetNetworkId = NetworkGetId(network);
        debugPrint("Creating Network: %s (%d)\n", network->name, internetNetworkId);
    }
    HardwareInit();
    FurnishOffice();
}

// What the organisation block keeps until its ":end".
struct OrganizationRecord {
    // Held back until the block ends because hour and AM/PM must be set together on the clock. 0
    // is midnight and a valid hour, so "not given" needs -1.
    int32_t startHour;       // 24-hour; -1 not given
    // A whole percentage; the economy keeps it as a fraction.
    int32_t profitSharing;
};

static FIELD_THEN(ElapsedMinutesRead)
{
    // Keeps the seconds in step with the minutes just read: 90 minutes give 5400 seconds. The cast
    // makes the multiplication unsigned, so a count above 71582788 minutes wraps round instead of
    // overflowing a signed number.
    GameClock.elapsedSeconds = (uint32_t)GameClock.elapsedMinutes * 60u;
}

static FIELD_THEN(ProfitSharingRead)
{
    // 25 becomes 0.25. The divisor is a floating-point 100.0 because integer division would turn
    // every share below 100 into 0. Without the key this hook does not run and the factor stays as
    // it was.
    EconomyState.productivityFactor = ((OrganizationRecord *)record)->profitSharing / 100.0;
}

static FIELD_READER(ReadMainOffice)
{
    char word[VALUE_WORD_SIZE];
    if (!ReadStrValue(word, r, sdfToken))
        return false;
    OfficeType.mainOffice = MainOfficeFromText(word);
    // The flag is derived from the office kind here, so both must change together; setting
    // mainOffice elsewhere would leave ms3b stale.
    OfficeType.ms3b = OfficeType.mainOffice == MAIN_OFFICE_MS3B;
    return true;
}

// Each "OffsiteOfficeVersion:" key adds the next offsite office.
static FIELD_READER(ReadOffsiteOffice)
{
    char word[VALUE_WORD_SIZE];
    if (!ReadStrValue(word, r, sdfToken))
        return false;
    // "none" is accepted and adds no office. Four keys share this reader and it never looks at
    // which one it was called for, so the offices are added in the order the keys stand in the
    // file, not by the digit in the key.
    if (!TextEqualsNoCase(word, "none"))
        OfficeTypeAddOffsite(OfficeVersionFromText(word));
    return true;
}

static FIELD_READER(ReadUniqueIdCount)
{
    int32_t value;
    if (!ReadIntValue(&value, r, sdfToken))
        return false;
    // Two rows share this reader and the key's text picks the counter. Any row other than the
    // computer one sets the device count, so a third user would need its own test.
    if (TextEqualsNoCase(row->key, "ComputerUniqueIDCount:"))
        ComputerSetUniqueIDCount(value);
    else
        DeviceSetUniqueIDCount(value);
    return true;
}

// For the values that need work before they reach a global; the other rows address their globals
// directly.
#define ORG(member) FIELD_OF(OrganizationRecord, member)
// A switch kept where its global is and written from it.
#define SWITCH(key, keep, flag) {key, READ_WORD, keep, WRITE_ALWAYS, 0, 0, FIELD_AT(flag), FIELD_AT(flag)}
// Like SWITCH, this fills the row by position and not by member name, so the values must follow
// the order of SectionField's members. Source and destination are the same variable: what is
// loaded is what gets written back.
#define NUMBER(key, read, variable) {key, read, KEEP_VALUE, WRITE_ALWAYS, 0, 0, FIELD_AT(variable), FIELD_AT(variable)}

// The keys of the organisation block in the order a saved game writes
// them.  The switches that "true" sets start cleared at every load, those
// that "false" clears start set.
static const SectionField kOrganizationFields[] = {
    {.key = "Name:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = FIELD_AT(ScenarioInfo.orgName),
     .from = FIELD_AT(ScenarioInfo.orgName)},
    {.key = "Title:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = FIELD_AT(ScenarioInfo.orgTitle),
     .from = FIELD_AT(ScenarioInfo.orgTitle)},
    // Kept too, so that a reload shows the same user first.
    {.key = "type:", .read = READ_WORD, .write = WRITE_IF_SET, .into = FIELD_AT(ScenarioInfo.orgType),
     .from = FIELD_AT(ScenarioInfo.orgType)},
    {.key = "InitialUser:", .read = READ_TEXT, .write = WRITE_IF_SET, .into = FIELD_AT(ScenarioInfo.initialUser),
     .from = FIELD_AT(ScenarioInfo.initialUser)},
    {.key = "Internet:", .read = READ_WORD, .keep = KEEP_NOT_FALSE, .write = WRITE_ALWAYS, .style = STYLE_CAPITAL,
     .into = FIELD_AT(ScenarioInfo.internetOn), .from = FIELD_AT(ScenarioInfo.internetOn)},
    {.key = "InternetName:", .read = READ_WORD, .write = WRITE_ALWAYS, .into = FIELD_AT(ScenarioInfo.internetName),
     .value = InternetNameValue},
    {.key = "InternetStatic:", .read = READ_WORD, .keep = KEEP_TRUE, .write = WRITE_ALWAYS,
     .into = FIELD_AT(ScenarioInfo.internetStatic), .value = InternetStaticValue},
    {.key = "Tutorial:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = FIELD_AT(ScenarioInfo.tutorial),
     .from = FIELD_AT(ScenarioInfo.tutorial)},
    {.key = "QuitText:", .read = READ_PARAGRAPHS, .write = WRITE_OWN, .into = FIELD_AT(ScenarioInfo.quitText),
     .from = FIELD_AT(ScenarioInfo.quitText), .writer = WriteQuitText},
    {.key = "StartMoney:", .read = READ_INT, .write = WRITE_ALWAYS, .into = FIELD_AT(EconomyState.cash),
     .value = StartMoneyValue},
    NUMBER("Budget:", READ_INT, EconomyState.budget),
    NUMBER("StartMonth:", READ_INT, GameClock.month),
    NUMBER("StartDay:", READ_INT, GameClock.day),
    // The minute key must follow the hour for the 12-hour clock to use it.
    {.key = "StartHour:", .read = READ_INT, .write = WRITE_ALWAYS, .into = ORG(startHour), .value = StartHourValue},
    NUMBER("StartMinute:", READ_INT, GameClock.minute),
    {.key = "ActualMinutesSinceStart:", .read = READ_LONG, .write = WRITE_ALWAYS,
     .into = FIELD_AT(GameClock.elapsedMinutes), .from = FIELD_AT(GameClock.elapsedMinutes),
     .then = ElapsedMinutesRead},
    {.key = "PhaseStartMinutes:", .read = READ_LONG, .write = WRITE_ALWAYS, .into = FIELD_AT(loadedPhaseStartMinutes),
     .from = FIELD_AT(phaseStartClock.elapsedMinutes)},
    {.key = "WorkSpaceFile:", .read = READ_WORD, .write = WRITE_ALWAYS, .into = FIELD_AT(ScenarioInfo.workspaceFile),
     .from = FIELD_AT(ScenarioInfo.workspaceFile)},
    SWITCH("EndOnCompromise:", KEEP_SET_TRUE, endOnCompromise),
    SWITCH("EasyTraining:", KEEP_SET_TRUE, EasyTraining),
    SWITCH("EasyACLs:", KEEP_CLEAR_FALSE, EasyACLs),
    SWITCH("AttackTickers:", KEEP_CLEAR_FALSE, AttackTickers),
    SWITCH("AssetTickers:", KEEP_NOT_FALSE, AssetTickers),
    SWITCH("UserWSNames:", KEEP_CLEAR_FALSE, UserWSNames),
    SWITCH("DefaultWSaccounts:", KEEP_CLEAR_FALSE, DefaultWSaccounts),
    // The key's flag is whether loans are allowed: "false" clears it.
    SWITCH("NoLoans:", KEEP_CLEAR_FALSE, EconomyState.loansAllowed),
    SWITCH("ZoneAccessEquip:", KEEP_SET_TRUE, ZoneAccessEquip),
    SWITCH("LanPWHash:", KEEP_SET_TRUE, LanPWHash),
    SWITCH("SimpleVPNs:", KEEP_CLEAR_FALSE, SimpleVPNs),
    SWITCH("AllowVPNs:", KEEP_CLEAR_FALSE, AllowVPNs),
    SWITCH("NeedIDS:", KEEP_SET_TRUE, needIDS),
    SWITCH("CASA:", KEEP_SET_TRUE, CASA),
    {.key = "ProfitSharing:", .read = READ_INT, .write = WRITE_ALWAYS, .into = ORG(profitSharing),
     .then = ProfitSharingRead, .value = ProfitSharingValue},
    {.key = "MainOfficeVersion:", .read = READ_OWN, .write = WRITE_ALWAYS, .own = ReadMainOffice,
     .value = MainOfficeValue},
    {.key = "OffsiteOfficeVersion:", .read = READ_OWN, .write = WRITE_ALWAYS, .own = ReadOffsiteOffice,
     .value = OffsiteOfficeValue},
    {.key = "OffsiteOfficeVersion2:", .read = READ_OWN, .write = WRITE_ALWAYS, .own = ReadOffsiteOffice,
     .value = OffsiteOfficeValue},
    {.key = "OffsiteOfficeVersion3:", .read = READ_OWN, .write = WRITE_ALWAYS, .own = ReadOffsiteOffice,
     .value = OffsiteOfficeValue},
    {.key = "OffsiteOfficeVersion4:", .read = READ_OWN, .write = WRITE_ALWAYS, .own = ReadOffsiteOffice,
     .value = OffsiteOfficeValue},
    {.key = "ComputerUniqueIDCount:", .read = READ_OWN, .write = WRITE_ALWAYS, .own = ReadUniqueIdCount,
     .value = UniqueIdCountValue},
    {.key = "DeviceUniqueIDCount:", .read = READ_OWN, .write = WRITE_ALWAYS, .own = ReadUniqueIdCount,
     .value = UniqueIdCountValue},
    SWITCH("InternetWorking:", KEEP_CLEAR_FALSE, InternetWorking),
    NUMBER("Loan:", READ_INT, EconomyState.Loan),
    NUMBER("TotalLoans:", READ_INT, EconomyState.TotalLoans),
    NUMBER("TotalLosses:", READ_INT, EconomyState.TotalLosses),
    {.key = "TutorialAttacks:", .read = READ_WORD, .keep = KEEP_NOTHING},
};

#undef ORG
#undef SWITCH
#undef NUMBER

const SectionTable kOrganizationTable = {
    .name = "ORGANIZATION:",
    SECTION_ROWS(kOrganizationFields),
    .indent = "     ",
    .unmatched = "Enterprise Loader: Unmatched Token ",
    .unknown = UNKNOWN_SKIP_KEY,
};

int ReadOrganization(TextReader *r)
{
    // Defaults for files that leave out the Internet keys: a network named "Internet" that is
    // switched on and not static. They are set before the read so that keys in the file can
    // override them, and on each call so that nothing carries over from an earlier load.
    ScenarioInfo.internetOn = true;
    strcpy(ScenarioInfo.internetName, "Internet");
    ScenarioInfo.internetStatic = false;
    OrganizationRecord o;
    o.startHour = -1;
    o.profitSharing = 0;
    // On failure nothing is built: the office, the workspace list and the Internet network all
    // wait for a successful read. Globals already filled by the rows are not restored.
    if (!ReadSectionFields(r, &kOrganizationTable, &o))
        return -1;
    // A text of one or two characters does not count as a tutorial: "ab" leaves the mode off,
    // "abc" turns it on. The flag is recomputed at each load, so a scenario without a tutorial
    // text clears it.
    tutorialMode = strlen(ScenarioInfo.tutorial) > 2;
    // Without a StartHour: key the clock keeps the hour it already had.
    if (o.startHour >= 0)
        SetStartHour(o.startHour);
    // Must come last, since it uses the workspace file name and Internet settings that the read
    // has just stored.
    FinishOrganization();
    return 0;
}
