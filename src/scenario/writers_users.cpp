// Writers of the users and of the hire pool's candidates.
#include <cmath>
#include <cstring>

#include "base/idset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/characters.h"
#include "scenario/hire_pool.h"
#include "scenario/save_game.h"
#include "scenario/save_writers.h"
#include "scenario/section_tables.h"
#include "scenario/user_section.h"

namespace {

// Writes the User blocks of a save from two kinds of record: live User entries of the enterprise
// and UserParseRecord candidates of the hire pool. Both kinds go through kUserTable, whose rows
// call back the field functions here with the record as an untyped object. A function that casts
// that object therefore works for one kind only, and the USER_KIND argument of WriteUser and
// WriteCandidate tells the table which kind it has. Ids of groups, clearances, goals and zones are
// written as names, and those that resolve to nothing are skipped.
const char *GenderWord(int sex)
{
    return sex == USER_FEMALE ? "female" : "male";
}

// The result is the caller's own buffer, so it lives no longer than that buffer. "%f" keeps six
// decimals: 1.5 becomes "1.500000".
const char *Float(float value, char *buffer, size_t size)
{
    snprintf(buffer, size, "%f", value);
    return buffer;
}

// The saved position of a user that has a character and is in the office.
const Character *PlacedCharacter(const void *object)
{
    const User *user = (const User *)object;
    return user->character && user->exists ? user->character : nullptr;
}

} // namespace

// One table row yields two kinds of line here: the key is looked up again from each label's type,
// so the row passed in is not used.
FIELD_WRITER(WriteUserClearances)
{
    const User *user = (const User *)object;
    for (int i = 0; i < IDSetSize(user->clearanceSet); i++) {
        int id = IDSetGet(user->clearanceSet, i);
        // The range is tested before the lookup, so a stale id drops only its own line.
        Clearance *label = id >= 0 && id < Enterprise.numClearances ? ClearanceGetById(id) : nullptr;
        if (label)
            WriteFieldLine(out, table,
                           SectionFieldFind(table, label->type == CLEARANCE_SECRECY ? "SecrecyClearance:"
                                                                                    : "IntegrityClearance:"),
                           label->Name);
    }
}

// The block is opened and closed even for a user without groups, which leaves an empty DACGroups
// list.
FIELD_WRITER(WriteUserGroups)
{
    const User *user = (const User *)object;
    fputs("     DACGroups:\n", out);
    for (int i = 0; i < IDSetSize(user->DACGroups); i++) {
        Group *group = GroupGetById(IDSetGet(user->DACGroups, i));
        if (group)
            fprintf(out, "          %s :end\n", group->name);
    }
    fputs("     :end\n", out);
}

// A candidate holds its groups as names already, so unlike WriteUserGroups nothing is looked up.
FIELD_WRITER(WriteCandidateGroups)
{
    const UserParseRecord *p = (const UserParseRecord *)object;
    fputs("     DACGroups:\n", out);
    // A candidate without groups is written as a member of Public instead of with an empty list.
    if (p->groupCount == 0)
        fputs("          Public :end\n", out);
    for (int i = 0; i < p->groupCount && i < USER_PARSE_GROUPS; i++)
        fprintf(out, "          %s :end\n", p->groups[i]);
    fputs("     :end\n", out);
}

FIELD_WRITER(WriteUserDefaultGroup)
{
    const User *user = (const User *)object;
    if (user->DefaultDAC == INVALID_ID)
        return;
    // A default group that no longer resolves writes nothing, just as INVALID_ID does.
    if (Group *group = GroupGetById(user->DefaultDAC))
        WriteFieldLine(out, table, row, group->name);
}

FIELD_WRITER(WriteUserGoals)
{
    const User *user = (const User *)object;
    for (int i = 0; i < user->assetUsageCount; i++) {
        const UserAssetUsage *usage = &user->assetUsages[i];
        AssetGoal *goal = usage->goalId >= 0 ? AssetGoalGetById(usage->goalId) : nullptr;
        if (!goal)
            continue;
        fputs("     AssetGoal:\n", out);
        fprintf(out, "          AssetGoalName: %s :end\n", goal->name);
        fprintf(out, "          TargetUsage: %d :end\n", usage->TargetUsage);
        // Weights are fractions in memory and whole percents in the file: 0.35 is written as 35.
        // Rounding keeps a product that lands just under a whole number from losing one.
        fprintf(out, "          Happiness: %ld :end\n", std::lround(usage->happinessWeight * 100.0f));
        fprintf(out, "          Productivity: %ld :end\n", std::lround(usage->productivityWeight * 100.0f));
        fputs("     :end\n", out);
    }
}

