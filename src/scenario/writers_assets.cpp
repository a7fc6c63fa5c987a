// Writers of the labels, the user groups, the assets and the asset goals.
#include <cstring>

#include "base/idset.h"
#include "base/textstr.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/hardware.h"
#include "model/rights.h"
#include "model/software.h"
#include "model/user.h"
#include "scenario/save_writers.h"
#include "scenario/section_tables.h"

namespace {

const char *const INTERNAL_KEY_ASSET = "internal key asset";

bool IsPublicName(const char *name)
{
    return textStrCompareNoCase(name, "public") == 0;
}

// Users the reader of a saved game cannot find: the pseudo-users are made
// by the game itself, after the file is read.
bool UserIsWritable(int userId)
{
    if (userId < 0 || userId >= Enterprise.totalUsers)
        return false;
    const User *user = UserGetById(userId);
    if (!user->Name[0])
        return false;
    return user->jobDesc != USERJOB_ATTACKER && user->jobDesc != USERJOB_ZONE && user->jobDesc != USERJOB_SERVER;
}

// The name of the first user of the set that has one.  A zone's or a
// server's pseudo-user counts: the reload makes it again under its name
// before the names of an asset goal are looked up.
const char *FirstNamedUser(IDSet *users)
{
    for (int i = 0; i < IDSetSize(users); i++) {
        int id = IDSetGet(users, i);
        if (id >= 0 && id < Enterprise.totalUsers && UserGetById(id)->Name[0] &&
            UserGetById(id)->jobDesc != USERJOB_ATTACKER)
            return UserGetById(id)->Name;
    }
    return nullptr;
}

// Every user that stands in a rights record: granted, marked don't care
// or excluded.
IDSet *RecordUsers(const Rights *rights)
{
    IDSet *users = RightsGetUsers(rights);
    IDSet *dontCare = RightsGetDontCareUsers(rights);
    IDSetUnion(dontCare, nullptr, users);
    IDSetDestroy(dontCare);
    if (rights->excludedUsers)
        IDSetUnion(rights->excludedUsers, nullptr, users);
    return users;
}

void WriteGroupLines(FILE *out, const Rights *rights)
{
    IDSet *groups = RightsGetGroups(rights);
    for (int i = 0; i < IDSetSize(groups); i++) {
        int groupId = IDSetGet(groups, i);
        Group *group = GroupGetById(groupId);
        int mask = RightsGetGroupMask(rights, groupId);
        if (!group || !mask)
            continue;
        fprintf(out, "          *.%s %s\n", group->name, RightsMaskToString(mask).text);
    }
    IDSetDestroy(groups);
}

// A user's line: its explicit grants and denials.
void WriteUserLines(FILE *out, const Rights *rights)
{
    IDSet *users = RecordUsers(rights);
    for (int i = 0; i < IDSetSize(users); i++) {
        int userId = IDSetGet(users, i);
        if (!UserIsWritable(userId))
            continue;
        RightsText letters =
            RightsMasksToString(RightsGetUserMask(rights, userId), RightsGetUserDontCareMask(rights, userId));
        fprintf(out, "          %s  %s\n", UserGetById(userId)->Name, letters.text);
    }
    IDSetDestroy(users);
}

void WriteActualAccessList(FILE *out, const Rights *rights)
{
    fputs("     ActualAccessList:\n", out);
    WriteGroupLines(out, rights);
    WriteUserLines(out, rights);
    fputs("     :end //ActualAccesslist\n", out);
}

// The wished list is written as it stands, explicit grants and denials, so
// that group rights stay group rights after a reload.
void WriteAccessList(FILE *out, const Rights *rights)
{
    fputs("     AccessList:\n", out);
    WriteGroupLines(out, rights);
    WriteUserLines(out, rights);
    fputs("     :end //Accesslist\n", out);
}

void WriteCostList(FILE *out, const Asset *asset)
{
    // The reader takes entries of equal motive in the opposite order, so
    // they are written last first to come back as they are.
    for (int i = asset->costCount - 1; i >= 0; i--) {
        const AssetCostEntry *entry = &asset->CostList[i];
        fputs("     CostList:\n", out);
        if (entry->kind == COST_ENTRY_GROUP)
            fprintf(out, "          Access: *.%s :end\n", entry->Access);
        else
            fprintf(out, "          Access: %s :end\n", entry->Access);
        fprintf(out, "          AccessMode: %s :end\n", RightsMaskToString(entry->AccessMode).text);
        fprintf(out, "          Cost: %d :end\n", entry->Cost);
        fprintf(out, "          AttackerMotive: %d :end\n", entry->AttackerMotive);
        fputs("     :end //CostList\n", out);
    }
}

const char *LabelName(int id)
{
    if (id < 0 || id >= Enterprise.numClearances)
        return nullptr;
    Clearance *label = ClearanceGetById(id);
    return label ? label->Name : nullptr;
}

const char *ComputerName(int id)
{
    if (id < 0 || id >= Enterprise.totalComputers)
        return nullptr;
    Computer *computer = ComputerGetById(id);
    return computer ? computer->name : nullptr;
}

} // namespace

