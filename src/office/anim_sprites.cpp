// Billboard animations on the sprite pool, and the status icons.
#include "office/anim_sprites.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "engine/gfx.h"
#include "engine/gfx_block.h"
#include "engine/gfx_camera.h"
#include "engine/gfx_math.h"
#include "engine/gfx_render.h"
#include "engine/gfx_states.h"
#include "engine/gfx_texture.h"
#include "engine/gfx_utils.h"
#include "office/office.h"
#include "base/fatal.h"

namespace {
// Plays short sprite animations from a fixed set of slots and keeps a small table of status icons.
// CreateSpritePool must run first; CreateAnimInstance then claims a slot and links a new record
// into the list at pool.head. Each tick measures camera distances, runs the update callbacks,
// sorts the list, steps the frames and ends what has run out, and DrawAnimInstances draws in the
// order the sort left. Engine sprites belong to the slots, not the instances, so they outlive an
// instance and are refilled for the next one. The icons share nothing with the pool except that
// ForgetPoolSprites resets both.
const uint32_t SHEET_KEY = 0xFFFB00E7;
const uint32_t ICON_KEY = 0xFFFF00E7;
}

// Fire and smoke share a sheet and differ by frame range, 0 to 7 and 8 to 15. The names are more
// than lookup keys: ParticleLook searches them for "fire" and "smoke" to choose the glow.
const AnimData g_animData[ANIM_DATA_ROWS] = {
    {"fire", "firesmoke_anim.tga", 1, 0, 7, 0.25f, 0.25f, 32, 32, 0.75f, 1.5f, 1.5f, SHEET_KEY, 1},
    {"smoke", "firesmoke_anim.tga", 1, 8, 15, 0.25f, 0.25f, 32, 32, 2.0f, 1.5f, 1.5f, SHEET_KEY, 1},
    {"bigfire", "firesmokebig_anim.tga", 1, 0, 7, 0.25f, 0.25f, 64, 64, 0.75f, 11.5f, 6.5f, SHEET_KEY, 1},
    {"bigsmoke", "firesmokebig_anim.tga", 1, 8, 15, 0.25f, 0.25f, 64, 64, 2.0f, 11.5f, 6.5f, SHEET_KEY, 1},
    {"workspace", "highlightplane03.tga", 7, 0, 2, 0.5f, 0.5f, 64, 64, 999.0f, 12.0f, 12.0f, SHEET_KEY, 0},
    {"gloshadow", "highlightplane02.tga", 1, 8, 11, 0.25f, 0.25f, 32, 32, 999.0f, 3.0f, 3.0f, SHEET_KEY, 0},
};

namespace {

struct PoolSlot {
    uint8_t inUse;
    HMLSprite *sprite;
};

// live equals the length of the list at head; accumulated holds the milliseconds not yet spent on
// a step of frameMs.
struct SpritePoolRec {
    PoolSlot *slots;
    int size;
    float frameMs;
    float accumulated;
    int live;
    AnimInstance *head;
};
SpritePoolRec pool = {nullptr, 0, 62.5f, 0, 0, nullptr};

const AnimData *FindRow(const char *name)
{
    for (const AnimData &row : g_animData)
        if (name && strcmp(row.name, name) == 0)
            return &row;
    return nullptr;
}

bool InList(const AnimInstance *instance)
{
    for (const AnimInstance *a = pool.head; a; a = a->next)
        if (a == instance)
            return true;
    return false;
}

// Drops the instances without calling onEnd. The slots become free but keep their sprites for
// reuse.
void FreeInstances()
{
    AnimInstance *a = pool.head;
    while (a) {
        AnimInstance *next = a->next;
        free(a);
        a = next;
    }
    pool.head = nullptr;
    pool.live = 0;
    for (int i = 0; i < pool.size; i++)
        pool.slots[i].inUse = 0;
}

// Run this only after FreeInstances, since live instances hold the same sprite pointers. Without a
// device the pointers are dropped and no engine call is made.
void ReleasePoolSprites()
{
    for (int i = 0; i < pool.size; i++)
        if (pool.slots[i].sprite) {
            if (gfxDeviceCreated)
                HML_FreeBlock(&pool.slots[i].sprite);
            pool.slots[i].sprite = nullptr;
        }
}

// Turns the play round at the end of its range: the direction reversed,
// the first and last frames swapped.
void TurnRound(AnimInstance *a)
{
    a->direction = -a->direction;
    // Steps back from the end at once, so the end frame is not shown twice: range 8 to 11 overrun
    // at 12 goes to 10, and then runs down to 8.
    a->frame = a->lastFrame + a->direction;
    int32_t first = a->firstFrame;
    a->firstFrame = a->lastFrame;
    a->lastFrame = first;
}

// One tick of the frame; true when the clip finished.
bool StepFrame(AnimInstance *a)
{
    // A direction of 0 skips both branches, so such a clip holds its frame and ends only by its
    // lifetime. While running backwards lastFrame is the lower bound, because TurnRound has
    // swapped the ends.
    bool finished = false;
    if (a->direction > 0) {
        a->frame += a->direction;
        if (a->frame > a->lastFrame) {
            switch (a->loopMode) {
            case 1: a->frame = a->firstFrame; break;
            case 3: a->frame = a->lastFrame; finished = true; break;
            case 5:
                TurnRound(a);
                // True only for a one-frame range: 4 to 4 turns round to frame 3, already below 4.
                // Longer ranges finish in the backward branch, after running down.
                finished = a->frame < a->lastFrame;
                break;
            case 6: TurnRound(a); break;
            default: a->frame = a->lastFrame; break;
            }
        }
    } else if (a->direction < 0) {
        a->frame += a->direction;
        if (a->frame < a->lastFrame) {
            switch (a->loopMode) {
            case 6: TurnRound(a); break;
            case 4:
            case 5: a->frame = a->lastFrame; finished = true; break;
            case 2: a->frame = a->firstFrame; break;
            default: a->frame = a->lastFrame; break;
            }
        }
    }
    return finished;
}

} // namespace

