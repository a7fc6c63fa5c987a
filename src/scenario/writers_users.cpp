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
#include "scenario/user_section.h"

namespace {

void Int(FILE *out, const char *key, int value)
{
    fprintf(out, "     %s %d :end\n", key, value);
}

void Text(FILE *out, const char *key, const char *value)
{
    fprintf(out, "     %s %s :end\n", key, value ? value : "");
}

const char *GenderWord(int sex)
{
    return sex == USER_FEMALE ? "female" : "male";
}

void WriteUser(FILE *out, const User *user)
{
    fputs("User:\n", out);
    Text(out, "Name:", user->Name);
    Text(out, "Dept:", user->Dept);
    for (int i = 0; i < IDSetSize(user->clearanceSet); i++) {
        int id = IDSetGet(user->clearanceSet, i);
        Clearance *label = id >= 0 && id < Enterprise.numClearances ? ClearanceGetById(id) : nullptr;
        if (label)
            Text(out, label->type == CLEARANCE_SECRECY ? "SecrecyClearance:" : "IntegrityClearance:", label->Name);
    }
    fputs("     DACGroups:\n", out);
    for (int i = 0; i < IDSetSize(user->DACGroups); i++) {
        Group *group = GroupGetById(IDSetGet(user->DACGroups, i));
        if (group)
            fprintf(out, "          %s :end\n", group->name);
    }
    fputs("     :end\n", out);
    if (user->DefaultDAC != INVALID_ID) {
        if (Group *group = GroupGetById(user->DefaultDAC))
            fprintf(out, "    DefaultDAC: %s :end\n", group->name);
    }
    for (int i = 0; i < user->assetUsageCount; i++) {
        const UserAssetUsage *usage = &user->assetUsages[i];
        AssetGoal *goal = usage->goalId >= 0 ? AssetGoalGetById(usage->goalId) : nullptr;
        if (!goal)
            continue;
        fputs("     AssetGoal:\n", out);
        fprintf(out, "          AssetGoalName: %s :end\n", goal->name);
        fprintf(out, "          TargetUsage: %d :end\n", usage->TargetUsage);
        fprintf(out, "          Happiness: %ld :end\n", std::lround(usage->happinessWeight * 100.0f));
        fprintf(out, "          Productivity: %ld :end\n", std::lround(usage->productivityWeight * 100.0f));
        fputs("     :end\n", out);
    }
    Int(out, "Trustworthiness:", user->Trustworthiness);
    Int(out, "InitialTraining:", user->InitialTraining);
    Int(out, "Happiness:", user->baseHappiness);
    Int(out, "Productivity:", user->baseProductivity);
    Int(out, "Skill:", user->Skill);
    Int(out, "HISupportSkill:", user->HISupportSkill);
    Int(out, "HWSupportSkill:", user->HWSupportSkill);
    Int(out, "SWSupportSkill:", user->SWSupportSkill);
    Int(out, "PosIndex:", user->PosIndex);
    Int(out, "StartIndex:", user->StartIndex);
    // A hidden user comes back at its seat; without a character there is
    // no position to keep.
    if (user->character && user->exists) {
        fprintf(out, "     StartX: %f :end\n", user->character->position[0]);
        fprintf(out, "     StartY: %f :end\n", user->character->position[2]);
        fprintf(out, "     Angle: %f :end\n", user->character->facing);
    }
    Int(out, "AIdest:", user->AIdest);
    Int(out, "nextAIHImode:", user->nextAIHImode);
    Int(out, "nextDestX:", user->nextDestX);
    Int(out, "nextDestY:", user->nextDestY);
    Int(out, "waitingForUser:", user->waitingForUser);
    Int(out, "AIHI_MODE:", user->AIHI_MODE);
    Int(out, "ANIM_MODE:", user->character ? user->character->animState : 0);
    Int(out, "Cost:", user->Cost);
    Text(out, "Gender:", GenderWord(user->sex));
    Text(out, "Wander:", SaveBoolCap(user->Wander));
    Text(out, "Stay:", SaveBoolCap(user->Stay));
    Text(out, "Visiting:", user->Visiting);
    Text(out, "VisitingComputer:", user->VisitingComputer);
    Int(out, "CheckPointFail:", user->CheckPointFail);
    Int(out, "CheckPointFailCount:", user->CheckPointFailCount);
    Int(out, "ZoneEntering:", user->ZoneEntering);
    Int(out, "Good2Go:", user->Good2Go);
    Int(out, "AlternateTexture:", user->AlternateTexture);
    for (int i = 0; i < IDSetSize(user->BlockedZone); i++) {
        int id = IDSetGet(user->BlockedZone, i);
        Zone *zone = id >= 0 && id < Enterprise.numZones ? ZoneGetById(id) : nullptr;
        if (zone)
            Text(out, "BlockedZone:", zone->Name);
    }
    // After the department and the goals, which set it on their own.
    Int(out, "DaysTillAvailable:", user->DaysTillAvailable);
    SaveParagraphText(out, user->UserDescription, "UserDescription");
    fputs(":end //  User\n\n", out);
}

void WriteCandidate(FILE *out, const UserParseRecord *p)
{
    fputs("User:\n", out);
    Text(out, "Name:", p->Name);
    Text(out, "Dept:", p->Dept);
    if (p->secrecyClearance[0])
        Text(out, "SecrecyClearance:", p->secrecyClearance);
    if (p->integrityClearance[0])
        Text(out, "IntegrityClearance:", p->integrityClearance);
    fputs("     DACGroups:\n", out);
    if (p->groupCount == 0)
        fputs("          Public :end\n", out);
    for (int i = 0; i < p->groupCount && i < USER_PARSE_GROUPS; i++)
        fprintf(out, "          %s :end\n", p->groups[i]);
    fputs("     :end\n", out);
    if (p->defaultGroup[0])
        fprintf(out, "    DefaultDAC: %s :end\n", p->defaultGroup);
    Int(out, "Trustworthiness:", p->Trustworthiness);
    Int(out, "InitialTraining:", p->InitialTraining);
    Int(out, "Happiness:", p->Happiness);
    Int(out, "Productivity:", p->Productivity);
    Int(out, "Skill:", p->Skill);
    Int(out, "HISupportSkill:", p->HISupportSkill);
    Int(out, "HWSupportSkill:", p->HWSupportSkill);
    Int(out, "SWSupportSkill:", p->SWSupportSkill);
    Int(out, "PosIndex:", p->PosIndex);
    Int(out, "Cost:", p->Cost);
    Text(out, "Gender:", GenderWord(p->sex));
    SaveParagraphText(out, p->UserDescription, "UserDescription");
    // The pool counts availability in days of this game, and a loaded game
    // starts its day count again at 0: what is left is saved.
    int32_t daysLeft = p->DaysTillAvailable - GameClock.dayCount;
    Int(out, "DaysTillAvailable:", daysLeft > 0 ? daysLeft : 0);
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
        if (user->jobDesc == USERJOB_ATTACKER || user->jobDesc == USERJOB_ZONE || user->jobDesc == USERJOB_SERVER)
            continue;
        WriteUser(out, user);
    }
}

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
