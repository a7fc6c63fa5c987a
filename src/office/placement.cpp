// Placing bought objects, moving placed components and dragging workers
// between desks, with the drop's decision and its effects on the model.
#include "office/placement.h"
#include "office/guard_zone_checks.h"

#include <cmath>
#include <cstdio>

#include "engine/gfx_block.h"
#include "engine/sound_effects.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/physical_access.h"
#include "model/pki.h"
#include "model/user.h"
#include "model/zones.h"
#include "office/anim_sprites.h"
#include "office/characters.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/floating_label.h"
#include "office/office.h"
#include "office/office_layout.h"
#include "office/office_pick.h"
#include "office/placement_cancel.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "platform/game_rand.h"
#include "scenario/component_build.h"
#include "screens/buy_screen.h"
#include "screens/screens.h"
#include "base/event_log.h"
#include "shell/game_window.h"
#include "sim/economy.h"

// The user of an id, none for an id outside the table (ids come from
// pending menus and replays).
static User *LiveUser(int id)
{
    // The range test runs before the lookup: with totalUsers at 5, ids 0 to 4 reach UserGetById,
    // while -1 and 5 give null. Callers test the result.
    return id >= 0 && id < Enterprise.totalUsers ? UserGetById(id) : nullptr;
}

// These ids double as mode flags. HandleViewMouse sends a pass to the carrying code while either
// of the first two is 0 or more, and to the worker drag while userDragActive is set.
int32_t placingEntityId = -1;
int32_t movingEntityId = -1;
int32_t draggedUserId = -1;
bool userDragActive = false;
DropSoundRec lastDropSound = {0, 0, 0};

// Where a move goes back to. It is not cleared after a drop, so it means something only while
// movingEntityId is set.
static int sourceWorkspace = -1;
// Passes since the current drag began. Component moves and worker drags share it and the two
// anchors below, and each start sets it back to 0.
static int pickupPasses = 0;
static float pickupStart[3] = {0, 0, 0};
// The x and z of the carried thing when it was anchored; index 1 holds z, not y.
static float pickupEntity[2] = {0, 0};
static float userStart[3] = {0, 0, 0};
// Makes the next DropUserOnWorkspace drop even if leftReleased has been cleared in the meantime.
static bool userDropArmed = false;

enum { SOUND_REFUSAL = 1, SOUND_ACCEPT = 2 };

static void DropSound(int kind, int volume)
{
    lastDropSound.kind = kind;
    lastDropSound.volume = volume;
    // The count rises with each sound, so two equal sounds in a row can still be told apart.
    lastDropSound.count++;
    soundPlayEffect(kind == SOUND_REFUSAL ? _sfxClink : _sfxThump, volume);
}

int PlacingEntityId() { return placingEntityId; }

// ---- the placement sprites

// The workspace nearest the entity, -1 without one.
static int NearestWorkspace(const float position[3]);

static void SpriteFrame(AnimInstance *a, int frame)
{
    // The frame is kept in the instance and in its sprite. The stale mark goes with the sprite's
    // new frame, since its texture coordinates still belong to the old one.
    a->frame = frame;
    if (a->sprite) {
        a->sprite->frame = (unsigned)frame;
        a->sprite->uvsStale = 1;
    }
}

// Ends at the pool's next step; while it shows, it never runs out.
static void EndSprite(AnimInstance *a) { a->lifetime = 0; }

static void Keep(AnimInstance *a) { a->lifetime = 999.0f; }

// At the workspace's corner point, the one the nearest-workspace search gives.
static void AtWorkspace(AnimInstance *a, int index, float height)
{
    const Workspace *w = WorkspaceAt(index);
    // A cell is 3 units wide, so taking off 1.5 shifts the point from the cell's centre to its
    // corner.
    a->position[0] = CellToWorld(w->cellX) - 1.5f;
    a->position[1] = height;
    a->position[2] = CellToWorld(w->cellY) - 1.5f;
}