void CreateSpritePool(int count, float frameTimeSeconds)
{
    // The helpers walk pool.size slots, so the old size has to stand until they are done;
    // instances go first, then sprites, then the array.
    if (pool.slots) {
        FreeInstances();
        ReleasePoolSprites();
        free(pool.slots);
        pool.slots = nullptr;
    }
    pool.head = nullptr;
    pool.live = 0;
    pool.size = count > 0 ? count : 0;
    pool.frameMs = frameTimeSeconds * 1000.0f;
    pool.accumulated = 0;
    // Zeroed memory means every slot is free and has no sprite yet.
    if (pool.size)
        pool.slots = (PoolSlot *)calloc((size_t)pool.size, sizeof(PoolSlot));
    if (pool.size && !pool.slots)
        FatalError("no memory for the sprite pool", __FILE__, __LINE__);
}

bool InitSprites()
{
    // A sixteenth of a second gives steps of 62.5 ms.
    CreateSpritePool(SPRITE_POOL_SIZE, 1.0f / 16.0f);
    // the status icons' textures come with the world's sprites
    return LoadStatusIcons();
}

// The slot array and its size stay, so new billboards can be created straight away and get fresh
// sprites.
void ClearAnimInstances()
{
    FreeInstances();
    ReleasePoolSprites();
}

int SpritePoolSize() { return pool.size; }
int LiveAnimInstances() { return pool.live; }
AnimInstance *FirstAnimInstance() { return pool.head; }

// How a pool sprite is drawn for its row (a slot serves every row in
// turn): every billboard is blended by its alpha; flames glow by
// themselves, so they keep their colours over a light floor and in the
// dark; smoke is a lit grey whatever the lamps around; the markers take
// the room's light like any other surface.
static void ParticleLook(HMLSprite *sprite, const AnimData *row)
{
    HMLBlock &b = sprite->block;
    bool flame = strstr(row->name, "fire") != nullptr, smoke = strstr(row->name, "smoke") != nullptr;
    b.renderMode = GFX_MODE_TEXTURE_ALPHA;
    float glow = flame ? 1.0f : smoke ? 0.7f : 0.0f;
    b.material.Emissive = {glow, glow, glow, 0};
}

