// The ZONE section: one zone with its rectangle, door and queue, physical
// settings, the defaults of its computers, its access list, network costs,
// keys, domain and the asset goals of its pseudo-user.  Names of users,
// groups, labels and goals are handed to post-processing.
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "base/idset.h"
#include "model/domains.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/policy.h"
#include "model/rights_mask.h"
#include "model/zones.h"
#include "scenario/organization_options.h"
#include "scenario/parse_errors.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/section_tables.h"
#include "scenario/setting_keys.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "scenario/wish_lists.h"

// Reads one zone block into a ZoneRecord, checks its rectangle and builds the live zone from it.
// ReadZone resets the record and lets the section reader call the field readers through
// kZoneTable; these only fill the record, dropping and reporting entries beyond a list's limit.
// CreateZone then copies plain values across and queues permits, access entries, label ranges,
// networks and goals by name in the shared Wishes lists. Excluded networks are matched at once
// instead, so the networks must exist before the zones are read.
enum { ZONE_LIST_LIMIT = 32 };

// The colon belongs to each entry because the raw token is compared with it. ReadPhysicalSetting
// takes no key that is missing here.
static const char *const kPhysicalKeys[] = {
    "Receptionist:", "GuardAtDoor:", "PatrollingGuard:", "ProhibitMedia:", "ProhibitPhoneDevices:",
    "ExpensivePerimeterAlarms:", "ModeratePerimeterAlarms:", "Re-enforcedWalls:", "SurveillanceCameras:",
    "PermitEscortedVisitors:", "ScanVisitors:", "VisualPeopleInspection:", "XrayPackages:", "KeyLockOnDoor:",
    "SmartLockOnDoor:", "CipherLockOnDoor:", "ExpensiveIrisScanner:", "ModerateIrisScanner:", "HandScanner:",
    "CardReader:", "DNAScanner:", "Badges:", "LogAllEntry:",
};

// What one ZONE: block says, gathered until its ":end".
struct ZoneRecord {
    char name[VALUE_TEXT_SIZE];
    char art[VALUE_TEXT_SIZE];
    char description[PARAGRAPH_TEXT_SIZE];
    char site[VALUE_TEXT_SIZE];
    int32_t order;
    bool isStatic, staticSelectable;
    // Index 0 is x and index 1 is y, in the order the block gives them.
    int32_t ulc[2], lrc[2];
    // A position of -1 means that the block gave none; CreateZone makes a zone user only for a
    // door x of 0 or more.
    int32_t doorX, doorY, doorFacing;
    int32_t queueX, queueY, queueFacing;
    int32_t vpnLimit;
    // Indexed by policy id, nonzero where the block turned the policy on. The procedural,
    // technical and physical readers all write into this one array.
    uint8_t settings[POLICY_COUNT];
    // Access entries: users and groups, secrecy labels, integrity labels.
    struct Permit {
        int kind;
        char name[WISH_SHORT_NAME_SIZE * 2];
    } permits[ZONE_LIST_LIMIT], secrecy[ZONE_LIST_LIMIT], integrity[ZONE_LIST_LIMIT];
    // Each count is also the index of the next free entry in its list.
    int permitCount, secrecyCount, integrityCount;
    struct Access {
        char name[WISH_SHORT_NAME_SIZE * 2];
        uint32_t mask;
    } access[ZONE_LIST_LIMIT];
    int accessCount;
    char maxSecrecy[VALUE_TEXT_SIZE], minSecrecy[VALUE_TEXT_SIZE];
    char maxIntegrity[VALUE_TEXT_SIZE], minIntegrity[VALUE_TEXT_SIZE];
    // This list has its own limit, separate from ZONE_LIST_LIMIT, and is copied into the zone as a
    // whole.
    ZoneNetworkCost costs[ZONE_NETWORK_COST_COUNT];
    int costCount;
    char networks[ZONE_LIST_LIMIT][WISH_SHORT_NAME_SIZE];
    int networkCount;
    char excluded[ZONE_LIST_LIMIT][WISH_SHORT_NAME_SIZE];
    int excludedCount;
    int32_t keys[ZONE_LIST_LIMIT];
    int keyCount;
    struct Goal {
        char name[WISH_SHORT_NAME_SIZE * 2];
        int usage;
    } goals[ZONE_LIST_LIMIT];
    int goalCount;
};

