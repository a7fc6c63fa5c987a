// The model record and the creation and freeing of its tables.
#include "model/enterprise.h"

#include <cstdio>
#include <cstring>

#include "base/idset.h"
#include "base/mem.h"
#include "base/vector.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/pki_records.h"
#include "model/vpn_blocks.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/config.h"
#include "model/device.h"
#include "model/domains.h"
#include "model/group.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/os.h"
#include "model/policy.h"
#include "model/software.h"
#include "model/user.h"
#include "model/user_thoughts.h"
#include "model/zones.h"
#include "base/office_calls.h"
#include "sim/economy.h"

// Builds and tears down the whole model around one global record. EnterpriseInit makes the pools
// first, then the tables, then the two server pseudo-users, who need a user table to live in.
// EnterpriseFree releases the tables while the pools still stand, then drops the pools and clears
// the record.
EnterpriseRecord Enterprise;
int32_t gamePoolId = HM_MEM_INVALID_POOL_ID;

// Set at the end of EnterpriseInit and cleared at the end of EnterpriseFree, so a half-built model
// does not count as existing.
static bool enterpriseExists = false;

enum {
    START_ZONES = 1,
    START_NETWORKS = 1,
    START_GROUPS = 1,
    START_ASSETS = 1,
    START_CLEARANCES = 1,
    START_DEVICES = 20,
    START_ASSET_GOALS = 20,
    // The pseudo-users stand far outside every office.
    PSEUDO_USER_CELL = 200000,
};

void EnterpriseInit()
{
    gamePoolId = memCreatePool("Game");
    IDSetPoolInit();
    VectorPoolInit();

    EconomyInit();

    ConfigInitDefaults();
    PolicyAllIdsInit();

    ZoneTableAlloc(START_ZONES);
    NetworksAlloc(START_NETWORKS);
    GroupTableAlloc(START_GROUPS);
    UsersAlloc(USER_TABLE_START_SIZE);
    AssetTableAlloc(START_ASSETS);
    ClearanceTableAlloc(START_CLEARANCES);
    // Gets its full size at once because this table never grows.
    ComputerTableAlloc(COMPUTER_TABLE_SIZE);
    DeviceTableAlloc(START_DEVICES);
    ThoughtTablesInit();
    AssetGoalTableAlloc(START_ASSET_GOALS);
    DomainTableInit();

    CreateServerUser("Email Server");
    CreateServerUser("Web Server");
    enterpriseExists = true;
}

void EnterpriseFree()
{
    ConfigClear();
    OSFreeSoftwareSets();
    HardwareFree();
    SoftwareReset();

    NetworksFree();
    GroupTableFree();
    ClearanceTableFree();
    ZoneTableFree();
    UsersFree();
    AssetTableFree();
    AssetGoalTableFree();
    DeviceTableFree();
    ComputerTableFree();

    ClearFireEmitters();
    ClearAnimInstances();
    // The side tables point into the set pool that goes next.
    PKIRecordsReset();
    VPNBlocksReset();

    if (gamePoolId != HM_MEM_INVALID_POOL_ID)
        memDestroyPool(gamePoolId);
    gamePoolId = HM_MEM_INVALID_POOL_ID;
    IDSetPoolShutdown();
    VectorPoolShutdown();

    // Every set the record pointed at went with the pools.
    uint64_t changeCounter = Enterprise.changeCounter;
    // The change counter must survive, because the goal check compares it with the value it last
    // saw. If it fell to 0 while that value was 40, the next 40 changes would not count as new.
    memset(&Enterprise, 0, sizeof Enterprise);
    Enterprise.changeCounter = changeCounter;
    enterpriseExists = false;
}

bool EnterpriseExists()
{
    return enterpriseExists;
}

void *GameAlloc(size_t size)
{
    void *p = memAlloc(gamePoolId, size);
    // New side data is not zero, so the caller has to set each field before reading it.
    memset(p, 0xAC, size);
    return p;
}

void *GameRealloc(void *address, size_t size)
{
    // Bytes gained by growing are not filled with the pattern here.
    return memRealloc(address, gamePoolId, size);
}

static int CreatePseudoUser(int jobDesc, const char *name)
{
    User *user = UserCreate(jobDesc, USER_MALE, PSEUDO_USER_CELL, PSEUDO_USER_CELL, 0, 0, 0, 0, 0, INVALID_ID);
    // A name longer than the field is cut to fit.
    snprintf(user->Name, sizeof user->Name, "%s", name);
    UserClearPseudoFields(user);
    return UserGetId(user);
}

int CreateServerUser(const char *name)
{
    return CreatePseudoUser(USERJOB_SERVER, name);
}

// SimulationStart calls this; EnterpriseInit creates just the two servers.
int CreateAttackerUser()
{
    return CreatePseudoUser(USERJOB_ATTACKER, "Attacker");
}
