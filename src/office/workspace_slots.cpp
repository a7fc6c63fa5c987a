// Slot operations of the workspace table.
#include "office/workspace_slots.h"

#include <cmath>
#include <cstdio>

#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/group.h"
#include "model/rights.h"
#include "model/user.h"
#include "model/zones.h"
#include "engine/gfx_model.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/office_footprint.h"
#include "office/office_layout.h"
#include "office/workspace_table.h"
#include "scenario/organization_options.h"
#include "base/fatal.h"

static const float PI_F = 3.14159265f;

// The comparison is a plain difference and does not wrap, so an angle just under 2 PI does not
// match 0. Code that starts from an entity's rotation normalises it first. The tolerance absorbs
// rounding from adding and subtracting quarter turns.
static bool FacingIs(float facing, float value)
{
    return fabsf(facing - value) < 0.01f;
}

static int Quadrant(float facing)
{
    int q;
    FacingQuadrant(facing, &q, nullptr);
    return q;
}

// Cells are unsigned 16-bit, so a move below zero wraps: 1 - 2 becomes 65535. One upper bound
// therefore catches both ends, provided the limit stays below such wrapped values.
static void CheckCell(int index, const Workspace *w)
{
    if (w->cellX > WORKSPACE_CELL_LIMIT || w->cellY > WORKSPACE_CELL_LIMIT) {
        char text[16];
        snprintf(text, sizeof text, "%d", index);
        FatalError("Bad workspace defined for index ", text, 0);
    }
}

// Shifts the cell by the table's offset for the quadrant. Callers apply it to a copy of the
// workspace, never to the table row, because the row's own cell is the base for every later
// offset.
static void MoveBy(Workspace *w, WorkspaceOffsetTable table, int quadrant)
{
    int dx, dy;
    WorkspaceOffset(table, quadrant, &dx, &dy);
    w->cellX = (uint16_t)(w->cellX + dx);
    w->cellY = (uint16_t)(w->cellY + dy);
}

// True when one of the usable computer slots holds -1. out may be null for a plain yes or no;
// otherwise it receives a copy of the row moved to the computer's spot. It is written only on
// success.
bool WorkspaceHasFreeComputerSlot(int index, Workspace *out)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return false;
    bool free = false;
    for (uint32_t i = 0; i < w->computerSlots && i < WORKSPACE_COMPUTER_SLOTS; i++)
        if (w->computers[i] == -1)
            free = true;
    if (!free)
        return false;
    if (out) {
        *out = *w;
        MoveBy(out, OFFSET_COMPUTER_SPOT, Quadrant(w->facing));
        // The turn is not normalised, so a workspace facing 3 PI / 2 gives 2 PI here, not 0.
        out->facing += PI_F / 2;
        CheckCell(index, out);
    }
    return true;
}

// The seat is derived from the workspace cell and its quadrant, then turned a quarter the opposite
// way from the computer spot. Facing 0 gives -PI / 2, so the result can be negative.
bool GetWorkspaceSeat(int index, Workspace *out)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return false;
    *out = *w;
    MoveBy(out, OFFSET_WORKDESK_SEAT, Quadrant(w->facing));
    out->facing -= PI_F / 2;
    CheckCell(index, out);
    return true;
}

// Offers a spot only while the first ID device slot is empty, and only for checkpoints and desks.
// For other types it returns false although out has already been overwritten, so callers must look
// at the result before using out.
bool GetIdDeviceSpot(int index, Workspace *out)
{
    Workspace *w = WorkspaceAt(index);
    if (!w || w->idDevices[0] != -1)
        return false;
    *out = *w;
    // A checkpoint holds the device on its own cell with its own facing, so the plain copy is the
    // answer.
    if (w->type == WORKSPACE_TYPE_CHECKPOINT)
        return true;
    if (w->type != WORKSPACE_TYPE_DESK)
        return false;
    // Each desk facing has its own offset and device facing. A desk at cell (10, 10) facing 0 puts
    // the device at (8, 9) facing PI / 2; facing PI puts it at (11, 10) facing 3 PI / 2. A facing
    // off the four axes keeps the desk's cell and facing.
    if (FacingIs(w->facing, 0)) {
        out->cellX = (uint16_t)(w->cellX - 2);
        out->cellY = (uint16_t)(w->cellY - 1);
        out->facing = PI_F / 2;
    } else if (FacingIs(w->facing, PI_F)) {
        out->cellX = (uint16_t)(w->cellX + 1);
        out->facing = 3 * PI_F / 2;
    } else if (FacingIs(w->facing, PI_F / 2)) {
        out->cellX = (uint16_t)(w->cellX - 1);
        out->cellY = (uint16_t)(w->cellY + 1);
        out->facing = PI_F;
    } else if (FacingIs(w->facing, 3 * PI_F / 2)) {
        out->cellY = (uint16_t)(w->cellY - 2);
        out->facing = 0;
    }
    return true;
}

