// The text dump of a loaded scenario.
#include "scenario/scenario_dump.h"

#include <cstring>

#include "base/check.h"
#include "base/dslist.h"
#include "base/idset.h"
#include "base/vector.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/config.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/group.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/os.h"
#include "model/packet_xform_section.h"
#include "model/pki_records.h"
#include "model/policy.h"
#include "model/recipe.h"
#include "model/rights.h"
#include "model/rights_mask.h"
#include "model/software.h"
#include "model/user.h"
#include "model/vpn_blocks.h"
#include "model/zones.h"
#include "office/office.h"
#include "office/office_layout.h"
#include "office/workspace_table.h"
#include "scenario/filter_section.h"
#include "scenario/hire_pool.h"
#include "scenario/organization_options.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_loader.h"
#include "scenario/scenario_options.h"
#include "scenario/scenario_state.h"
#include "scenario/section_tables.h"
#include "scenario/software_names.h"
#include "sim/attack_state.h"
#include "sim/economy.h"
#include "triggers/trigger_loader.h"
#include "triggers/trigger_pass.h"
#include "triggers/triggers.h"

namespace {

// A record's plain values come where its saved game finds them: the field
// of the row of its section's table that writes the key.
const FieldPlace *Place(const SectionTable *table, const char *key, int kind = 0)
{
    // The kind is handed on to the row lookup. It matters where one table serves several kinds of
    // record, as the component table does for computers, devices and templates.
    const SectionField *row = SectionFieldWritten(table, key, kind);
    // Two mistakes are caught here: a key that no written row of the table has, and a row without
    // a field type. The readers below use the returned place at once, so a misspelt key has to
    // show up here.
    OV_CHECK(row && row->from.type != TYPE_NONE, "a written field of the key", "scenario_dump.cpp", __LINE__);
    return &row->from;
}

// The object is the record that holds the field. It stays null for sections whose values belong to
// no single record, such as the organisation, site and option tables.
const char *Text(const SectionTable *table, const char *key, const void *object = nullptr, int kind = 0)
{
    return FieldText(Place(table, key, kind), object);
}

// Also reads ids and enumeration codes, such as "HW:" or "DoorGuardFacing:", which the caller then
// turns into a name.
int32_t Int(const SectionTable *table, const char *key, const void *object = nullptr, int kind = 0)
{
    return FieldInt(Place(table, key, kind), object);
}

// The caller chooses the wording: YesNo for a "yes" or "no" column, or a word that is printed when
// the flag is set and left out otherwise.
bool Flag(const SectionTable *table, const char *key, const void *object = nullptr, int kind = 0)
{
    return FieldFlag(Place(table, key, kind), object);
}

float Float(const SectionTable *table, const char *key, const void *object = nullptr, int kind = 0)
{
    return FieldFloat(Place(table, key, kind), object);
}

// Returns "-" for an id out of range, a missing record or an empty name, so callers can pass a
// field that refers to nobody. The result is never null and must not be freed.
const char *UserName(int id)
{
    if (id < 0 || id >= Enterprise.totalUsers)
        return "-";
    // The empty-name test is particular to users. DumpUsers skips the same records, so a user
    // without a name appears neither as an entry nor by name in a list.
    User *user = UserGetById(id);
    return user && user->Name[0] ? user->Name : "-";
}

// The range test runs before the lookup, so GroupGetById is called just for ids from 0 to
// totalGroups - 1. The name helpers for computers, networks, zones, labels, assets and goals
// follow the same pattern.
const char *GroupName(int id)
{
    Group *group = id >= 0 && id < Enterprise.totalGroups ? GroupGetById(id) : nullptr;
    return group ? group->name : "-";
}

const char *ComputerName(int id)
{
    Computer *computer = id >= 0 && id < Enterprise.totalComputers ? ComputerGetById(id) : nullptr;
    return computer ? computer->name : "-";
}

// DumpComputers relies on the "-" result: it passes -1 for an access entry that does not exist.
const char *NetworkName(int id)
{
    Network *network = id >= 0 && id < Enterprise.totalNetworks ? NetworkGetById(id) : nullptr;
    return network ? network->name : "-";
}

const char *ZoneName(int id)
{
    Zone *zone = id >= 0 && id < Enterprise.numZones ? ZoneGetById(id) : nullptr;
    return zone ? zone->Name : "-";
}

// Secrecy and integrity labels share one id range, so one helper serves both and the caller needs
// no label type.
const char *LabelName(int id)
{
    Clearance *c = id >= 0 && id < Enterprise.numClearances ? ClearanceGetById(id) : nullptr;
    return c ? c->Name : "-";
}

const char *AssetName(int id)
{
    Asset *asset = id >= 0 && id < Enterprise.totalAssets ? AssetGetById(id) : nullptr;
    return asset ? asset->name : "-";
}

const char *GoalName(int id)
{
    AssetGoal *goal = id >= 0 && id < Enterprise.totalAssetGoals ? AssetGoalGetById(id) : nullptr;
    return goal ? goal->name : "-";
}

const char *YesNo(bool b) { return b ? "yes" : "no"; }

// "[a, b, c]" of the names of a set's members.
void Names(FILE *out, IDSet *set, const char *(*name)(int))
{
    // Works for any set of ids, because the caller passes the helper that turns an id into a name.
    // Members come out in the set's own order, and one whose record is missing still takes its
    // place as "-".
    fputc('[', out);
    // The set is tested as part of the loop condition, so a null set prints "[]" just as an empty
    // one does.
    for (int i = 0; set && i < IDSetSize(set); i++)
        fprintf(out, "%s%s", i ? ", " : "", name(IDSetGet(set, i)));
    fputc(']', out);
}

// A setting's name is its keyword. A missing policy and a policy without a keyword both give "-",
// because a null pointer must not reach a %s.
const char *SettingName(int id)
{
    const PolicyEffect *effect = PolicyGetById(id);
    return effect && effect->keyword ? effect->keyword : "-";
}

// A row in range is used without a null test, so each index below softwareCount must have its row.
const char *SoftwareName(int id)
{
    return id >= 0 && id < softwareCount ? SoftwareGetById(id)->name : "-";
}

// The lookup reports an unknown type with a null name, which is replaced here because callers pass
// the result straight to %s.
const char *TypeName(int id)
{
    const char *name = SoftwareTypeGetName(id);
    return name ? name : "-";
}

const char *HardwareName(int id)
{
    return id >= 0 && id < HARDWARE_COUNT ? HardwareGetById(id)->name : "-";
}

const char *OSName(int id)
{
    return id >= 0 && id < OS_COUNT ? OSGetById(id)->name : "-";
}

// The code comes from a plain integer field, so a value outside the four directions is possible
// and prints "-".
const char *FacingName(int code)
{
    switch (code) {
    case FACING_NORTH: return "North";
    case FACING_SOUTH: return "South";
    case FACING_EAST: return "East";
    case FACING_WEST: return "West";
    default: return "-";
    }
}

// The users and groups of a rights record with their rights texts.
void DumpRights(FILE *out, const Rights *rights)
{
    // A missing record prints "none", the same text as a record that names no user and no group.
    // Nothing has been fetched yet, so this early return has nothing to release.
    if (!rights) {
        fputs("none", out);
        return;
    }
    IDSet *users = RightsGetUsers(rights);
    IDSet *dontCare = RightsGetDontCareUsers(rights);
    // The loop below walks the users set alone and prints both masks of each user, so the users of
    // the don't-care set are joined into it first.
    IDSetUnion(dontCare, nullptr, users);
    IDSet *groups = RightsGetGroups(rights);
    // Shared by both loops, so that the comma also comes between the last user and the first
    // group: user Ann and group Staff print as "Ann <rights>, *.Staff <rights>".
    bool any = false;
    for (int i = 0; i < IDSetSize(users); i++) {
        int u = IDSetGet(users, i);
        // The rights text is taken from the call's result inside the same statement, so it needs
        // to live no longer than this fprintf.
        fprintf(out, "%s%s %s", any ? ", " : "", UserName(u),
                RightsMasksToString(RightsGetUserMask(rights, u), RightsGetUserDontCareMask(rights, u)).text);
        any = true;
    }
    for (int i = 0; i < IDSetSize(groups); i++) {
        int g = IDSetGet(groups, i);
        // A group has one mask where a user has two, hence the other conversion. The "*." prefix
        // keeps a group apart from a user of the same name, as in the recipe lines of a saved
        // game.
        fprintf(out, "%s*.%s %s", any ? ", " : "", GroupName(g),
                RightsMaskToString(RightsGetGroupMask(rights, g)).text);
        any = true;
    }
    if (!any)
        fputs("none", out);
    // The sets were fetched for this call and are released here. A new return between fetching and
    // this point would have to release them too.
    IDSetDestroy(users);
    IDSetDestroy(dontCare);
    IDSetDestroy(groups);
}

// Same layout as DumpRights, followed by the label ranges. The rights texts come from the recipe's
// own string functions instead of from masks.
void DumpRecipe(FILE *out, const Recipe *recipe)
{
    // A null recipe prints "none" and stops, while an existing recipe without users and groups
    // prints "none" and goes on to its label ranges, so the two can be told apart.
    if (!recipe) {
        fputs("none", out);
        return;
    }
    IDSet *users = RecipeGetUsers(recipe);
    IDSet *groups = RecipeGetGroups(recipe);
    bool any = false;
    for (int i = 0; i < IDSetSize(users); i++) {
        int u = IDSetGet(users, i);
        fprintf(out, "%s%s %s", any ? ", " : "", UserName(u), RecipeUserRightsString(recipe, u).text);
        any = true;
    }
    for (int i = 0; i < IDSetSize(groups); i++) {
        int g = IDSetGet(groups, i);
        fprintf(out, "%s*.%s %s", any ? ", " : "", GroupName(g), RecipeGroupRightsString(recipe, g).text);
        any = true;
    }
    if (!any)
        fputs("none", out);
    // Each bound is a label id, and an id without a label prints "-". A recipe with no secrecy
    // limits therefore reads "secrecy -..-".
    fprintf(out, "; secrecy %s..%s; integrity %s..%s", LabelName(recipe->minSecrecyLabel),
            LabelName(recipe->maxSecrecyLabel), LabelName(recipe->minIntegrityLabel),
            LabelName(recipe->maxIntegrityLabel));
    IDSetDestroy(users);
    IDSetDestroy(groups);
}

// Mixes two sources: values that have a key are read through the section tables, while others,
// such as the cash and the clock's hour, come straight from the game's globals.
void DumpHeader(FILE *out)
{
    fprintf(out, "Scenario: id \"%s\", version %s, parse errors %d\n", ScenarioInfo.sdfId, ScenarioInfo.version,
            parseErrorCount);
    const SectionTable *org = &kOrganizationTable;
    fprintf(out, "Organisation: \"%s\", title \"%s\", type \"%s\", initial user \"%s\", site \"%s\"\n",
            Text(org, "Name:"), Text(org, "Title:"), Text(org, "type:"), Text(org, "InitialUser:"),
            Text(&kSiteTable, "Name:"));
    // The minute is padded and the hour is not: hour 3, minute 5 in the afternoon prints "3:05
    // PM", where the header of a saved game has "03:05 pm".
    fprintf(out, "Clock: month %d, day %d, %d:%02d %s, speed %d, elapsed minutes %d\n", Int(org, "StartMonth:"),
            Int(org, "StartDay:"), GameClock.hour, Int(org, "StartMinute:"), GameClock.isAM ? "AM" : "PM",
            GameClock.timeCompression, Int(org, "ActualMinutesSinceStart:"));
    // Cash is a floating-point amount printed without decimals, so 1234.6 reads 1235. The budget,
    // loans and losses are whole numbers.
    fprintf(out, "Money: cash %.0f, budget %d, productivity factor %.2f, loan %d, loans %d, losses %d\n",
            EconomyState.cash, Int(org, "Budget:"), EconomyState.productivityFactor, Int(org, "Loan:"),
            Int(org, "TotalLoans:"), Int(org, "TotalLosses:"));
    // The switches of the organisation and options sections by their keys.
    const struct {
        // The printed word is kept apart from the key because they can differ, as "needIDS" and
        // "NeedIDS:" do.
        const char *name;
        // Rows from two sections share one list, so each row names its table. A key paired with
        // the wrong table would fail the check in Place.
        const SectionTable *table;
        const char *key;
    } options[] = {
        {"EasyTraining", org, "EasyTraining:"},
        {"needIDS", org, "NeedIDS:"},
        {"CASA", org, "CASA:"},
        {"ZoneAccessEquip", org, "ZoneAccessEquip:"},
        {"LanPWHash", org, "LanPWHash:"},
        {"EndOnCompromise", org, "EndOnCompromise:"},
        {"EasyACLs", org, "EasyACLs:"},
        {"AttackTickers", org, "AttackTickers:"},
        {"AssetTickers", org, "AssetTickers:"},
        {"UserWSNames", org, "UserWSNames:"},
        {"DefaultWSaccounts", org, "DefaultWSaccounts:"},
        {"LoansAllowed", org, "NoLoans:"},
        {"SimpleVPNs", org, "SimpleVPNs:"},
        {"allowVPNs", org, "AllowVPNs:"},
        {"InternetWorking", org, "InternetWorking:"},
        {"UseScenarioCatalogItems", &kOptionTable, "UseScenarioCatalogItems:"},
        {"NonServerDefaultPublicAccess", &kOptionTable, "NonServerDefaultPublicAccess:"},
        {"NetworksEverywhere", &kOptionTable, "NetworksEverywhere:"},
        {"GuardCostsAtStartup", &kOptionTable, "GuardCostsAtStartup:"},
        {"HideAssetsWithoutUtil", &kOptionTable, "HideAssetsWithoutUtil:"},
        {"foreignUsers", &kOptionTable, "foreignUsers:"},
        {"custom", &kOptionTable, "custom:"},
        {"HideUsers", &kOptionTable, "HideUsers:"},
        {"HideNight", &kOptionTable, "HideNight:"},
        {"ForceCamera", &kOptionTable, "ForceCamera:"},
        {"beenUnpaused", &kOptionTable, "beenUnpaused:"},
    };
    // Just the switches that are on are named, in the order of the rows above. With all of them
    // off the line is the bare heading.
    fputs("Options on:", out);
    for (const auto &o : options)
        if (Flag(o.table, o.key))
            fprintf(out, " %s", o.name);
    // The tutorial mode is the game's, of no key.
    if (tutorialMode)
        fputs(" Tutorial", out);
    // The leading line feed ends the options line, which has no fixed last item. The flags carry
    // no labels: the first number is flag 0 and the last is flag 15.
    fputs("\nCondition codes:", out);
    for (int i = 0; i < 16; i++)
        fprintf(out, " %d", customConditionFlags[i]);
    fprintf(out, "\nInternet: %s \"%s\" (network %d)\n", YesNo(ScenarioInfo.internetOn), ScenarioInfo.internetName,
            internetNetworkId);
    // The full briefing is given by its length alone, which keeps a long text out of the dump.
    // strlen counts bytes, so a multi-byte character counts more than once.
    fprintf(out, "Briefing: %zu characters; short briefing: \"%s\"\n", strlen(ScenarioInfo.briefing),
            ScenarioInfo.shortBriefing);
    fputs("Departments:", out);
    for (int i = 0; i < ScenarioInfo.departmentCount; i++)
        fprintf(out, " \"%s\"", ScenarioInfo.departments[i]);
    fputs("\nDomains:", out);
    // The two marks are tested separately, so a domain can carry both, either or none.
    for (int i = 0; i < DomainCount(); i++)
        fprintf(out, " %s%s%s", DomainGetName(i), DomainIsInternet(i) ? "(internet)" : "",
                DomainIsAttacker(i) ? "(attacker)" : "");
    fputc('\n', out);
}

void DumpOffice(FILE *out)
{
    // The layout array holds row, column, row, column, which is why the indices alternate: {2, 3,
    // 8, 9} prints as rows 2..8 columns 3..9. Of the sites, the first one's bounds are printed.
    fprintf(out, "Office: main type %d, offsite offices %d, layout rows %d..%d columns %d..%d, site x %d..%d z %d..%d\n",
            OfficeType.mainOffice, OfficeType.offsiteCount, OfficeType.layout[0], OfficeType.layout[2],
            OfficeType.layout[1], OfficeType.layout[3], OfficeType.site[0].minX, OfficeType.site[0].maxX,
            OfficeType.site[0].minZ, OfficeType.site[0].maxZ);
    // Indexed by the workspace's type, so the order must match the type codes 0 to 3. A code
    // outside them prints "?" and never reaches the array.
    static const char *const types[] = {"none", "server", "desk", "checkpoint"};
    for (int i = 0; i < WorkspaceCount(); i++) {
        const Workspace *w = WorkspaceAt(i);
        fprintf(out, "Workspace %d: cell (%d, %d) facing %.2f, %s, furnished %s, slots %u/%u/%u, computers", i,
                w->cellX, w->cellY, w->facing, w->type >= 0 && w->type <= 3 ? types[w->type] : "?",
                YesNo(w->furnished), w->computerSlots, w->deviceSlots, w->idDeviceSlots);
        // A negative id marks an empty slot. Empty slots are skipped, so a name's position in the
        // list does not tell its slot number.
        for (int s = 0; s < WORKSPACE_COMPUTER_SLOTS; s++)
            if (w->computers[s] >= 0)
                fprintf(out, " %s", ComputerName(w->computers[s]));
        fputs(", devices", out);
        for (int s = 0; s < WORKSPACE_DEVICE_SLOTS; s++)
            if (w->devices[s] >= 0) {
                // A slot whose id has no device behind it prints "-" instead of being skipped, so
                // a dangling reference stays visible.
                Device *d = DeviceGetById(w->devices[s]);
                fprintf(out, " %s", d ? d->name : "-");
            }
        fputs(", id devices", out);
        for (int s = 0; s < WORKSPACE_ID_DEVICE_SLOTS; s++)
            if (w->idDevices[s] >= 0)
                fprintf(out, " %s", ComputerName(w->idDevices[s]));
        fprintf(out, ", user %s\n", UserName(w->userId));
    }
}

// Networks and zones are walked through the id sets of the enterprise, so the order is that of the
// sets and gaps in the numbering do no harm. An id without a record is passed over.
void DumpNetworksZones(FILE *out)
{
    for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++) {
        int id = IDSetGet(Enterprise.networkIds, i);
        Network *n = NetworkGetById(id);
        if (!n)
            continue;
        // "internet" is no property of the record: the network's id is compared with the one
        // global internet network id.
        fprintf(out, "Network %d: \"%s\"%s%s%s\n", id, Text(&kNetworkTable, "Name:", n),
                Flag(&kNetworkTable, "Static:", n) ? " static" : "", Flag(&kNetworkTable, "leased:", n) ? " leased" : "",
                id == internetNetworkId ? " internet" : "");
    }
    for (int i = 0; i < IDSetSize(Enterprise.zoneIds); i++) {
        int id = IDSetGet(Enterprise.zoneIds, i);
        Zone *z = ZoneGetById(id);
        if (!z)
            continue;
        const SectionTable *zt = &kZoneTable;
        // One zone is the main one and is recognised by its id. The corners and the site are read
        // from the record itself, the order, art and VPN limit through the zone table.
        fprintf(out, "Zone %d: \"%s\"%s, ULC (%d, %d), LRC (%d, %d), order %d, art %s, site %d, VPN limit %d\n", id,
                Text(zt, "Name:", z), id == ZoneGetMainId() ? " (main)" : "", z->ULC.x, z->ULC.y, z->LRC.x, z->LRC.y,
                Int(zt, "Order:", z), Text(zt, "Art:", z), z->Site, Int(zt, "VPNLimit:", z));
        fprintf(out, "  door (%d, %d) %s, queue (%d, %d) %s, pseudo-user %s, static %s\n", Int(zt, "DoorGuardPosX:", z),
                Int(zt, "DoorGuardPosY:", z), FacingName(Int(zt, "DoorGuardFacing:", z)), Int(zt, "UserQueuePosX:", z),
                Int(zt, "UserQueuePosY:", z), FacingName(Int(zt, "UserQueueFacing:", z)), UserName(z->zoneUser),
                YesNo(Flag(zt, "Static:", z)));
        fputs("  settings ", out);
        Names(out, z->policySet, SettingName);
        fputs("\n  permitted users ", out);
        // PermittedUsers and allowedUsers are two separate sets, and both are printed so that a
        // difference between them can be seen.
        Names(out, z->PermittedUsers, UserName);
        fputs(", groups ", out);
        Names(out, z->groupSet, GroupName);
        fputs(", labels ", out);
        Names(out, z->clearanceSet, LabelName);
        fputs(", allowed ", out);
        Names(out, z->allowedUsers, UserName);
        fputs("\n  excluded networks ", out);
        Names(out, z->ExcludeNetwork, NetworkName);
        fputs(", network costs", out);
        // A cost entry carries the network's name as text, so it is printed as stored and not
        // checked against the existing networks.
        for (int c = 0; c < z->networkCostCount; c++)
            fprintf(out, " %s=%.2f", z->NetworkCost[c].Name, z->NetworkCost[c].Cost);
        fputs(", keys [", out);
        // Keys are printed as bare numbers, so Names, which needs a name for each id, is not used.
        // The null test gives "[]" for a zone without a key set.
        for (int k = 0; z->KeySet && k < IDSetSize(z->KeySet); k++)
            fprintf(out, "%s%d", k ? ", " : "", IDSetGet(z->KeySet, k));
        fputs("]\n  recipe ", out);
        // The recipe is part of the zone record, so its address is never null and the label ranges
        // are printed for each zone.
        DumpRecipe(out, &z->recipe);
        fputc('\n', out);
    }
}

