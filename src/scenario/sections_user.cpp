// The USER section: one person with job, clearances, groups, asset goals,
// skills, mood values and post; security and IT candidates also go into
// the hire pool.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/debug.h"
#include "base/idset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/physical_access.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/characters.h"
#include "office/office_layout.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "scenario/hire_pool.h"
#include "scenario/name_index.h"
#include "scenario/organization_options.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_state.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/section_tables.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "scenario/user_section.h"
#include "base/event_log.h"
#include "base/fatal.h"

// Reads one user block into a temporary record and turns it into a live user, a hire pool entry,
// or both. ReadUser resets the record, lets the section reader run the field callbacks listed in
// kUserTable, and maps the department to a job that decides how the user is made. Tech and
// security records join the pool first and become users only when available at once; other jobs go
// through CreateWorker. RestoreSavedPlace comes after creation because it overwrites the seat
// position, and FinishUser comes last because it needs the user's id and final place.
int DeptToJob(const char *dept)
{
    struct DeptJob {
        const char *dept;
        int job;
    };
    // Matching ignores case, so "tech" and "TECH" both give USERJOB_TECH.
    static const DeptJob table[] = {
        {"SECURITY", USERJOB_SECURITY}, {"Tech", USERJOB_TECH},       {"Receptionist", USERJOB_RECEPTIONIST},
        {"Engineering", USERJOB_ENGINEER}, {"Admin", USERJOB_ADMIN}, {"MARKETING", USERJOB_MARKETING},
        {"Visitor", USERJOB_VISITOR},
    };
    for (const DeptJob &row : table)
        if (dept && TextEqualsNoCase(dept, row.dept))
            return row.job;
    // A null, empty or unlisted department becomes an engineer, so the user still gets a job and
    // takes the CreateWorker path.
    return USERJOB_ENGINEER;
}

// Sets the values that stand when the block leaves a key out; it has to run before every read
// because the record is reused.
static void ParseRecordInit(UserParseRecord *p)
{
    // Zero bytes empty the texts and counts, so the record must stay plain data without
    // constructors.
    memset(p, 0, sizeof *p);
    p->PosIndex = -1;
    p->StartIndex = -1;
    // A StartX of exactly -1 marks a user without a saved position: CreateWorker then uses a
    // workspace seat and RestoreSavedPlace does nothing.
    p->StartX = -1.0f;
    p->StartY = -1.0f;
    p->AlternateTexture = -2;
    p->Trustworthiness = 90;
    // -1 means present from the start; ReadUser and CreateWorker treat other values as not yet
    // available.
    p->DaysTillAvailable = -1;
}

// "DACGroups:": names each closed by ":end", the block by a further ":end".
static FIELD_READER(ReadGroupNames)
{
    UserParseRecord *p = (UserParseRecord *)record;
    char name[VALUE_TEXT_SIZE];
    int n = 0;
    name[0] = '\0';
    // A name may span several tokens, which are joined by one blank: the tokens Sales, Staff and
    // ":end" give the group "Sales Staff".
    for (;;) {
        if (!NextKey(r))
            return false;
        // With text gathered, the end mark closes a name; with nothing gathered, it closes the
        // block. A name without a single word would therefore be taken as the end of the block.
        if (TokenIsEnd(sdfToken)) {
            if (n == 0)
                break;
            if (p->groupCount < USER_PARSE_GROUPS)
                CopyText(p->groups[p->groupCount++], USER_PARSE_NAME_SIZE, name);
            else
                ReportCounted("User Loader: more than 5 groups, dropped", name);
            n = 0;
            name[0] = '\0';
            continue;
        }
        int len = (int)strlen(sdfToken);
        // The 2 covers the joining blank and the terminator. A token that does not fit is left out
        // whole, while later, shorter ones may still be added.
        if (n + len + 2 < (int)sizeof name) {
            if (n > 0)
                name[n++] = ' ';
            memcpy(name + n, sdfToken, (size_t)len + 1);
            n += len;
        }
    }
    // Steps past the block's end mark, so that the section reader finds the next key in sdfToken.
    return NextKey(r);
}

// The user being read has an asset goal of a target usage above 0.
static bool userActiveGoal;