AnimInstance *CreateAnimInstance(const char *rowName, const float position[3], AnimInstanceFn onUpdate,
                                 AnimInstanceFn onEnd, int facingKind, int renderPass)
{
    // The row is read without another check below, so this counts on FatalError not returning.
    const AnimData *row = FindRow(rowName);
    if (!row) {
        char text[96];
        snprintf(text, sizeof text, "no billboard named %s", rowName ? rowName : "(null)");
        FatalError(text, __FILE__, __LINE__);
    }
    // A full pool answers none; fire and smoke leave the last slots to the
    // placement markers.
    if (pool.live >= pool.size)
        return nullptr;
    // With 56 slots and 8 reserved, a particle is refused once 48 instances of either sort are
    // live, while a marker can still go up to 56. A pool of 8 slots or fewer reserves nothing.
    if (row->particle && pool.size > SPRITE_POOL_RESERVED && pool.live >= pool.size - SPRITE_POOL_RESERVED)
        return nullptr;
    int slot = -1;
    for (int i = 0; i < pool.size; i++)
        if (!pool.slots[i].inUse) {
            slot = i;
            break;
        }
    if (slot < 0)
        return nullptr;

    AnimInstance *a = (AnimInstance *)calloc(1, sizeof(AnimInstance));
    if (!a)
        FatalError("no memory for a billboard", __FILE__, __LINE__);
    // Counts down from the live count to an id no instance has, rescanning after each hit: with
    // ids 0 and 2 live, 2 is taken and 1 is chosen. Zero needs no test, because n live instances
    // that hold all of 1 to n leave it free.
    int id = pool.live;
    for (bool taken = true; taken && id > 0;) {
        taken = false;
        for (AnimInstance *o = pool.head; o; o = o->next)
            if (o->id == id) {
                taken = true;
                id--;
                break;
            }
    }
    a->id = id;
    snprintf(a->name, sizeof a->name, "%s", row->name);
    a->loopMode = row->loopMode;
    a->firstFrame = row->firstFrame;
    a->lastFrame = row->lastFrame;
    a->texW = row->texW;
    a->texH = row->texH;
    a->lifetime = row->lifetime;
    a->particle = row->particle;
    a->worldW = row->worldW;
    a->worldH = row->worldH;
    a->drawScale = 1;
    switch (row->loopMode) {
    case 1:
    case 3:
    case 5: a->direction = 1; a->frame = row->firstFrame; break;
    case 7: a->direction = 0; a->frame = row->firstFrame; break;
    default: a->direction = 0; a->frame = 0; break;
    }

    // Without a device the instance still ticks, ages and calls back; it just has no sprite, so it
    // is neither resized nor drawn.
    if (gfxDeviceCreated) {
        HMLSpriteDesc d = {};
        snprintf(d.name, sizeof d.name, "%s", row->name);
        d.facingKind = facingKind;
        snprintf(d.textureName, sizeof d.textureName, "%s", row->texture);
        d.colourKey = row->colourKey;
        d.width = row->worldW;
        d.height = row->worldH;
        d.frameWidth = row->pixelW;
        d.frameHeight = row->pixelH;
        d.frame = (unsigned)(a->frame > 0 ? a->frame : 0);
        PoolSlot &s = pool.slots[slot];
        // A slot's sprite is built on first use and refilled afterwards, so everything that
        // differs between rows has to be set again here, including the pass and the look.
        if (s.sprite) {
            if (!HML_FillNodeFromMesh(s.sprite, &d))
                FatalError("a pool sprite cannot be refilled", __FILE__, __LINE__);
        } else {
            s.sprite = HML_CreateNodeFromMesh(&d);
        }
        s.sprite->renderPass = renderPass;
        ParticleLook(s.sprite, row);
        a->sprite = s.sprite;
    }
    pool.slots[slot].inUse = 1;
    a->poolSlot = slot;
    if (position)
        memcpy(a->position, position, sizeof a->position);
    // With no position given, both stay at the zeros from calloc. While anchor and position are
    // equal, the draw scale does not shift the billboard sideways.
    memcpy(a->anchor, a->position, sizeof a->anchor);
    a->onUpdate = onUpdate;
    a->onEnd = onEnd;
    a->active = 1;
    a->paused = 0;
    a->fresh = 1;
    a->next = pool.head;
    pool.head = a;
    pool.live++;
    return a;
}

// Frees only what it finds in the list, so an instance that is not there is left alone. During
// onEnd the ending flag makes this return early, and the tick frees the instance afterwards.
void DestroyAnimInstance(AnimInstance *instance)
{
    if (!instance || instance->ending)
        return;
    for (AnimInstance **link = &pool.head; *link; link = &(*link)->next)
        if (*link == instance) {
            *link = instance->next;
            if (instance->poolSlot >= 0 && instance->poolSlot < pool.size)
                pool.slots[instance->poolSlot].inUse = 0;
            pool.live--;
            free(instance);
            return;
        }
}