// Device slots are tied to places: the first empty slot in order decides which offset table is
// used. AddDeviceToWorkspace also fills the first empty slot, so the spot given here matches the
// slot used there. out is overwritten even when no slot is free.
bool GetFreeDeviceSpot(int index, Workspace *out)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return false;
    int q = Quadrant(w->facing);
    *out = *w;
    // In an ms3b office a workspace without a desk entity offers its first slot only, at the side
    // item's place one quadrant further round. The mask wraps quadrant 3 to 0.
    if (OfficeType.ms3b && w->deskEntityId == -1) {
        if (w->devices[0] == -1 && w->deviceSlots > 0) {
            MoveBy(out, OFFSET_SIDE_ITEM, (q + 1) & 3);
            return true;
        }
        return false;
    }
    if (w->devices[0] == -1 && w->deviceSlots >= 1) {
        MoveBy(out, OFFSET_RACK_TABLE, q);
        return true;
    }
    if (w->devices[1] == -1 && w->deviceSlots >= 2) {
        MoveBy(out, OFFSET_DEVICE_SLOT2, q);
        return true;
    }
    if (w->devices[2] == -1 && w->deviceSlots >= 3) {
        MoveBy(out, OFFSET_DEVICE_SLOT3, q);
        return true;
    }
    return false;
}

// The LOCAL access entry has not been set up yet.
static bool LocalEntryUnset(Computer *computer)
{
    // Entry 0 is the LOCAL one. A computer with no access entries counts as already set up, so no
    // account is written to it.
    Rights *local = computer->maxAccesses > 0 ? ComputerGetAccessEntry(computer, 0) : nullptr;
    return local && local->connectType == CONNECT_UNUSABLE;
}

// "<user>_ws" becomes the computer's name unless a computer has that name.
static void NameAfterUser(Computer *computer, const User *user)
{
    char name[COMPUTER_NAME_SIZE];
    // The precision bounds the user's part: a 70-character name keeps its first 59, giving 62
    // characters with the suffix.
    snprintf(name, sizeof name, "%.59s_ws", user->Name);
    if (ComputerFind(name) < 0)
        snprintf(computer->name, sizeof computer->name, "%s", name);
}

// Puts the computer in the first empty slot, then links it to what the workspace already has: ID
// device or desk entity, and user. With no usable slot it returns silently and changes nothing.
// AssignUserToWorkspace makes the same user link when the user arrives after the computer.
void AttachComputerToWorkspace(int index, int computerId, bool keepName, bool giveAccount)
{
    Workspace *w = WorkspaceAt(index);
    if (!w || w->computerSlots == 0)
        return;
    int slot = -1;
    for (uint32_t i = 0; i < w->computerSlots && i < WORKSPACE_COMPUTER_SLOTS; i++) {
        if (w->computers[i] == -1) {
            slot = (int)i;
            break;
        }
    }
    if (slot < 0)
        return;
    w->computers[slot] = computerId;
    Computer *computer = ComputerGetById(computerId);
    // The slot already holds the id at this point, so an unknown computer is treated as fatal and
    // not as a failed attach.
    if (!computer)
        FatalError("computer != NULL", "InitWorld", 1182);
    if (w->deskEntityId == -1) {
        if (w->idDevices[0] != -1)
            computer->attachedIdDevice = w->idDevices[0];
    } else if (Entity *desk = FindEntity(w->deskEntityId); desk && computer->entity) {
        // a rack or MS3B table shows the computer in its own places
        for (int k = 0; k < 3; k++)
            computer->entity->position[k] = desk->position[k];
        UpdateEntityInstance(computer->entity);
    }
    // A static computer is bound to the workspace's user only when keepName is set; others are
    // bound either way.
    if (w->userId != -1 && (!computer->isStatic || keepName)) {
        User *user = UserGetById(w->userId);
        // A computer already assigned to this user skips the whole block, so attaching it again
        // neither renames it nor touches its access entry.
        if (user && user->exists && computer->assignedUser != w->userId) {
            computer->assignedUser = w->userId;
            user->computer = computerId;
            if (UserWSNames && !keepName)
                NameAfterUser(computer, user);
            // Only an unset LOCAL entry is filled, which keeps access that was configured earlier.
            if (DefaultWSaccounts && giveAccount && LocalEntryUnset(computer))
                ComputerSetUserAccess(computer, w->userId, 0, 11);
        }
    }
    // Comes last, once the assigned user and the LOCAL entry are settled.
    if (!keepName)
        ComputerApplyAuthentication(computer);
}