// Groups come first, then the labels of both kinds in one numbering, each line saying whether it
// is a secrecy or an integrity label.
void DumpGroupsLabels(FILE *out)
{
    for (int i = 0; i < IDSetSize(Enterprise.groupIds); i++) {
        int id = IDSetGet(Enterprise.groupIds, i);
        Group *g = GroupGetById(id);
        if (!g)
            continue;
        fprintf(out, "Group %d: \"%s\", check %d, domain \"%s\", members ", id, Text(&kGroupTable, "Group:", g),
                Int(&kGroupTable, "InitialBackGroundCheck:", g), Text(&kGroupTable, "Domain:", g));
        Names(out, g->members, UserName);
        fputc('\n', out);
    }
    for (int i = 0; i < IDSetSize(Enterprise.clearanceIds); i++) {
        int id = IDSetGet(Enterprise.clearanceIds, i);
        Clearance *c = ClearanceGetById(id);
        if (!c)
            continue;
        bool secrecy = c->type == 0;
        // Each label kind has its own table, and the names of the value keys differ too. Table and
        // key must be chosen together: a label of type 1 needs kIntegrityTable with
        // "IntegrityValue:", and the secrecy key would fail the check in Place.
        const SectionTable *lt = secrecy ? &kSecrecyTable : &kIntegrityTable;
        fprintf(out, "Label %d: %s \"%s\", level %d, check %d, value %d/%d, attacker %d, categories [", id,
                secrecy ? "secrecy" : "integrity", Text(lt, "Name:", c), Int(lt, "Level:", c),
                Int(lt, "InitialBackGroundCheck:", c), Int(lt, secrecy ? "SecrecyValue:" : "IntegrityValue:", c),
                Int(lt, secrecy ? "SecrecyValueChange:" : "IntegrityValueChange:", c), Int(lt, "AttackerValue:", c));
        // The set holds character codes as its ids, so members 65 and 66 come out as "AB".
        for (int k = 0; c->categories && k < IDSetSize(c->categories); k++)
            fputc((char)IDSetGet(c->categories, k), out);
        fputs("]\n", out);
    }
}