static int FacingFromText(const char *text)
{
    if (TextEqualsNoCase(text, "South"))
        return FACING_SOUTH;
    if (TextEqualsNoCase(text, "East"))
        return FACING_EAST;
    if (TextEqualsNoCase(text, "West"))
        return FACING_WEST;
    // Text other than the three words above gives north, whether it is "North", empty or unknown.
    return FACING_NORTH;
}

// A list of the block is full: the entry is dropped with a line in the list.
static bool RoomFor(int count, const char *what)
{
    // With 31 entries held there is room for one more; at 32 there is none. Callers write at the
    // index given by the count, so they have to ask before they append.
    if (count < ZONE_LIST_LIMIT)
        return true;
    ReportCounted("Zone Loader: too many entries, dropped", what);
    return false;
}

// A physical key: "true" sets the setting ("ExpensiveIrisScanner:" sets
// "ModerateIrisScanner:").  0 consumed, 1 not one, -1 failed.
static int ReadPhysicalSetting(TextReader *r, uint8_t *settings)
{
    // The token is looked up before anything is consumed, so a key that is not physical is still
    // in place for the caller.
    bool found = false;
    for (const char *key : kPhysicalKeys)
        if (TextEqualsNoCase(sdfToken, key))
            found = true;
    if (!found)
        return SETTING_NOT_THEIRS;
    // The keyword is copied first because ReadTextValue moves sdfToken on to the next key.
    char keyword[TEXT_TOKEN_SIZE];
    snprintf(keyword, sizeof keyword, "%s",
             TextEqualsNoCase(sdfToken, "ExpensiveIrisScanner:") ? "ModerateIrisScanner:" : sdfToken);
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return SETTING_FAILED;
    int id = PolicyFind(keyword);
    // Only a true value is stored, so a false one does not clear a policy set earlier in the
    // block. The range test keeps an unknown policy from writing outside the array; its value
    // still counts as consumed.
    if (IsTrueText(text) && id >= 0 && id < POLICY_COUNT)
        settings[id] = 1;
    return SETTING_CONSUMED;
}

// "ulc:" / "lrc:": two numbers, then ":end".
static bool ReadCorner(TextReader *r, int32_t corner[2])
{
    // The tokens 12, 30 and ":end" give the corner {12, 30}. A token that is no number is reported
    // but uses up its place, so that coordinate keeps the value it had, 0 after a reset.
    for (int i = 0; i < 2; i++) {
        if (!NextKey(r))
            return false;
        // An early end mark closes the corner with the remaining coordinates unchanged. It is
        // reported but does not fail the zone.
        if (TokenIsEnd(sdfToken)) {
            ReportCounted("Zone Loader: two numbers expected for a corner", sdfToken);
            return NextKey(r);
        }
        int value;
        if (sscanf(sdfToken, "%d", &value) == 1)
            corner[i] = value;
        else
            ReportCounted("Zone Loader: two numbers expected for a corner", sdfToken);
    }
    // Up to the corner's ":end", then the next key.
    for (;;) {
        // Surplus tokens are reported one by one until the end mark, so that they are not taken
        // for keys of the zone.
        if (!NextKey(r))
            return false;
        if (TokenIsEnd(sdfToken))
            return NextKey(r);
        ReportCounted("Zone Loader: two numbers expected for a corner", sdfToken);
    }
}

// The principal of "PermittedUsers:" / "AccessList:" texts: '*.*' is the
// group PUBLIC, '*' and a name after two characters a group, else a user.
static void ParsePrincipal(const char *text, int *kind, char *name, unsigned size)
{
    // This exact text has to be tested before the general star case, which would turn it into a
    // group named "*".
    if (strcmp(text, "*.*") == 0) {
        *kind = PERMIT_GROUP;
        CopyText(name, size, "PUBLIC");
    } else if (text[0] == '*') {
        *kind = PERMIT_GROUP;
        // "*.Staff" gives the group "Staff". The length test covers a lone "*", where text + 2
        // would lie beyond the terminator; it gives an empty name.
        CopyText(name, size, strlen(text) >= 2 ? text + 2 : "");
    } else {
        *kind = PERMIT_USER;
        CopyText(name, size, text);
    }
}