FIELD_WRITER(WriteLabelCategories)
{
    const Clearance *label = (const Clearance *)object;
    for (int c = 0; c < IDSetSize(label->categories); c++) {
        int code = IDSetGet(label->categories, c);
        if (code > 0 && code < 256) {
            char text[2] = {(char)code, '\0'};
            WriteFieldLine(out, table, row, text);
        }
    }
}

FIELD_VALUE(CheckLevelValue)
{
    return SaveCheckLevelName(FieldInt(place, object));
}

void WriteLabels(FILE *out)
{
    for (int i = 0; i < IDSetSize(Enterprise.clearanceIds); i++) {
        Clearance *label = ClearanceGetById(IDSetGet(Enterprise.clearanceIds, i));
        if (!label)
            continue;
        bool secrecy = label->type == CLEARANCE_SECRECY;
        fputs(secrecy ? "Secrecy:\n" : "Integrity:\n", out);
        WriteSectionFields(out, secrecy ? &kSecrecyTable : &kIntegrityTable, label,
                           secrecy ? LABEL_KIND_SECRECY : LABEL_KIND_INTEGRITY);
        fputs(":end // Label Block\n\n", out);
    }
}

void WriteGroups(FILE *out)
{
    fputs("DACGroups:\n", out);
    for (int i = 0; i < IDSetSize(Enterprise.groupIds); i++) {
        Group *group = GroupGetById(IDSetGet(Enterprise.groupIds, i));
        if (!group || IsPublicName(group->name))
            continue;
        WriteSectionFields(out, &kGroupTable, group);
    }
    fputs(":end // DAC Groups\n\n", out);
}

FIELD_VALUE(AssetPlacedValue)
{
    return SaveBoolCap(((const Asset *)object)->computerId != INVALID_ID);
}

// "Secrecy:" and "Integrity:": the names of the asset's labels.
FIELD_VALUE(AssetLabelValue)
{
    const Asset *asset = (const Asset *)object;
    if (!asset->rights)
        return nullptr;
    bool secrecy = strcmp(row->key, "Secrecy:") == 0;
    return LabelName(secrecy ? asset->rights->secrecyLabel : asset->rights->integrityLabel);
}

FIELD_WRITER(WriteAssetActualAccessList)
{
    const Asset *asset = (const Asset *)object;
    if (asset->computerId != INVALID_ID && asset->ActualAccessList)
        WriteActualAccessList(out, asset->ActualAccessList);
}

FIELD_WRITER(WriteAssetAccessList)
{
    const Asset *asset = (const Asset *)object;
    if (asset->AccessList)
        WriteAccessList(out, asset->AccessList);
}

FIELD_WRITER(WriteAssetCostList)
{
    WriteCostList(out, (const Asset *)object);
}

FIELD_WRITER(WriteAssetAttackHistory)
{
    const Asset *asset = (const Asset *)object;
    fputs("// Start Asset attacked history\n", out);
    for (int kind = 0; kind < ATTACK_KIND_COUNT; kind++)
        fprintf(out, "%s%s %d %d %d %d %d :end\n", table->indent, row->key, kind,
                asset->attackTable[ATTACK_ROW_LOWEST][kind], asset->attackTable[ATTACK_ROW_HIGHEST][kind],
                asset->attackTable[ATTACK_ROW_COUNT][kind], asset->attackTable[ATTACK_ROW_TIME][kind]);
    fputs("// End Asset attacked history\n", out);
}

void WriteAssets(FILE *out)
{
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++) {
        Asset *asset = AssetGetById(IDSetGet(Enterprise.assetIds, i));
        if (!asset || textStrCompareNoCase(asset->name, INTERNAL_KEY_ASSET) == 0)
            continue;
        fputs("Asset:\n", out);
        WriteSectionFields(out, &kAssetTable, asset);
        fputs(":end //  Asset \n\n", out);
    }
}

