// The fading laser lines: a textured band 4 pixels wide between two screen
// points, transparent with depth, its texture scrolling a little at every
// draw.  Queued by the office world and drawn after the scene.
#pragma once
#include <cstdint>

#include "engine/gfx_math.h"

// The texture of the fading lines (set by the office world's characters).
extern int32_t gfxLineTexture;

// A draw-queue callback: start and end are x, y in pixels and the depth,
// as the segment projection gives them.  false without a device, the
// depth-tested text state or the line texture.
bool gfxDrawFadingLine(const float *start, const float *end);
// Queue form: both blocks hold three floats.
bool gfxDrawFadingLineQueued(void *start, void *end);
// The scroll offset of the next draw's texture (tests).
float gfxFadingLineScroll();

// Projects the world segment with the main camera and queues the line in
// the draw queue, drawn when the frame runs the queue after the scene;
// false when the segment is not in view or the queue is full.
bool gfxQueueFadingLine(const gfxVector *start, const gfxVector *end);