// "AssetGoal:": the goal's name, then three numbers in fixed order whatever
// their keys say (target usage, happiness and productivity weights).
static FIELD_READER(ReadGoalBlock)
{
    UserParseRecord *p = (UserParseRecord *)record;
    char name[VALUE_TEXT_SIZE] = "";
    if (!NextKey(r))
        return false;
    // Without this key the name stays empty and the current token serves as the key of the first
    // number.
    if (TextEqualsNoCase(sdfToken, "AssetGoalName:") && !ReadTextValue(name, r, sdfToken, 1))
        return false;
    int32_t usage = 0, happiness = 0, productivity = 0;
    // Each read moves sdfToken on to the following key, so the calls depend on this order.
    if (!ReadIntValue(&usage, r, sdfToken) || !ReadIntValue(&happiness, r, sdfToken) ||
        !ReadIntValue(&productivity, r, sdfToken))
        return false;
    // The block's own ":end".
    if (TokenIsEnd(sdfToken) && !NextKey(r))
        return false;
    // Tested only after the whole block is read, so a surplus goal leaves the reader at the next
    // key. It also has no effect on the user's availability.
    if (p->goalCount >= USER_PARSE_GOALS) {
        ReportCounted("User Loader: more than 10 asset goals, dropped", name);
        return true;
    }
    int i = p->goalCount++;
    CopyText(p->goals[i], USER_PARSE_NAME_SIZE, name);
    p->goalUsage[i] = usage;
    p->goalHappiness[i] = happiness;
    p->goalProductivity[i] = productivity;
    // One goal in use makes the user present and, through userActiveGoal, keeps later idle goals
    // from hiding it. With HideUsers on, the usages 0, 50, 0 set DaysTillAvailable to 1, then to
    // -1, and the last one leaves it at -1.
    if (usage > 0) {
        p->DaysTillAvailable = -1;
        userActiveGoal = true;
    } else if (!userActiveGoal && HideUsers) {
        p->DaysTillAvailable = 1;
    }
    return true;
}

// The user being read has a PosIndex: that could not be read.
static bool userWithoutPost;

static FIELD_READER(ReadPost)
{
    UserParseRecord *p = (UserParseRecord *)record;
    // A failed read that leaves sdfToken empty fails the whole block. If a token remains, only the
    // post is bad: the flag is raised, the other keys are still read, and ReadUser refuses the
    // user afterwards.
    if (!ReadIntValue(&p->PosIndex, r, sdfToken)) {
        if (sdfToken[0] == '\0')
            return false;
        userWithoutPost = true;
    }
    return true;
}

static FIELD_READER(ReadGender)
{
    // A word other than "female", compared without regard to case, gives a male user.
    char word[VALUE_WORD_SIZE];
    if (!ReadStrValue(word, r, sdfToken))
        return false;
    ((UserParseRecord *)record)->sex = TextEqualsNoCase(word, "female") ? USER_FEMALE : USER_MALE;
    return true;
}

// "Visiting:": a host's name; files older than 2.01 hold a number there.
static FIELD_READER(ReadVisiting)
{
    UserParseRecord *p = (UserParseRecord *)record;
    // The scenario's version has to be known before its users are read. "2.0" takes the number
    // path and leaves Visiting unchanged, while "2.01" is not below the limit and reads a name.
    // Text without a leading number becomes 0 in atof and counts as old.
    if (atof(ScenarioInfo.version) < 2.01) {
        int32_t ignored;
        return ReadIntValue(&ignored, r, sdfToken);
    }
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    CopyText(p->Visiting, sizeof p->Visiting, text);
    return true;
}

static FIELD_READER(ReadBlockedZone)
{
    UserParseRecord *p = (UserParseRecord *)record;
    char text[VALUE_TEXT_SIZE];
    // The text is consumed before the count is tested, so a surplus entry is reported without
    // disturbing the next key.
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    if (p->blockedZoneCount < USER_PARSE_BLOCKED_ZONES)
        CopyText(p->blockedZones[p->blockedZoneCount++], USER_PARSE_NAME_SIZE, text);
    else
        ReportCounted("User Loader: more than 10 blocked zones, dropped", text);
    return true;
}