static void AtCellCentre(AnimInstance *a, float x, float z, float height)
{
    // Going from world to cell and back snaps the point, so the ghost jumps from cell to cell
    // instead of gliding with the mouse.
    a->position[0] = CellToWorld(WorldToCell(x));
    a->position[1] = height;
    a->position[2] = CellToWorld(WorldToCell(z));
}

void PlacementMarkerCallback(AnimInstance *a)
{
    int id = movingEntityId >= 0 ? movingEntityId : placingEntityId;
    // The entity is looked up by id on each call rather than held, so the marker ends by itself
    // once the entity is gone or the carrying is over.
    Entity *e = id >= 0 ? FindEntity(id) : nullptr;
    if (!e) {
        EndSprite(a);
        return;
    }
    Keep(a);
    // This position under the entity stays only when no workspace is found; otherwise AtWorkspace
    // replaces it below.
    a->position[0] = e->position[0];
    a->position[1] = 0.135f;
    a->position[2] = e->position[2];
    int W = NearestWorkspace(e->position);
    if (W < 0) {
        SpriteFrame(a, 1);   // nowhere to drop it
        return;
    }
    Workspace spot;
    // Only a preview, which changes nothing: spot is scratch space, and DropComponent decides
    // again with HasPlace and the zone at the drop.
    bool refused = (e->type == 1 && !WorkspaceHasFreeComputerSlot(W, &spot)) || (e->type == 9 && !GetIdDeviceSpot(W, &spot));
    SpriteFrame(a, refused ? 1 : 0);
    AtWorkspace(a, W, 0.135f);
}

void PlacementShadowCallback(AnimInstance *a)
{
    // Only a bought object counts here. For a placed component being moved, the ghost made by
    // MakePlacementSprites ends at its first call.
    Entity *e = placingEntityId >= 0 ? FindEntity(placingEntityId) : nullptr;
    if (!e) {
        EndSprite(a);
        return;
    }
    Keep(a);
    AtCellCentre(a, e->position[0], e->position[2], 0.27f);
}

void UserDragMarkerCallback(AnimInstance *a)
{
    // The drag flag and the id range are both tested before the lookup, so a drag that ended or an
    // id outside the table ends the sprite.
    User *u = userDragActive && draggedUserId >= 0 && draggedUserId < Enterprise.totalUsers ? UserGetById(draggedUserId)
                                                                                            : nullptr;
    Character *c = u ? u->character : nullptr;
    if (!c) {
        SpriteFrame(a, 0);
        EndSprite(a);
        return;
    }
    Keep(a);
    a->position[0] = c->position[0];
    a->position[1] = 0.1f;
    a->position[2] = c->position[2];
    int W = NearestWorkspace(c->position);
    if (W < 0) {
        SpriteFrame(a, 1);
        return;
    }
    const Workspace *w = WorkspaceAt(W);
    int own = -1;
    Zone *z = ZoneAtPosition(CellToWorld(w->cellX), 0, CellToWorld(w->cellY));
    // The user's own desk is tested first, because the test below refuses a workspace whose userId
    // is set. That test mirrors DropUserOnWorkspace: furnished, unoccupied, no server rack, and a
    // zone the user may enter or no zone.
    if (FindWorkspaceOfUser(draggedUserId, &own) && own == W)
        SpriteFrame(a, 2);
    else
        SpriteFrame(a, w->furnished && w->userId < 0 && w->type != WORKSPACE_TYPE_SERVER &&
                               (!z || ZoneUserMayEnter(z, draggedUserId))
                           ? 0
                           : 1);
    AtWorkspace(a, W, 0.1f);
}

void UserDragShadowCallback(AnimInstance *a)
{
    if (!userDragActive) {
        EndSprite(a);
        return;
    }
    Keep(a);
    // Follows the picked point, not the character, which keeps its grip offset and may stand in a
    // neighbouring cell.
    AtCellCentre(a, lastPickPoint[0], lastPickPoint[2], 0.2f);
}

