// The hardware catalogue.
#include "model/hardware.h"

#include <cstdio>
#include <cstring>

#include "base/check.h"
#include "base/idset.h"
#include "base/mem.h"
#include "base/textstr.h"
#include "model/enterprise.h"
#include "base/office_calls.h"

#include "model/hardware_table.inc"

// Serves the fixed table of hardware models by row id or by name, and manages the parts of a row
// that change at run time. HardwareInit fills in display names, shapes and OS sets, and
// HardwareFree drops the shapes and sets again, so the two alternate around each load. Ids are row
// positions, which makes the order of the table part of its meaning.
static const char *const HARDWARE_SOURCE = "game\\hardware";

HardwareRow *HardwareGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", HARDWARE_SOURCE, __LINE__);
    OV_CHECK(id < (int)(sizeof(_hardware) / sizeof(_hardware[0])),
             "id < sizeof(_hardware)/sizeof(_hardware[0])", HARDWARE_SOURCE, __LINE__);
    return &_hardware[id];
}

int HardwareFind(const char *name)
{
    if (!name)
        return INVALID_ID;
    for (int i = 0; i < HARDWARE_COUNT; i++)
        if (textStrCompareNoCase(_hardware[i].name, name) == 0)
            return i;
    return INVALID_ID;
}

bool HardwareIsNetworkDevice(int id)
{
    HardwareRow *hardware = HardwareGetById(id);
    return hardware->entityType == ENTTYPE_NETWORK_DEVICE ||
           hardware->entityType == ENTTYPE_NETWORK_DEVICE_ALT;
}

bool HardwareIsIdDevice(int id)
{
    return HardwareGetById(id)->entityType == ENTTYPE_ID_DEVICE;
}

bool HardwareIsServer(int id)
{
    HardwareRow *hardware = HardwareGetById(id);
    OV_CHECK(hardware->entityType == ENTTYPE_COMPUTER || hardware->entityType == ENTTYPE_ID_DEVICE,
             "hardware->entityType == ENTTYPE_COMPUTER || hardware->entityType == ENTTYPE_ID_DEVICE",
             HARDWARE_SOURCE, __LINE__);
    // The servers are known by their rows, 6 to 9, so inserting or moving a row before them
    // changes the answer.
    return id >= 6 && id <= 9;
}

// Either output may be null. The subtype is 0 when the shape table gives no kind for the model
// number.
void HardwareEntityKind(int id, int32_t *type, int32_t *subtype)
{
    HardwareRow *hardware = HardwareGetById(id);
    int32_t kind = 0;
    if (!ShapeEntityKind(hardware->modelNumber, nullptr, &kind))
        kind = 0;
    if (type)
        *type = hardware->entityType;
    if (subtype)
        *subtype = kind;
}

int HardwareCount()
{
    return HARDWARE_COUNT;
}

int HardwareCountNetworkDevices()
{
    int count = 0;
    for (int i = 0; i < HARDWARE_COUNT; i++)
        if (HardwareIsNetworkDevice(i))
            count++;
    return count;
}

void HardwareSetDisplayName(int id, const char *name)
{
    HardwareRow *hardware = HardwareGetById(id);
    snprintf(hardware->displayName, sizeof hardware->displayName, "%s", name ? name : "");
}

void HardwareInit()
{
    // Runs at every load: the display names start again from the fixed
    // names, the sets are built anew (HardwareFree forgot the old ones).
    for (int i = 0; i < HARDWARE_COUNT; i++) {
        HardwareRow *hardware = &_hardware[i];
        HardwareSetDisplayName(i, hardwareDefaultDisplayNames[i]);
        hardware->shape = GetObjectShape(hardware->modelNumber);
        // A defaultOS of -1 marks a model without an operating system; its availOSSet stays null,
        // so readers must allow for that.
        if (hardware->defaultOS == -1)
            continue;
        if (!hardware->availOSSet)
            hardware->availOSSet = IDSetCreate(1);
        // A mask of 5, for example, has bits 0 and 2 set and puts OS ids 0 and 2 into the set.
        for (int os = 0; os < OS_COUNT; os++)
            if (hardware->osMask & (1u << os))
                IDSetAdd(hardware->availOSSet, os);
    }
}

void HardwareFree()
{
    for (int i = 0; i < HARDWARE_COUNT; i++) {
        HardwareRow *hardware = &_hardware[i];
        hardware->shape = nullptr;
        // The set is destroyed only while the pool of the id sets exists; after that the pointer
        // is merely dropped.
        if (hardware->availOSSet && _IDSetPoolId != HM_MEM_INVALID_POOL_ID)
            IDSetDestroy(hardware->availOSSet);
        hardware->availOSSet = nullptr;
    }
}
