// The zone writer.
#include <cstring>

#include "base/idset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/network.h"
#include "model/policy.h"
#include "model/recipe.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/save_game.h"
#include "scenario/save_writers.h"

namespace {

const char *FacingName(int code)
{
    switch (code) {
    case FACING_NORTH: return "North";
    case FACING_SOUTH: return "South";
    case FACING_EAST: return "East";
    case FACING_WEST: return "West";
    default: return nullptr;
    }
}

const char *LabelName(int id)
{
    if (id < 0 || id >= Enterprise.numClearances)
        return "";
    Clearance *label = ClearanceGetById(id);
    return label ? label->Name : "";
}

bool IsPseudoUser(const User *user)
{
    return user->jobDesc == USERJOB_ATTACKER || user->jobDesc == USERJOB_ZONE || user->jobDesc == USERJOB_SERVER;
}

bool IsPhysical(int policyId)
{
    const PolicyEffect *row = PolicyGetById(policyId);
    return row && row->settingClass == POLICY_CLASS_PHYSICAL;
}

} // namespace

void SaveWriteSetting(FILE *out, const char *indent, const char *keyword)
{
    const char *colon = keyword ? strchr(keyword, ':') : nullptr;
    if (!colon)
        return;
    if (colon[1])
        fprintf(out, "%s%.*s %s :end\n", indent, (int)(colon - keyword + 1), keyword, colon + 1);
    else
        fprintf(out, "%s%s true :end\n", indent, keyword);
}

void SaveWriteRecipeLines(FILE *out, const char *indent, const Recipe *recipe)
{
    IDSet *users = RecipeGetUsers(recipe);
    for (int i = 0; i < IDSetSize(users); i++) {
        int id = IDSetGet(users, i);
        if (id < 0 || id >= Enterprise.totalUsers)
            continue;
        const User *user = UserGetById(id);
        if (!user->Name[0] || IsPseudoUser(user))
            continue;
        fprintf(out, "%sAccessList: %s :end AccessMode: %s :end\n", indent, user->Name,
                RecipeUserRightsString(recipe, id).text);
    }
    IDSetDestroy(users);
    IDSet *groups = RecipeGetGroups(recipe);
    for (int i = 0; i < IDSetSize(groups); i++) {
        int id = IDSetGet(groups, i);
        Group *group = GroupGetById(id);
        if (group)
            fprintf(out, "%sAccessList: *.%s :end AccessMode: %s :end\n", indent, group->name,
                    RecipeGroupRightsString(recipe, id).text);
    }
    IDSetDestroy(groups);
}