// The marker and the ghost of a carried object at a point.  A pool with no
// slot left (fires fill it) makes none: the carrying goes on without them.
static void MakePlacementSprites(const float at[3], AnimInstanceFn marker, AnimInstanceFn ghost, float markerHeight,
                                 float ghostHeight)
{
    float p[3] = {at[0], markerHeight, at[2]};
    AnimInstance *m = CreateAnimInstance("workspace", p, marker, nullptr, 3, 1);
    p[1] = ghostHeight;
    AnimInstance *g = CreateAnimInstance("gloshadow", p, ghost, nullptr, 3, 2);
    // Running each callback once here gives the sprite its place, frame and lifetime before the
    // pool's first step.
    if (m)
        marker(m);
    if (g)
        ghost(g);
}

bool BeginPlacement(int entityId)
{
    // a component still carried goes back where it was taken from
    ReturnMovedComponent();
    // Stored even if no entity has this id; MoveComponentWithMouse then finds nothing and leaves
    // the pass. The move was returned first, so a purchase and a move are not carried together.
    placingEntityId = entityId;
    Entity *e = entityId >= 0 ? FindEntity(entityId) : nullptr;
    if (e)
        MakePlacementSprites(e->position, PlacementMarkerCallback, PlacementShadowCallback, 0.135f, 0.27f);
    return true;
}

// Clears the id alone. The entity's moving flag, placingBoughtObject and a pending loan stay as
// they are, unlike in CancelPlacement.
void EndPlacement() { placingEntityId = -1; }

void CancelPlacement()
{
    Entity *e = placingEntityId >= 0 ? FindEntity(placingEntityId) : nullptr;
    if (e)
        e->moving = 0;
    // Must come before ReturnMovedComponent, which saves this id and puts it back: cleared first,
    // it stays -1.
    placingEntityId = -1;
    ReturnMovedComponent();
    placingBoughtObject = false;
    // a loan taken for the purchase is given back with it
    if (EconomyState.pendingLoan > 0) {
        // With cash at 700 and a pending loan of 500, 200 is left. Zeroing the loan keeps a second
        // cancel from taking it again.
        EconomyState.cash -= EconomyState.pendingLoan;
        EconomyState.pendingLoan = 0;
    }
}

void ResetViewInteraction()
{
    // Only forgets: no entity is put back and no loan is returned. A caller that wants a carried
    // component on its workspace again needs ReturnMovedComponent first, since this wipes the ids
    // it works from.
    placingEntityId = movingEntityId = draggedUserId = -1;
    userDragActive = false;
    userDropArmed = false;
    sourceWorkspace = -1;
    pickupPasses = 0;
    ResetPickState();
}

// The workspace nearest the entity, -1 without one.
static int NearestWorkspace(const float position[3])
{
    float at[3];
    int index;
    // The order matters: index is set only once the search has succeeded, so WorkspaceAt must be
    // asked last. The point in at is not used.
    if (WorkspaceCount() == 0 || !FindNearestWorkspace(position, at, &index) || !WorkspaceAt(index))
        return -1;
    return index;
}

static int ZoneIdAt(const Workspace *w)
{
    Zone *z = ZoneAtPosition(CellToWorld(w->cellX), 0, CellToWorld(w->cellY));
    return z ? ZoneGetId(z) : -1;
}

// The entity on the workspace: its cell's world point at the height of the
// workspace's kind, facing its way.
static void PutOnWorkspace(Entity *e, const Workspace *w)
{
    e->position[0] = CellToWorld(w->cellX);
    e->position[2] = CellToWorld(w->cellY);
    // The checkpoint test comes first, so a checkpoint gives 3.25 whether furnished or not. Other
    // furnished workspaces give 2.35, bare ones 0.05, just above the floor.
    e->position[1] = w->type == WORKSPACE_TYPE_CHECKPOINT ? 3.25f : w->furnished ? 2.35f : 0.05f;
    e->rotation[0] = w->facing;
    // Comes last, so the instance is updated from the finished position and rotation.
    UpdateEntityInstance(e);
}