void DumpUsers(FILE *out)
{
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int id = IDSetGet(Enterprise.userIds, i);
        User *u = UserGetById(id);
        // A record without a name is treated as no user at all, in line with UserName.
        if (!u || !u->Name[0])
            continue;
        // The job's number stands beside its name, so a job without a name, shown as "-", can
        // still be identified. A gender code other than USER_FEMALE prints "male".
        fprintf(out, "User %d: \"%s\", job %s (%d), dept \"%s\", %s, present %s, days %d, post %d, start %d, zone %s, computer %s\n",
                id, Text(&kUserTable, "Name:", u), UserJobName(u->jobDesc) ? UserJobName(u->jobDesc) : "-", u->jobDesc,
                Text(&kUserTable, "Dept:", u), Int(&kUserTable, "Gender:", u) == USER_FEMALE ? "female" : "male",
                YesNo(u->exists), u->DaysTillAvailable, Int(&kUserTable, "PosIndex:", u),
                Int(&kUserTable, "StartIndex:", u, USER_KIND_USER), ZoneName(u->postZone), ComputerName(u->computer));
        // The stored trustworthiness and the effective trust are separate values, so they can
        // differ; the effective one is read from the record.
        fprintf(out, "  skill %d, cost %d, trust %d (effective %d), happiness %d, productivity %d, training %d, office %d\n",
                Int(&kUserTable, "Skill:", u), Int(&kUserTable, "Cost:", u), Int(&kUserTable, "Trustworthiness:", u),
                u->effectiveTrust, u->Happiness, u->Productivity, Int(&kUserTable, "InitialTraining:", u),
                u->officeIndex);
        fputs("  groups ", out);
        Names(out, u->DACGroups, GroupName);
        fprintf(out, " (default %s), labels ", GroupName(u->DefaultDAC));
        Names(out, u->clearanceSet, LabelName);
        fputs(", blocked zones ", out);
        Names(out, u->BlockedZone, ZoneName);
        fputs("\n  goals", out);
        // The usages are an array with a count, not an id set. A goal id that no longer resolves
        // prints "-" and keeps its usage and weights.
        for (int g = 0; g < u->assetUsageCount; g++)
            fprintf(out, " \"%s\" usage %d weights %.2f/%.2f", GoalName(u->assetUsages[g].goalId),
                    u->assetUsages[g].TargetUsage, u->assetUsages[g].happinessWeight,
                    u->assetUsages[g].productivityWeight);
        fputc('\n', out);
    }
    // Hire pool entries are parse records, not users of the enterprise. They have no user id, so
    // the number printed is the position in the pool.
    for (int i = 0; i < NumberInHirePool; i++) {
        const UserParseRecord *p = &HirePool[i];
        fprintf(out, "Hire pool %d: \"%s\", dept \"%s\", days %d, post %d, cost %d, skill %d\n", i, p->Name, p->Dept,
                p->DaysTillAvailable, p->PosIndex, p->Cost, p->Skill);
    }
}