// A visitor is not in the office when the game starts.
static FIELD_THEN(DeptRead)
{
    // This value is provisional: a later asset goal with a usage above 0, or a later
    // "DaysTillAvailable:" key, replaces it.
    UserParseRecord *p = (UserParseRecord *)record;
    if (p->Dept[0] && TextEqualsNoCase(p->Dept, "Visitor"))
        p->DaysTillAvailable = 1;
}

// A character skin is one of the 16 slots, or chosen by the office (-2).
static FIELD_THEN(SkinRead)
{
    UserParseRecord *p = (UserParseRecord *)record;
    // Both ends are included, so 15 stays as it is, while 16 is reported and becomes -2. A value
    // of -1 also passes unchanged.
    if (p->AlternateTexture >= -2 && p->AlternateTexture <= 15)
        return;
    char message[96];
    snprintf(message, sizeof message, "User Loader: skin %d out of range 0..15 at", (int)p->AlternateTexture);
    ReportCounted(message, "AlternateTexture:");
    p->AlternateTexture = -2;
}

// Shorthands for the two ends of a row: REC is the place in the parse record, which candidates are
// also written from, and USR the place in the live user.
#define REC(member) FIELD_OF(UserParseRecord, member)
#define USR(member) FIELD_OF(User, member)

// The keys of a user block in the order a saved game writes them: users
// from the model, the hire pool's candidates (kind 2) from their records.
static const SectionField kUserFields[] = {
    {.key = "Name:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(Name), .from = USR(Name)},
    {.key = "Dept:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(Dept), .from = USR(Dept),
     .then = DeptRead},
    {.key = "SecrecyClearance:", .read = READ_TEXT, .write = WRITE_OWN, .kinds = USER_KIND_USER,
     .into = REC(secrecyClearance), .writer = WriteUserClearances},
    {.key = "IntegrityClearance:", .read = READ_TEXT, .kinds = USER_KIND_USER, .into = REC(integrityClearance)},
    {.key = "SecrecyClearance:", .write = WRITE_IF_SET, .kinds = USER_KIND_CANDIDATE, .into = REC(secrecyClearance)},
    {.key = "IntegrityClearance:", .write = WRITE_IF_SET, .kinds = USER_KIND_CANDIDATE,
     .into = REC(integrityClearance)},
    {.key = "DACGroups:", .read = READ_OWN, .write = WRITE_OWN, .kinds = USER_KIND_USER, .own = ReadGroupNames,
     .writer = WriteUserGroups},
    {.key = "DACGroups:", .write = WRITE_OWN, .kinds = USER_KIND_CANDIDATE, .writer = WriteCandidateGroups},
    {.key = "DefaultDAC:", .read = READ_TEXT, .write = WRITE_OWN, .kinds = USER_KIND_USER, .into = REC(defaultGroup),
     .writer = WriteUserDefaultGroup, .indent = "    "},
    {.key = "DefaultDAC:", .write = WRITE_IF_SET, .kinds = USER_KIND_CANDIDATE, .into = REC(defaultGroup),
     .indent = "    "},
    {.key = "AssetGoal:", .read = READ_OWN, .write = WRITE_OWN, .kinds = USER_KIND_USER, .own = ReadGoalBlock,
     .writer = WriteUserGoals},
    {.key = "Trustworthiness:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(Trustworthiness),
     .from = USR(Trustworthiness)},
    {.key = "InitialTraining:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(InitialTraining),
     .from = USR(InitialTraining)},
    {.key = "Happiness:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(Happiness), .from = USR(baseHappiness)},
    {.key = "Productivity:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(Productivity),
     .from = USR(baseProductivity)},
    {.key = "Skill:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(Skill), .from = USR(Skill)},
    {.key = "HISupportSkill:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(HISupportSkill),
     .from = USR(HISupportSkill)},
    {.key = "HWSupportSkill:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(HWSupportSkill),
     .from = USR(HWSupportSkill)},
    {.key = "SWSupportSkill:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(SWSupportSkill),
     .from = USR(SWSupportSkill)},
    {.key = "PosIndex:", .read = READ_OWN, .write = WRITE_ALWAYS, .into = REC(PosIndex), .from = USR(PosIndex),
     .own = ReadPost},
    {.key = "StartIndex:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER, .into = REC(StartIndex),
     .from = USR(StartIndex)},
    // A hidden user comes back at its seat; without a character there is
    // no position to keep.
    {.key = "StartX:", .read = READ_FLOAT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER, .into = REC(StartX),
     .value = UserStartXValue},
    {.key = "StartY:", .read = READ_FLOAT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER, .into = REC(StartY),
     .value = UserStartYValue},
    {.key = "Angle:", .read = READ_FLOAT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER, .into = REC(Angle),
     .value = UserAngleValue},
    {.key = "AIdest:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER, .into = REC(AIdest),
     .from = USR(AIdest)},
    {.key = "nextAIHImode:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER,
     .into = REC(nextAIHImode), .from = USR(nextAIHImode)},
    {.key = "nextDestX:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER, .into = REC(nextDestX),
     .from = USR(nextDestX)},
    {.key = "nextDestY:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER, .into = REC(nextDestY),
     .from = USR(nextDestY)},
    {.key = "waitingForUser:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER,
     .into = REC(waitingForUser), .from = USR(waitingForUser)},
    {.key = "AIHI_MODE:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER, .into = REC(AIHI_MODE),
     .from = USR(AIHI_MODE)},
    {.key = "ANIM_MODE:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER, .into = REC(ANIM_MODE),
     .value = UserAnimModeValue},
    {.key = "Cost:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(Cost), .from = USR(Cost)},
    {.key = "Gender:", .read = READ_OWN, .write = WRITE_ALWAYS, .into = REC(sex), .from = USR(sex),
     .own = ReadGender, .value = UserGenderValue},
    {.key = "Wander:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .style = STYLE_CAPITAL,
     .kinds = USER_KIND_USER, .into = REC(Wander), .from = USR(Wander)},
    {.key = "Stay:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_ALWAYS, .style = STYLE_CAPITAL,
     .kinds = USER_KIND_USER, .into = REC(Stay), .from = USR(Stay)},
    {.key = "Visiting:", .read = READ_OWN, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER, .into = REC(Visiting),
     .from = USR(Visiting), .own = ReadVisiting},
    {.key = "VisitingComputer:", .read = READ_TEXT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER,
     .into = REC(VisitingComputer), .from = USR(VisitingComputer)},
    {.key = "CheckPointFail:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER,
     .into = REC(CheckPointFail), .from = USR(CheckPointFail)},
    {.key = "CheckPointFailCount:", .read = READ_UNSIGNED, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER,
     .into = REC(CheckPointFailCount), .from = USR(CheckPointFailCount)},
    {.key = "ZoneEntering:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER,
     .into = REC(ZoneEntering), .from = USR(ZoneEntering)},
    {.key = "Good2Go:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER, .into = REC(Good2Go),
     .from = USR(Good2Go)},
    {.key = "AlternateTexture:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER,
     .into = REC(AlternateTexture), .from = USR(AlternateTexture), .then = SkinRead},
    {.key = "BlockedZone:", .read = READ_OWN, .write = WRITE_OWN, .kinds = USER_KIND_USER, .own = ReadBlockedZone,
     .writer = WriteUserBlockedZones},
    // After the department and the goals, which set it on their own.
    {.key = "DaysTillAvailable:", .read = READ_INT, .write = WRITE_ALWAYS, .kinds = USER_KIND_USER,
     .into = REC(DaysTillAvailable), .from = USR(DaysTillAvailable)},
    {.key = "UserDescription:", .read = READ_PARAGRAPHS, .write = WRITE_ALWAYS, .into = REC(UserDescription),
     .from = USR(UserDescription)},
    {.key = "DaysTillAvailable:", .write = WRITE_ALWAYS, .kinds = USER_KIND_CANDIDATE,
     .into = REC(DaysTillAvailable), .value = CandidateDaysLeftValue},
};

#undef REC
#undef USR

// Where a key has two rows, just one of them carries .read; the candidate row exists so that the
// hire pool can write the same key from its record.
const SectionTable kUserTable = {
    .name = "USER:",
    SECTION_ROWS(kUserFields),
    .indent = "     ",
    .unmatched = "User Loader: Unmatched Token",
    .unknown = UNKNOWN_SKIP_VALUE,
};

static bool ReadUserKeys(TextReader *r, UserParseRecord *p)
{
    // Both flags outlive a block. Without this reset, one user's bad post or active goal would
    // carry over to the next user.
    userWithoutPost = false;
    userActiveGoal = false;
    return ReadSectionFields(r, &kUserTable, p);
}

// The workspace a user stands at must be in the table.
static bool CheckWorkspace(const UserParseRecord *p, int index)
{
    // Callers ask this before they fetch a seat or make a guard, so an index outside the table
    // ends in a report and no user.
    if (WorkspaceAt(index))
        return true;
    ReportCounted("User Loader: no workspace for user", p->Name);
    return false;
}

// The fields every created user takes from its record.
static void FinishUser(int id, const UserParseRecord *p)
{
    User *user = UserGetById(id);
    // The current and the base value start out equal. A saved game writes the base values under
    // these keys, not the current ones.
    user->Happiness = user->baseHappiness = p->Happiness;
    user->Productivity = user->baseProductivity = p->Productivity;
    user->Cost = p->Cost;
    user->InitialTraining = p->InitialTraining;
    user->Skill = p->Skill;
    user->DaysTillAvailable = p->DaysTillAvailable;
    user->AlternateTexture = p->AlternateTexture;
    CopyText(user->Dept, sizeof user->Dept, p->Dept);
    user->HWSupportSkill = p->HWSupportSkill;
    user->SWSupportSkill = p->SWSupportSkill;
    user->HISupportSkill = p->HISupportSkill;
    user->Wander = p->Wander;
    user->Stay = p->Stay;
    CopyText(user->Visiting, sizeof user->Visiting, p->Visiting);
    CopyText(user->VisitingComputer, sizeof user->VisitingComputer, p->VisitingComputer);
    user->Trustworthiness = p->Trustworthiness;
    CopyText(user->Name, sizeof user->Name, p->Name);
    CopyText(user->UserDescription, sizeof user->UserDescription, p->UserDescription);
    debugPrint("Creating User: %s (%d)\n", user->Name, id);

    // Both kinds of clearance are handled alike: an empty name is skipped silently, and an unknown
    // one is reported while the user is kept without it.
    const char *clearances[2] = {p->secrecyClearance, p->integrityClearance};
    for (const char *name : clearances) {
        if (!name[0])
            continue;
        int clearance = ClearanceFind(name);
        if (clearance < 0) {
            ReportCounted("ReadUser Error- undefined clearance: ", name);
            continue;
        }
        ClearanceAssignUser(ClearanceGetById(clearance), id);
    }

    user = UserGetById(id);
    // Stays INVALID_ID unless the default group exists and is also among the user's listed groups.
    // With groups A and B and the default C, no default is set.
    user->DefaultDAC = INVALID_ID;
    for (int i = 0; i < p->groupCount; i++) {
        // Groups are looked up at once, so they have to be loaded before the users that name them.
        // An unknown one costs the user that membership only.
        int group = GroupFind(p->groups[i]);
        if (group < 0) {
            debugPrint("ReadUser Error- undefined DAC Group: %s\n", p->groups[i]);
            ReportListed("ReadUser Error- undefined DAC Group: ", p->groups[i]);
            continue;
        }
        GroupAddUser(GroupGetById(group), id);
        if (p->defaultGroup[0] && TextEqualsNoCase(p->groups[i], p->defaultGroup))
            UserGetById(id)->DefaultDAC = group;
    }
    user = UserGetById(id);
    // Zones must be loaded by now as well; a name that matches none is passed over without a
    // report.
    for (int i = 0; i < p->blockedZoneCount; i++) {
        int zone = ZoneFind(p->blockedZones[i]);
        if (zone >= 0)
            IDSetAdd(user->BlockedZone, zone);
    }
    // The post zone follows from where the character stands, so this has to come after creation
    // and RestoreSavedPlace. A user without a character gets INVALID_ID.
    Zone *post = nullptr;
    if (user->character)
        post = ZoneAtPosition(user->character->position[0], 0, user->character->position[2]);
    user->postZone = post ? ZoneGetId(post) : INVALID_ID;
    UserUpdateTrust(user);

    LogEvent event;
    event.type = 7;
    event.code = 17;
    ClearLogEvent(&event);
    event.texts[0] = user->Name;
    // The zone name is null when no zone lies under the user.
    event.texts[1] = post ? post->Name : nullptr;
    event.values[0] = user->Cost;
    LogGameEvent(&event);
}

// Whether a saved coordinate lies on the office's grid of cells, give or
// take a cell.
static bool OnOfficeGrid(float world)
{
    // The accepted range includes both ends. With cells of 10 units and a grid of 50 cells, for
    // example, it would run from -10 to 510. NaN and infinity are refused.
    const float edge = (float)OFFICE_CELL_UNITS;
    return std::isfinite(world) && world >= -edge && world <= (float)(OFFICE_GRID_SIZE * OFFICE_CELL_UNITS) + edge;
}

// A saved game's user comes back where it stood, facing its way, in its
// walk or pose and with its behaviour state, however its job places a new
// one (a guard at its post, an IT worker at its desk).
static void RestoreSavedPlace(User *user, const UserParseRecord *p)
{
    // Tolerates a null user. Without a saved position the whole behaviour state is left as
    // creation set it, because the record then holds only defaults.
    if (!user || p->StartX == -1.0f)
        return;
    // Set outside the character test, so a user without a character also gets its behaviour state
    // back.
    user->AIHI_MODE = (uint16_t)p->AIHI_MODE;
    if (user->character) {
        // A point off the office grid (or no number) is not a place to
        // stand: the user stays on the nearest edge cell it was made at.
        if (OnOfficeGrid(p->StartX) && OnOfficeGrid(p->StartY)) {
            // StartY goes into the third component; the second one is left alone. Both coordinates
            // have to pass the grid test, or neither is used.
            user->character->position[0] = p->StartX;
            user->character->position[2] = p->StartY;
        }
        user->character->facing = std::isfinite(p->Angle) ? p->Angle : 0.0f;
        // The character holds the pose in two places, and both get the saved value so that they
        // agree.
        user->character->animState = p->ANIM_MODE;
        user->character->anim.mode = p->ANIM_MODE;
    }
    user->AIdest = p->AIdest;
    user->nextAIHImode = (uint16_t)p->nextAIHImode;
    user->nextDestX = p->nextDestX;
    user->nextDestY = p->nextDestY;
    user->waitingForUser = p->waitingForUser;
    user->ZoneEntering = p->ZoneEntering;
    user->CheckPointFail = p->CheckPointFail;
    user->CheckPointFailCount = p->CheckPointFailCount;
    user->Good2Go = p->Good2Go;
}

// Workers, receptionists and visitors.
static int CreateWorker(const UserParseRecord *p, int job)
{
    int cellX, cellY;
    float facing;
    // A StartX of -1 means a new user, which is placed by workspace. Returning -1 from this branch
    // tells ReadUser that no user was made.
    if (p->StartX == -1.0f) {
        // StartIndex wins over the post when given: StartIndex 4 with PosIndex 9 starts at
        // workspace 4, and StartIndex -1 starts at 9. PosIndex still decides which workspace is
        // assigned below.
        int start = p->StartIndex >= 0 ? p->StartIndex : p->PosIndex;
        if (!CheckWorkspace(p, start))
            return -1;
        Workspace seat;
        GetWorkspaceSeat(start, &seat);
        cellX = seat.cellX;
        cellY = seat.cellY;
        facing = seat.facing;
    } else {
        // A saved position needs no workspace, so this user is made even if its post is not in the
        // table.
        cellX = WorldToCell(p->StartX);
        cellY = WorldToCell(p->StartY);
        facing = std::isfinite(p->Angle) ? p->Angle : 0.0f;
    }
    User *user = UserCreate(job, p->sex, cellX, cellY, facing, 0, 0, 0, 0, p->AlternateTexture);
    int id = UserGetId(user);
    user->PosIndex = p->PosIndex;
    user->StartIndex = p->StartIndex;
    user->sex = p->sex;
    RestoreSavedPlace(user, p);
    // Hides a user that is not yet available, except a visitor with a named host, who stays
    // visible.
    if (p->DaysTillAvailable != -1 && HideUsers && !(job == USERJOB_VISITOR && p->Visiting[0]))
        UserHideCharacter(user);

    // Asset goals: usages above 100 in all are scaled down to 100.
    int known[USER_PARSE_GOALS];
    int goalIds[USER_PARSE_GOALS];   // each name looked up once
    int usage[USER_PARSE_GOALS];
    int count = 0;
    int64_t sum = 0;   // the usages of up to ten goals, each up to the 32-bit limit
    bool anyActive = false;
    for (int i = 0; i < p->goalCount; i++) {
        // Unknown goals are dropped before the sum is built, so their usage does not shrink the
        // share of the others.
        int goal = LoaderGoalFind(p->goals[i]);
        if (goal < 0) {
            debugPrint("UserLoader- invalid asset goal: %s for user: %s\n", p->goals[i], p->Name);
            ReportListed("UserLoader- invalid asset goal: for user: ", p->Name);
            continue;
        }
        // Maps the compact slot back to the record's index, because skipped goals make the two
        // differ: if goal 0 is unknown, slot 0 holds index 1.
        known[count] = i;
        goalIds[count] = goal;
        usage[count] = p->goalUsage[i];
        sum += p->goalUsage[i];
        if (p->goalUsage[i] > 0)
            anyActive = true;
        count++;
    }
    // Usages of 80 and 120 add up to 200 and become 40 and 60, while 70 and 20 stay as they are.
    // The division truncates, so three usages of 50 become 33 each, 99 in all. The weights are
    // passed on as fractions: 25 becomes 0.25.
    for (int k = 0; k < count; k++) {
        int i = known[k];
        // In 64 bits: a usage may be as large as the number reader allows.
        int target = sum > 100 ? (int)((int64_t)usage[k] * 100 / sum) : usage[k];
        UserAddAssetUsage(UserGetById(id), goalIds[k], target, p->goalHappiness[i] / 100.0f,
                          p->goalProductivity[i] / 100.0f);
    }
    // With HideUsers on, a user whose known goals are all idle gets no workspace; a user without
    // known goals is not held back by this. The table is asked again because the branch for saved
    // positions never checked PosIndex.
    if (!(count > 0 && !anyActive && HideUsers) && WorkspaceAt(p->PosIndex))
        AssignUserToWorkspace(p->PosIndex, id, false);
    return id;
}

// Returns -1 only when the block cannot be read. A refused user or a mere candidate gives 0, since
// its block was consumed.
int ReadUser(TextReader *r)
{
    // One record serves all calls, so it must be reset each time or values of the previous user
    // would remain.
    static UserParseRecord p;
    debugPrint("in read user\n");
    ParseRecordInit(&p);
    if (!ReadUserKeys(r, &p))
        return -1;
    // Comes before the job is chosen, so a security or tech record without a readable post does
    // not reach the hire pool either.
    if (userWithoutPost) {
        ReportCounted("User Loader: PosIndex: a user needs a post, user not made", p.Name);
        return 0;
    }
    int job = DeptToJob(p.Dept);
    int id = -1;
    if (job == USERJOB_TECH) {
        // The record joins the pool whether or not a user is made now. Tech candidates go to the
        // front, security candidates to the end.
        HirePoolInsertFront(&p);
        if (p.DaysTillAvailable != -1)
            return 0;
        // If the workspace is missing, the candidate stays in the pool but no user is made.
        if (!CheckWorkspace(&p, p.PosIndex))
            return 0;
        Workspace seat;
        GetWorkspaceSeat(p.PosIndex, &seat);
        User *user = UserCreate(USERJOB_TECH, p.sex, seat.cellX, seat.cellY, seat.facing, 0, 0, 0,
                                0, INVALID_ID);
        id = UserGetId(user);
        user->PosIndex = p.PosIndex;
        user->StartIndex = p.StartIndex;
        user->sex = p.sex;
        RestoreSavedPlace(user, &p);
    } else if (job == USERJOB_SECURITY) {
        HirePoolAppend(&p);
        if (p.DaysTillAvailable != -1)
            return 0;
        if (!CheckWorkspace(&p, p.PosIndex))
            return 0;
        User *guard = MakeGuard(p.PosIndex, USER_MALE);
        // Without a guard there is nothing to finish, and the pool entry remains.
        if (!guard)
            return 0;
        id = UserGetId(guard);
        RestoreSavedPlace(guard, &p);
    } else {
        id = CreateWorker(&p, job);
        if (id < 0)
            return 0;
    }
    // Each branch that gets here has set a valid id; the failures have returned before.
    FinishUser(id, &p);
    return 0;
}