static bool HasPlace(int type, int index)
{
    // The spot found is thrown away, only the yes or no counts; DropComponent searches again once
    // the workspace is settled. Types not listed here have no slot to run out of and pass.
    Workspace w;
    if (type == 1)
        return WorkspaceHasFreeComputerSlot(index, &w) && WorkspaceAt(index)->type != WORKSPACE_TYPE_CHECKPOINT;
    if (type == 9)
        return GetIdDeviceSpot(index, &w);
    if (type == 7 || type == 8)
        return GetFreeDeviceSpot(index, &w);
    return true;
}

static void LogMove(const char *name, int workspace)
{
    LogEvent event;
    event.type = 38;
    event.code = 0;
    // The fields below are filled after the clear so that it can't wipe them.
    ClearLogEvent(&event);
    event.cash = (float)EconomyState.cash;
    event.extra = (float)workspace;
    event.texts[0] = name;
    event.texts[1] = name;
    LogGameEvent(&event);
}

static void PriceLabel(int dollars, float x, float y, float z)
{
    // Room for the sign, the dollar mark and the longest int; 500 gives "-$500".
    char text[32];
    snprintf(text, sizeof text, "-$%d", dollars);
    AddFloatingLabel(text, x, y, z, 0.75f, 2.0f, 0.75f, 0xffff0000u, 0xff880000u, 3.0f);
}

// The drop of a carried component: on the workspace nearest it, or (home)
// back on the one a move took it from.
static bool DropComponent(Entity *entity, bool home)
{
    if (!entity)
        return false;
    // Steers the whole drop. A refused purchase stays under the mouse, while a refused move goes
    // back to its source and fails only when there is neither a near workspace nor a source.
    bool moving = movingEntityId >= 0;
    int W = home && moving ? sourceWorkspace : NearestWorkspace(entity->position);
    if (W < 0) {
        // nowhere to put it: a purchase stays under the mouse, a move goes home
        if (!moving || sourceWorkspace < 0) {
            DropSound(SOUND_REFUSAL, 230);
            return false;
        }
        W = sourceWorkspace;
    }
    bool backHome = false;
    int zone = ZoneIdAt(WorkspaceAt(W));
    // A move from workspace 3 onto a full workspace 7 sets W back to 3 and runs on as a normal
    // drop there, so it returns true although the refusal sounds. A move also needs a zone at the
    // target; a bought object of type 8 or 9 does not.
    if (!HasPlace(entity->type, W) || (zone < 0 && moving)) {
        if (!moving) {
            DropSound(SOUND_REFUSAL, 230);
            return false;
        }
        W = sourceWorkspace >= 0 ? sourceWorkspace : W;
        backHome = true;
    } else if (zone < 0 && !moving && entity->type != 9 && entity->type != 8) {
        return false;   // no zone there: ignored, still placing
    }
    Workspace *w = WorkspaceAt(W);
    // From here on the drop can't fail, so the carrying state is cleared and the entity placed
    // before the model is told.
    entity->moving = 0;
    PutOnWorkspace(entity, w);
    DropSound(backHome ? SOUND_REFUSAL : SOUND_ACCEPT, 255);
    placingEntityId = -1;
    placingBoughtObject = false;
    const char *name = "";
    if (entity->type == 1 || entity->type == 9) {
        Computer *c = ComputerGetById(entity->modelId);
        Workspace spot;
        // Searched only now because W may have become the source workspace. Without a free spot
        // the workspace's own record stands in.
        bool found = entity->type == 9 ? GetIdDeviceSpot(W, &spot) : WorkspaceHasFreeComputerSlot(W, &spot);
        if (!found)
            spot = *w;
        PlaceComputerOnWorkspace(entity, W, &spot, moving, nullptr, nullptr);
        if (c)
            name = c->name;
        MoveComputerOffMarker(entity->modelId);
        EnterpriseUpdate(true, false, false, true, true);
        // Only a purchase is stamped with a creation time; a moved computer keeps its own.
        if (!moving && c) {
            CRLEnsureAsset(entity->modelId);
            snprintf(c->creationTime, sizeof c->creationTime, "%s", FormatGameTime());
        }
    } else if (entity->type == 7 || entity->type == 8) {
        Device *d = DeviceGetById(entity->modelId);
        if (d) {
            // Runs after PutOnWorkspace, when the entity already stands at its new position.
            DeviceUpdateZone(d);
            AddDeviceToWorkspace(W, entity->modelId);
            name = d->name;
        }
    }
    // Money is charged here, past every refusal, so a refused purchase costs nothing. A move is
    // logged without a price.
    if (!moving) {
        PriceLabel(buyPrice, entity->position[0], entity->position[1] + 0.5f, entity->position[2]);
        EconomyPurchase(BoughtItemName(), buyPrice, name, W);
        ShowBuyButton();
    } else {
        LogMove(name, W);
    }
    // Both run after the component has joined the workspace, so they work on its new contents.
    AlignWorkspaceComputer(W);
    AlignCheckpointDevice(W);
    Enterprise.changeCounter++;
    ZonesUpdateStrength();
    // Cleared before the last update, so that update no longer sees a move under way. The local
    // flag moving has served its purpose by then.
    movingEntityId = -1;
    EnterpriseUpdate(true, false, true, true, true);
    return true;
}

