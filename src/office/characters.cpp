// Least body until the characters land: a character is a record; behaviour
// and animation do nothing.
#include "office/characters.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/call_record.h"

namespace {

// Every live character; never destroyed, so that characters still alive at
// exit stay reachable.
std::vector<Character *> *characters = new std::vector<Character *>();
int nextCharacterId = 1000000;

Character *NewCharacter(const char *model, int cellX, int cellY, float facing)
{
    Character *c = new Character();
    characters->push_back(c);
    c->id = nextCharacterId++;
    c->type = ENTITY_TYPE_CHARACTER;
    c->modelId = -2;
    c->position[0] = (float)cellX * 3.0f;
    c->position[2] = (float)cellY * 3.0f;
    c->hintAnchor[0] = -1;
    c->questionTrigger = -2;
    c->facing = facing;
    c->behaviourOn = true;
    c->workspace = -1;
    c->userId = -2;
    c->model = model;
    return c;
}

}  // namespace

Character *CreateGuardAt(const char *model, int cellX, int cellY, float facing, int guardMode)
{
    return NewCharacter(model, cellX, cellY, facing);
}

Character *CreateITWorkerAt(const char *model, int cellX, int cellY, float facing)
{
    return NewCharacter(model, cellX, cellY, facing);
}

Character *CreateWorkerAt(const char *model, int cellX, int cellY, float facing, float offsetX, float offsetY,
                          float offsetZ, int alternateTexture)
{
    return NewCharacter(model, cellX, cellY, facing);
}

void RemoveCharacter(Character *character)
{
    if (!character)
        return;
    characters->erase(std::remove(characters->begin(), characters->end(), character), characters->end());
    delete character;
}

void CharacterResetBehaviour(Character *character)
{
    if (character)
        character->animState = 0;
}

void CharacterSetHidden(Character *character, bool hidden)
{
    if (character)
        character->hidden = hidden;
}

void SetInitialPose(int) { RecordCall("SetInitialPose"); }
void ShowLightBeam(int) { RecordCall("ShowLightBeam"); }
void CharacterMoveToSeat(int, int) { RecordCall("CharacterMoveToSeat"); }