AnimInstance *FindAnimInstance(const char *rowName)
{
    for (AnimInstance *a = pool.head; a; a = a->next)
        if (rowName && strcmp(a->name, rowName) == 0)
            return a;
    return nullptr;
}

float ParticleDrawScale(float cameraDistance)
{
    // At 45 units the result is 1, at 180 it is 2, and at 300 the quotient 3.33 is cut to 3.
    float scale = cameraDistance / PARTICLE_FULL_SIZE_DISTANCE;
    return scale < 1 ? 1 : scale > PARTICLE_MAX_SCALE ? PARTICLE_MAX_SCALE : scale;
}

void TickAnimInstances()
{
    float eye[3] = {gfxMainCamera.eye.x, gfxMainCamera.eye.y, gfxMainCamera.eye.z};
    TickAnimInstancesBy(gfxLastFrameMs(), eye);
}

void TickAnimInstancesBy(float frameMs, const float camera[3])
{
    for (AnimInstance *a = pool.head; a; a = a->next) {
        float dx = a->position[0] - camera[0], dy = a->position[1] - camera[1], dz = a->position[2] - camera[2];
        // Measured before onUpdate, so a move made by the callback changes the sort order and size
        // only on the next call.
        a->cameraDistance = sqrtf(dx * dx + dy * dy + dz * dz);
        // a particle's sprite takes its size for this distance (a change
        // under 2% is left for the next frames)
        if (a->particle && a->sprite) {
            float scale = ParticleDrawScale(a->cameraDistance);
            if (fabsf(scale - a->drawScale) > 0.02f * a->drawScale) {
                geoSetSpriteSize(a->sprite, a->worldW * scale, a->worldH * scale);
                a->drawScale = scale;
            }
        }
        // The loop reads a->next after the callback returns, so an onUpdate must not destroy its
        // own instance.
        if (a->onUpdate)
            a->onUpdate(a);
    }
    // Farthest first, so that blended sprites draw back to front; equal
    // distances keep their order.
    if (pool.head && pool.head->next) {
        // Insertion sort into a new list; the >= test passes over equal distances, which is what
        // keeps their order.
        AnimInstance *sorted = nullptr;
        for (AnimInstance *a = pool.head; a;) {
            AnimInstance *next = a->next;
            AnimInstance **link = &sorted;
            while (*link && (*link)->cameraDistance >= a->cameraDistance)
                link = &(*link)->next;
            a->next = *link;
            *link = a;
            a = next;
        }
        pool.head = sorted;
    }

    pool.accumulated += frameMs > 0 ? frameMs : 0;
    if (pool.accumulated >= pool.frameMs) {
        // At most one step per call, with the rest carried over: a 100 ms frame steps once and
        // leaves 37.5 ms, so 25 ms more bring the next step.
        pool.accumulated -= pool.frameMs;
        for (AnimInstance *a = pool.head; a;) {
            AnimInstance *next = a->next;   // onEnd may create or destroy instances
            if (!a->active || a->paused || a->fresh) {
                a = next;
                continue;
            }
            // Lifetime falls only on steps that count for this instance, so a paused one does not
            // age. Fire's 0.75 seconds last 12 steps.
            a->lifetime -= pool.frameMs / 1000.0f;
            bool finished = StepFrame(a);
            if (a->sprite) {
                a->sprite->frame = (unsigned)(a->frame > 0 ? a->frame : 0);
                a->sprite->uvsStale = 1;
            }
            if (a->lifetime <= 0 || finished) {
                a->active = 0;
                a->ending = 1;      // a destroy from the callback waits for its return
                if (a->onEnd)
                    a->onEnd(a);
                // Has to be cleared before the destroy below, which would otherwise return without
                // unlinking or freeing the instance.
                a->ending = 0;
                DestroyAnimInstance(a);
                // the callback may have destroyed the next one
                if (next && !InList(next))
                    break;
            }
            a = next;
        }
    }
    // Cleared on each call, whether or not a step was due, so a new instance is held back for one
    // call and not for a whole step.
    for (AnimInstance *a = pool.head; a; a = a->next)
        a->fresh = 0;
}