bool DropComponentOnWorkspace(Entity *entity) { return DropComponent(entity, false); }

void ReturnMovedComponent()
{
    Entity *e = movingEntityId >= 0 ? FindEntity(movingEntityId) : nullptr;
    if (e && sourceWorkspace >= 0) {
        // the drop ends a purchase's placement state too: what was set
        // for one about to begin is kept
        bool bought = placingBoughtObject;
        int placing = placingEntityId;
        DropComponent(e, true);
        placingBoughtObject = bought;
        placingEntityId = placing;
    }
    // Cleared even when the entity or its source was not found, so a move can't stay stuck.
    movingEntityId = -1;
}

bool DropFurnitureOnWorkspace(Entity *entity)
{
    if (!entity)
        return false;
    int W = NearestWorkspace(entity->position);
    Workspace *w = W >= 0 ? WorkspaceAt(W) : nullptr;
    // A desk or rack (type 3) needs a workspace that is still bare.
    if (!w || (w->furnished && entity->type == 3)) {
        DropSound(SOUND_REFUSAL, 230);
        return false;
    }
    // Copied before the builders run; the rerouting and the price label below work from these
    // numbers.
    int cellX = w->cellX, cellY = w->cellY;
    // The desk's two variants are each drawn from 0 to 3. Shapes other than 6 and 41 build
    // nothing, yet still mark the workspace furnished.
    if (entity->shape == 6)
        CreateDesk(W, w->facing, cellX, cellY, ovRand() % 4, ovRand() % 4);
    else if (entity->shape == 41)
        CreateServerRack(W, w->facing, cellX, cellY);
    SetWorkspaceFurnished(W);
    // The carried entity only stood in for the furniture and goes once that is built. It must not
    // be touched after this line.
    RemoveEntity(entity->id);
    DropSound(SOUND_ACCEPT, 255);
    // walkers whose way crosses the new desk find another
    RerouteCharactersAround(cellX - 1, cellY - 2, cellX + 2, cellY + 1);
    placingEntityId = -1;
    placingBoughtObject = false;
    // The label's 500 and the expense's 500 must change together; buyPrice plays no part here.
    // Cell 4 puts the label at 4 * 3 + 1.5 = 13.5, the cell's middle.
    PriceLabel(500, cellX * 3 + 1.5f, 1.0f, cellY * 3 + 1.5f);
    EconomyExpense("user workspace", 500);
    ShowBuyButton();
    return true;
}

