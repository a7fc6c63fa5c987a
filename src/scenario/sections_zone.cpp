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
#include "scenario/setting_keys.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "scenario/wish_lists.h"

enum { ZONE_LIST_LIMIT = 32 };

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
    int32_t ulc[2], lrc[2];
    int32_t doorX, doorY, doorFacing;
    int32_t queueX, queueY, queueFacing;
    int32_t vpnLimit;
    uint8_t settings[POLICY_COUNT];
    // Access entries: users and groups, secrecy labels, integrity labels.
    struct Permit {
        int kind;
        char name[WISH_SHORT_NAME_SIZE * 2];
    } permits[ZONE_LIST_LIMIT], secrecy[ZONE_LIST_LIMIT], integrity[ZONE_LIST_LIMIT];
    int permitCount, secrecyCount, integrityCount;
    struct Access {
        char name[WISH_SHORT_NAME_SIZE * 2];
        uint32_t mask;
    } access[ZONE_LIST_LIMIT];
    int accessCount;
    char maxSecrecy[VALUE_TEXT_SIZE], minSecrecy[VALUE_TEXT_SIZE];
    char maxIntegrity[VALUE_TEXT_SIZE], minIntegrity[VALUE_TEXT_SIZE];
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
    return FACING_NORTH;
}

// A list of the block is full: the entry is dropped with a line in the list.
static bool RoomFor(int count, const char *what)
{
    if (count < ZONE_LIST_LIMIT)
        return true;
    ReportCounted("Zone Loader: too many entries, dropped", what);
    return false;
}

// A physical key: "true" sets the setting ("ExpensiveIrisScanner:" sets
// "ModerateIrisScanner:").  0 consumed, 1 not one, -1 failed.
static int ReadPhysicalSetting(TextReader *r, uint8_t *settings)
{
    bool found = false;
    for (const char *key : kPhysicalKeys)
        if (TextEqualsNoCase(sdfToken, key))
            found = true;
    if (!found)
        return SETTING_NOT_THEIRS;
    char keyword[TEXT_TOKEN_SIZE];
    snprintf(keyword, sizeof keyword, "%s",
             TextEqualsNoCase(sdfToken, "ExpensiveIrisScanner:") ? "ModerateIrisScanner:" : sdfToken);
    char text[VALUE_TEXT_SIZE];
    if (!ReadTextValue(text, r, sdfToken, 1))
        return SETTING_FAILED;
    int id = PolicyFind(keyword);
    if (IsTrueText(text) && id >= 0 && id < POLICY_COUNT)
        settings[id] = 1;
    return SETTING_CONSUMED;
}

