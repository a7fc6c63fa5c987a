// The software catalogue (source "game\software"): the scenario's products
// followed by the built-in ones, in a table of 100 rows, and the constant
// table of service types.
#pragma once
#include <cstdint>

#include "model/hardware.h"

enum {
    SOFTWARE_TABLE_SIZE = 100,
    BUILTIN_SOFTWARE_COUNT = 59,
    SOFTWARE_NAME_LENGTH = 76,        // characters of nameText
    SERVICE_TYPE_COUNT = 38,          // rows of the service-type table
    SERVICE_TYPE_ID_LIMIT = 39,       // type ids 0..38 (there is no 20)
    SOFTWARE_TYPE_UNAUTHORIZED = 34,
    SOFTWARE_TYPE_ATTACKER_TROJAN = 35,
    SOFTWARE_TYPE_ATTACKER_VIRUS = 36,
    PATCHES_NONE = 0,
    PATCHES_FEW = 1,
    PATCHES_MODERATE = 2,
    PATCHES_MANY = 3,
};

struct SoftwareRow {
    const char *name;                         // points at nameText
    char nameText[SOFTWARE_NAME_LENGTH + 1];
    int32_t Cost;
    int32_t Assurance;
    uint32_t osMask;                          // bit i: OS id i
    int32_t protection[PROTECTION_COUNT];
    int32_t Patches;                          // PATCHES_NONE .. PATCHES_MANY
    int32_t SoftwareType;                     // service type id
    char Description[CATALOGUE_TEXT_SIZE];
    uint8_t Crypto;
    uint8_t no1TimePW;
    int32_t load;
    int32_t extra[2];
};

// What a scenario product brings (the "Application:" block).
struct SoftwareDefinition {
    const char *name;
    int32_t Cost;
    int32_t Assurance;
    const char *Description;
    uint8_t Crypto;
    uint8_t no1TimePW;
    int32_t SoftwareType;
    uint32_t osMask;
    int32_t Patches;
};

struct ServiceType {
    int32_t id;
    const char *name;
    uint8_t flags[4];
};

extern SoftwareRow _software[SOFTWARE_TABLE_SIZE];
extern int32_t softwareCount;
extern const SoftwareRow _builtinSoftware[BUILTIN_SOFTWARE_COUNT];
extern const ServiceType _serviceTypes[SERVICE_TYPE_COUNT];

SoftwareRow *SoftwareGetById(int id);
int SoftwareGetId(const SoftwareRow *row);
int SoftwareFind(const char *name);              // INVALID_ID when none
int SoftwareFindSSLVariant(int id);
// First software of the OS with the type and 2 x Crypto + no1TimePW == variant.
bool OSFindSoftware(int *id, int os, int type, int variant);

// Empties the catalogue (every load starts from it).
void SoftwareReset();
// Adds a scenario product; false (with a parse error) when the table is full.
// A product that carries a built-in row's name takes over that row's
// protection values and load.
bool SoftwareAdd(const SoftwareDefinition *definition);
// Appends the built-in products (all of them, or from the first malware row
// on when the scenario defined products) and fills the upper-case type names.
void SoftwareAddBuiltins();

int SoftwareTypeFind(const char *name);          // INVALID_ID when none
const char *SoftwareTypeGetName(int id);         // null when the table lacks it
uint8_t SoftwareTypeFlag0(int id);
uint8_t SoftwareTypeFlag1(int id);
uint8_t SoftwareTypeFlag2(int id);
uint8_t SoftwareTypeFlag3(int id);
const char *SoftwareTypeUpperName(int id);       // "" for an id the table lacks

struct AssetGoal;
// Writes how a server was subverted into the goal's subversion text;
// returns its length (0, and nothing written, without flags).
int SubversionText(uint32_t lowFlags, uint32_t highFlags, AssetGoal *goal,
                   const char *softwareName, const char *componentName);