void DrawAnimInstances(int pass)
{
    for (AnimInstance *a = pool.head; a; a = a->next) {
        if (!a->active || !a->sprite || a->sprite->renderPass != pass)
            continue;
        // a particle drawn larger stands as far again from its anchor and
        // grows upward from its base: its fire keeps its shape, only larger
        float k = a->drawScale;
        a->sprite->matrix._41 = a->anchor[0] + (a->position[0] - a->anchor[0]) * k;
        // The last term lifts the sprite by half of its added height: with height 6.5 and scale 2
        // it rises by 3.25.
        a->sprite->matrix._42 = a->anchor[1] + (a->position[1] - a->anchor[1]) * k + (k - 1) * a->worldH * 0.5f;
        a->sprite->matrix._43 = a->anchor[2] + (a->position[2] - a->anchor[2]) * k;
        renderDrawBlock(a->sprite);
    }
}

// --- status icons

namespace {
struct StatusIconRow {
    const char *name;
    const char *texture;
    uint32_t cell;
    float cellSize;
    float worldSize;
    int32_t code;
};
const StatusIconRow iconRows[STATUS_ICON_COUNT] = {
    {"evil", "icons2.bmp", 0, 0.1953125f, 10, 2},  {"alien", "icons2.bmp", 1, 0.1953125f, 10, 3},
    {"ennui", "icons2.bmp", 2, 0.1953125f, 10, 1}, {"happy", "icons2.bmp", 3, 0.1953125f, 10, 0},
    {"angry", "icons2.bmp", 4, 0.1953125f, 10, 4}, {"bug", "bug.tga", 0, 1.0f, 10, 5},
    {"msc", "msc.tga", 0, 1.0f, 10, 6},
};
StatusIcon icons[STATUS_ICON_COUNT];
bool iconsFilled = false;

void FillIcons()
{
    // A second run would set textureId and loaded back, so the table is filled once. The lookups
    // call this too and therefore work before any texture is loaded.
    if (iconsFilled)
        return;
    iconsFilled = true;
    for (int i = 0; i < STATUS_ICON_COUNT; i++) {
        StatusIcon &icon = icons[i];
        const StatusIconRow &row = iconRows[i];
        snprintf(icon.name, sizeof icon.name, "%s", row.name);
        icon.textureId = -1;
        icon.code = row.code;
        icon.cellSize = row.cellSize;
        icon.worldSize = row.worldSize;
        StatusIconCell((int)row.cell, row.cellSize, &icon.uLeft, &icon.uRight, &icon.vTop);
        icon.loaded = 0;
    }
}
} // namespace

void StatusIconCell(int cell, float cellSize, float *uLeft, float *uRight, float *vTop)
{
    // A cell size of 0.1953125 gives 1 / 0.1953125 = 5.12, so 5 cells a row; cell 6 is then column
    // 1 of row 1. A size of zero or less counts as one column.
    int per = cellSize > 0 ? (int)(1.0f / cellSize) : 1;
    if (per < 1)
        per = 1;
    int column = cell % per, row = cell / per;
    *uLeft = (float)column * cellSize;
    *uRight = (float)(column + 1) * cellSize;
    *vTop = (float)row * cellSize;
}

bool LoadStatusIcons()
{
    // Must come before the loop, since the first fill sets every textureId to -1.
    FillIcons();
    for (int i = 0; i < STATUS_ICON_COUNT; i++) {
        int id = -1;
        if (!texAcquire(&id, iconRows[i].texture, ICON_KEY))
            return false;
        icons[i].textureId = id;
        icons[i].loaded = 1;
    }
    return true;
}

void ForgetPoolSprites()
{
    FreeInstances();
    for (int i = 0; i < pool.size; i++)
        if (pool.slots[i].sprite) {
            // Frees only the sprite's own memory and skips HML_FreeBlock, which ReleasePoolSprites
            // uses while the device exists.
            gfxFree(pool.slots[i].sprite);
            pool.slots[i].sprite = nullptr;
        }
    for (StatusIcon &icon : icons) {
        icon.textureId = -1;
        icon.loaded = 0;
    }
}

// Returns the entry even when its texture is not loaded; callers have to look at loaded or
// textureId. Unknown codes give null.
const StatusIcon *StatusIconByCode(int code)
{
    FillIcons();
    for (const StatusIcon &icon : icons)
        if (icon.code == code)
            return &icon;
    return nullptr;
}

const StatusIcon *StatusIconByName(const char *name)
{
    FillIcons();
    // Case is ignored here, unlike in the billboard row lookup.
    for (const StatusIcon &icon : icons)
        if (name && strcasecmp(icon.name, name) == 0)
            return &icon;
    return nullptr;
}
