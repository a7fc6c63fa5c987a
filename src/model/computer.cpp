// The computer table.
#include "model/computer.h"

#include <cstddef>
#include <cstdio>
#include <cstring>

#include "base/check.h"
#include "base/idset.h"
#include "base/textstr.h"
#include "model/os.h"
#include "model/policy.h"
#include "model/table.h"

static const char *const COMPUTER_SOURCE = "game\\computer";

void ComputerTableAlloc(int capacity)
{
    Enterprise.computers = (Computer *)TableAlloc(capacity, sizeof(Computer));
    Enterprise.totalComputers = capacity;
    Enterprise.numComputers = 0;
    Enterprise.computerIds = IDSetCreate(capacity);
}

void ComputerTableFree()
{
    TableFree((void **)&Enterprise.computers, &Enterprise.numComputers, &Enterprise.totalComputers);
}

Computer *ComputerGetById(int id)
{
    OV_CHECK(id >= 0, "id >= 0", COMPUTER_SOURCE, __LINE__);
    OV_CHECK(id < Enterprise.totalComputers, "id < Enterprise.totalComputers", COMPUTER_SOURCE, __LINE__);
    Computer *computer = &Enterprise.computers[id];
    return computer->exists ? computer : nullptr;
}

Computer *ComputerGetByName(const char *name)
{
    if (!name)
        return nullptr;
    for (int id = 0; id < Enterprise.totalComputers; id++) {
        Computer *computer = &Enterprise.computers[id];
        if (computer->exists && strcmp(computer->name, name) == 0)
            return computer;
    }
    return nullptr;
}

int ComputerFind(const char *name)
{
    if (!name)
        return -1;
    for (int id = 0; id < Enterprise.totalComputers; id++) {
        const Computer *computer = &Enterprise.computers[id];
        if (computer->exists && textStrCompareNoCase(computer->name, name) == 0)
            return id;
    }
    return -1;
}

int ComputerGetId(const Computer *computer)
{
    OV_CHECK(Enterprise.computers != nullptr, "Enterprise.computers != NULL", COMPUTER_SOURCE, __LINE__);
    return (int)(computer - Enterprise.computers);
}

bool ComputerTableFull()
{
    return Enterprise.numComputers >= Enterprise.totalComputers;
}

Computer *ComputerCreate(int osId, int hardwareId, int cellX, int cellY, int placeA, int placeB,
                         float height, const float *orientation)
{
    HardwareRow *hardware = HardwareGetById(hardwareId);
    if (osId == INVALID_ID) {
        char text[128];
        snprintf(text, sizeof text, "bad OS for %s", hardware->name);
        FatalError(text, COMPUTER_SOURCE, __LINE__);
    }
    OV_CHECK(hardware->availOSSet && IDSetIsMember(hardware->availOSSet, osId),
             "IDSetIsMember(hardware->availOSSet, osType)", COMPUTER_SOURCE, __LINE__);
    int id = TableCreateSlot((void **)&Enterprise.computers, &Enterprise.numComputers,
                             &Enterprise.totalComputers, sizeof(Computer), offsetof(Computer, exists), false);
    OV_CHECK(id >= 0, "false", COMPUTER_SOURCE, __LINE__);
    Computer *computer = &Enterprise.computers[id];
    computer->hardwareId = hardwareId;
    computer->maxAccesses = 2;
    computer->exists = 1;
    computer->state = 0;
    computer->osId = osId;
    computer->zone = INVALID_ID;
    computer->availability = 0;
    computer->maxAvailability = 100;
    computer->assignedUser = INVALID_ID;
    computer->usageLoad = 0;
    computer->usageCount = 0;
    computer->attachedIdDevice = INVALID_ID;
    computer->authServer = INVALID_ID;
    computer->domain = INVALID_ID;
    computer->vpnComponent = INVALID_ID;
    for (void *&list : computer->pkiApps)
        list = nullptr;
    computer->problemFlags = 0;
    computer->offMarker = nullptr;
    computer->selectionMarker = nullptr;
    memset(computer->protection, 0, sizeof computer->protection);
    computer->malwareNote[0] = '\0';
    IDSetAdd(Enterprise.computerIds, id);
    IDSet **sets[] = {&computer->software, &computer->settings, &computer->assets, &computer->networks,
                      &computer->usageUsers, &computer->localUsers, &computer->localGroups, &computer->vpnSet};
    for (IDSet **set : sets)
        TableResetSet(set);
    computer->sideDataReady = 1;
    return computer;
}

bool ComputerHasDAC(const Computer *computer)
{
    OV_CHECK(computer != nullptr, "computer != NULL", COMPUTER_SOURCE, __LINE__);
    return OSGetById(computer->osId)->supportsACL != 0;
}

static int FirstHeldSetting(const Computer *computer, const char *const *keywords, int count)
{
    for (int i = 0; i < count; i++) {
        int id = PolicyFind(keywords[i]);
        if (id >= 0 && computer->settings && IDSetIsMember(computer->settings, id))
            return id;
    }
    return INVALID_ID;
}

int ComputerGetPatchPolicy(const Computer *computer)
{
    static const char *const patchSettings[] = {"UpdatePatches:Regular", "UpdatePatches:AsReleased",
                                                "UpdatePatches:Automatic", "ApplyPatches:"};
    return FirstHeldSetting(computer, patchSettings, 4);
}

int ComputerGetAntivirusPolicy(const Computer *computer)
{
    static const char *const antivirusSettings[] = {"UpdateAntivirus:Regular", "UpdateAntivirus:Automatic",
                                                    "ManagedAntivirus:"};
    return FirstHeldSetting(computer, antivirusSettings, 3);
}