void DumpAssets(FILE *out)
{
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++) {
        int id = IDSetGet(Enterprise.assetIds, i);
        Asset *a = AssetGetById(id);
        if (!a)
            continue;
        // Index 0 is secrecy and 1 integrity, matching the label types in DumpGroupsLabels. Either
        // may be missing, hence the "-" below.
        Clearance *secrecy = AssetGetClearance(a, 0), *integrity = AssetGetClearance(a, 1);
        fprintf(out, "Asset %d: \"%s\", computer %s, placed %s, labels %s/%s, dos motive %d, penalty %d\n", id,
                Text(&kAssetTable, "Name:", a), ComputerName(a->computerId), YesNo(a->placed),
                secrecy ? secrecy->Name : "-", integrity ? integrity->Name : "-", Int(&kAssetTable, "DOSMotive:", a),
                Int(&kAssetTable, "AvailabilityPenalty:", a));
        // The two rights lists are printed one under the other in the same form, so differences
        // between them stand out.
        fputs("  access list ", out);
        DumpRights(out, a->AccessList);
        fputs("\n  actual list ", out);
        DumpRights(out, a->ActualAccessList);
        fputs("\n  costs", out);
        // An entry shows both the name it was written with and the id it holds, so a name that was
        // matched to the wrong id, or to none, can be spotted.
        for (int c = 0; c < a->costCount; c++) {
            const AssetCostEntry *e = &a->CostList[c];
            fprintf(out, " {%s %s (%d) %s cost %d motive %d}", e->kind == COST_ENTRY_GROUP ? "group" : "user",
                    e->Access, e->id, RightsMaskToString(e->AccessMode).text, e->Cost, e->AttackerMotive);
        }
        fputs("\n  attacks", out);
        // The table is indexed by row first and attack kind second. Kinds with -1 in row 0 and 0
        // in row 2 are left out. Rows holding 5, 9, 2 and 40 for kind 3 print "kind 3: 5..9 x2 at
        // 40".
        for (int k = 0; k < ATTACK_KIND_COUNT; k++)
            if (a->attackTable[0][k] != -1 || a->attackTable[2][k] != 0)
                fprintf(out, " kind %d: %d..%d x%d at %d", k, a->attackTable[0][k], a->attackTable[1][k],
                        a->attackTable[2][k], a->attackTable[3][k]);
        fputc('\n', out);
    }
    // Goals are walked by index up to totalAssetGoals, unlike the assets above, which go through
    // an id set. Indices without a goal are skipped.
    for (int id = 0; id < Enterprise.totalAssetGoals; id++) {
        AssetGoal *g = AssetGoalGetById(id);
        if (!g)
            continue;
        fprintf(out, "Asset goal %d: \"%s\", penalty %d, integrity motive %d cost %d, users ", id,
                Text(&kGoalTable, "Name:", g), Int(&kGoalTable, "AvailabilityCostPenalty:", g),
                Int(&kGoalTable, "IntegrityMotive:", g), Int(&kGoalTable, "IntegrityCost:", g));
        Names(out, g->users, UserName);
        fputs("\n  assets", out);
        for (int a = 0; a < g->assetList.count; a++)
            fprintf(out, " %s %s%s", AssetName(g->assetList.items[a].assetId),
                    RightsMaskToString(g->assetList.items[a].AccessMode).text,
                    g->assetList.items[a].shared ? " shared" : "");
        fputs(", software ", out);
        Names(out, g->Software, SoftwareName);
        fputs(", types ", out);
        Names(out, g->SoftwareType, TypeName);
        fputs(", hardware ", out);
        Names(out, g->HwBase, HardwareName);
        fputc('\n', out);
        // The extra line appears when at least one of the two lists has entries. Both headings are
        // then printed, even if one list is empty.
        if (g->filteredList.count > 0 || g->backEndList.count > 0) {
            fputs("  filtered", out);
            for (int f = 0; f < g->filteredList.count; f++)
                fprintf(out, " %s %s", AssetName(g->filteredList.items[f].assetId), TypeName(g->filteredList.items[f].type));
            fputs(", back ends", out);
            // A back end belongs to a filtered asset, so each entry names its own asset, its type
            // and the asset it stands behind.
            for (int b = 0; b < g->backEndList.count; b++)
                fprintf(out, " %s %s for %s", AssetName(g->backEndList.items[b].assetId),
                        TypeName(g->backEndList.items[b].type), AssetName(g->backEndList.items[b].filteredAssetId));
            fputc('\n', out);
        }
    }
}