// "ulc:" / "lrc:": two numbers, then ":end".
static bool ReadCorner(TextReader *r, int32_t corner[2])
{
    for (int i = 0; i < 2; i++) {
        if (!NextKey(r))
            return false;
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
    if (strcmp(text, "*.*") == 0) {
        *kind = PERMIT_GROUP;
        CopyText(name, size, "PUBLIC");
    } else if (text[0] == '*') {
        *kind = PERMIT_GROUP;
        CopyText(name, size, strlen(text) >= 2 ? text + 2 : "");
    } else {
        *kind = PERMIT_USER;
        CopyText(name, size, text);
    }
}

static int ReadNetworkCost(TextReader *r, ZoneRecord *z)
{
    if (!NextKey(r))
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        char text[VALUE_TEXT_SIZE];
        if (TextEqualsNoCase(sdfToken, "Name:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return -1;
            if (z->costCount < ZONE_NETWORK_COST_COUNT) {
                ZoneNetworkCost *cost = &z->costs[z->costCount++];
                CopyText(cost->Name, sizeof cost->Name, text);
                cost->Cost = 0;
            } else {
                ReportCounted("Zone Loader: more than 10 network costs, dropped", text);
            }
        } else if (TextEqualsNoCase(sdfToken, "Cost:")) {
            float cost = 0;
            if (!ReadFloatValue(&cost, r, sdfToken))
                return -1;
            if (z->costCount > 0)
                z->costs[z->costCount - 1].Cost = cost;
        } else {
            ReportCounted("Zone Loader: Unmatched Token", sdfToken);
            return -1;
        }
    }
    return NextKey(r) ? 0 : -1;
}

static void ZoneRecordInit(ZoneRecord *z)
{
    memset(z, 0, sizeof *z);
    strcpy(z->art, "nothing.tga");
    z->doorX = z->doorY = -1;
    z->queueX = z->queueY = -1;
    z->doorFacing = z->queueFacing = FACING_NORTH;
    z->vpnLimit = 70;
}

// Reads the keys of the block; false when a value failed.
static bool ReadZoneKeys(TextReader *r, ZoneRecord *z)
{
    struct IntKey {
        const char *key;
        int32_t *out;
    };
    const IntKey ints[] = {
        {"DoorGuardPosX:", &z->doorX}, {"DoorGuardPosY:", &z->doorY}, {"UserQueuePosX:", &z->queueX},
        {"UserQueuePosY:", &z->queueY}, {"order:", &z->order},        {"VPNLimit:", &z->vpnLimit},
    };
    if (!NextKey(r))
        return false;
    while (!TokenIsEnd(sdfToken)) {
        int setting = ReadProceduralSetting(r, z->settings);
        if (setting == SETTING_NOT_THEIRS)
            setting = ReadTechnicalSetting(r, z->settings);
        if (setting == SETTING_NOT_THEIRS)
            setting = ReadPhysicalSetting(r, z->settings);
        if (setting == SETTING_FAILED)
            return false;
        if (setting == SETTING_CONSUMED)
            continue;

        bool done = false;
        for (const IntKey &k : ints) {
            if (!TextEqualsNoCase(sdfToken, k.key))
                continue;
            if (!ReadIntValue(k.out, r, sdfToken))
                return false;
            done = true;
            break;
        }
        if (done)
            continue;

        char text[VALUE_TEXT_SIZE];
        if (TextEqualsNoCase(sdfToken, "Static:") || TextEqualsNoCase(sdfToken, "StaticSelectable:")) {
            bool selectable = TextEqualsNoCase(sdfToken, "StaticSelectable:");
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            if (IsTrueText(text)) {
                z->isStatic = true;
                if (selectable)
                    z->staticSelectable = true;
            }
        } else if (TextEqualsNoCase(sdfToken, "PermittedUsers:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            if (text[0] && RoomFor(z->permitCount, text)) {
                ZoneRecord::Permit *p = &z->permits[z->permitCount++];
                ParsePrincipal(text, &p->kind, p->name, sizeof p->name);
            }
        } else if (TextEqualsNoCase(sdfToken, "ExcludeNetwork:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            if (RoomFor(z->excludedCount, text))
                CopyText(z->excluded[z->excludedCount++], WISH_SHORT_NAME_SIZE, text);
        } else if (TextEqualsNoCase(sdfToken, "KeySet:")) {
            int32_t key;
            if (!ReadIntValue(&key, r, sdfToken))
                return false;
            // Key numbers are ids of the zone's key set: never below 0.
            if (key < 0) {
                char number[16];
                snprintf(number, sizeof number, "%d", (int)key);
                ReportCounted("Zone Loader: KeySet: a key number below 0, dropped", number);
            } else if (RoomFor(z->keyCount, sdfToken)) {
                z->keys[z->keyCount++] = key;
            }
        } else if (TextEqualsNoCase(sdfToken, "Secrecy:") || TextEqualsNoCase(sdfToken, "Integrity:")) {
            bool secrecy = TextEqualsNoCase(sdfToken, "Secrecy:");
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            int &count = secrecy ? z->secrecyCount : z->integrityCount;
            ZoneRecord::Permit *list = secrecy ? z->secrecy : z->integrity;
            if (text[0] && RoomFor(count, text)) {
                list[count].kind = PERMIT_LABEL;
                CopyText(list[count].name, sizeof list[count].name, text);
                count++;
            }
        } else if (TextEqualsNoCase(sdfToken, "Art:")) {
            if (!ReadTextValue(z->art, r, sdfToken, 1))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "Description:")) {
            if (!ReadParagraphs(r, z->description, "Description", true))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "name:")) {
            if (!ReadTextValue(z->name, r, sdfToken, 1))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "AccessList:")) {
            char rights[VALUE_TEXT_SIZE];
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            if (!ReadTextValue(rights, r, sdfToken, 1))
                return false;
            if (RoomFor(z->accessCount, text)) {
                ZoneRecord::Access *a = &z->access[z->accessCount++];
                CopyText(a->name, sizeof a->name, text);
                a->mask = (uint32_t)RightsStringToDontCareMask(rights);
            }
        } else if (TextEqualsNoCase(sdfToken, "MaxSecrecyLabel:")) {
            if (!ReadTextValue(z->maxSecrecy, r, sdfToken, 1))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "MinSecrecyLabel:")) {
            if (!ReadTextValue(z->minSecrecy, r, sdfToken, 1))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "MaxIntegrityLabel:")) {
            if (!ReadTextValue(z->maxIntegrity, r, sdfToken, 1))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "MinIntegrityLabel:")) {
            if (!ReadTextValue(z->minIntegrity, r, sdfToken, 1))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "NetworkCost:")) {
            if (ReadNetworkCost(r, z) < 0)
                return false;
        } else if (TextEqualsNoCase(sdfToken, "Network:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            if (text[0] && RoomFor(z->networkCount, text))
                CopyText(z->networks[z->networkCount++], WISH_SHORT_NAME_SIZE, text);
        } else if (TextEqualsNoCase(sdfToken, "DoorGuardFacing:") || TextEqualsNoCase(sdfToken, "UserQueueFacing:")) {
            bool door = TextEqualsNoCase(sdfToken, "DoorGuardFacing:");
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            (door ? z->doorFacing : z->queueFacing) = FacingFromText(text);
        } else if (TextEqualsNoCase(sdfToken, "ulc:")) {
            if (!ReadCorner(r, z->ulc))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "lrc:")) {
            if (!ReadCorner(r, z->lrc))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "site:")) {
            if (!ReadTextValue(z->site, r, sdfToken, 1))
                return false;
        } else if (TextEqualsNoCase(sdfToken, "assetgoal:") || TextEqualsNoCase(sdfToken, "assetgoalQuiet:")) {
            int usage = TextEqualsNoCase(sdfToken, "assetgoal:") ? 1 : 0;
            if (!ReadTextValue(text, r, sdfToken, 1))
                return false;
            if (text[0] && RoomFor(z->goalCount, text)) {
                CopyText(z->goals[z->goalCount].name, sizeof z->goals[0].name, text);
                z->goals[z->goalCount++].usage = usage;
            }
        } else {
            ReportCounted("Zone Loader: Unmatched Token", sdfToken);
            if (!SkipValue(r))
                return false;
        }
    }
    return true;
}

