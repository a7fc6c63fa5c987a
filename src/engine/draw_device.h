// What the built-in font and the widget toolkit draw through: textures
// with pixels the CPU can lock, vertex buffers of pre-transformed vertices
// (x, y, z, rhw, ARGB diffuse, u, v: 28 bytes), the two text state blocks
// and the UI state block, and draws of triangle lists and strips.
//
// LEAST BODY (draw_device.cpp): until the texture bank, the geometry bank,
// the render states and the device over OpenGL are wired in, textures and
// buffers live in memory and every draw is rasterised in software into a
// 1024 x 768 frame (point sampling, alpha test at 8, source-alpha blending,
// Direct3D's pixel centres), so drawing can be tested and shot as TGA.
#pragma once
#include <cstdint>

constexpr int DD_TEXTURE_INVALID_ID = -15;
constexpr int DD_TEXTURE_KIND_A8R8G8B8 = 0;
constexpr int DD_TEXTURE_KIND_A4R4G4B4 = 1;
constexpr int DD_VERTEX_BYTES = 28;
constexpr int DD_FVF_XYZRHW_DIFFUSE_TEX1 = 0x144;
constexpr int DD_FRAME_WIDTH = 1024;
constexpr int DD_FRAME_HEIGHT = 768;

// The state a draw runs in: the engine's text states (render modes 11 and
// 12: blended, alpha tested, no depth test / depth test) or the UI block.
enum DDState { DD_STATE_TEXT = 11, DD_STATE_TEXT_DEPTH = 12, DD_STATE_UI = 100 };

enum DDDrawFlags : unsigned {
    DD_DRAW_STRIP = 1,        // a triangle strip (else a list)
    DD_DRAW_HIGHLIGHT = 2,    // alpha from the diffuse colour alone, no depth writes
    DD_DRAW_NO_CULL = 4,
};

struct DDVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(DDVertex) == DD_VERTEX_BYTES, "pre-transformed vertex of 28 bytes");

bool ddDeviceReady();
int ddMaxTextureWidth();
bool ddSquareTexturesOnly();

// Textures.  Locked pixels run in rows of width x bytes per pixel (4 for
// kind 0, 2 for kind 1).
int ddTextureCreate(const char *name, int width, int height, int kind);
// By name: the resource archive first, then a loose file (TGA images);
// pixels whose colour equals the key's RGB become 0.  false when neither
// has it.
bool ddTextureLoad(const char *name, uint32_t colourKey, int *outId);
bool ddTextureGetSize(int id, int *width, int *height);
int ddTextureKind(int id);
void *ddTextureLock(int id);
bool ddTextureUnlock(int id);
bool ddTextureRelease(int id);
int ddTextureCount();            // live textures
int ddTextureLockCount();        // locks so far (what rewrote pixels)

// Vertex buffers of whole vertices.
int ddVertexBufferCreate(const char *name, int bytes);
void *ddVertexBufferLock(int id);
bool ddVertexBufferUnlock(int id);
bool ddVertexBufferRelease(int id);
int ddVertexBufferBytes(int id);

// State blocks: recorded once and after each device reset; applying one
// that is current does nothing.
bool ddRecordState(DDState state);
bool ddStateRecorded(DDState state);
void ddForgetStates();           // a device reset
bool ddApplyState(DDState state);
DDState ddCurrentState();
// Another block was applied (the 3D scene): the next apply is real.
void ddInvalidateCurrentState();
int ddStateApplyCount();

// Draws primitive triangles of the buffer from its first vertex, with the
// texture (DD_TEXTURE_INVALID_ID or -1: none) on stage 0.
bool ddDraw(int vertexBuffer, int texture, int triangles, unsigned flags);

// Counters of the frame (draw calls and triangles since the last reset).
int ddDrawCalls();
int ddTrianglesDrawn();
void ddResetCounters();

// The frame the draws land in (ARGB, top row first).
void ddClearFrame(uint32_t argb);
const uint32_t *ddFramePixels();
uint32_t ddFramePixel(int x, int y);
bool ddWriteFrameTga(const char *path);

// Tests: the device refuses every call from now on (or no longer).
void ddSimulateNoDevice(bool missing);