// Accepts the id of a computer or of an ID device and passes the latter on to
// RemoveIdDeviceFromWorkspace. Returns false when the id is not on this workspace.
bool RemoveComputerFromWorkspace(int index, int computerId)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return false;
    Computer *computer = ComputerGetById(computerId);
    // what stands on the workspace decides: a computer's entity, else an ID device's
    bool idDevice = computer && (computer->entity ? computer->entity->type != 1
                                                  : ComputerIsIdDevice(computer));
    if (idDevice)
        return RemoveIdDeviceFromWorkspace(index, computerId);
    uint32_t slots = w->computerSlots < (uint32_t)WORKSPACE_COMPUTER_SLOTS ? w->computerSlots : (uint32_t)WORKSPACE_COMPUTER_SLOTS;
    for (uint32_t i = 0; i < slots; i++) {
        if (w->computers[i] != computerId)
            continue;
        // Computers close the gap, so slot 0 stays filled while any remain, and other code relies
        // on slot 0 as the main computer. Removing 7 from 4, 7, 9 leaves 4, 9, -1.
        for (uint32_t j = i; j + 1 < slots; j++)
            w->computers[j] = w->computers[j + 1];
        w->computers[slots - 1] = -1;
        // The remaining computers have changed slots, so the desk's model nodes are looked up
        // again with the shifted array. This has to follow the shift.
        if (Entity *desk = w->deskEntityId != -1 ? FindEntity(w->deskEntityId) : nullptr; desk && desk->instance)
            FindComputerNodes(desk->instance->tree, w->computers);
        Workspace spot;
        // The slot was emptied above, so the query succeeds and yields the computer's cell, whose
        // object code is then cleared from the office grid.
        if (w->type == WORKSPACE_TYPE_CHECKPOINT && WorkspaceHasFreeComputerSlot(index, &spot))
            OfficeGridSetObject(spot.cellX, spot.cellY, 0);
        return true;
    }
    return false;
}

// Uses the first slot only and does nothing when it is taken. A computer in slot 0 is told of the
// device here; one that comes later picks it up in AttachComputerToWorkspace.
void AttachIdDeviceToWorkspace(int index, int idDeviceId)
{
    Workspace *w = WorkspaceAt(index);
    if (!w || w->idDevices[0] != -1)
        return;
    w->idDevices[0] = idDeviceId;
    if (w->computers[0] != -1) {
        Computer *computer = ComputerGetById(w->computers[0]);
        if (computer)
            computer->attachedIdDevice = idDeviceId;
    }
    if (w->type == WORKSPACE_TYPE_CHECKPOINT)
        IdDeviceSelectDefaultDatabases(idDeviceId);
}

// Unlinks the device from the computer in slot 0 before closing the gap in the ID device slots, so
// that computer does not keep pointing at a device that has left.
bool RemoveIdDeviceFromWorkspace(int index, int idDeviceId)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return false;
    uint32_t slots = w->idDeviceSlots < (uint32_t)WORKSPACE_ID_DEVICE_SLOTS ? w->idDeviceSlots : (uint32_t)WORKSPACE_ID_DEVICE_SLOTS;
    for (uint32_t i = 0; i < slots; i++) {
        if (w->idDevices[i] != idDeviceId)
            continue;
        if (w->computers[0] != -1) {
            Computer *computer = ComputerGetById(w->computers[0]);
            if (computer)
                computer->attachedIdDevice = INVALID_ID;
        }
        for (uint32_t j = i; j + 1 < WORKSPACE_ID_DEVICE_SLOTS; j++)
            w->idDevices[j] = w->idDevices[j + 1];
        w->idDevices[WORKSPACE_ID_DEVICE_SLOTS - 1] = -1;
        return true;
    }
    return false;
}

