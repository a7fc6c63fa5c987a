// A recorded purchase, move or user assignment is repeated on the office
// model: the object is put on the recorded workspace and the money, the
// slots and the event log follow as they did when the player dropped it.
#include "shell/replay_placement.h"

#include <cstdio>
#include <cstring>

#include "model/computer.h"
#include "model/computer_access.h"
#include "model/config.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/pki.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "scenario/component_build.h"
#include "shell/event_log.h"
#include "sim/economy.h"

namespace {

const int kLogTypeMove = 38;
const int kLogTypeAssign = 34;
const float kCellSize = 3.0f;

void PutAtCell(Entity *entity, int cellX, int cellY)
{
    if (!entity)
        return;
    entity->position[0] = cellX * kCellSize;
    entity->position[2] = cellY * kCellSize;
}

void Rename(char *target, size_t size, const char *name)
{
    if (name && name[0])
        snprintf(target, size, "%s", name);
}

void LogMove(const char *name, int workspace)
{
    LogEvent event;
    event.type = kLogTypeMove;
    event.code = 0;
    ClearLogEvent(&event);
    event.cash = (float)EconomyState.cash;
    event.extra = (float)workspace;
    event.texts[0] = name;
    event.texts[1] = name;
    LogGameEvent(&event);
}

void AfterDrop()
{
    Enterprise.changeCounter++;
    ZonesUpdateStrength();
    EnterpriseUpdate(true, false, true, true, true);
}

// Puts a computer (or ID device) whose entity stands at the workspace on it.
void DropComputer(Computer *computer, int workspace, bool moving)
{
    Workspace spot;
    bool found = ComputerIsIdDevice(computer) ? GetIdDeviceSpot(workspace, &spot)
                                              : WorkspaceHasFreeComputerSlot(workspace, &spot);
    if (!found)
        spot = *WorkspaceAt(workspace);
    PutAtCell(computer->entity, spot.cellX, spot.cellY);
    PlaceComputerOnWorkspace(computer->entity, workspace, &spot, moving, nullptr, nullptr);
    EnterpriseUpdate(true, false, false, true, true);
}

void DropDevice(Device *device, int workspace)
{
    Workspace spot;
    if (!GetFreeDeviceSpot(workspace, &spot))
        spot = *WorkspaceAt(workspace);
    PutAtCell(device->entity, spot.cellX, spot.cellY);
    DeviceUpdateZone(device);
    AddDeviceToWorkspace(workspace, DeviceGetId(device));
}

} // namespace

void ReplayBuyComponent(const char *catalogueName, int workspace, const char *name)
{
    int configId = ConfigFind(catalogueName);
    ConfigRecord *config = configId >= 0 ? ConfigGetById(configId) : nullptr;
    if (!config || !WorkspaceAt(workspace))
        return;
    int price = config->price;
    if (config->isNetworkDevice) {
        Workspace spot;
        if (!GetFreeDeviceSpot(workspace, &spot))
            return;
        Device *device = DeviceCreateFromConfig(config);
        int id = DeviceGetId(device);
        Rename(device->name, sizeof device->name, name);
        DropDevice(device, workspace);
        EconomyPurchase(config->name, price, DeviceGetById(id)->name, workspace);
    } else {
        if (!config->isIdDevice && !WorkspaceHasFreeComputerSlot(workspace, nullptr))
            return;
        if (ComputerTableFull())
            return;
        Computer *computer = ComputerCreateFromConfig(config);
        int id = ComputerGetId(computer);
        Rename(computer->name, sizeof computer->name, name);
        DropComputer(computer, workspace, false);
        computer = ComputerGetById(id);
        EconomyPurchase(config->name, price, computer->name, workspace);
        CRLEnsureAsset(id);
        snprintf(computer->creationTime, sizeof computer->creationTime, "%s", FormatGameTime());
    }
    AfterDrop();
}

void ReplayMoveComponent(int computerId, int deviceId, int workspace)
{
    if (!WorkspaceAt(workspace))
        return;
    int from;
    if (computerId >= 0) {
        Computer *computer = ComputerGetById(computerId);
        if (FindComputerWorkspace(computerId, &from))
            RemoveComputerFromWorkspace(from, computerId);
        DropComputer(computer, workspace, true);
        LogMove(ComputerGetById(computerId)->name, workspace);
    } else if (deviceId >= 0) {
        Device *device = DeviceGetById(deviceId);
        if (FindDeviceWorkspace(deviceId, &from))
            RemoveDeviceFromWorkspace(from, deviceId);
        DropDevice(device, workspace);
        LogMove(DeviceGetById(deviceId)->name, workspace);
    }
    AfterDrop();
}

void ReplayAssignUser(int userId, int workspace)
{
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    int from;
    if (!user || !WorkspaceAt(workspace) || !FindWorkspaceOfUser(userId, &from))
        return;
    LogEvent event;
    event.type = kLogTypeAssign;
    event.code = 0;
    ClearLogEvent(&event);
    event.values[0] = from;
    event.values[1] = workspace;
    event.texts[0] = user->Name;
    LogGameEvent(&event);
    ClearWorkspaceUser(from);
    AssignUserToWorkspace(workspace, userId, false);
    user = UserGetById(userId);
    if (user->AIHI_MODE != 0 && user->AIHI_MODE != 3)
        user->AIHI_MODE = 5;
    Workspace seat;
    if (user->character && GetWorkspaceSeat(workspace, &seat)) {
        PutAtCell(user->character, seat.cellX, seat.cellY);
        user->character->facing = seat.facing;
    }
    Enterprise.changeCounter++;
    EnterpriseUpdate(true, false, true, true, true);
}
