// The purchasable configurations.
#include "model/config.h"

#include <cstring>

#include "base/check.h"
#include "base/idset.h"
#include "base/mem.h"
#include "base/textstr.h"

#include "model/config_table.inc"

// Keeps the configurations in one global array that holds either a copy of the built-in rows or
// records added one at a time. ConfigInitDefaults fills it with the built-in rows; ConfigFree
// empties it and lifts the built-in flag, after which ConfigAdd appends. The lookups and ConfigAdd
// check _ConfigInited first, which of these functions only ConfigInitDefaults sets.
static const char *const CONFIG_SOURCE = "game\\config";

ConfigRecord *_Config = nullptr;
int32_t _ConfigSize = 0;
bool _ConfigInited = false;
// True while _Config holds the built-in rows; ConfigAdd then takes in no record.
static bool configBuiltin = false;

void NullHook()
{
}

void ConfigInitDefaults()
{
    _ConfigSize = BUILTIN_CONFIG_COUNT;
    _Config = (ConfigRecord *)GameAlloc(sizeof(ConfigRecord) * BUILTIN_CONFIG_COUNT);
    for (int i = 0; i < BUILTIN_CONFIG_COUNT; i++) {
        _Config[i] = builtinConfigs[i];
        // Each record owns a set of its own, filled from its mask: a mask of 5 has bits 0 and 2 on
        // and gives the ids 0 and 2.
        _Config[i].software = IDSetCreate(1);
        for (int bit = 0; bit <= 44; bit++)
            if (_Config[i].softwareMask & (1ull << bit))
                IDSetAdd(_Config[i].software, bit);
    }
    configBuiltin = true;
    _ConfigInited = true;
}

void ConfigFree()
{
    // _ConfigInited stays on, unlike in ConfigClear, so that ConfigAdd and the lookups still pass
    // their checks on the emptied table.
    if (_ConfigInited && _Config)
        memFree(_Config);
    _Config = nullptr;
    _ConfigSize = 0;
    configBuiltin = false;
}

void ConfigClear()
{
    _Config = nullptr;
    _ConfigSize = 0;
    _ConfigInited = false;
    configBuiltin = false;
}

ConfigRecord *ConfigGetById(int id)
{
    OV_CHECK(_ConfigInited, "_ConfigInited", CONFIG_SOURCE, __LINE__);
    OV_CHECK(id >= 0, "id >= 0", CONFIG_SOURCE, __LINE__);
    OV_CHECK(id < _ConfigSize, "id < _ConfigSize", CONFIG_SOURCE, __LINE__);
    return &_Config[id];
}

int ConfigFind(const char *name)
{
    OV_CHECK(_ConfigInited, "_ConfigInited", CONFIG_SOURCE, __LINE__);
    if (!name)
        return INVALID_ID;
    for (int i = 0; i < _ConfigSize; i++)
        if (textStrCompareNoCase(_Config[i].name, name) == 0)
            return i;
    return INVALID_ID;
}

void ConfigAdd(ConfigRecord *theConfig)
{
    OV_CHECK(_ConfigInited, "_ConfigInited", CONFIG_SOURCE, __LINE__);
    OV_CHECK(theConfig, "theConfig", CONFIG_SOURCE, __LINE__);
    if (configBuiltin) {
        // The caller gives up its set on this path too, so it must not use the set after the call
        // in either case.
        if (theConfig->software)
            IDSetDestroy(theConfig->software);
        theConfig->software = nullptr;
        return;
    }
    // Growing may move the array, so a pointer from ConfigGetById must not be kept across this
    // call.
    size_t bytes = sizeof(ConfigRecord) * (size_t)(_ConfigSize + 1);
    _Config = (ConfigRecord *)(_Config ? GameRealloc(_Config, bytes) : GameAlloc(bytes));
    ConfigRecord *added = &_Config[_ConfigSize];
    // Zeroes what is not copied below, such as softwareMask.
    memset(added, 0, sizeof *added);
    memcpy(added->name, theConfig->name, sizeof added->name);
    memcpy(added->description, theConfig->description, sizeof added->description);
    memcpy(added->ency, theConfig->ency, sizeof added->ency);
    added->osId = theConfig->osId;
    added->hardwareId = theConfig->hardwareId;
    added->isNetworkDevice = theConfig->isNetworkDevice;
    added->isServer = theConfig->isServer;
    added->hasDisk = theConfig->hasDisk;
    added->listed = theConfig->listed;
    added->isIdDevice = theConfig->isIdDevice;
    added->price = theConfig->price;
    added->availability = theConfig->availability;
    added->maintenance = theConfig->maintenance;
    added->resale = theConfig->resale;
    memcpy(added->settings, theConfig->settings, sizeof added->settings);
    added->software = theConfig->software;   // the new record owns the set
    theConfig->software = nullptr;
    _ConfigSize++;
}

bool ConfigIsCustom()
{
    // Also true while the table is empty after ConfigFree or ConfigClear.
    return !configBuiltin;
}

int ConfigGetCount()
{
    OV_CHECK(_ConfigInited, "_ConfigInited", CONFIG_SOURCE, __LINE__);
    return _ConfigSize;
}