// Takes the first empty slot. A full workspace drops the request without a report.
void AddDeviceToWorkspace(int index, int deviceId)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return;
    for (uint32_t i = 0; i < w->deviceSlots && i < WORKSPACE_DEVICE_SLOTS; i++) {
        if (w->devices[i] == -1) {
            w->devices[i] = deviceId;
            return;
        }
    }
}

// Clears the slot without shifting the rest, unlike the computer slots, because GetFreeDeviceSpot
// gives each slot its own place and the remaining devices do not move.
bool RemoveDeviceFromWorkspace(int index, int deviceId)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return false;
    bool found = false;
    for (uint32_t i = 0; i < w->deviceSlots && i < WORKSPACE_DEVICE_SLOTS; i++) {
        if (w->devices[i] == deviceId) {
            w->devices[i] = -1;
            found = true;
        }
    }
    return found;
}

// Seats the user and moves them to the computer in slot 0. Zone and position index are updated
// even when the computer does not change. An unknown workspace or user changes nothing.
void AssignUserToWorkspace(int index, int userId, bool keepName)
{
    Workspace *w = WorkspaceAt(index);
    User *user = UserGetById(userId);
    if (!w || !user)
        return;
    w->userId = userId;
    int c = w->computers[0];
    Zone *zone = ZoneAtPosition(CellToWorld(w->cellX), 0, CellToWorld(w->cellY));
    user->postZone = zone ? ZoneGetId(zone) : INVALID_ID;
    user->PosIndex = index;
    // The old computer is released only when it differs from the new one. Its settings are saved
    // before the assignment is cleared, while it still names this user.
    if (user->computer >= 0 && user->computer != c) {
        Computer *old = ComputerGetById(user->computer);
        if (old) {
            ComputerSaveUserSettings(old);
            old->assignedUser = INVALID_ID;
        }
    }
    // With no computer here the user ends up without one, even if they had one at their previous
    // place.
    if (c == -1) {
        user->computer = INVALID_ID;
        return;
    }
    if (user->computer == c)
        return;
    Computer *computer = ComputerGetById(c);
    if (!computer)
        FatalError("0", "InitWorld", 1538);
    computer->assignedUser = userId;
    ComputerSyncUserSettings(computer);
    user = UserGetById(userId);
    user->computer = c;
    if (DefaultWSaccounts && LocalEntryUnset(computer))
        ComputerSetUserAccess(computer, userId, 0, 11);
    // The computer now belongs to one user, so the PUBLIC group's access on entry 0 is taken away.
    // A scenario without that group skips this.
    int publicGroup = GroupFind("PUBLIC");
    if (publicGroup >= 0)
        ComputerRemoveGroupAccess(computer, publicGroup, 0);
    if (UserWSNames && !computer->isStatic && !keepName)
        NameAfterUser(computer, user);
}

// Changes the table row only. The user's PosIndex and postZone and the computer's assignedUser
// keep their values.
bool ClearWorkspaceUser(int index)
{
    Workspace *w = WorkspaceAt(index);
    if (!w)
        return false;
    w->userId = -1;
    return true;
}

// Searches the computer slots of the whole table before any ID device slot, so a computer match
// wins over an ID device match on an earlier workspace. Pass a real id: -1 marks an empty slot and
// would match one. On failure index becomes -1.
bool FindComputerWorkspace(int computerId, int *index)
{
    for (int i = 0; i < WorkspaceCount(); i++) {
        const Workspace *w = WorkspaceAt(i);
        for (uint32_t s = 0; s < w->computerSlots && s < WORKSPACE_COMPUTER_SLOTS; s++) {
            if (w->computers[s] == computerId) {
                *index = i;
                return true;
            }
        }
    }
    for (int i = 0; i < WorkspaceCount(); i++) {
        const Workspace *w = WorkspaceAt(i);
        for (uint32_t s = 0; s < w->idDeviceSlots && s < WORKSPACE_ID_DEVICE_SLOTS; s++) {
            if (w->idDevices[s] == computerId) {
                *index = i;
                return true;
            }
        }
    }
    *index = -1;
    return false;
}

