// The office world's characters as the model reaches them. A character is
// the entity of its user in the 3D world, with the state of its behaviour
// and speech.
#pragma once
#include <cstdint>

#include "office/clips.h"
#include "office/entity.h"

enum {
    CHARACTER_SPEECH_SIZE = 4096,   // the text and its terminator
    CHARACTER_STATE_SEATED = 3,
    CHARACTER_STATE_AT_DOOR = 4,
    CHARACTER_STATE_REACTING = 17,
    ENTITY_TYPE_CHARACTER = 2,
    GUARD_INSTANCES = 16,       // the instance tables' first sizes; they grow
    WORKER_INSTANCES = 32,
};

struct Character : Entity {
    float facing;
    bool behaviourOn;               // the per-frame behaviour callback runs
    void (*behaviour)(int userId);  // the behaviour of each animation tick, none for decoration
    bool hidden;
    int32_t animState;
    bool speaking;
    int64_t speechStart;
    int32_t speechSeconds;          // 0: no time limit
    int32_t workspace;              // -1 none
    int32_t userId;
    const char *model;
    bool beamOn;
    AnimState anim;
    int32_t kindIndex;              // among the characters of its kind
    // The last speech's text (CHARACTER_SPEECH_SIZE bytes), made at the
    // first speech: a record holding it would be five times the size, and
    // most characters never speak (CharacterSpeech, CharacterSetSpeech).
    char *speechBuffer;
};

// The character's last speech, "" when it has not spoken.
const char *CharacterSpeech(const Character *character);
// Sets the speech's text, cut to CHARACTER_SPEECH_SIZE - 1 bytes; the buffer
// is made at the first text that is not empty.
void CharacterSetSpeech(Character *character, const char *text);
// Lets the speech's buffer go (the record's owner, when the record goes).
void CharacterFreeSpeech(Character *character);

// The three kinds at world (x, y, z) turned by the angles.
Character *CreateGuardEntity(const char *model, float x, float y, float z, const float angles[3], int mode);
Character *CreateITWorkerEntity(const char *model, float x, float y, float z, const float angles[3]);
Character *CreateWorkerEntity(const char *model, float x, float y, float z, const float angles[3], int slot);
// A decorative typist (no user) of the job and sex at the cell moved by
// (dx, dz, dy); false when it could not be made.
bool CreateSeatedWorker(int job, int sex, int cellX, int cellY, float dx, float dz, float dy);
// The creators at a cell; offsets are (dx, dz, dy) in world units and
// alternateTexture a slot 0..15 (another value: the automatic slot).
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
// Hides the light beam of the guard models (on the slot's tree).
void HideLightBeam(int userId);
// Moves the user's character onto the seat of a workspace at once.
void CharacterMoveToSeat(int userId, int workspaceIndex);
// Frees a character record when the entity list lets it go.
void FreeCharacterRecord(Entity *entity);
// Forgets the kinds' counters and instance tables (a scenario load).
void ResetCharacterCounters();
// Characters made of each kind since the last reset.
int GuardCount();
int ITWorkerCount();
int WorkerCount();