static void QueuePermit(int zoneId, const ZoneRecord::Permit *p)
{
    ZonePermitWish *w = Wishes.zonePermits.Add();
    w->zoneId = zoneId;
    w->kind = p->kind;
    CopyText(w->name, sizeof w->name, p->name);
}

static void CreateZone(ZoneRecord *z)
{
    Zone *zone = ZoneCreate(z->order);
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

    zone->zoneUser = INVALID_ID;
    if (z->doorX >= 0 && ZoneAccessEquip)
        CreateZoneUser(zone);
    zone = ZoneGetById(id);

    CopyText(zone->Art, sizeof zone->Art, z->art);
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
        w->serial = Wishes.zoneAccess.count - 1;
        w->zoneId = id;
        w->mask = z->access[i].mask;
        CopyText(w->name, sizeof w->name, z->access[i].name);
        w->spare[0] = w->spare[1] = -1;
    }
    for (int i = 0; i < z->permitCount; i++)
        QueuePermit(id, &z->permits[i]);
    for (int i = 0; i < z->secrecyCount; i++)
        QueuePermit(id, &z->secrecy[i]);
    for (int i = 0; i < z->integrityCount; i++)
        QueuePermit(id, &z->integrity[i]);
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

    for (int s = 0; s < POLICY_COUNT; s++)
        if (z->settings[s])
            ZoneAddPolicy(zone, s);
    zone->networkCostCount = z->costCount;
    memcpy(zone->NetworkCost, z->costs, sizeof z->costs);

    zone->Site = 0;
    if (ZoneIsOffsite(zone) && z->site[0]) {
        int domain = DomainFind(z->site);
        if (domain == INVALID_ID) {
            if (DomainTableFull())
                ReportCounted("Scenario Loader: too many domains ", z->site);
            else
                domain = DomainAdd(z->site, false, false);
        }
        zone = ZoneGetById(id);
        if (domain != INVALID_ID)
            zone->Site = domain;
    }
    for (int i = 0; i < z->keyCount; i++)
        IDSetAdd(zone->KeySet, z->keys[i]);
    debugPrint("Creating Zone: %s (%d)\n", zone->Name, id);
}

int ReadZone(TextReader *r)
{
    static ZoneRecord z;
    ZoneRecordInit(&z);
    if (!ReadZoneKeys(r, &z))
        return -1;
    // Extents are inclusive: one row or one column is a zone.
    if (z.ulc[1] < z.lrc[1] || z.lrc[0] < z.ulc[0]) {
        char corners[96];
        snprintf(corners, sizeof corners, "%.40s ULC %d %d LRC %d %d", z.name, z.ulc[0], z.ulc[1], z.lrc[0],
                 z.lrc[1]);
        ReportCounted("Zone Loader: bad area, zone not made", corners);
        return 0;
    }
    // A zone past the main office must lie in a selected offsite office.
    if (z.lrc[0] > ZONE_OFFSITE_X && OffsiteOfficeOfRows(z.ulc[1], z.lrc[1]) == INVALID_ID) {
        char corners[96];
        snprintf(corners, sizeof corners, "%.40s ULC %d %d LRC %d %d", z.name, z.ulc[0], z.ulc[1], z.lrc[0],
                 z.lrc[1]);
        ReportCounted("Zone Loader: LRC: past the main office and in no selected offsite office, zone not made",
                      corners);
        return 0;
    }
    CreateZone(&z);
    return 0;
}
