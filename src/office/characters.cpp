// The characters: entities of type 2 drawn from their slot's tree, made by
// kind (guards, IT staff, workers) with their animation state.
#include "office/characters.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "base/call_record.h"
#include "base/lazy_text.h"
#include "model/enterprise.h"
#include "model/user.h"
#include "office/character_slots.h"
#include "office/character_walk.h"
#include "office/entity_list.h"
#include "office/guard_zone_checks.h"
#include "office/office_layout.h"
#include "office/worker_behaviour.h"

namespace {

// The characters of each kind in creation order; the tables grow (zone
// workers alone pass 32).
std::vector<Character *> guards, itWorkers, workers;
// These pick the next automatic model slot, so consecutive characters of a kind differ in look;
// ResetCharacterCounters sets them back to zero.
int itParity = 0, maleCycle = 0, femaleToggle = 0;

// Common base for the three creators, which then set radius, callbacks and animation mode. The
// model pointer is stored, not copied, so the string must outlive the character; a null model
// takes the slot's own file name.
Character *NewCharacter(const char *model, float x, float y, float z, const float angles[3], int slot)
{
    // The parentheses zero the record first, so speechBuffer starts null and the hidden and
    // speaking flags start false.
    Character *c = new Character();
    c->type = ENTITY_TYPE_CHARACTER;
    c->isCharacter = 1;
    c->modelId = -2;
    c->position[0] = x;
    c->position[1] = y;
    c->position[2] = z;
    for (int i = 0; i < 3; i++)
        c->rotation[i] = angles[i];
    c->facing = angles[0];
    c->hintAnchor[0] = -1;
    c->questionTrigger = -2;
    c->behaviourOn = true;
    c->workspace = -1;
    // Negative means no user, which FreeCharacterRecord tests before it indexes the users.
    c->userId = -2;
    c->model = model ? model : SlotModelFile(slot);
    c->anim.endFrame = -1;
    c->anim.finished = 1;
    c->anim.height = 7.0f;
    c->anim.slot = slot;
    c->anim.clip = -1;
    return c;
}

Character *Add(Character *c, std::vector<Character *> &table)
{
    // Read before the push, so the index is the character's own place in the table: the first of a
    // kind gets 0.
    c->kindIndex = (int32_t)table.size();
    table.push_back(c);
    AddEntityRecord(c);
    return c;
}

// Blanks the entry instead of erasing it, because erasing would shift later characters away from
// their kindIndex. Code that walks a table has to expect null entries.
void Forget(std::vector<Character *> &table, const Entity *e)
{
    for (Character *&c : table)
        if (c == e)
            c = nullptr;
}

}  // namespace

// Mode 1 gives the door behaviour, any other mode the patrol. A null model falls to slot 7.
Character *CreateGuardEntity(const char *model, float x, float y, float z, const float angles[3], int mode)
{
    // the plain guard model is the armed guard's slot; the camouflage one its own
    int slot = model && strcasecmp(model, "camoguard.htb") == 0 ? 10 : 7;
    Character *c = NewCharacter(model, x, y, z, angles, slot);
    c->radius = 3.3f;
    c->mode = mode;
    c->update = UpdateGuardCharacter;
    c->behaviour = mode == 1 ? GuardAtDoorBehaviour : PatrollingGuardBehaviour;
    c->anim.mode = ANIM_MODE_WALKING_1;
    c->anim.step = 2;
    return Add(c, guards);
}

Character *CreateITWorkerEntity(const char *model, float x, float y, float z, const float angles[3])
{
    // IT staff alternate between slots 5 and 9, starting with 5 after a reset.
    Character *c = NewCharacter(model, x, y, z, angles, itParity ? 9 : 5);
    itParity ^= 1;
    c->radius = 3.1f;
    c->update = UpdateGuardCharacter;
    c->behaviour = BehaviourITStaff;
    c->anim.mode = ANIM_MODE_WALKING_1;
    c->anim.step = 2;
    return Add(c, itWorkers);
}

Character *CreateWorkerEntity(const char *model, float x, float y, float z, const float angles[3], int slot)
{
    // A slot outside the range asks for an automatic one; a valid slot is used as given and leaves
    // the cycles where they are.
    if (slot < 0 || slot >= CHARACTER_SLOTS) {
        if (model && strstr(model, "fworker")) {
            if (OfficeType.mainOffice == MAIN_OFFICE_MS3B) {
                slot = 6;
            } else {
                // Alternates 6, 8, 6, 8; the branch above stays on 6 and does not move the toggle.
                slot = femaleToggle ? 8 : 6;
                femaleToggle ^= 1;
            }
        } else {
            // The cycle 0, 1, 2, 3 becomes slots 0, 2, 3, 4, so slot 1 is never picked
            // automatically.
            slot = maleCycle == 0 ? 0 : maleCycle + 1;
            maleCycle = (maleCycle + 1) % 4;
        }
    }
    Character *c = NewCharacter(model, x, y, z, angles, slot);
    c->radius = 3.1f;
    c->behaviour = model && strstr(model, "fworker") ? BehaviourFemaleWorker : BehaviourMaleWorker;
    // For workers mode repeats the model slot, unlike guards, where it selects the behaviour.
    c->mode = slot;
    c->update = UpdateWorkerCharacter;
    c->anim.frame = 1;
    c->anim.mode = ANIM_MODE_TYPING;
    c->anim.step = 3;
    return Add(c, workers);
}