// Prints the certificates first and then the applications that use them. DumpComputers calls it
// last for each computer, so its lines fall under that computer.
void DumpPKI(FILE *out, int componentId)
{
    int keys[32];
    // A key is the id of the user who holds the certificates, or INVALID_ID for those of the
    // component itself.
    int n = CertListKeys(componentId, keys, 32);
    for (int k = 0; k < n; k++) {
        // Positions in a certificate list count from 1, so the loop includes the size itself: a
        // list of two is read at 1 and 2.
        for (int p = 1; p <= CertListSize(componentId, keys[k]); p++) {
            const Certificate *c = CertListGet(componentId, keys[k], p);
            // A CA of INVALID_ID prints "self"; any other is the id of a computer. The revoked and
            // exposed marks are independent and can both appear.
            fprintf(out, "  certificate of %s: %s from %s, serial %s%s%s\n",
                    keys[k] == INVALID_ID ? "the component" : UserName(keys[k]),
                    CertKindName(c->Type) ? CertKindName(c->Type) : "?", c->CA == INVALID_ID ? "self" : ComputerName(c->CA),
                    c->SerialNum[0] ? c->SerialNum : "-", c->revoked ? " revoked" : "", c->exposed ? " exposed" : "");
        }
    }
    PKIApp *apps[32];
    int count = ComputerPKIApps(componentId, apps, 32);
    // Indexed by the application's kind, so the order must follow the kind codes.
    static const char *const kinds[] = {"e-mail profile", "client application", "server application"};
    for (int i = 0; i < count; i++) {
        const PKIApp *a = apps[i];
        fprintf(out, "  %s of %s, type %s, my CA %s, certificate %d, roots ", kinds[a->kind], UserName(a->User),
                TypeName(a->softwareType), a->myCA == INVALID_ID ? "-" : ComputerName(a->myCA), a->index);
        Names(out, a->root, ComputerName);
        // The goal sets share one print loop, so each is paired with its label here. A further set
        // needs just another row.
        const struct {
            const char *label;
            IDSet *goals;
        } lists[] = {{"encrypt", a->encryptGoals}, {"sign", a->signGoals}, {"self OK", a->selfOKGoals},
                     {"crl", a->crlGoals}, {"goals", a->goal}};
        for (const auto &l : lists) {
            // Empty sets are left out with their label, so the line names just the uses that have
            // goals.
            if (IDSetSize(l.goals) == 0)
                continue;
            fprintf(out, ", %s ", l.label);
            Names(out, l.goals, GoalName);
        }
        fputc('\n', out);
    }
}

