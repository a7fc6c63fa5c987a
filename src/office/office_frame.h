// The world frame's parts that tests and tools reach.
#pragma once

// The owners of the world's lights (one light each but the fires' 2).
enum {
    WORLD_LIGHT_DAY = 0,        // light 0: the day light
    WORLD_LIGHT_HIGHLIGHT = 1,  // highlighted objects and the lit machines
    WORLD_LIGHT_OTHER = 2,
    WORLD_LIGHT_TORCH = 3,      // the guards' torch at night
    WORLD_LIGHT_MS3A = 4,       // the MS3A building's fill
};

extern float framesPerSecond;   // the frame rate the world frame measured
extern int animTick;            // 1 in a frame where an animation step is due
extern bool worldNight;         // the day light is the night's
// How dark the hour is (game clock day fraction): 1 at midnight, 0 at noon.
float NightFactor(float dayFraction);
// Light 0's colour and direction for a main office version at darkness f.
void DayNightColour(int mainOffice, float f, float colour[3], float direction[3], bool *night);
// Gives light 0 the day light of darkness f.
void DayNightLight(float f);
// Frame time into the 250 ms steps and the real-second flag.
void Tick250(float frameMs);
// The animation step of a frame of frameMs at a time compression.
void AnimationStep(float frameMs, int compression, bool dialogOpen);
void FrameClockReset();
// Rebuilds every model's and entity's device objects in place.
bool CreateWorldDeviceObjects();
void ForgetWorldLighting();
// The device index of world light i (0..3), -1 before InitWorldLighting.
int WorldLightIndex(int i);
int ParticleTextureId();
float GetSiteMinX();
float GetSiteMaxX();
float GetSiteMinZ();
float GetSiteMaxZ();
// The grid overlay's line cross (two lines 200 long at height 0.2).
bool BuildGridCross();
void ForgetGridCross();
// The statistics overlay's lines for this frame (at most
// STATS_OVERLAY_LINES; in the office view the characters' walk modes and
// the path searches follow the frame rate).
enum { STATS_OVERLAY_LINES = 16 };
void StatsOverlayLines(char lines[][96], int *count);
// The world part of a frame (time steps, light, updates, the three passes,
// overlays, labels, the queue); the frame adds the screens.
bool OfficeWorldDraw();