static FIELD_READER(ReadCostName)
{
    ZoneRecord *z = (ZoneRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    if (z->costCount < ZONE_NETWORK_COST_COUNT) {
        // A name opens a new entry, and its cost stays 0 if no amount follows.
        ZoneNetworkCost *cost = &z->costs[z->costCount++];
        CopyText(cost->Name, sizeof cost->Name, text);
        cost->Cost = 0;
    } else {
        ReportCounted("Zone Loader: more than 10 network costs, dropped", text);
    }
    return true;
}

static FIELD_READER(ReadCostAmount)
{
    ZoneRecord *z = (ZoneRecord *)record;
    float cost = 0;
    if (!ReadFloatValue(&cost, r, sdfToken))
        return false;
    // An amount that comes before the first name is read and discarded; without this test the
    // index would be -1.
    if (z->costCount > 0)
        z->costs[z->costCount - 1].Cost = cost;
    return true;
}

// The keys of a "NetworkCost:" block, written from a cost of the zone; an
// unknown key is listed and fails the zone.
static const SectionField kNetworkCostFields[] = {
    {.key = "Name:", .read = READ_OWN, .write = WRITE_ALWAYS, .from = FIELD_OF(ZoneNetworkCost, Name),
     .own = ReadCostName},
    {.key = "Cost:", .read = READ_OWN, .write = WRITE_ALWAYS, .from = FIELD_OF(ZoneNetworkCost, Cost),
     .own = ReadCostAmount},
};

const SectionTable kNetworkCostTable = {
    .name = "ZONE: NetworkCost:",
    SECTION_ROWS(kNetworkCostFields),
    .indent = "          ",
    .unmatched = "Zone Loader: Unmatched Token",
    .unknown = UNKNOWN_FAILS,
};


// Sets what holds for keys the block leaves out. The record is reused, so this must run before
// each zone.
static void ZoneRecordInit(ZoneRecord *z)
{
    // Clears the lists, settings and flags and puts both corners at 0 0. The defaults below differ
    // from zero, so they have to follow it.
    memset(z, 0, sizeof *z);
    strcpy(z->art, "nothing.tga");
    z->doorX = z->doorY = -1;
    z->queueX = z->queueY = -1;
    z->doorFacing = z->queueFacing = FACING_NORTH;
    z->vpnLimit = 70;
}

// The settings of the zone and of its computers: procedural, technical and
// physical keys.
static int ReadZoneSetting(TextReader *r, void *record)
{
    ZoneRecord *z = (ZoneRecord *)record;
    // The three readers are asked in turn, each only after the one before has answered
    // SETTING_NOT_THEIRS. A consumed or failed key ends the chain, because sdfToken may have moved
    // on by then. If none of them knows the key, that answer goes back to the section reader.
    int setting = ReadProceduralSetting(r, z->settings);
    if (setting == SETTING_NOT_THEIRS)
        setting = ReadTechnicalSetting(r, z->settings);
    if (setting == SETTING_NOT_THEIRS)
        setting = ReadPhysicalSetting(r, z->settings);
    return setting;
}

// "StaticSelectable:" "true" makes the zone static too.
static FIELD_READER(ReadStaticSelectable)
{
    ZoneRecord *z = (ZoneRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // A value other than true changes neither flag, so it does not undo an earlier "Static:" line.
    if (IsTrueText(text))
        z->isStatic = z->staticSelectable = true;
    return true;
}

static FIELD_READER(ReadPermittedUser)
{
    ZoneRecord *z = (ZoneRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // An empty text is skipped silently. The room test comes second, so that an empty entry is not
    // reported when the list is full.
    if (text[0] && RoomFor(z->permitCount, text)) {
        ZoneRecord::Permit *p = &z->permits[z->permitCount++];
        ParsePrincipal(text, &p->kind, p->name, sizeof p->name);
    }
    return true;
}

static FIELD_READER(ReadExcludedNetwork)
{
    ZoneRecord *z = (ZoneRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // Only the name is kept here; CreateZone compares it with the networks.
    if (RoomFor(z->excludedCount, text))
        CopyText(z->excluded[z->excludedCount++], WISH_SHORT_NAME_SIZE, text);
    return true;
}

// Key numbers are ids of the zone's key set: never below 0.
static FIELD_READER(ReadKey)
{
    ZoneRecord *z = (ZoneRecord *)record;
    int32_t key;
    if (!ReadIntValue(&key, r, sdfToken))
        return false;
    if (key < 0) {
        // Sixteen characters hold the longest case, -2147483648, with its terminator.
        char number[16];
        snprintf(number, sizeof number, "%d", (int)key);
        ReportCounted("Zone Loader: KeySet: a key number below 0, dropped", number);
    } else if (RoomFor(z->keyCount, sdfToken)) {
        z->keys[z->keyCount++] = key;
    }
    return true;
}

// "Secrecy:" and "Integrity:": labels that may enter the zone.
static FIELD_READER(ReadZoneLabel)
{
    ZoneRecord *z = (ZoneRecord *)record;
    // One reader serves both rows, and the row's key tells which list is meant. It stays the same
    // while reading moves sdfToken on.
    bool secrecy = TextEqualsNoCase(row->key, "Secrecy:");
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // A reference, so that the increment below reaches the count in the record and not a copy.
    int &count = secrecy ? z->secrecyCount : z->integrityCount;
    ZoneRecord::Permit *list = secrecy ? z->secrecy : z->integrity;
    if (text[0] && RoomFor(count, text)) {
        list[count].kind = PERMIT_LABEL;
        CopyText(list[count].name, sizeof list[count].name, text);
        count++;
    }
    return true;
}

// "AccessList:" a name, then "AccessMode:" its rights (whatever the second
// key is called).
static FIELD_READER(ReadZoneAccess)
{
    ZoneRecord *z = (ZoneRecord *)record;
    char text[VALUE_TEXT_SIZE], rights[VALUE_TEXT_SIZE];
    // Both values are read before the room test. A dropped entry thus takes its rights with it,
    // and "AccessMode:" is not left behind as a key of the zone.
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    if (!ReadTextValue(rights, r, sdfToken, 1))
        return false;
    if (RoomFor(z->accessCount, text)) {
        ZoneRecord::Access *a = &z->access[z->accessCount++];
        CopyText(a->name, sizeof a->name, text);
        // The rights become a mask right away, while the name stays text until post-processing.
        a->mask = (uint32_t)RightsStringToDontCareMask(rights);
    }
    return true;
}

static FIELD_READER(ReadZoneNetwork)
{
    ZoneRecord *z = (ZoneRecord *)record;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    // Empty names are skipped without a report; a full list is reported.
    if (text[0] && RoomFor(z->networkCount, text))
        CopyText(z->networks[z->networkCount++], WISH_SHORT_NAME_SIZE, text);
    return true;
}

static FIELD_READER(ReadFacing)
{
    // The result is written through a cast, so a row that uses this reader must point to an
    // int32_t field, as the door and queue rows do.
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    *(int32_t *)FieldAddress(&row->into, record) = FacingFromText(text);
    return true;
}

static FIELD_READER(ReadZoneCorner)
{
    // The row points to element 0 of a pair, and ReadCorner fills both elements from there, so the
    // target must be an array of two int32_t.
    return ReadCorner(r, (int32_t *)FieldAddress(&row->into, record));
}

// "AssetGoal:" goals the zone's pseudo-user works on, "AssetGoalQuiet:"
// goals it holds without usage.
static FIELD_READER(ReadZoneGoal)
{
    ZoneRecord *z = (ZoneRecord *)record;
    // The two keys share one list and differ only in this number: 1 for a goal worked on, 0 for a
    // quiet one.
    int usage = TextEqualsNoCase(row->key, "AssetGoal:") ? 1 : 0;
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return false;
    if (text[0] && RoomFor(z->goalCount, text)) {
        CopyText(z->goals[z->goalCount].name, sizeof z->goals[0].name, text);
        z->goals[z->goalCount++].usage = usage;
    }
    return true;
}

// REC is the place in the record a value is read into, ZONE the place in the live zone a value is
// written from.
#define REC(member) FIELD_OF(ZoneRecord, member)
#define ZONE(member) FIELD_OF(Zone, member)

// The keys of a zone block in the order a saved game writes them; rows
// without a key write the block's comment lines and its settings.
static const SectionField kZoneFields[] = {
    {.key = "Name:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(name), .from = ZONE(Name)},
    {.key = "Art:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(art), .from = ZONE(Art)},
    {.key = "Order:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(order), .from = ZONE(Order)},
    {.key = "Site:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(site), .value = ZoneSiteValue},
    {.key = "ExcludeNetwork:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadExcludedNetwork,
     .writer = WriteZoneExcludedNetworks},
    {.key = "KeySet:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadKey, .writer = WriteZoneKeys},
    {.key = "NetworkCost:", .read = READ_BLOCK, .write = WRITE_OWN, .writer = WriteZoneNetworkCosts,
     .block = &kNetworkCostTable},
    {.key = "Description:", .read = READ_PARAGRAPHS, .write = WRITE_ALWAYS, .into = REC(description),
     .from = ZONE(Description)},
    {.key = "Static:", .read = READ_TEXT, .keep = KEEP_SET_TRUE, .write = WRITE_IF_SET, .into = REC(isStatic),
     .from = ZONE(Static)},
    {.key = "StaticSelectable:", .read = READ_OWN, .keep = KEEP_SET_TRUE, .write = WRITE_IF_SET, .into = REC(staticSelectable),
     .from = ZONE(StaticSelectable), .own = ReadStaticSelectable},
    {.write = WRITE_OWN, .fixed = "     // Start Default Component Settings\n"},
    {.write = WRITE_OWN, .writer = WriteZoneComponentSettings},
    {.key = "MaxSecrecyLabel:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(maxSecrecy),
     .value = ZoneRecipeLabelValue},
    {.key = "MinSecrecyLabel:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(minSecrecy),
     .value = ZoneRecipeLabelValue},
    {.key = "MaxIntegrityLabel:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(maxIntegrity),
     .value = ZoneRecipeLabelValue},
    {.key = "MinIntegrityLabel:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = REC(minIntegrity),
     .value = ZoneRecipeLabelValue},
    {.key = "AccessList:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadZoneAccess, .writer = WriteZoneRecipe},
    {.write = WRITE_OWN, .fixed = "     // End Default Component Settings\n"},
    {.write = WRITE_OWN, .fixed = "     // Start Zone Security Settings\n"},
    {.write = WRITE_OWN, .writer = WriteZonePhysicalSettings},
    {.key = "PermittedUsers:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadPermittedUser,
     .writer = WriteZonePermittedUsers},
    {.key = "Secrecy:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadZoneLabel, .writer = WriteZoneLabels},
    {.key = "Integrity:", .read = READ_OWN, .own = ReadZoneLabel},
    {.write = WRITE_OWN, .fixed = "     // End Zone Security Settings\n"},
    {.key = "ULC:", .read = READ_OWN, .write = WRITE_ALWAYS, .into = REC(ulc[0]), .own = ReadZoneCorner,
     .value = ZoneCornerValue},
    {.key = "LRC:", .read = READ_OWN, .write = WRITE_ALWAYS, .into = REC(lrc[0]), .own = ReadZoneCorner,
     .value = ZoneCornerValue},
    {.key = "DoorGuardPosX:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(doorX), .from = ZONE(DoorGuardPosX)},
    {.key = "DoorGuardPosY:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(doorY), .from = ZONE(DoorGuardPosY)},
    {.key = "DoorGuardFacing:", .read = READ_OWN, .write = WRITE_ALWAYS, .into = REC(doorFacing),
     .from = ZONE(DoorGuardFacing), .own = ReadFacing, .value = ZoneFacingValue},
    {.key = "UserQueueFacing:", .read = READ_OWN, .write = WRITE_ALWAYS, .into = REC(queueFacing),
     .from = ZONE(UserQueueFacing), .own = ReadFacing, .value = ZoneFacingValue},
    {.key = "UserQueuePosX:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(queueX),
     .from = ZONE(UserQueuePosX)},
    {.key = "UserQueuePosY:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(queueY),
     .from = ZONE(UserQueuePosY)},
    {.key = "VPNLimit:", .read = READ_INT, .write = WRITE_ALWAYS, .into = REC(vpnLimit), .from = ZONE(VPNLimit)},
    {.key = "AssetGoal:", .read = READ_OWN, .write = WRITE_OWN, .own = ReadZoneGoal, .writer = WriteZoneGoals},
    {.key = "AssetGoalQuiet:", .read = READ_OWN, .own = ReadZoneGoal},
    {.key = "Network:", .read = READ_OWN, .own = ReadZoneNetwork},
};

#undef REC
#undef ZONE

// The setting keys have no rows of their own; ReadZoneSetting is attached as .other to take them.
// A new policy key therefore needs no row, only a place in one of the three setting readers.
const SectionTable kZoneTable = {
    .name = "ZONE:",
    SECTION_ROWS(kZoneFields),
    .indent = "     ",
    .unmatched = "Zone Loader: Unmatched Token",
    .unknown = UNKNOWN_SKIP_VALUE,
    .other = ReadZoneSetting,
};

static void QueuePermit(int zoneId, const ZoneRecord::Permit *p)
{
    // Users, groups and labels share this one list, and the kind tells them apart when the names
    // are resolved.
    ZonePermitWish *w = Wishes.zonePermits.Add();
    w->zoneId = zoneId;
    w->kind = p->kind;
    CopyText(w->name, sizeof w->name, p->name);
}

static void CreateZone(ZoneRecord *z)
{
    Zone *zone = ZoneCreate(z->order);
    // The id goes into the wishes and is used to find the zone again after calls that may work on
    // the model.
    int id = ZoneGetId(zone);
    CopyText(zone->Name, sizeof zone->Name, z->name);
    CopyText(zone->Description, sizeof zone->Description, z->description);
    zone->Static = z->isStatic ? 1 : 0;
    zone->StaticSelectable = z->staticSelectable ? 1 : 0;
    zone->ULC.x = z->ulc[0];
    zone->ULC.y = z->ulc[1];
    zone->LRC.x = z->lrc[0];
    zone->LRC.y = z->lrc[1];
    zone->DoorGuardPosX = z->doorX;
    zone->DoorGuardPosY = z->doorY;
    zone->DoorGuardFacing = z->doorFacing;
    zone->UserQueuePosX = z->queueX;
    zone->UserQueuePosY = z->queueY;
    zone->UserQueueFacing = z->queueFacing;
    zone->VPNLimit = z->vpnLimit;
    ZoneConsiderMain(id);

    // Set before CreateZoneUser, so that an id stored there is not overwritten. Without a door
    // position, or with ZoneAccessEquip off, the zone keeps no user.
    zone->zoneUser = INVALID_ID;
    if (z->doorX >= 0 && ZoneAccessEquip)
        CreateZoneUser(zone);
    zone = ZoneGetById(id);

    CopyText(zone->Art, sizeof zone->Art, z->art);
    // A name is compared with each network without regard to case, and each match is added. A name
    // without a match is passed over silently.
    for (int i = 0; i < z->excludedCount; i++) {
        for (int n = 0; n < IDSetSize(Enterprise.networkIds); n++) {
            int networkId = IDSetGet(Enterprise.networkIds, n);
            Network *network = NetworkGetById(networkId);
            if (network && TextEqualsNoCase(network->name, z->excluded[i]))
                IDSetAdd(zone->ExcludeNetwork, networkId);
        }
    }

    for (int i = 0; i < z->accessCount; i++) {
        ZoneAccessWish *w = Wishes.zoneAccess.Add();
        // Taken after Add, when the new entry is already counted, so it is the entry's own index:
        // the first one gets 0.
        w->serial = Wishes.zoneAccess.count - 1;
        w->zoneId = id;
        w->mask = z->access[i].mask;
        CopyText(w->name, sizeof w->name, z->access[i].name);
        w->spare[0] = w->spare[1] = -1;
    }
    // The order is principals, then secrecy, then integrity labels, each in the order of the
    // block.
    for (int i = 0; i < z->permitCount; i++)
        QueuePermit(id, &z->permits[i]);
    for (int i = 0; i < z->secrecyCount; i++)
        QueuePermit(id, &z->secrecy[i]);
    for (int i = 0; i < z->integrityCount; i++)
        QueuePermit(id, &z->integrity[i]);
    // Each zone queues one range, even if the block named no label; the names are then empty.
    ZoneLabelRangeWish *range = Wishes.zoneLabelRanges.Add();
    range->zoneId = id;
    CopyText(range->maxIntegrity, sizeof range->maxIntegrity, z->maxIntegrity);
    CopyText(range->minIntegrity, sizeof range->minIntegrity, z->minIntegrity);
    CopyText(range->maxSecrecy, sizeof range->maxSecrecy, z->maxSecrecy);
    CopyText(range->minSecrecy, sizeof range->minSecrecy, z->minSecrecy);
    for (int i = 0; i < z->networkCount; i++) {
        ZoneNetworkWish *w = Wishes.zoneNetworks.Add();
        w->zoneId = id;
        CopyText(w->name, sizeof w->name, z->networks[i]);
    }
    for (int i = 0; i < z->goalCount; i++) {
        ZoneGoalWish *w = Wishes.zoneGoals.Add();
        w->zoneId = id;
        w->usage = z->goals[i].usage;
        CopyText(w->name, sizeof w->name, z->goals[i].name);
    }

    // The loop index is the policy id itself, so the array must keep the numbering that PolicyFind
    // returns.
    for (int s = 0; s < POLICY_COUNT; s++)
        if (z->settings[s])
            ZoneAddPolicy(zone, s);
    zone->networkCostCount = z->costCount;
    // The whole array is copied, with unused entries as zeros, so the zone's array must have the
    // same element type and at least the same size.
    memcpy(zone->NetworkCost, z->costs, sizeof z->costs);

    // Remains 0 if the zone is not offsite, names no site, or needs a new domain when the table is
    // full.
    zone->Site = 0;
    if (ZoneIsOffsite(zone) && z->site[0]) {
        // An unknown site is added as a domain. Two zones that name the same new site share it,
        // because the second one finds what the first one added.
        int domain = DomainFind(z->site);
        if (domain == INVALID_ID) {
            if (DomainTableFull())
                ReportCounted("Scenario Loader: too many domains ", z->site);
            else
                domain = DomainAdd(z->site, false, false);
        }
        // The pointer is fetched again by id after the domain calls, before the site is stored.
        zone = ZoneGetById(id);
        if (domain != INVALID_ID)
            zone->Site = domain;
    }
    for (int i = 0; i < z->keyCount; i++)
        IDSetAdd(zone->KeySet, z->keys[i]);
    debugPrint("Creating Zone: %s (%d)\n", zone->Name, id);
}

// Returns -1 only if the block cannot be read; a zone refused for its area gives 0, since its text
// has been consumed.
int ReadZone(TextReader *r)
{
    // One record serves all calls, and without the reset below, lists and settings of the previous
    // zone would remain.
    static ZoneRecord z;
    ZoneRecordInit(&z);
    if (!ReadSectionFields(r, &kZoneTable, &z))
        return -1;
    // Extents are inclusive: one row or one column is a zone.
    if (z.ulc[1] < z.lrc[1] || z.lrc[0] < z.ulc[0]) {
        // Y must not grow from ULC to LRC, and x must not shrink. ULC 10 20 with LRC 30 5 passes,
        // and so does 4 4 with 4 4; ULC 10 5 with LRC 30 20 is refused.
        char corners[96];
        snprintf(corners, sizeof corners, "%.40s ULC %d %d LRC %d %d", z.name, z.ulc[0], z.ulc[1], z.lrc[0],
                 z.lrc[1]);
        ReportCounted("Zone Loader: bad area, zone not made", corners);
        return 0;
    }
    // A zone past the main office must lie in a selected offsite office.
    if (z.lrc[0] > ZONE_OFFSITE_X && OffsiteOfficeOfRows(z.ulc[1], z.lrc[1]) == INVALID_ID) {
        // Only the right edge decides whether a zone reaches past the main office; its rows then
        // have to belong to an offsite office. A zone whose right edge lies exactly on
        // ZONE_OFFSITE_X is not tested.
        char corners[96];
        snprintf(corners, sizeof corners, "%.40s ULC %d %d LRC %d %d", z.name, z.ulc[0], z.ulc[1], z.lrc[0],
                 z.lrc[1]);
        ReportCounted("Zone Loader: LRC: past the main office and in no selected offsite office, zone not made",
                      corners);
        return 0;
    }
    // The model is first changed here, so a refused zone leaves no zone and no wishes behind.
    CreateZone(&z);
    return 0;
}
