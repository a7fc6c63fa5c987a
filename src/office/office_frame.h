// The world frame's parts that tests and tools reach.
#pragma once

extern int animTick;            // 1 in a frame where an animation step is due
// The world's light level (0.25 at night .. 1 by day) at a time of day (0..1).
float DayLightFactor(float dayFraction);
void DayNightLight();
// Frame time into the 250 ms steps and the real-second flag.
void Tick250(float frameMs);
// The animation step of a frame of frameMs at a time compression.
void AnimationStep(float frameMs, int compression, bool dialogOpen);
void FrameClockReset();
// Rebuilds every model's and entity's device objects in place.
bool CreateWorldDeviceObjects();
void ForgetWorldLighting();
int ParticleTextureId();
float GetSiteMinX();
float GetSiteMaxX();
float GetSiteMinZ();
float GetSiteMaxZ();
// A small cross at a screen point (the grid overlay).
void DrawGridCross(float x, float y, unsigned colour);
// The world part of a frame (time steps, light, updates, the three passes,
// overlays, labels, the queue); the frame adds the screens.
bool OfficeWorldDraw();
