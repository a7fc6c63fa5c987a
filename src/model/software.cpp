// The software catalogue and the service types.
#include "model/software.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "base/check.h"
#include "base/debug.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/asset_goal.h"
#include "model/enterprise.h"
#include "model/os.h"
#include "scenario/parse_errors.h"

#include "model/service_types_table.inc"
#include "model/software_table.inc"

static const char *const SOFTWARE_SOURCE = "game\\software";

SoftwareRow _software[SOFTWARE_TABLE_SIZE];
int32_t softwareCount = 0;

// Upper-case names by type id (id 20 has no type; its entry stays empty).
static char upperTypeNames[SERVICE_TYPE_ID_LIMIT][CATALOGUE_NAME_SIZE];

SoftwareRow *SoftwareGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", SOFTWARE_SOURCE, __LINE__);
    OV_CHECK(id < (int)(sizeof(_software) / sizeof(_software[0])),
             "id < sizeof(_software)/sizeof(_software[0])", SOFTWARE_SOURCE, __LINE__);
    return &_software[id];
}

int SoftwareGetId(const SoftwareRow *row)
{
    return (int)(row - _software);
}

int SoftwareFind(const char *name)
{
    if (!name)
        return INVALID_ID;
    // Asked for every product a component or a goal names (the length and
    // the last letter tell most names apart before the whole comparison).
    size_t n = strlen(name);
    for (int i = 0; i < softwareCount; i++) {
        const SoftwareRow *row = &_software[i];
        if ((row->name && textStrEqualsNoCaseSized(row->name, name, n)) ||
            textStrEqualsNoCaseSized(row->nameText, name, n))
            return i;
    }
    return INVALID_ID;
}

int SoftwareFindSSLVariant(int id)
{
    char name[SOFTWARE_NAME_LENGTH + 8];
    snprintf(name, sizeof name, "%s-SSL", SoftwareGetById(id)->nameText);
    return SoftwareFind(name);
}

bool OSFindSoftware(int *id, int os, int type, int variant)
{
    IDSet *set = OSGetById(os)->availSoftwareSet;
    if (!set)
        return false;
    for (int i = 0; i < IDSetSize(set); i++) {
        int softwareId = IDSetGet(set, i);
        const SoftwareRow *row = SoftwareGetById(softwareId);
        if (row->SoftwareType == type && 2 * row->Crypto + row->no1TimePW == variant) {
            if (id)
                *id = softwareId;
            return true;
        }
    }
    return false;
}

void SoftwareReset()
{
    memset(_software, 0, sizeof _software);
    softwareCount = 0;
}

// Makes the row's id a member of the software set of every OS in its mask.
static void SoftwareJoinOSSets(int id)
{
    const SoftwareRow *row = &_software[id];
    for (int os = 0; os < OS_COUNT; os++) {
        if (!(row->osMask & (1u << os)))
            continue;
        if (!_os[os].availSoftwareSet)
            _os[os].availSoftwareSet = IDSetCreate(1);
        IDSetAdd(_os[os].availSoftwareSet, id);
    }
}

static const SoftwareRow *BuiltinByName(const char *name)
{
    for (int i = 0; i < BUILTIN_SOFTWARE_COUNT; i++)
        if (textStrCompareNoCase(_builtinSoftware[i].nameText, name) == 0)
            return &_builtinSoftware[i];
    return nullptr;
}

bool SoftwareAdd(const SoftwareDefinition *definition)
{
    const char *name = definition->name ? definition->name : "";
    // A product already in the catalogue (a saved game lists the secure
    // twins it was given) is kept as it is.
    if (SoftwareFind(name) != INVALID_ID)
        return true;
    if (softwareCount >= SOFTWARE_TABLE_SIZE) {
        ReportParseError("Too many applications, dropped", name);
        parseErrorCount++;
        return false;
    }
    int id = softwareCount;
    SoftwareRow *row = &_software[id];
    memset(row, 0, sizeof *row);
    snprintf(row->nameText, sizeof row->nameText, "%s", name);
    row->name = row->nameText;
    row->Cost = definition->Cost;
    row->Assurance = definition->Assurance;
    snprintf(row->Description, sizeof row->Description, "%s",
             definition->Description ? definition->Description : "");
    row->Crypto = definition->Crypto;
    row->no1TimePW = definition->no1TimePW;
    row->SoftwareType = definition->SoftwareType;
    row->osMask = definition->osMask;
    row->Patches = definition->Patches;
    // A saved game carries the built-in products as its own: they keep the
    // built-in protection values, which the saved block does not hold.
    if (const SoftwareRow *builtin = BuiltinByName(row->nameText)) {
        memcpy(row->protection, builtin->protection, sizeof row->protection);
        row->load = builtin->load;
        row->extra[0] = builtin->extra[0];
        row->extra[1] = builtin->extra[1];
    }
    SoftwareJoinOSSets(id);
    softwareCount++;
    return true;
}

