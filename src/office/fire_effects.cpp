// Fires and smoke: least bodies, no fire burns yet.
#include "office/fire_effects.h"

FireEmitter *CreateFireEmitter(float, float, float, bool, bool, bool, Entity *) { return nullptr; }
void RemoveFireEmitterAt(float, float, float) {}
bool RemoveFireEmitterOf(const Entity *) { return false; }
void UpdateFireEmitters() {}
void ClearFireEmitters() {}
FireEmitter *FirstFireEmitter() { return nullptr; }
int FireEmitterCount() { return 0; }
void FireParticleUpdate(AnimInstance *) {}
void SmokeParticleUpdate(AnimInstance *) {}
void FireParticleEnd(AnimInstance *) {}
void SmokeParticleEnd(AnimInstance *) {}