bool StartComponentPlacement(Entity *entity, int source)
{
    // A second move is refused while one runs, as it would overwrite the only record of where the
    // first came from. The mouse code takes the component off its workspace before calling, so
    // source must be right.
    if (!entity || movingEntityId >= 0)
        return false;
    movingEntityId = entity->id;
    sourceWorkspace = source;
    entity->moving = 1;
    EnterpriseUpdate(true, false, true, true, false);
    pickupStart[0] = lastPickPoint[0];
    pickupStart[1] = lastPickPoint[1];
    pickupStart[2] = lastPickPoint[2];
    pickupEntity[0] = entity->position[0];
    pickupEntity[1] = entity->position[2];
    pickupPasses = 0;
    MakePlacementSprites(lastPickPoint, PlacementMarkerCallback, PlacementShadowCallback, 0.135f, 0.27f);
    return true;
}

void MoveComponentWithMouse(PickResult *pick)
{
    PickResult local;
    // Done before anything else, because the positions below are worked out from lastPickPoint.
    PickFloor(pick ? pick : &local);
    // Clears the hover of the whole list, so only the carried entity has it at the end of the
    // pass.
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e))
        e->hover = 0;
    int id = placingEntityId >= 0 ? placingEntityId : movingEntityId;
    Entity *e = id >= 0 ? FindEntity(id) : nullptr;
    if (!e)
        return;
    // A purchase is dropped by a press, as it hangs under the mouse with no button held. A move is
    // a drag, so the release below drops it.
    if (leftButtonDown && placingEntityId >= 0) {
        if (e->type == 3)
            DropFurnitureOnWorkspace(e);
        else if (e->type == 1 || e->type == 7 || e->type == 8 || e->type == 9)
            DropComponentOnWorkspace(e);
        // The press is used up even when the drop was refused; otherwise a held button would try
        // again on each pass.
        leftButtonDown = false;
        return;
    }
    if (!leftButtonDown && movingEntityId >= 0) {
        DropComponentOnWorkspace(e);
        return;
    }
    if (placingEntityId >= 0) {
        // Goes half the remaining way on each pass, which smooths the motion: from 0 towards 12 it
        // reaches 6, then 9, then 10.5.
        e->position[0] = (e->position[0] + lastPickPoint[0]) / 2;
        e->position[2] = (e->position[2] + lastPickPoint[2]) / 2;
    } else if (pickupPasses++ < 3) {
        // The first three passes only renew the anchors and leave the entity still, so a jump of
        // the picked point at the start doesn't move it.
        pickupStart[0] = lastPickPoint[0];
        pickupStart[2] = lastPickPoint[2];
        pickupEntity[0] = e->position[0];
        pickupEntity[1] = e->position[2];
    } else {
        // Moves by as much as the mouse has, keeping the grip offset: anchored at 12 with the
        // mouse at 10, a mouse at 13 gives 12 - (10 - 13) = 15.
        e->position[0] = pickupEntity[0] - (pickupStart[0] - lastPickPoint[0]);
        e->position[2] = pickupEntity[1] - (pickupStart[2] - lastPickPoint[2]);
    }
    UpdateEntityInstance(e);
    e->hover = 1;
}

bool StartUserDrag(int userId)
{
    User *u = LiveUser(userId);
    if (!u || !u->exists || !u->character)
        return false;
    draggedUserId = userId;
    userDragActive = true;
    // Kept for UserBack, which a refused drop calls.
    userStart[0] = u->character->position[0];
    userStart[1] = u->character->position[1];
    userStart[2] = u->character->position[2];
    pickupPasses = 0;
    MakePlacementSprites(userStart, UserDragMarkerCallback, UserDragShadowCallback, 0.1f, 0.2f);
    DropSound(SOUND_ACCEPT, 128);
    return true;
}

void StartUserDrop(int userId)
{
    if (!StartUserDrag(userId))
        return;
    // With both flags set, the next DropUserOnWorkspace drops at once without a real mouse
    // release.
    userDropArmed = true;
    leftReleased = true;
}