void SoftwareAddBuiltins()
{
    int first = 0;
    if (softwareCount > 0) {
        while (first < BUILTIN_SOFTWARE_COUNT &&
               _builtinSoftware[first].SoftwareType != SOFTWARE_TYPE_ATTACKER_TROJAN &&
               _builtinSoftware[first].SoftwareType != SOFTWARE_TYPE_ATTACKER_VIRUS)
            first++;
    }
    for (int i = first; i < BUILTIN_SOFTWARE_COUNT; i++) {
        // A row the catalogue already holds (the built-ins were appended
        // for an earlier name lookup of the same file) is not made twice.
        if (SoftwareFind(_builtinSoftware[i].nameText) != INVALID_ID)
            continue;
        if (softwareCount >= SOFTWARE_TABLE_SIZE) {
            ReportParseError("Too many applications, dropped", _builtinSoftware[i].nameText);
            parseErrorCount++;
            continue;
        }
        int id = softwareCount;
        _software[id] = _builtinSoftware[i];
        _software[id].name = _software[id].nameText;
        _software[id].no1TimePW = 0;
        SoftwareJoinOSSets(id);
        softwareCount++;
    }
    memset(upperTypeNames, 0, sizeof upperTypeNames);
    for (int i = 0; i < SERVICE_TYPE_COUNT; i++) {
        const ServiceType *type = &_serviceTypes[i];
        char *out = upperTypeNames[type->id];
        snprintf(out, CATALOGUE_NAME_SIZE, "%s", type->name);
        for (char *c = out; *c; c++)
            *c = (char)toupper((unsigned char)*c);
    }
}

// The table's row of each id below this bound, made on first use (the
// table never changes); the route and goal checks ask for every software
// they meet.
static const int SERVICE_TYPE_ID_BOUND = 256;

static const ServiceType *ServiceTypeById(int id)
{
    static const ServiceType *byId[SERVICE_TYPE_ID_BOUND];
    static bool indexed = false;
    if (!indexed) {
        // The first row of an id, as the scan below finds it.
        for (int i = SERVICE_TYPE_COUNT - 1; i >= 0; i--)
            if (_serviceTypes[i].id >= 0 && _serviceTypes[i].id < SERVICE_TYPE_ID_BOUND)
                byId[_serviceTypes[i].id] = &_serviceTypes[i];
        indexed = true;
    }
    if (id >= 0 && id < SERVICE_TYPE_ID_BOUND)
        return byId[id];
    for (int i = 0; i < SERVICE_TYPE_COUNT; i++)
        if (_serviceTypes[i].id == id)
            return &_serviceTypes[i];
    return nullptr;
}

int SoftwareTypeFind(const char *name)
{
    if (!name)
        return INVALID_ID;
    for (int i = 0; i < SERVICE_TYPE_COUNT; i++)
        if (textStrCompareNoCase(_serviceTypes[i].name, name) == 0)
            return _serviceTypes[i].id;
    return INVALID_ID;
}

const char *SoftwareTypeGetName(int id)
{
    const ServiceType *type = ServiceTypeById(id);
    return type ? type->name : nullptr;
}

static uint8_t SoftwareTypeFlag(int id, int flag)
{
    const ServiceType *type = ServiceTypeById(id);
    return type ? type->flags[flag] : 0;
}

uint8_t SoftwareTypeFlag0(int id) { return SoftwareTypeFlag(id, 0); }
uint8_t SoftwareTypeFlag1(int id) { return SoftwareTypeFlag(id, 1); }
uint8_t SoftwareTypeFlag2(int id) { return SoftwareTypeFlag(id, 2); }
uint8_t SoftwareTypeFlag3(int id) { return SoftwareTypeFlag(id, 3); }

const char *SoftwareTypeUpperName(int id)
{
    if (id < 0 || id >= SERVICE_TYPE_ID_LIMIT)
        return "";
    return upperTypeNames[id];
}

int SubversionText(uint32_t lowFlags, uint32_t highFlags, AssetGoal *goal,
                   const char *softwareName, const char *componentName)
{
    if (!lowFlags && !highFlags)
        return 0;
    const char *format;
    if (lowFlags & 0x10000)
        format = "%s was subverted on %s because of poor patch managment.";
    else if (lowFlags & 0x20000)
        format = "a zero-day expoloit of %s was used on %s.";
    else
        format = "%s was subverted on %s.";
    char *text = goal->subversionText;
    snprintf(text, sizeof goal->subversionText, format, softwareName ? softwareName : "",
             componentName ? componentName : "");
    return (int)strlen(text);
}
