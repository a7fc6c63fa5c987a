// A recorded purchase, move or user assignment is repeated as the player
// made it: the object's entity (or the worker's character) is put on the
// recorded workspace's cell and dropped there by the office's own drop, so
// the money, the slots and the event log follow as they did in the game.
#include "shell/replay_placement.h"

#include <cstdio>

#include "model/computer.h"
#include "model/config.h"
#include "model/device.h"
#include "model/user.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/office.h"
#include "office/placement.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "scenario/component_build.h"
#include "screens/buy_screen.h"

namespace {

const float kCellSize = 3.0f;

// The entity at the workspace's cell, the point the drop finds it by.
void PutAtCell(Entity *entity, const Workspace *w)
{
    entity->position[0] = w->cellX * kCellSize;
    entity->position[2] = w->cellY * kCellSize;
}

void Rename(char *target, size_t size, const char *name)
{
    if (name && name[0])
        snprintf(target, size, "%s", name);
}

// Drops the bought object; a refused drop takes the purchase back, so no
// object is left waiting under the mouse.
void DropBought(Entity *entity, const Workspace *w, int computerId, int deviceId)
{
    PutAtCell(entity, w);
    BeginPlacement(entity->id);
    if (DropComponentOnWorkspace(entity))
        return;
    EndPlacement();
    placingBoughtObject = false;
    if (computerId >= 0)
        ComputerRemove(computerId, true);
    else if (deviceId >= 0)
        DeviceRemove(deviceId);
}

} // namespace

void ReplayBuyComponent(const char *catalogueName, int workspace, const char *name)
{
    int configId = ConfigFind(catalogueName);
    ConfigRecord *config = configId >= 0 ? ConfigGetById(configId) : nullptr;
    const Workspace *w = WorkspaceAt(workspace);
    if (!config || !w)
        return;
    SetBoughtItem(config->name, config->price);
    if (config->isNetworkDevice) {
        Device *device = DeviceCreateFromConfig(config);
        if (!device || !device->entity)
            return;
        Rename(device->name, sizeof device->name, name);
        DropBought(device->entity, w, -1, DeviceGetId(device));
    } else {
        if (!config->isIdDevice && !WorkspaceHasFreeComputerSlot(workspace, nullptr))
            return;
        if (ComputerTableFull())
            return;
        Computer *computer = ComputerCreateFromConfig(config);
        if (!computer || !computer->entity)
            return;
        Rename(computer->name, sizeof computer->name, name);
        DropBought(computer->entity, w, ComputerGetId(computer), -1);
    }
}

void ReplayMoveComponent(int computerId, int deviceId, int workspace)
{
    const Workspace *w = WorkspaceAt(workspace);
    if (!w)
        return;
    Entity *entity = nullptr;
    int from = -1;
    if (computerId >= 0) {
        Computer *computer = ComputerGetById(computerId);
        entity = computer ? computer->entity : nullptr;
        if (entity && FindComputerWorkspace(computerId, &from))
            RemoveComputerFromWorkspace(from, computerId);
    } else if (deviceId >= 0) {
        Device *device = DeviceGetById(deviceId);
        entity = device ? device->entity : nullptr;
        if (entity && FindDeviceWorkspace(deviceId, &from))
            RemoveDeviceFromWorkspace(from, deviceId);
    }
    if (!entity)
        return;
    placingEntityId = movingEntityId = -1;
    StartComponentPlacement(entity, from);
    PutAtCell(entity, w);
    DropComponentOnWorkspace(entity);
}

void ReplayAssignUser(int userId, int workspace)
{
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    const Workspace *w = WorkspaceAt(workspace);
    if (!user || !w || !user->character)
        return;
    user->character->position[0] = w->cellX * kCellSize;
    user->character->position[2] = w->cellY * kCellSize;
    StartUserDrop(userId);
    DropUserOnWorkspace(nullptr, true);
}