// For callers that know the computer is placed: not finding it is fatal. Use FindComputerWorkspace
// where absence is a normal outcome.
int FindWorkspaceOfComputer(int computerId)
{
    int index;
    if (!FindComputerWorkspace(computerId, &index))
        FatalError("0", "InitWorld", 1481);
    return index;
}

bool FindDeviceWorkspace(int deviceId, int *index)
{
    for (int i = 0; i < WorkspaceCount(); i++) {
        const Workspace *w = WorkspaceAt(i);
        for (uint32_t s = 0; s < w->deviceSlots && s < WORKSPACE_DEVICE_SLOTS; s++) {
            if (w->devices[s] == deviceId) {
                *index = i;
                return true;
            }
        }
    }
    *index = -1;
    return false;
}

int FindWorkspaceOfDevice(int deviceId)
{
    int index;
    if (!FindDeviceWorkspace(deviceId, &index))
        FatalError("0", "InitWorld", 1496);
    return index;
}

bool FindWorkspaceOfUser(int userId, int *index)
{
    for (int i = 0; i < WorkspaceCount(); i++) {
        if (WorkspaceAt(i)->userId == userId) {
            *index = i;
            return true;
        }
    }
    *index = -1;
    return false;
}

// Compares squared distances in the ground plane, ignoring height. On a tie the lower index wins.
// Both outputs are optional and are filled even on failure, with index 0 when nothing was found,
// so only the return value tells whether they mean anything.
bool FindNearestWorkspace(const float point[3], float position[3], int *index)
{
    float best = 0;
    int bestIndex = -1;
    for (int i = 0; i < WorkspaceCount(); i++) {
        const Workspace *w = WorkspaceAt(i);
        // A zero in either coordinate marks a row that is not a candidate;
        // FindNearestWorkspaceCell has no such test.
        if (w->cellX == 0 || w->cellY == 0)
            continue;
        float dx = CellToWorld(w->cellX) - point[0];
        float dz = CellToWorld(w->cellY) - point[2];
        float d = dx * dx + dz * dz;
        if (bestIndex < 0 || d < best) {
            best = d;
            bestIndex = i;
        }
    }
    const Workspace *w = bestIndex >= 0 ? WorkspaceAt(bestIndex) : nullptr;
    if (position) {
        position[0] = (w ? CellToWorld(w->cellX) : 0) - 1.5f;
        position[1] = point[1];
        position[2] = (w ? CellToWorld(w->cellY) : 0) - 1.5f;
    }
    if (index)
        *index = bestIndex >= 0 ? bestIndex : 0;
    // The limit applies to the squared distance, so it is about 3162 world units.
    return bestIndex >= 0 && best < 1e7f;
}

// The same search in cell units. outX and outY are also written when the nearest workspace lies
// beyond the limit and the result is false; with an empty table they are left alone.
bool FindNearestWorkspaceCell(int cellX, int cellY, int *outX, int *outY, int *index)
{
    long best = 0;
    int bestIndex = -1;
    for (int i = 0; i < WorkspaceCount(); i++) {
        const Workspace *w = WorkspaceAt(i);
        long dx = (long)w->cellX - cellX, dy = (long)w->cellY - cellY;
        long d = dx * dx + dy * dy;
        if (bestIndex < 0 || d < best) {
            best = d;
            bestIndex = i;
        }
    }
    if (index)
        *index = bestIndex >= 0 ? bestIndex : 0;
    if (bestIndex < 0)
        return false;
    if (outX)
        *outX = WorkspaceAt(bestIndex)->cellX;
    if (outY)
        *outY = WorkspaceAt(bestIndex)->cellY;
    return best < 10000000L;
}

// The marker entity over the marked one: at its position raised by lift,
// turned as it is.
static void PlaceMarker(Entity *marker, const Entity *marked, float lift)
{
    // Covers both an object without a marker and one without an entity, so the callers below check
    // only their table lookup.
    if (!marker || !marked)
        return;
    marker->position[0] = marked->position[0];
    marker->position[1] = marked->position[1] + lift;
    marker->position[2] = marked->position[2];
    for (int k = 0; k < 3; k++)
        marker->rotation[k] = marked->rotation[k];
    UpdateEntityInstance(marker);
}

