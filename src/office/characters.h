// The office world's characters as the model reaches them. A character is
// the entity of its user in the 3D world, with the state of its behaviour
// and speech.
#pragma once
#include <cstdint>

#include "office/entity.h"

enum {
    CHARACTER_SPEECH_SIZE = 4096,   // the text and its terminator
    CHARACTER_STATE_SEATED = 3,
    CHARACTER_STATE_AT_DOOR = 4,
    CHARACTER_STATE_REACTING = 17,
    ENTITY_TYPE_CHARACTER = 3,
};

struct Character : Entity {
    float facing;
    bool behaviourOn;               // the per-frame behaviour callback runs
    bool hidden;
    int32_t animState;
    char speech[CHARACTER_SPEECH_SIZE];
    bool speaking;
    int64_t speechStart;
    int32_t speechSeconds;          // 0: no time limit
    int32_t workspace;              // -1 none
    int32_t userId;
    const char *model;
    bool beamOn;
};

Character *CreateGuardAt(const char *model, int cellX, int cellY, float facing, int guardMode);
Character *CreateITWorkerAt(const char *model, int cellX, int cellY, float facing);
Character *CreateWorkerAt(const char *model, int cellX, int cellY, float facing, float offsetX, float offsetY,
                          float offsetZ, int alternateTexture);
// Removes the character from the world.
void RemoveCharacter(Character *character);
// Resets the behaviour state of a new character.
void CharacterResetBehaviour(Character *character);
void CharacterSetHidden(Character *character, bool hidden);
// Puts the user's character at its start spot in its first pose.
void SetInitialPose(int userId);
// Switches on a guard's light beam.
void ShowLightBeam(int userId);
// Moves the user's character onto the seat of a workspace at once.
void CharacterMoveToSeat(int userId, int workspaceIndex);
