// Fires and smoke.  Each emitter keeps its particle slots filled: a free
// slot spawns a fire billboard about once a second, a burnt-out fire hands
// its slot to a smoke billboard at the same place, and a smoke that ends
// frees the slot again.  Emitters take the point lights 4..7; a fire made
// while all four burn has no light.
#include "office/fire_effects.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/check.h"
#include "engine/gfx_states.h"
#include "engine/gfx_utils.h"
#include "office/anim_sprites.h"
#include "office/camera_state.h"
#include "office/characters.h"
#include "office/office.h"
#include "office/office_frame.h"

static FireEmitter *emitters = nullptr;

static const float RING_RADIUS = 2.5f;
static const float LIGHT_RANGE = 7.0f;

FireEmitter *FirstFireEmitter() { return emitters; }

int FireEmitterCount()
{
    int n = 0;
    for (FireEmitter *f = emitters; f; f = f->next)
        n++;
    return n;
}

static int SlotCount(const FireEmitter *f) { return f->overCharacter ? FIRE_SLOTS_OVER_CHARACTER : FIRE_SLOTS; }

// Over a character: its head, lower while it sits, types or despairs.
static void HeadPosition(const Entity *owner, float out[3])
{
    out[0] = owner->position[0];
    out[2] = owner->position[2];
    out[1] = owner->position[1];
    if (!owner->isCharacter)
        return;
    const Character *c = static_cast<const Character *>(owner);
    int mode = c->anim.mode;
    float drop = 0.5f;
    if (mode == 1 || mode == 3 || mode == 14)
        drop = CameraState.zoomLevel == 4 ? 2.0f : 1.5f;
    out[1] = c->anim.height - drop;
}

// A fire light at one of the indices 4..7 that no light holds; -1 when all
// four are taken or the device has none.
static int TakeFireLight(const char *name, float x, float y, float z)
{
    for (int i = FIRE_LIGHT_FIRST; i < FIRE_LIGHT_FIRST + FIRE_LIGHT_COUNT; i++) {
        if (lightFind(i))
            continue;
        gfxLightDesc d = {};
        snprintf(d.name, sizeof d.name, "%s", name);
        d.red = 0.95f, d.green = 0.95f, d.blue = 0.25f;
        d.specular = 0.95f;
        d.vector = {x, y, z};
        d.range = LIGHT_RANGE;
        if (!lightAddPointAt(WORLD_LIGHT_OTHER, &d, i))
            return -1;
        lightEnable(i);
        return i;
    }
    return -1;
}

static void DropLight(FireEmitter *f)
{
    if (f->light >= 0)
        lightFree(f->light);
    f->light = -1;
}

// A particle at at, anchored at the fire's base (a particle drawn larger
// from afar is drawn as far again from it).
static AnimInstance *Spawn(FireEmitter *f, const float at[3], const float base[3], bool smoke)
{
    AnimInstance *a = smoke ? CreateAnimInstance(f->smokeName, at, SmokeParticleUpdate, SmokeParticleEnd, 0, 1)
                            : CreateAnimInstance(f->particleName, at, FireParticleUpdate, FireParticleEnd, 0, 1);
    if (a)
        memcpy(a->anchor, base, sizeof a->anchor);
    return a;   // none when the pool is full: the slot stays free
}

FireEmitter *CreateFireEmitter(float x, float y, float z, bool big, bool ring, bool overCharacter, Entity *owner)
{
    float at[3] = {x, y, z};
    if (overCharacter && owner)
        HeadPosition(owner, at);
    FireEmitter *f = (FireEmitter *)calloc(1, sizeof(FireEmitter));
    if (!f)
        FatalError("no memory for a fire", __FILE__, __LINE__);
    f->light = TakeFireLight(overCharacter ? "Smoke" : "Fire", at[0], overCharacter ? at[1] : at[1] + 1.5f, at[2]);
    f->brightness = 50;
    memcpy(f->position, at, sizeof at);
    f->ring = ring;
    f->overCharacter = overCharacter && owner;
    f->owner = owner;
    snprintf(f->particleName, sizeof f->particleName, "%s", big ? "bigfire" : "fire");
    snprintf(f->smokeName, sizeof f->smokeName, "%s", big ? "bigsmoke" : "smoke");
    for (int k = 0; k < FIRE_SLOTS; k++) {
        f->slots[k] = -1;
        f->angles[k] = (float)k * 2.0f * 3.14159265f / (float)FIRE_SLOTS;
    }
    for (int k = 0; k < 2; k++) {
        float p[3] = {at[0] + gfxRandomFloat(2.0f) - 1.0f, at[1] + gfxRandomFloat(0.75f) - 0.375f,
                      at[2] + gfxRandomFloat(2.0f) - 1.0f};
        AnimInstance *a = Spawn(f, p, at, f->overCharacter);
        if (a) {
            a->lifetime += gfxRandomFloat(0.95f) - 0.05f;
            f->slots[k] = a->id;
        }
    }
    f->next = emitters;
    emitters = f;
    return f;
}