void WriteZones(FILE *out)
{
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
        Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i));
        if (!zone)
            continue;
        fputs("Zone:\n", out);
        fprintf(out, "     Name: %s :end\n", zone->Name);
        fprintf(out, "     Art: %s :end\n", zone->Art);
        fprintf(out, "     Order: %d :end\n", zone->Order);
        const char *site = DomainGetStoredName(zone->Site);
        fprintf(out, "     Site: %s :end\n", site ? site : "");
        for (int n = 0; n < IDSetSize(zone->ExcludeNetwork); n++) {
            Network *network = NetworkGetById(IDSetGet(zone->ExcludeNetwork, n));
            if (network)
                fprintf(out, "     ExcludeNetwork: %s :end\n", network->name);
        }
        for (int k = 0; k < IDSetSize(zone->KeySet); k++)
            fprintf(out, "     KeySet: %d :end\n", IDSetGet(zone->KeySet, k));
        for (int c = 0; c < zone->networkCostCount && c < ZONE_NETWORK_COST_COUNT; c++) {
            fputs("     NetworkCost:\n", out);
            fprintf(out, "          Name: %s :end\n", zone->NetworkCost[c].Name);
            fprintf(out, "          Cost: %f :end\n", zone->NetworkCost[c].Cost);
            fputs("     :end\n", out);
        }
        SaveParagraphText(out, zone->Description, "Description");
        if (zone->Static)
            fputs("     Static: true :end\n", out);
        if (zone->StaticSelectable)
            fputs("     StaticSelectable: true :end\n", out);

        fputs("     // Start Default Component Settings\n", out);
        for (int s = 0; s < IDSetSize(zone->policySet); s++) {
            int id = IDSetGet(zone->policySet, s);
            if (!IsPhysical(id))
                SaveWriteSetting(out, "     ", PolicyGetById(id)->keyword);
        }
        const Recipe *recipe = &zone->recipe;
        fprintf(out, "     MaxSecrecyLabel: %s :end\n", LabelName(recipe->maxSecrecyLabel));
        fprintf(out, "     MinSecrecyLabel: %s :end\n", LabelName(recipe->minSecrecyLabel));
        fprintf(out, "     MaxIntegrityLabel: %s :end\n", LabelName(recipe->maxIntegrityLabel));
        fprintf(out, "     MinIntegrityLabel: %s :end\n", LabelName(recipe->minIntegrityLabel));
        SaveWriteRecipeLines(out, "     ", recipe);
        fputs("     // End Default Component Settings\n", out);

        fputs("     // Start Zone Security Settings\n", out);
        for (int s = 0; s < IDSetSize(zone->policySet); s++) {
            int id = IDSetGet(zone->policySet, s);
            if (IsPhysical(id))
                SaveWriteSetting(out, "     ", PolicyGetById(id)->keyword);
        }
        for (int u = 0; u < IDSetSize(zone->PermittedUsers); u++) {
            int id = IDSetGet(zone->PermittedUsers, u);
            if (id < 0 || id >= Enterprise.totalUsers)
                continue;
            const User *user = UserGetById(id);
            if (user->Name[0] && !IsPseudoUser(user))
                fprintf(out, "     PermittedUsers: %s :end\n", user->Name);
        }
        for (int g = 0; g < IDSetSize(zone->groupSet); g++) {
            Group *group = GroupGetById(IDSetGet(zone->groupSet, g));
            if (group)
                fprintf(out, "     PermittedUsers: *.%s :end\n", group->name);
        }
        for (int c = 0; c < IDSetSize(zone->clearanceSet); c++) {
            int id = IDSetGet(zone->clearanceSet, c);
            Clearance *label = id >= 0 && id < Enterprise.numClearances ? ClearanceGetById(id) : nullptr;
            if (label)
                fprintf(out, "     %s %s :end\n", label->type == CLEARANCE_SECRECY ? "Secrecy:" : "Integrity:",
                        label->Name);
        }
        fputs("     // End Zone Security Settings\n", out);

        fprintf(out, "     ULC: %d %d :end\n", zone->ULC.x, zone->ULC.y);
        fprintf(out, "     LRC: %d %d :end\n", zone->LRC.x, zone->LRC.y);
        fprintf(out, "     DoorGuardPosX: %d :end\n", zone->DoorGuardPosX);
        fprintf(out, "     DoorGuardPosY: %d :end\n", zone->DoorGuardPosY);
        if (const char *facing = FacingName(zone->DoorGuardFacing))
            fprintf(out, "     DoorGuardFacing: %s :end\n", facing);
        if (const char *facing = FacingName(zone->UserQueueFacing))
            fprintf(out, "     UserQueueFacing: %s :end\n", facing);
        fprintf(out, "     UserQueuePosX: %d :end\n", zone->UserQueuePosX);
        fprintf(out, "     UserQueuePosY: %d :end\n", zone->UserQueuePosY);
        fprintf(out, "     VPNLimit: %d :end\n", zone->VPNLimit);

        if (zone->zoneUser >= 0 && zone->zoneUser < Enterprise.totalUsers) {
            const User *pseudo = UserGetById(zone->zoneUser);
            for (int g = 0; g < pseudo->assetUsageCount; g++) {
                const UserAssetUsage *usage = &pseudo->assetUsages[g];
                AssetGoal *goal = usage->goalId >= 0 ? AssetGoalGetById(usage->goalId) : nullptr;
                if (goal)
                    fprintf(out, "     %s %s :end\n", usage->TargetUsage >= 1 ? "AssetGoal:" : "AssetGoalQuiet:",
                            goal->name);
            }
        }
        fputs(":end // Zone Block\n\n", out);
    }
}