void DumpComputers(FILE *out)
{
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        Computer *c = ComputerGetById(id);
        if (!c)
            continue;
        const SectionTable *ct = &kComponentTable;
        // The component table also holds the rows of devices and templates, so each lookup for a
        // computer passes this kind.
        const int kind = COMPONENT_KIND_COMPUTER;
        // The field holds a number, which is turned into the stored domain name. The result may be
        // null and is tested where it is printed.
        const char *domain = DomainGetStoredName(Int(ct, "DomainName:", c, kind));
        // "TurnedOff:" is read as a number and not as a flag, so the state column shows the stored
        // value itself.
        fprintf(out, "Computer %d: \"%s\" (%s), hw %s, os %s, zone %s, user %s, auth server %s, static %s, state %d, availability %d\n",
                id, Text(ct, "Name:", c, kind), Text(ct, "hwName:", c, kind), HardwareName(Int(ct, "HW:", c, kind)),
                OSName(Int(ct, "OS:", c, kind)), ZoneName(c->zone), UserName(Int(ct, "User:", c, kind)),
                ComputerName(c->authServer), YesNo(Flag(ct, "Static:", c, kind)), Int(ct, "TurnedOff:", c, kind),
                Int(ct, "Availability:", c, kind));
        fprintf(out, "  config static %s, no scrap %s, packet logs %s, cost %d, resale %d, domain %s, description \"%s\"\n",
                YesNo(Flag(ct, "ConfigStatic:", c, kind)), YesNo(Flag(ct, "noScrap:", c, kind)),
                YesNo(Flag(ct, "packetLogs:", c, kind)), Int(ct, "Cost:", c, kind), Int(ct, "Resale:", c, kind),
                domain ? domain : "-", Text(ct, "Description:", c, kind));
        fputs("  software ", out);
        Names(out, c->software, SoftwareName);
        fputs("\n  settings ", out);
        Names(out, c->settings, SettingName);
        fputs("\n  networks ", out);
        Names(out, c->networks, NetworkName);
        fputs(", assets ", out);
        Names(out, c->assets, AssetName);
        fputs("\n  local users ", out);
        Names(out, c->localUsers, UserName);
        fputs(", local groups ", out);
        Names(out, c->localGroups, GroupName);
        fputs(", group profile ", out);
        Names(out, c->groupProfile, GroupName);
        fputs(", label profile ", out);
        Names(out, c->clearanceProfile, LabelName);
        fputc('\n', out);
        // Entry 0 holds the local rights and entry 1 the remote ones; from 2 on, an entry belongs
        // to the network in its ownerId. A third entry owned by network LAN prints "access LAN:",
        // and an entry that does not exist prints "access -: none".
        for (int e = 0; e < c->maxAccesses; e++) {
            Rights *entry = ComputerGetAccessEntry(c, e);
            const char *label = e == 0 ? "LOCAL" : e == 1 ? "REMOTE" : nullptr;
            fprintf(out, "  access %s: ", label ? label : NetworkName(entry ? entry->ownerId : -1));
            DumpRights(out, entry);
            fputc('\n', out);
        }
        fputs("  recipe ", out);
        DumpRecipe(out, (Recipe *)c->recipe);
        fputc('\n', out);
        // A null block means the computer has no VPN settings, and the line is left out.
        VPNBlock *vpn = ComputerVPNBlockIfAny(id);
        if (vpn) {
            fprintf(out, "  vpn: my CA %s, protected %s, profiles %d, roots ", ComputerName(vpn->VPNMyCA),
                    NetworkName(vpn->VPNProtectedNetwork), vpn->profileCount);
            Names(out, vpn->VPNRootList, ComputerName);
            fputc('\n', out);
        }
        DumpPKI(out, id);
    }
}

