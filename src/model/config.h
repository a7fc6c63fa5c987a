// The purchasable configurations (source "game\config"): the ten built-in
// ones or, when the scenario asks for it, the scenario's own catalogue.
#pragma once
#include <cstdint>

#include "model/enterprise.h"
#include "model/hardware.h"

struct ConfigRecord {
    char name[CATALOGUE_NAME_SIZE];
    char description[CATALOGUE_TEXT_SIZE];
    char ency[CATALOGUE_NAME_SIZE];       // encyclopedia page
    int32_t osId;                         // INVALID_ID: the hardware's default OS
    int32_t hardwareId;
    uint8_t isNetworkDevice;
    uint8_t isServer;
    uint8_t hasDisk;
    uint64_t softwareMask;                // built-in rows: bit i = software id i
    IDSet *software;                      // owned by the record
    int32_t price;
    int32_t availability;
    int32_t maintenance;
    int32_t resale;
    uint8_t settings[POLICY_COUNT];       // 1 = the setting is on
    uint8_t listed;                       // offered by the buy catalogue
    uint8_t isIdDevice;
};

enum { BUILTIN_CONFIG_COUNT = 10 };

extern ConfigRecord *_Config;
extern int32_t _ConfigSize;
extern bool _ConfigInited;

void ConfigInitDefaults();
// Drops the built-in table so that the scenario's entries replace it.
void ConfigFree();
// Forgets the table without releasing anything (the pools go with the model).
void ConfigClear();
ConfigRecord *ConfigGetById(int id);
int ConfigFind(const char *name);        // INVALID_ID when none
// Takes over theConfig's software set; ignored while the built-in table is used.
void ConfigAdd(ConfigRecord *theConfig);
bool ConfigIsCustom();
int ConfigGetCount();
void NullHook();
