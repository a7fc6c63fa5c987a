// The fading laser lines, drawn through the built-in font's buffer in the
// depth-tested text state.
#include "engine/gfx_fading_line.h"

#include <cmath>

#include "engine/gfx.h"
#include "engine/gfx_camera.h"
#include "engine/gfx_font.h"
#include "engine/gfx_render.h"
#include "engine/gfx_states.h"
#include "engine/gfx_texture.h"

int32_t gfxLineTexture = TEXTURE_INVALID_ID;

// Shared by the lines, so it advances with the number of draws, not with time.
static float lineScroll = 0;

float gfxFadingLineScroll() { return lineScroll; }

// 255 at depth 0, falling to 0 at the range and beyond.
static uint32_t FadeAlpha(float depth, float range)
{
    // Depth 75 with range 150 gives 127. A negative depth is clamped to 255.
    float a = 1.0f - depth / range;
    return (uint32_t)(255.0f * (a > 0 ? (a < 1 ? a : 1) : 0));
}

bool gfxDrawFadingLine(const float *start, const float *end)
{
    if (!start || !end)
        return false;
    IDirect3DStateBlock9 *block = gfxDevice ? gfxGetStateBlock(GFX_MODE_TEXT_DEPTH) : nullptr;
    if (!block || !gfxUseStateBlock(block))
        return false;
    IDirect3DVertexBuffer9 *fontBuffer = gfxFontVertexBuffer();
    if (!texIsLive(gfxLineTexture) || !fontBuffer)
        return false;
    // the normal of the line in the screen plane, 2 pixels long each way
    float dx = start[0] - end[0], dy = start[1] - end[1];
    // Taking the normal from start minus end makes both triangles clockwise on screen for any
    // direction of the line. The opposite sign would turn them round, and the text state culls
    // counterclockwise faces.
    float nx = dy, ny = -dx, length = std::sqrt(nx * nx + ny * ny);
    // A line of no length keeps a zero normal instead of dividing by zero.
    if (length > 0) {
        nx = nx / length * 2;
        ny = ny / length * 2;
    }
    lineScroll += 0.005f;
    // Wrapping at 0.5 keeps s + 0.5, the far end's texture coordinate, from passing 1.
    if (lineScroll > 0.5f)
        lineScroll -= 0.5f;
    float s = lineScroll;
    // The end fades over a shorter range than the start, 100 against 150.
    uint32_t c0 = (FadeAlpha(start[2], 150) << 24) | 0xFFFFFF, c1 = (FadeAlpha(end[2], 100) << 24) | 0xFFFFFF;
    float z0 = gfxScreenDepth(start[2]), z1 = gfxScreenDepth(end[2]);
    gfxScreenVertex *v = gfxLockScreenBuffer(fontBuffer);
    if (!v)
        return false;
    v[0] = {start[0] + nx, start[1] + ny, z0, 1.0f, c0, s, 1};
    v[1] = {start[0] - nx, start[1] - ny, z0, 1.0f, c0, s, 0};
    v[2] = {end[0] + nx, end[1] + ny, z1, 1.0f, c1, s + 0.5f, 1};
    v[3] = {end[0] - nx, end[1] - ny, z1, 1.0f, c1, s + 0.5f, 0};
    v[4] = {end[0] + nx, end[1] + ny, z1, 1.0f, c1, s + 0.5f, 1};
    v[5] = {start[0] - nx, start[1] - ny, z0, 1.0f, c0, s, 0};
    // The buffer is shared with texts and screen quads, so it is filled, unlocked and drawn before
    // anything else may write to it.
    gfxUnlockScreenBuffer(fontBuffer);
    return gfxDrawScreenTriangles(fontBuffer, gfxLineTexture, D3DPT_TRIANGLELIST, 2);
}

bool gfxDrawFadingLineQueued(void *start, void *end)
{
    return gfxDrawFadingLine((const float *)start, (const float *)end);
}

// The segment is projected when queued, so a later camera move in the same frame does not shift
// the line.
bool gfxQueueFadingLine(const gfxVector *start, const gfxVector *end)
{
    if (!start || !end)
        return false;
    // a full queue refuses the line rather than end the program
    if (renderQueueCount >= RENDER_QUEUE_ENTRIES - 1)
        return false;
    gfxVector a, b;
    if (!gfxProjectSegment(&gfxMainCamera, start, end, &a, &b))
        return false;
    renderQueueFadingLine(&a, &b);
    return true;
}