static void Unlink(FireEmitter **link)
{
    FireEmitter *f = *link;
    *link = f->next;
    f->brightness = 0;
    DropLight(f);
    free(f);
}

void RemoveFireEmitterAt(float x, float y, float z)
{
    for (FireEmitter **link = &emitters; *link; link = &(*link)->next) {
        const float *p = (*link)->position;
        if (p[0] == x && p[1] == y && p[2] == z) {
            Unlink(link);
            return;
        }
    }
}

bool RemoveFireEmitterOf(const Entity *owner)
{
    for (FireEmitter **link = &emitters; *link; link = &(*link)->next)
        if ((*link)->owner == owner) {
            Unlink(link);
            return true;
        }
    return false;
}

void ClearFireEmitters()
{
    while (emitters)
        Unlink(&emitters);
}

void UpdateFireEmitters()
{
    float fps = framesPerSecond > 1 ? framesPerSecond : 1;
    for (FireEmitter *f = emitters; f; f = f->next) {
        if (f->light >= 0) {
            if (animTick) {
                float red = 0.8f + gfxRandomFloat(0.15f);
                lightSetColour(f->light, red, red - gfxRandomFloat(0.35f), gfxRandomFloat(0.1f));
            }
            // the building draws switch the fire lights off behind them
            lightEnable(f->light);
        }
        if (f->overCharacter && f->owner) {
            HeadPosition(f->owner, f->position);
            if (f->light >= 0)
                lightSetPosition(f->light, f->position[0], f->position[1], f->position[2]);
        }
        for (int k = 0; k < SlotCount(f); k++) {
            if (f->slots[k] != -1 || !(gfxRandomFloat(100.0f) < 105.0f / fps))
                continue;
            float p[3];
            if (f->ring) {
                p[0] = sinf(f->angles[k]) * RING_RADIUS + f->position[0];
                p[1] = f->position[1] + gfxRandomFloat(0.75f) - 0.375f;
                p[2] = cosf(f->angles[k]) * RING_RADIUS + f->position[2];
                f->position[0] = p[0];
                f->position[2] = p[2];
            } else if (f->overCharacter) {
                memcpy(p, f->position, sizeof p);
            } else {
                p[0] = f->position[0] + gfxRandomFloat(1.5f) - 0.75f;
                p[1] = f->position[1] + gfxRandomFloat(0.75f) - 0.375f;
                p[2] = f->position[2] + gfxRandomFloat(1.5f) - 0.75f;
            }
            AnimInstance *a = Spawn(f, p, f->position, f->overCharacter);
            if (a)
                f->slots[k] = a->id;
        }
    }
}

static void Rise(AnimInstance *a, float rate)
{
    if (!a->paused)
        a->position[1] += gfxLastFrameMs() * rate * (1.5f - gfxRandomFloat(1.0f));
}

void FireParticleUpdate(AnimInstance *a) { Rise(a, 0.00175f); }
void SmokeParticleUpdate(AnimInstance *a) { Rise(a, 0.00105f); }

void FireParticleEnd(AnimInstance *a)
{
    for (FireEmitter *f = emitters; f; f = f->next)
        for (int k = 0; k < SlotCount(f); k++)
            if (f->slots[k] == a->id) {
                AnimInstance *s = Spawn(f, a->position, a->anchor, true);
                f->slots[k] = s ? s->id : -1;
            }
}

void SmokeParticleEnd(AnimInstance *a)
{
    for (FireEmitter *f = emitters; f; f = f->next)
        for (int k = 0; k < SlotCount(f); k++)
            if (f->slots[k] == a->id)
                f->slots[k] = -1;
}