// Builds an ordinary worker, then overrides it. The -2 asks for an automatic slot, so each typist
// still advances one of the slot cycles (except a female worker in the MS3B office) and counts in
// WorkerCount.
bool CreateSeatedWorker(int job, int sex, int cellX, int cellY, float dx, float dz, float dy)
{
    bool female = sex == USER_FEMALE;
    const char *model = job == 0 ? "guard.htb" : job == 1 ? (female ? "fmitworker.htb" : "mitworker.htb")
                                 : (female ? "fworker.htb" : "worker.htb");
    Character *c = CreateWorkerAt(model, cellX, cellY, 3.1415927f, dx, dz, dy, -2);
    if (!c)
        return false;
    // Slot and mode are replaced together to keep them equal, as CreateWorkerEntity left them.
    c->anim.slot = 6;
    c->mode = 6;
    c->update = UpdateTypistCharacter;
    StartClipRandom("typing girl", &c->anim);
    c->anim.finished = 0;
    c->anim.mode = ANIM_MODE_IDLE;
    // Turns the behaviour callback off, since it takes a user id and a typist has no user.
    c->behaviourOn = false;
    return true;
}

Character *CreateGuardAt(const char *model, int cellX, int cellY, float facing, int guardMode)
{
    // The facing goes in angle 0, which NewCharacter copies to both rotation[0] and facing. The
    // cell's y becomes world z, and the height is 0.
    float angles[3] = {facing, 0, 0};
    return CreateGuardEntity(model, CellToWorld(cellX), 0, CellToWorld(cellY), angles, guardMode);
}

Character *CreateITWorkerAt(const char *model, int cellX, int cellY, float facing)
{
    float angles[3] = {facing, 0, 0};
    return CreateITWorkerEntity(model, CellToWorld(cellX), 0, CellToWorld(cellY), angles);
}

Character *CreateWorkerAt(const char *model, int cellX, int cellY, float facing, float offsetX, float offsetY,
                          float offsetZ, int alternateTexture)
{
    // the offsets are given as (dx, dz, dy)
    float angles[3] = {facing, 0, 0};
    return CreateWorkerEntity(model, CellToWorld(cellX) + offsetX, offsetZ, CellToWorld(cellY) + offsetY, angles,
                              alternateTexture >= 0 && alternateTexture < CHARACTER_SLOTS ? alternateTexture : -2);
}

// The entity must really be a Character, as the cast is unchecked. The tables and the user drop
// their pointers before the delete, so none of them is left dangling.
void FreeCharacterRecord(Entity *e)
{
    Forget(guards, e);
    Forget(itWorkers, e);
    Forget(workers, e);
    Character *c = static_cast<Character *>(e);
    // the user lets go of it too (the users may already be gone)
    if (Enterprise.users && c->userId >= 0 && c->userId < Enterprise.totalUsers &&
        Enterprise.users[c->userId].character == c)
        Enterprise.users[c->userId].character = nullptr;
    // The record holds the speech as a plain pointer, so deleting it would not release the text.
    CharacterFreeSpeech(c);
    delete c;
}

const char *CharacterSpeech(const Character *character)
{
    return LazyTextGet(character->speechBuffer);
}

void CharacterSetSpeech(Character *character, const char *text)
{
    // The buffer's address is passed so that the call can create it and store the pointer in the
    // record.
    LazyTextSet(&character->speechBuffer, CHARACTER_SPEECH_SIZE, text);
}

void CharacterFreeSpeech(Character *character)
{
    LazyTextFree(&character->speechBuffer);
}

// Empties the tables without freeing the characters. Numbering and slot choice start over, so the
// next automatic male worker gets slot 0 again.
void ResetCharacterCounters()
{
    guards.clear();
    itWorkers.clear();
    workers.clear();
    ResetExitSpots();
    itParity = maleCycle = femaleToggle = 0;
}

// Freed characters leave a null entry behind and still count: three guards made and one freed
// gives 3.
int GuardCount() { return (int)guards.size(); }
int ITWorkerCount() { return (int)itWorkers.size(); }
int WorkerCount() { return (int)workers.size(); }

void RemoveCharacter(Character *character)
{
    if (!character)
        return;
    // found by address: a record the list has let go of is not read
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e))
        if (e == character) {
            // Returns at once, because the removal may free the entity the loop would step from.
            RemoveEntity(e->id);
            return;
        }
}

void CharacterResetBehaviour(Character *character)
{
    if (character)
        character->animState = 0;
}

void CharacterSetHidden(Character *character, bool hidden)
{
    if (!character)
        return;
    character->hidden = hidden;
    if (hidden) {
        HideEntity(character);
        // The previous mode is not saved, and showing the character again leaves anim.mode
        // untouched.
        character->anim.mode = ANIM_MODE_HIDDEN;
    } else {
        ShowEntity(character);
    }
}

void CharacterMoveToSeat(int, int) { RecordCall("CharacterMoveToSeat"); }
