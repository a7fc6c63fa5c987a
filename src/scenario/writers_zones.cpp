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
#include "scenario/section_tables.h"

namespace {

// Writes the Zone blocks of a save, and offers the setting and access list lines as functions that
// take their own indent. WriteZones hands each zone to kZoneTable, whose rows call back the field
// functions here with that Zone as the object. Users, groups, labels, networks and goals are held
// as ids and written as names, so the text does not depend on their numbering. Some functions
// serve several rows and tell them apart by the row's key, so renaming a key in the table changes
// what they return.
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

// An id out of range gives an empty text, not nullptr as FacingName does for an unknown code.
const char *LabelName(int id)
{
    if (id < 0 || id >= Enterprise.numClearances)
        return "";
    Clearance *label = ClearanceGetById(id);
    return label ? label->Name : "";
}

// Keeps the entries that stand for attackers, zones and servers out of the access and permitted
// user lists.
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

// The keyword is split at its first colon: "Mode:High" is written as "Mode: High :end", while a
// bare "Mode:" becomes "Mode: true :end". A null keyword or one without a colon writes nothing.
void SaveWriteSetting(FILE *out, const char *indent, const char *keyword)
{
    const char *colon = keyword ? strchr(keyword, ':') : nullptr;
    if (!colon)
        return;
    // The precision counts the colon too, so the key keeps it; later colons stay in the value.
    if (colon[1])
        fprintf(out, "%s%.*s %s :end\n", indent, (int)(colon - keyword + 1), keyword, colon + 1);
    else
        fprintf(out, "%s%s true :end\n", indent, keyword);
}

// Users come first, then groups. Both use the AccessList key, and the "*." prefix alone marks a
// group: user Ann is "Ann", group Staff is "*.Staff".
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
    // The sets obtained from the recipe are destroyed here after use, unlike the zone's own sets,
    // which the other writers only read.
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

FIELD_VALUE(ZoneSiteValue)
{
    const char *site = DomainGetStoredName(((const Zone *)object)->Site);
    return site ? site : "";
}

FIELD_WRITER(WriteZoneExcludedNetworks)
{
    const Zone *zone = (const Zone *)object;
    for (int n = 0; n < IDSetSize(zone->ExcludeNetwork); n++) {
        Network *network = NetworkGetById(IDSetGet(zone->ExcludeNetwork, n));
        if (network)
            WriteFieldLine(out, table, row, network->name);
    }
}

FIELD_WRITER(WriteZoneKeys)
{
    const Zone *zone = (const Zone *)object;
    for (int k = 0; k < IDSetSize(zone->KeySet); k++) {
        char key[16];
        // Sixteen bytes are enough for any 32-bit int, which needs at most eleven characters and
        // the terminator.
        snprintf(key, sizeof key, "%d", IDSetGet(zone->KeySet, k));
        WriteFieldLine(out, table, row, key);
    }
}

// Each cost is a nested block with a table of its own, so the object passed down is the cost entry
// and no longer the zone.
FIELD_WRITER(WriteZoneNetworkCosts)
{
    const Zone *zone = (const Zone *)object;
    for (int c = 0; c < zone->networkCostCount && c < ZONE_NETWORK_COST_COUNT; c++) {
        fputs("     NetworkCost:\n", out);
        WriteSectionFields(out, &kNetworkCostTable, &zone->NetworkCost[c]);
        fputs("     :end\n", out);
    }
}

// The settings of the zone: those its computers take (the non-physical
// ones), and its own physical ones.
static void WriteZoneSettings(FILE *out, const Zone *zone, bool physical)
{
    for (int s = 0; s < IDSetSize(zone->policySet); s++) {
        int id = IDSetGet(zone->policySet, s);
        if (IsPhysical(id) == physical)
            SaveWriteSetting(out, "     ", PolicyGetById(id)->keyword);
    }
}

// This and WriteZonePhysicalSettings split one policySet by the same test with opposite answers,
// so no setting belongs to both; each half keeps the order of the set.
FIELD_WRITER(WriteZoneComponentSettings)
{
    WriteZoneSettings(out, (const Zone *)object, false);
}

FIELD_WRITER(WriteZonePhysicalSettings)
{
    WriteZoneSettings(out, (const Zone *)object, true);
}

// The label range of the zone's computers.
FIELD_VALUE(ZoneRecipeLabelValue)
{
    const Recipe *recipe = &((const Zone *)object)->recipe;
    const char *key = row->key;
    // The last branch takes every key not tested above it, so a further label row needs its own
    // test or it would show the minimum integrity label.
    int label = strcmp(key, "MaxSecrecyLabel:") == 0   ? recipe->maxSecrecyLabel
                : strcmp(key, "MinSecrecyLabel:") == 0 ? recipe->minSecrecyLabel
                : strcmp(key, "MaxIntegrityLabel:") == 0 ? recipe->maxIntegrityLabel
                                                         : recipe->minIntegrityLabel;
    return LabelName(label);
}

FIELD_WRITER(WriteZoneRecipe)
{
    SaveWriteRecipeLines(out, "     ", &((const Zone *)object)->recipe);
}

// Follows the naming of the access lists: plain user names first, then groups with the "*."
// prefix.
FIELD_WRITER(WriteZonePermittedUsers)
{
    const Zone *zone = (const Zone *)object;
    for (int u = 0; u < IDSetSize(zone->PermittedUsers); u++) {
        int id = IDSetGet(zone->PermittedUsers, u);
        if (id < 0 || id >= Enterprise.totalUsers)
            continue;
        const User *user = UserGetById(id);
        if (user->Name[0] && !IsPseudoUser(user))
            WriteFieldLine(out, table, row, user->Name);
    }
    for (int g = 0; g < IDSetSize(zone->groupSet); g++) {
        Group *group = GroupGetById(IDSetGet(zone->groupSet, g));
        if (group) {
            // The two extra bytes are for the "*." prefix.
            char name[GROUP_NAME_SIZE + 2];
            snprintf(name, sizeof name, "*.%s", group->name);
            WriteFieldLine(out, table, row, name);
        }
    }
}

// "Secrecy:" and "Integrity:" lines in the order of the zone's labels.
FIELD_WRITER(WriteZoneLabels)
{
    const Zone *zone = (const Zone *)object;
    for (int c = 0; c < IDSetSize(zone->clearanceSet); c++) {
        int id = IDSetGet(zone->clearanceSet, c);
        Clearance *label = id >= 0 && id < Enterprise.numClearances ? ClearanceGetById(id) : nullptr;
        // The key depends on the label and not on the row, so the line is printed directly with
        // the table's indent instead of through WriteFieldLine.
        if (label)
            fprintf(out, "%s%s %s :end\n", table->indent, label->type == CLEARANCE_SECRECY ? "Secrecy:" : "Integrity:",
                    label->Name);
    }
}

FIELD_VALUE(ZoneCornerValue)
{
    const Zone *zone = (const Zone *)object;
    // Any key but "ULC:" selects the other corner. The value is x, then y: a corner at x 3 and y 7
    // gives "3 7".
    const ZoneCell *corner = strcmp(row->key, "ULC:") == 0 ? &zone->ULC : &zone->LRC;
    snprintf(buffer, size, "%d %d", corner->x, corner->y);
    return buffer;
}

FIELD_VALUE(ZoneFacingValue)
{
    return FacingName(FieldInt(place, object));
}

// The goals of the zone's pseudo-user.
FIELD_WRITER(WriteZoneGoals)
{
    const Zone *zone = (const Zone *)object;
    // A zone without a valid pseudo-user has no goals to write.
    if (zone->zoneUser < 0 || zone->zoneUser >= Enterprise.totalUsers)
        return;
    const User *pseudo = UserGetById(zone->zoneUser);
    for (int g = 0; g < pseudo->assetUsageCount; g++) {
        const UserAssetUsage *usage = &pseudo->assetUsages[g];
        AssetGoal *goal = usage->goalId >= 0 ? AssetGoalGetById(usage->goalId) : nullptr;
        // Only the key tells whether the goal is used: a TargetUsage of 1 or 5 gives "AssetGoal:"
        // and 0 gives "AssetGoalQuiet:". The number itself is not saved, unlike in WriteUserGoals.
        if (goal)
            fprintf(out, "%s%s %s :end\n", table->indent, usage->TargetUsage >= 1 ? "AssetGoal:" : "AssetGoalQuiet:",
                    goal->name);
    }
}

// Blocks follow the order of Enterprise.zoneIds, and an id without a zone is passed over.
void WriteZones(FILE *out)
{
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
        Zone *zone = ZoneGetById(IDSetGet(Enterprise.zoneIds, i));
        if (!zone)
            continue;
        fputs("Zone:\n", out);
        WriteSectionFields(out, &kZoneTable, zone);
        fputs(":end // Zone Block\n\n", out);
    }
}
