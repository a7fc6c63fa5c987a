// Character animation clips: the named frame ranges of every character's
// animation set, the per-character animation state and the clip starters.
#pragma once
#include <cstdint>

// Modes of a character's animation state: the kind of the running clip or
// the state of its walk.
enum {
    ANIM_MODE_SITTING = 1,
    ANIM_MODE_STANDING_UP = 2,
    ANIM_MODE_TYPING = 3,
    ANIM_MODE_IDLE = 4,
    ANIM_MODE_START_WALK = 5,
    ANIM_MODE_END_WALK = 6,
    ANIM_MODE_HIDDEN = 7,
    ANIM_MODE_SEARCH_SUSPENDED = 8,
    ANIM_MODE_SEARCH_RETRY = 9,
    ANIM_MODE_RETRY_WAIT = 10,
    ANIM_MODE_WALKING_1 = 11,
    ANIM_MODE_WALKING_2 = 12,
    ANIM_MODE_END_WALK_2 = 13,
    ANIM_MODE_FRUSTRATED = 14,
    ANIM_MODE_WAITING = 15,
    ANIM_MODE_SPECIAL_IDLE = 18,
};

enum {
    ANIM_CLIP_COUNT = 62,
    ANIM_CLIP_NAME_SIZE = 32,
    CHARACTER_PATH_POINTS = 50,
};

// One row of the clip table.
struct AnimClip {
    char name[ANIM_CLIP_NAME_SIZE];
    int32_t start;
    int32_t end;
    int32_t step;       // +1 or -1
    int32_t reserved0;
    int32_t kind;       // the mode the clip is meant for; starting a clip does not read it
    int32_t reserved1;
};

// A walk's points in world units (x, z), walked from the first.
struct CharacterPath {
    float x[CHARACTER_PATH_POINTS];
    float z[CHARACTER_PATH_POINTS];
    int32_t count;
};

// The animation state of one character.
struct AnimState {
    int32_t frame;          // current frame of the running clip
    int32_t endFrame;       // last frame of the running clip
    int32_t step;           // +1 or -1
    float walkSpeed;        // world units per animation tick; 0 asks for a new pace
    int32_t walkFrames;     // animation ticks left for the rest of the walk
    uint8_t finished;       // 1 once frame reached endFrame
    int32_t mode;           // ANIM_MODE_*
    int32_t nextMode;       // taken once a pending path search succeeds
    int32_t goalX, goalY;   // goal cell of the pending walk
    float height;           // head height, for effects above the character
    int32_t slot;           // character slot of the model
    float retryTimer;       // milliseconds left in ANIM_MODE_RETRY_WAIT
    CharacterPath path;
    int32_t pathLeft;       // points still to walk
    int32_t detours;        // detour points inserted at the current point
    int32_t clip;           // row of the running clip, -1 none
    int32_t idleRounds;     // idle clips ended in a row on its feet, since it last arrived
};

// The clip table, in its fixed order.
extern const AnimClip g_animClips[ANIM_CLIP_COUNT];

// Row of the clip with this exact name, -1 when none.
int FindAnimClip(const char *name);

// Starts the named clip: frame = start, endFrame = end, the clip's step, not
// finished. An unknown name is an internal error.
void StartClip(const char *name, AnimState *state);
// As StartClip, at a random frame of the clip's range.
void StartClipRandom(const char *name, AnimState *state);
// Start a random idle clip of a woman, a man or IT staff.
void StartIdleClipFemale(AnimState *state);
void StartIdleClipMale(AnimState *state);
void StartIdleClipIT(AnimState *state);

// One animation tick of the running clip: advance towards endFrame, or mark
// it finished there. A finished clip stays on its last frame; a frame past
// the end (no clip started) takes the end.
void AdvanceClip(AnimState *state);

// Frames in the loaded animation set of a character slot, 0 when none is
// loaded.
int CharacterAnimFrameCount(int slot);