static void UserBack(Character *c)
{
    // Only the position needs restoring, as dragging doesn't turn the character.
    c->position[0] = userStart[0];
    c->position[1] = userStart[1];
    c->position[2] = userStart[2];
}

void DropUserOnWorkspace(PickResult *pick, bool atCharacter)
{
    // Without a pick the last picked point is kept, which is enough for a drop at the character.
    if (pick)
        PickFloor(pick);
    User *u = draggedUserId >= 0 ? LiveUser(draggedUserId) : nullptr;
    Character *c = u ? u->character : nullptr;
    if ((leftReleased || userDropArmed) && userDragActive) {
        // The id is copied because the drag state is wiped before the decision; whichever return
        // follows, no drag is left over.
        int userId = draggedUserId;
        ClearUserWorkspaceMarker();
        userDragActive = false;
        userDropArmed = false;
        leftButtonDown = false;
        draggedUserId = -1;
        if (!c)
            return;
        int W = NearestWorkspace(c->position);
        if (W < 0) {
            UserBack(c);
            DropSound(SOUND_REFUSAL, 230);
            return;
        }
        int own = -1;
        bool hasOwn = FindWorkspaceOfUser(userId, &own);
        // A drop at the character skips these checks and takes the nearest workspace as it is.
        if (!atCharacter) {
            Workspace *w = WorkspaceAt(W);
            Zone *z = ZoneAtPosition(CellToWorld(w->cellX), 0, CellToWorld(w->cellY));
            bool mayEnter = !z || ZoneUserMayEnter(z, userId);
            bool rack = w->type == WORKSPACE_TYPE_SERVER;
            // Back on its own desk is no refusal, so no sound plays. Without a desk own is -1 and
            // can't equal W, which is 0 or more here.
            if (W == own) {
                UserBack(c);
                return;
            }
            if (!(w->furnished && mayEnter) || rack || w->userId >= 0) {
                UserBack(c);
                DropSound(SOUND_REFUSAL, 230);
                return;
            }
        }
        // A user without a desk is not assigned one here; the character stays where it was let go.
        if (!hasOwn)
            return;
        LogEvent event;
        event.type = 34;
        event.code = 0;
        ClearLogEvent(&event);
        event.values[0] = own;
        event.values[1] = W;
        event.texts[0] = u->Name;
        LogGameEvent(&event);
        // The old desk is freed before the new one is taken, so the user doesn't hold two. The
        // event above has already noted both numbers.
        ClearWorkspaceUser(own);
        AssignUserToWorkspace(W, userId, false);
        u = LiveUser(userId);
        // Modes 0 and 3 are kept; any other becomes 5.
        if (u->AIHI_MODE != 0 && u->AIHI_MODE != 3)
            u->AIHI_MODE = 5;
        DropSound(SOUND_ACCEPT, 128);
        Workspace seat;
        // Without a seat the character stays at the drop point, though the desk is already its
        // own. The height is not changed.
        if (GetWorkspaceSeat(W, &seat)) {
            c->position[0] = CellToWorld(seat.cellX);
            c->position[2] = CellToWorld(seat.cellY);
            c->facing = seat.facing;
        }
        Enterprise.changeCounter++;
        EnterpriseUpdate(true, false, true, true, true);
        return;
    }
    if (leftButtonDown && userDragActive && c) {
        // The same anchoring as in MoveComponentWithMouse: three passes to settle, then the
        // character moves by the mouse's offset.
        if (pickupPasses++ < 3) {
            pickupStart[0] = lastPickPoint[0];
            pickupStart[2] = lastPickPoint[2];
            pickupEntity[0] = c->position[0];
            pickupEntity[1] = c->position[2];
        } else {
            c->position[0] = pickupEntity[0] - (pickupStart[0] - lastPickPoint[0]);
            c->position[2] = pickupEntity[1] - (pickupStart[2] - lastPickPoint[2]);
        }
    }
}