// One "Asset:" block per asset of the goal.
FIELD_WRITER(WriteGoalAssets)
{
    const AssetGoal *goal = (const AssetGoal *)object;
    const SectionTable *block = &kGoalAssetTable;
    for (int a = 0; a < IDSetSize(goal->assetSet); a++) {
        int assetId = IDSetGet(goal->assetSet, a);
        Asset *asset = assetId >= 0 && assetId < Enterprise.totalAssets ? AssetGetById(assetId) : nullptr;
        if (!asset)
            continue;
        fputs("     Asset:\n", out);
        WriteFieldLine(out, block, SectionFieldFind(block, "Name:"), asset->name);
        bool typedFilter = false;
        for (int f = 0; f < goal->filteredList.count; f++) {
            const AssetGoalEntry *entry = &goal->filteredList.items[f];
            const char *type = SoftwareTypeGetName(entry->type);
            if (entry->assetId == assetId && type) {
                WriteFieldLine(out, block, SectionFieldFind(block, "filtered:"), type);
                typedFilter = true;
            }
        }
        // The filtered asset without a type ("filtered: true") lives on
        // only in the back-end entries that name it.
        for (int b = 0; b < goal->backEndList.count && !typedFilter; b++) {
            if (goal->backEndList.items[b].filteredAssetId == assetId) {
                WriteFieldLine(out, block, SectionFieldFind(block, "filtered:"), "true");
                break;
            }
        }
        for (int b = 0; b < goal->backEndList.count; b++) {
            const AssetGoalEntry *entry = &goal->backEndList.items[b];
            const char *type = SoftwareTypeGetName(entry->type);
            if (entry->assetId == assetId && type)
                WriteFieldLine(out, block, SectionFieldFind(block, "backEnd:"), type);
        }
        // An asset without an entry is written without one: the
        // reader takes such an asset as it is.
        if (const AssetGoalAccess *access = AssetGoalFindAccess((AssetGoal *)goal, assetId)) {
            WriteFieldLine(out, block, SectionFieldFind(block, "AccessMode:"),
                           RightsMaskToString(access->AccessMode).text);
            if (access->shared)
                WriteFieldLine(out, block, SectionFieldFind(block, "Shared:"), "true");
        }
        fputs("     :end\n", out);
    }
}

FIELD_WRITER(WriteGoalSoftware)
{
    const AssetGoal *goal = (const AssetGoal *)object;
    for (int s = 0; s < IDSetSize(goal->Software); s++) {
        SoftwareRow *software = SoftwareGetById(IDSetGet(goal->Software, s));
        if (software && software->name)
            WriteFieldLine(out, table, row, software->name);
    }
}

FIELD_WRITER(WriteGoalSoftwareTypes)
{
    const AssetGoal *goal = (const AssetGoal *)object;
    for (int t = 0; t < IDSetSize(goal->SoftwareType); t++) {
        if (const char *type = SoftwareTypeGetName(IDSetGet(goal->SoftwareType, t)))
            WriteFieldLine(out, table, row, type);
    }
}

FIELD_WRITER(WriteGoalHardware)
{
    const AssetGoal *goal = (const AssetGoal *)object;
    for (int h = 0; h < IDSetSize(goal->HwBase); h++) {
        int hw = IDSetGet(goal->HwBase, h);
        if (hw >= 0 && hw < HardwareCount())
            WriteFieldLine(out, table, row, HardwareGetById(hw)->name);
    }
}

// The e-mail keys: "PKIProtected: false" alone for a goal that is neither
// protected by certificates nor locked.  A goal without users (a locked one
// may have none) writes no user line; the workstation's keys follow only
// when it has one.
FIELD_VALUE(GoalEmailValue)
{
    const AssetGoal *goal = (const AssetGoal *)object;
    bool protectedMail = goal->PKIProtected || goal->locked;
    const char *key = row->key;
    if (strcmp(key, "PKIProtected:") == 0)
        return protectedMail ? "true" : "false";
    if (!protectedMail)
        return nullptr;
    if (strcmp(key, "EmailUser:") == 0)
        return FirstNamedUser(goal->users);
    if (!ComputerName(goal->EmailWorkstation))
        return nullptr;
    if (strcmp(key, "EmailWorkstation:") == 0)
        return ComputerName(goal->EmailWorkstation);
    if (strcmp(key, "EmailEncryptCA:") == 0)
        return ComputerName(goal->EmailEncryptCA);
    if (strcmp(key, "EmailSignCA:") == 0)
        return ComputerName(goal->EmailSignCA);
    return goal->locked ? "true" : nullptr;
}

void WriteAssetGoals(FILE *out)
{
    for (int id = 0; id < Enterprise.numAssetGoals && id < Enterprise.totalAssetGoals; id++) {
        AssetGoal *goal = AssetGoalGetById(id);
        if (!goal)
            continue;
        fputs("AssetGoal:\n", out);
        WriteSectionFields(out, &kGoalTable, goal);
        fputs(":end //  Asset Goal\n\n", out);
    }
}
