// Billboard animations of the office world (fire, smoke, placement
// highlights) on a fixed pool of engine sprites ticked at 16 frames a
// second, and the status icons shown above users and computers.
#pragma once
#include <cstdint>

struct HMLSprite;
struct AnimInstance;

typedef void (*AnimInstanceFn)(AnimInstance *instance);

enum {
    SPRITE_POOL_SIZE = 56,
    SPRITE_POOL_RESERVED = 8,   // kept for markers: particles never take them
    ANIM_DATA_ROWS = 6,
    STATUS_ICON_COUNT = 7,
};

// One row of the built-in billboard table.
struct AnimData {
    char name[50];
    char texture[50];
    uint8_t loopMode;
    int32_t firstFrame, lastFrame;
    float texW, texH;           // frame size in texture units
    int32_t pixelW, pixelH;     // frame size in pixels
    float lifetime;             // seconds
    float worldW, worldH;
    uint32_t colourKey;
    uint8_t particle;           // fire and smoke: may not take the reserved slots
};
extern const AnimData g_animData[ANIM_DATA_ROWS];

struct AnimInstance {
    AnimInstance *next;
    char name[50];
    int32_t id;
    uint8_t active;
    uint8_t paused;
    uint8_t loopMode;
    int32_t firstFrame, lastFrame;
    float texW, texH;
    float lifetime;
    AnimInstanceFn onUpdate;
    AnimInstanceFn onEnd;
    int32_t frame;
    int32_t direction;
    int32_t poolSlot;
    HMLSprite *sprite;          // none without a graphics device
    float position[3];
    float cameraDistance;
    uint8_t fresh;              // created this frame: not ticked until the next
    uint8_t ending;             // its onEnd runs
    uint8_t particle;           // fire or smoke (the row's flag)
    float worldW, worldH;       // the row's size
    float drawScale;            // the size it is drawn at, in the row's sizes
    float anchor[3];            // a particle drawn larger is drawn farther from
                                // this point by the same factor (its fire's base)
};

// Fire and smoke seen from farther than this keep their size on the
// screen: their sprites are drawn larger by distance / this (at most
// PARTICLE_MAX_SCALE times), so that a fire seen over the whole office
// still reads as flames and smoke; nearer, they have the row's size.
const float PARTICLE_FULL_SIZE_DISTANCE = 90.0f;
const float PARTICLE_MAX_SCALE = 3.0f;
float ParticleDrawScale(float cameraDistance);

// Drops every live instance and makes count free slots without sprites.
void CreateSpritePool(int count, float frameTimeSeconds);
// After the device went with its banks: the billboards and the pool's
// sprites are dropped and the icons' textures forgotten, nothing released.
void ForgetPoolSprites();
// A new billboard of the named row, or none when the pool has no slot for
// it. An unknown row name is an internal error.
AnimInstance *CreateAnimInstance(const char *rowName, const float position[3], AnimInstanceFn onUpdate,
                                 AnimInstanceFn onEnd, int facingKind, int renderPass);
void DestroyAnimInstance(AnimInstance *instance);
// The per-frame update with the frame's milliseconds and the camera's eye.
void TickAnimInstances();
void TickAnimInstancesBy(float frameMs, const float camera[3]);
// Draws the live instances whose sprite belongs to the pass.
void DrawAnimInstances(int pass);
AnimInstance *FindAnimInstance(const char *rowName);
// The newest live instance first.
AnimInstance *FirstAnimInstance();
int LiveAnimInstances();
int SpritePoolSize();

// Status icons.
struct StatusIcon {
    char name[50];
    int32_t textureId;          // -1 until loaded
    int32_t code;
    float uLeft, uRight, vTop;
    float cellSize;
    float worldSize;
    uint8_t loaded;
};
// The cell's texture rectangle in a sheet of cells of cellSize texture
// units, laid out row by row.
void StatusIconCell(int cell, float cellSize, float *uLeft, float *uRight, float *vTop);
// Loads the seven icons' textures; false at the first one that cannot be
// found (the icons loaded so far stay).
bool LoadStatusIcons();
const StatusIcon *StatusIconByCode(int code);
const StatusIcon *StatusIconByName(const char *name);
