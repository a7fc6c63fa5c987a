// Least body until the fire and smoke effects land: an emitter is kept in
// the list at its point with its owner, and draws nothing.
#include <cstring>

#include "office/fire_effects.h"

// Keeps fire emitters in a singly linked list that starts here, newest first, and owns them:
// creation allocates and prepends, and both removals and the clear free through Unlink. A pointer
// handed out is good only until its emitter is removed or cleared.
static FireEmitter *emitters = nullptr;

FireEmitter *CreateFireEmitter(float x, float y, float z, bool big, bool ring, bool overCharacter, Entity *owner)
{
    // The parentheses zero the fields, so brightness and angles start at 0 without being set
    // below.
    FireEmitter *e = new FireEmitter();
    e->light = -1;
    strcpy(e->particleName, big ? "bigfire" : "fire");
    strcpy(e->smokeName, big ? "bigsmoke" : "smoke");
    e->position[0] = x, e->position[1] = y, e->position[2] = z;
    for (int &s : e->slots)
        s = -1;
    e->ring = ring;
    e->overCharacter = overCharacter;
    e->owner = owner;
    e->next = emitters;
    emitters = e;
    return e;
}

// Takes the address of the pointer that leads to the emitter, so the head and a later node are
// unlinked alike; *link must not be null.
static void Unlink(FireEmitter **link)
{
    FireEmitter *e = *link;
    *link = e->next;
    delete e;
}

void RemoveFireEmitterAt(float x, float y, float z)
{
    for (FireEmitter **link = &emitters; *link; link = &(*link)->next)
        if ((*link)->position[0] == x && (*link)->position[1] == y && (*link)->position[2] == z) {
            Unlink(link);
            return;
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

void UpdateFireEmitters() {}

FireEmitter *FirstFireEmitter() { return emitters; }

int FireEmitterCount()
{
    int n = 0;
    for (FireEmitter *e = emitters; e; e = e->next)
        n++;
    return n;
}

void FireParticleUpdate(AnimInstance *) {}
void SmokeParticleUpdate(AnimInstance *) {}
void FireParticleEnd(AnimInstance *) {}
void SmokeParticleEnd(AnimInstance *) {}

void ClearFireEmitters()
{
    while (emitters)
        Unlink(&emitters);
}
