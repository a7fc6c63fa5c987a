// Least bodies until the character models' loader lands and the character
// record carries its animation state: no animation set is loaded, and the
// states live here, one per character record.
#include <cstring>

#include "office/character_walk.h"
#include "office/clips.h"

int CharacterAnimFrameCount(int)
{
    return 0;
}

namespace {
struct AnimSlot {
    const Character *owner;
    AnimState state;
};
AnimSlot animSlots[512];
}

AnimState *CharacterAnimState(Character *character)
{
    if (!character)
        return nullptr;
    AnimSlot *freeSlot = nullptr;
    for (AnimSlot &slot : animSlots) {
        if (slot.owner == character)
            return &slot.state;
        if (!slot.owner && !freeSlot)
            freeSlot = &slot;
    }
    if (!freeSlot)
        freeSlot = &animSlots[0];
    freeSlot->owner = character;
    memset(&freeSlot->state, 0, sizeof freeSlot->state);
    freeSlot->state.step = 1;
    freeSlot->state.clip = -1;
    return &freeSlot->state;
}