// Sets the ID device beside the computer it shares the workspace with. The position is computed
// from the computer each time, so repeated calls give the same result.
void AlignWorkspaceComputer(int index)
{
    Workspace *w = WorkspaceAt(index);
    if (!w || w->computers[0] == -1 || w->idDevices[0] == -1)
        return;
    Computer *computer = ComputerGetById(w->computers[0]);
    Computer *reader = ComputerGetById(w->idDevices[0]);
    if (!computer || !reader || !computer->entity || !reader->entity)
        return;
    const Entity *c = computer->entity;
    float facing = NormalizeAngle(c->rotation[0]);
    float dx = 0, dz = 0;
    // One offset turned with the computer: at x 10, z 20 and facing PI / 2 the device lands at x
    // 10.8, z 18.2. A facing off the four axes leaves the offset zero, on the computer's own
    // position.
    if (FacingIs(facing, 0))
        dx = 1.8f, dz = 0.8f;
    else if (FacingIs(facing, PI_F))
        dx = -1.8f, dz = -0.8f;
    else if (FacingIs(facing, PI_F / 2))
        dx = 0.8f, dz = -1.8f;
    else if (FacingIs(facing, 3 * PI_F / 2))
        dx = -0.8f, dz = 1.8f;
    Entity *e = reader->entity;
    e->position[0] = c->position[0] + dx;
    e->position[1] = c->position[1];
    e->position[2] = c->position[2] + dz;
    UpdateEntityInstance(e);
}

// Adjusts the device for the way the zone's door guard faces. The shift is added to the current
// position, so it must run once per placement; a second call would move the device again.
void AlignCheckpointDevice(int index)
{
    Workspace *w = WorkspaceAt(index);
    if (!w || w->type != WORKSPACE_TYPE_CHECKPOINT || w->idDevices[0] == -1)
        return;
    Computer *reader = ComputerGetById(w->idDevices[0]);
    if (!reader || !reader->entity)
        return;
    Entity *e = reader->entity;
    int zoneId = ZoneFindByDoorRoom(index);
    const Zone *zone = zoneId >= 0 ? ZoneGetById(zoneId) : nullptr;
    float facing = NormalizeAngle(e->rotation[0]);
    // Only these two pairs of guard and device facing need a shift. In other cases, including a
    // checkpoint with no zone, the entity is just refreshed where it stands.
    if (zone && zone->DoorGuardFacing == FACING_EAST && FacingIs(facing, PI_F)) {
        e->position[0] += 0.5f;
        e->position[2] += 0.5f;
    } else if (zone && zone->DoorGuardFacing == FACING_SOUTH && FacingIs(facing, PI_F / 2)) {
        e->position[0] += 1.8f;
        e->position[2] += 0.4f;
    }
    UpdateEntityInstance(e);
}

void MoveComputerOffMarker(int computerId)
{
    Computer *computer = ComputerGetById(computerId);
    if (computer)
        PlaceMarker(computer->offMarker, computer->entity, 1.5f);
}

void MoveDeviceMarker(int deviceId)
{
    Device *device = DeviceGetById(deviceId);
    if (device)
        PlaceMarker(device->selectionMarker, device->entity, 0.1f);
}

void MoveUserMarker(int userId)
{
    User *user = UserGetById(userId);
    if (user)
        PlaceMarker(user->marker, user->character, 0.3f);
}

// The lift depends on the slot when the workspace has a desk entity, since all its computers share
// that entity's position: slot 0 gives 0.8 and slot 2 gives 2.8. Removing a computer shifts the
// slots, so the markers of those left need moving again.
void MoveComputerSelectionMarker(int computerId)
{
    Computer *computer = ComputerGetById(computerId);
    if (!computer)
        return;
    float lift = 0.1f;
    int index;
    if (FindComputerWorkspace(computerId, &index)) {
        const Workspace *w = WorkspaceAt(index);
        // a computer in a rack or on a table: above its own place; an ID
        // device there has no place and keeps the plain lift
        for (uint32_t s = 0; w->deskEntityId != -1 && s < w->computerSlots && s < WORKSPACE_COMPUTER_SLOTS; s++)
            if (w->computers[s] == computerId)
                lift = (float)s + 0.8f;
    }
    PlaceMarker(computer->selectionMarker, computer->entity, lift);
}
