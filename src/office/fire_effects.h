// Fires and smoke in the office: an emitter is a flickering point light and
// a set of particle slots that keep spawning fire billboards, each of which
// turns into rising smoke when it burns out.  An emitter stands at a point,
// wanders on a ring round a point, or hovers over a character's head
// (smoke only).
#pragma once
#include <cstdint>

struct Entity;
struct AnimInstance;

enum {
    FIRE_SLOTS = 20,
    FIRE_SLOTS_OVER_CHARACTER = 10,
    FIRE_LIGHT_FIRST = 4,       // the world's own lights are 0..3
    FIRE_LIGHT_COUNT = 4,       // lights 4..7; a fifth fire burns unlit
};

struct FireEmitter {
    FireEmitter *next;
    int32_t light;              // engine light index, -1 unlit
    char particleName[50];      // "fire" or "bigfire"
    char smokeName[50];         // "smoke" or "bigsmoke"
    float position[3];          // a ring fire moves x and z as it spawns
    int32_t slots[FIRE_SLOTS];  // particle id per slot, -1 free
    float brightness;
    float angles[FIRE_SLOTS];
    uint8_t ring;
    uint8_t overCharacter;
    Entity *owner;              // the character it hovers over, or the caller's object
};

// A new emitter at (x, y, z); over a character it follows owner's head.
FireEmitter *CreateFireEmitter(float x, float y, float z, bool big, bool ring, bool overCharacter,
                               Entity *owner);
// The newest emitter whose stored position equals the point exactly is
// removed: its light goes off and is freed, its particles burn out.
void RemoveFireEmitterAt(float x, float y, float z);
// Likewise for the newest emitter of owner; false when it has none.
bool RemoveFireEmitterOf(const Entity *owner);
// Every frame: light flicker and new particles.
void UpdateFireEmitters();

// The emitters, newest first.
FireEmitter *FirstFireEmitter();
int FireEmitterCount();

// Particle callbacks.
void FireParticleUpdate(AnimInstance *instance);
void SmokeParticleUpdate(AnimInstance *instance);
void FireParticleEnd(AnimInstance *instance);
void SmokeParticleEnd(AnimInstance *instance);