void DumpDevices(FILE *out)
{
    for (int i = 0; i < IDSetSize(Enterprise.deviceIds); i++) {
        int id = IDSetGet(Enterprise.deviceIds, i);
        Device *d = DeviceGetById(id);
        if (!d)
            continue;
        const SectionTable *ct = &kComponentTable;
        const int kind = COMPONENT_KIND_DEVICE;
        // The attachment is looked up just when the kind says the id is a device's. For other
        // kinds the id means something else, so "-" is printed.
        fprintf(out, "Device %d: \"%s\" (%s), hw %s, zone %s, static %s, attached to %s, networks ", id,
                Text(ct, "Name:", d, kind), Text(ct, "hwName:", d, kind), HardwareName(Int(ct, "HW:", d, kind)),
                ZoneName(d->zone), YesNo(Flag(ct, "Static:", d, kind)),
                d->attachKind == DEVICE_ATTACH_DEVICE
                    ? (DeviceGetById(d->attachId) ? DeviceGetById(d->attachId)->name : "-")
                    : "-");
        Names(out, d->networks, NetworkName);
        const char *domain = DomainGetStoredName(Int(ct, "DomainName:", d, kind));
        fprintf(out, "\n  config static %s, packet logs %s, domain %s\n", YesNo(Flag(ct, "ConfigStatic:", d, kind)),
                YesNo(Flag(ct, "packetLogs:", d, kind)), domain ? domain : "-");
        // Three lists are nested: entries, their rules, and the exceptions of each rule. Each list
        // pointer is tested before its first element is fetched, so a missing list counts as
        // empty.
        for (FilterEntry *f = d->filterRules ? (FilterEntry *)DSListFirst(d->filterRules) : nullptr; f;
             f = (FilterEntry *)DSListNext(f)) {
            fprintf(out, "  filter %s on %s%s:", f->direction == FILTER_OUTBOUND ? "outbound" : "inbound",
                    NetworkName(f->networkId), f->internalIP ? " internal IP" : "");
            for (FilterRule *rule = f->rules ? (FilterRule *)DSListFirst(f->rules) : nullptr; rule;
                 rule = (FilterRule *)DSListNext(rule)) {
                fprintf(out, " %s", TypeName(rule->type));
                // Exceptions are printed in brackets straight after their rule's type, which ties
                // them to that rule when several share the line.
                for (FilterException *e = rule->exceptions ? (FilterException *)DSListFirst(rule->exceptions) : nullptr;
                     e; e = (FilterException *)DSListNext(e))
                    fprintf(out, " (except %s %s%s)", e->kind == FILTER_EXCEPTION_HOST ? "host" : "domain", e->name,
                            e->blockJustThis ? " just this" : "");
            }
            fputc('\n', out);
        }
        int certs = DeviceCertCount(id);
        // Positions count from 1 here as well. A device's certificates are listed without the
        // owner and serial number that DumpPKI shows for computers.
        for (int p = 1; p <= certs; p++) {
            const Certificate *c = DeviceCertGet(id, p);
            fprintf(out, "  certificate: %s from %s\n", CertKindName(c->Type) ? CertKindName(c->Type) : "?",
                    c->CA == INVALID_ID ? "self" : ComputerName(c->CA));
        }
        VPNBlock *vpn = DeviceVPNBlockIfAny(id);
        if (vpn) {
            fprintf(out, "  vpn: my CA %s, protected %s, profiles %d, roots ", ComputerName(vpn->VPNMyCA),
                    NetworkName(vpn->VPNProtectedNetwork), vpn->profileCount);
            Names(out, vpn->VPNRootList, ComputerName);
            fputc('\n', out);
        }
    }
}