FIELD_WRITER(WriteUserBlockedZones)
{
    const User *user = (const User *)object;
    for (int i = 0; i < IDSetSize(user->BlockedZone); i++) {
        int id = IDSetGet(user->BlockedZone, i);
        Zone *zone = id >= 0 && id < Enterprise.numZones ? ZoneGetById(id) : nullptr;
        if (zone)
            WriteFieldLine(out, table, row, zone->Name);
    }
}

FIELD_VALUE(UserStartXValue)
{
    const Character *c = PlacedCharacter(object);
    return c ? Float(c->position[0], buffer, size) : nullptr;
}

// The second floor coordinate is position[2]; position[1] is not saved by either start function.
FIELD_VALUE(UserStartYValue)
{
    const Character *c = PlacedCharacter(object);
    return c ? Float(c->position[2], buffer, size) : nullptr;
}

FIELD_VALUE(UserAngleValue)
{
    const Character *c = PlacedCharacter(object);
    return c ? Float(c->facing, buffer, size) : nullptr;
}

// Only the character is tested here, not exists, so a user out of the office still saves its
// animation state; without a character the value is 0.
FIELD_VALUE(UserAnimModeValue)
{
    const User *user = (const User *)object;
    snprintf(buffer, size, "%d", user->character ? (int)user->character->animState : 0);
    return buffer;
}

FIELD_VALUE(UserGenderValue)
{
    return GenderWord(FieldInt(place, object));
}

// The pool counts availability in days of this game, and a loaded game
// starts its day count again at 0: what is left is saved.
FIELD_VALUE(CandidateDaysLeftValue)
{
    const UserParseRecord *p = (const UserParseRecord *)object;
    // Available on day 12 with the clock at day 9 leaves 3; a day already past gives 0. The -1
    // mark would also turn into 0 here, which is why WriteHirePool leaves such entries out
    // beforehand.
    int32_t daysLeft = p->DaysTillAvailable - GameClock.dayCount;
    snprintf(buffer, size, "%d", daysLeft > 0 ? (int)daysLeft : 0);
    return buffer;
}

namespace {

void WriteUser(FILE *out, const User *user)
{
    fputs("User:\n", out);
    WriteSectionFields(out, &kUserTable, user, USER_KIND_USER);
    fputs(":end //  User\n\n", out);
}

// Candidates share the "User:" heading with real users.
void WriteCandidate(FILE *out, const UserParseRecord *p)
{
    fputs("User:\n", out);
    WriteSectionFields(out, &kUserTable, p, USER_KIND_CANDIDATE, true);
    fputs(":end //  User\n\n", out);
}

} // namespace

void WriteUsers(FILE *out)
{
    if (!Enterprise.users)
        return;
    // Hidden users (not yet arrived, visitors away) are users too.
    for (int id = 0; id < Enterprise.totalUsers; id++) {
        const User *user = UserGetById(id);
        if (!user->Name[0])
            continue;
        // These entries stand for no person and get no User block; the goals of a zone's entry go
        // out in its Zone block through WriteZoneGoals.
        if (user->jobDesc == USERJOB_ATTACKER || user->jobDesc == USERJOB_ZONE || user->jobDesc == USERJOB_SERVER)
            continue;
        WriteUser(out, user);
    }
}

// With IT candidates A and C and a guard B in the pool order A, B, C, the file gets C, A, B:
// putting C and then A in front restores A, C, and B is appended. The two department tests are
// opposites, so no entry is written twice.
void WriteHirePool(FILE *out)
{
    // The reader puts IT candidates in front of the pool and appends
    // guards: IT candidates go last first so that both keep their order.
    for (int i = NumberInHirePool - 1; i >= 0; i--) {
        const UserParseRecord *p = &HirePool[i];
        if (p->DaysTillAvailable != -1 && DeptToJob(p->Dept) == USERJOB_TECH)
            WriteCandidate(out, p);
    }
    for (int i = 0; i < NumberInHirePool; i++) {
        const UserParseRecord *p = &HirePool[i];
        if (p->DaysTillAvailable != -1 && DeptToJob(p->Dept) != USERJOB_TECH)
            WriteCandidate(out, p);
    }
}