void DumpCatalogue(FILE *out)
{
    fprintf(out, "Software: %d rows, %d from the scenario\n", softwareCount, ScenarioInfo.softwareAdded);
    // The scenario's own software takes the first rows of the table, so the loop starts at 0 and
    // ends after softwareAdded rows. The second test keeps it inside the table.
    for (int i = 0; i < ScenarioInfo.softwareAdded && i < softwareCount; i++) {
        SoftwareRow *row = SoftwareGetById(i);
        // The mask is printed in hexadecimal with its prefix: bits 0 and 2 set read 0x5, and an
        // empty mask reads plain 0.
        fprintf(out, "  software %d: \"%s\" shown as \"%s\", type %s, cost %d, os mask %#x\n", i, row->name,
                SoftwareDisplayName(i), TypeName(row->SoftwareType), row->Cost, row->osMask);
    }
    for (int i = 0; i < ConfigGetCount(); i++) {
        ConfigRecord *c = ConfigGetById(i);
        if (!c)
            continue;
        const SectionTable *ct = &kComponentTable;
        // Catalogue configurations share the component table with computers and devices, under the
        // template kind.
        const int kind = COMPONENT_KIND_TEMPLATE;
        fprintf(out, "Configuration %d: \"%s\", hw %s, os %s, price %d, listed %s, software ", i,
                Text(ct, "Name:", c, kind), HardwareName(Int(ct, "HW:", c, kind)), OSName(Int(ct, "OS:", c, kind)),
                Int(ct, "Cost:", c, kind), YesNo(Flag(ct, "InCatalogue:", c, kind)));
        // A configuration keeps its software as a set or, failing that, as a bit mask. The mask is
        // printed raw, and the cast makes its type match %llx.
        if (c->software)
            Names(out, c->software, SoftwareName);
        else
            fprintf(out, "mask %#llx", (unsigned long long)c->softwareMask);
        fputc('\n', out);
    }
    // Just the entries whose display name differs from the built-in name are listed, so a scenario
    // that renames no hardware adds no lines. The operating systems below follow the same rule.
    for (int i = 0; i < HARDWARE_COUNT; i++)
        if (strcmp(_hardware[i].displayName, _hardware[i].name) != 0)
            fprintf(out, "Hardware %d shown as \"%s\"\n", i, _hardware[i].displayName);
    for (int i = 0; i < OS_COUNT; i++)
        if (strcmp(_os[i].displayName, _os[i].name) != 0)
            fprintf(out, "OS %d shown as \"%s\"\n", i, _os[i].displayName);
}

void DumpStory(FILE *out)
{
    // The number of defined phases and the number the loop runs over are separate counters, so the
    // list can be longer or shorter than the count in front of it.
    fprintf(out, "Phases: %d defined, current %d:", ScenarioInfo.definedPhaseCount, currentPhase);
    for (int i = 0; i < NumGamePhasesInSystem; i++)
        fprintf(out, " %s%s", GamePhaseTagName(i), GamePhaseCompleted(i) ? "(done)" : "");
    // The centre is that of the camera's starting view, while the zoom, angle and site come from
    // the camera's present state.
    fprintf(out, "\nCamera: centre (%d, %d), zoom %d, angle %.2f, site %d, viewpoints %d\n", CameraStartView.centreX,
            CameraStartView.centreY, CameraState.zoomLevel, CameraState.targetYaw, CameraState.currentSite,
            ViewPointCount);
    const SectionTable *vt = &kViewpointTable;
    for (int i = 0; i < ViewPointCount; i++) {
        const ViewPoint *v = &ViewPoints[i];
        // Coordinates are rounded to one decimal, so two viewpoints that differ by less may print
        // alike.
        fprintf(out, "Viewpoint %d: from (%.1f, %.1f, %.1f) to (%.1f, %.1f, %.1f), height %.1f, zoom %d, skip %s, site \"%s\"\n",
                i, Float(vt, "FromX:", v), Float(vt, "FromY:", v), Float(vt, "FromZ:", v), Float(vt, "ToX:", v),
                Float(vt, "ToY:", v), Float(vt, "ToZ:", v), Float(vt, "MagicHeight:", v), Int(vt, "ZoomLevel:", v),
                YesNo(Flag(vt, "SkipTab:", v)), Text(vt, "Site:", v));
    }
    for (int i = 0; i < packetXformCount; i++)
        fprintf(out, "Packet transform %d: set \"%s\", %s -> %s %s/%s\n", i, packetXformEntries[i].Name,
                packetXformEntries[i].GenericName, packetXformEntries[i].type, packetXformEntries[i].GameName,
                packetXformEntries[i].SecondGameName);
    fprintf(out, "Last attack: kind %d at %d\n", LastAttackKind, LastAttackTime);
    // The trigger code prints its own tables, which end the dump.
    DumpTriggerTables(out);
}

} // namespace

// The parts share no results, so their order here sets just the order of the text. Names are
// looked up by id while printing, so the scenario must be fully loaded: a record not yet there
// would show as "-" or be skipped. The stream stays open and belongs to the caller.
void DumpScenario(FILE *out)
{
    DumpHeader(out);
    DumpOffice(out);
    DumpNetworksZones(out);
    DumpGroupsLabels(out);
    DumpUsers(out);
    DumpAssets(out);
    DumpComputers(out);
    DumpDevices(out);
    DumpCatalogue(out);
    DumpStory(out);
}
