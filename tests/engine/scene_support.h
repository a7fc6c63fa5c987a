// Shared pieces of the scene-object tests: fresh engine resources on the
// test device, a fatal-error expectation, flat-coloured nodes and the pixel
// a world point lands on.
#pragma once
#include <functional>
#include <string>

#include "base/timer.h"
#include "engine/gfx_block.h"
#include "engine/gfx_geometry.h"
#include "engine/gfx_model.h"
#include "engine/gfx_render.h"
#include "engine/gfx_states.h"
#include "engine/gfx_texture.h"
#include "engine_support.h"
#include "shell/paths.h"

namespace scenetest {

using namespace enginetest;

// The banks, lights, declarations and render modes made anew, the camera at
// its defaults, the queue empty, a timer queue to hang animations on.
inline bool FreshResources()
{
    if (!TestDevice())
        return false;
    renderQueueDiscard();
    geoBankFree();
    texBankFree();
    gfxForgetVertexDecls();
    gfxFreeStateBlocks();
    gfxForgetMaterial();
    if (!gfxCreateResources(1, false) || !gfxRecordAllStates())
        return false;
    gfxApplyCamera(&gfxMainCamera);
    stackReset(gfxCurrentStack);
    renderCurrentPass = 0;
    if (!_HmTimerQueue)
        timerInit(nullptr, 10);
    return true;
}

// fn must end the process through FatalError with this text, source and line.
inline void ExpectFatal(const std::function<void()> &fn, const std::string &text, const std::string &source,
                        int line)
{
    std::string dir = ovtest::MakeTempDir("fatal");
    EXPECT_EXIT(
        {
            SetOutputDir(dir.c_str());
            fn();
        },
        ::testing::ExitedWithCode(255), "");
    std::string crash = ovtest::ReadFile(dir + "/crash.txt");
    std::string want = "File: " + source + "\n   Line: " + std::to_string(line) + "\n   Error: " + text + "\n";
    EXPECT_NE(crash.find(want), std::string::npos) << "expected " << want << "in:\n" << crash;
}

// A lit material that shows exactly its emissive colour.
inline void FlatMaterial(HMLBlock *b, uint32_t argb)
{
    D3DMATERIAL9 &m = b->material;
    memset(&m, 0, sizeof m);
    m.Diffuse.a = 1;
    m.Emissive = {Channel(argb, 16) / 255.0f, Channel(argb, 8) / 255.0f, Channel(argb, 0) / 255.0f, 1};
}

// A two-sided square of positions only (size x size about the node's
// origin), the given colour and pass.
inline HMLNode *FlatSquare(const char *name, float size, uint32_t argb, int pass = 0)
{
    HMLNode *n = HML_CreateNode(name);
    float h = size / 2;
    const float p[12] = {-h, h, 0, h, h, 0, h, -h, 0, -h, -h, 0};
    const uint16_t idx[6] = {0, 1, 3, 1, 2, 3};
    HML_SetBlockKind(&n->block, 1);
    HML_SetBlockPositions(&n->block, p, 4);
    HML_SetBlockIndices(&n->block, idx, 6, n->block.positions);
    HML_ChooseNodeFormat(n, 0);
    FlatMaterial(&n->block, argb);
    n->twoSided = 1;
    n->renderPass = pass;
    return n;
}

// The pixel of a world point under the main camera.
inline void PixelOf(float x, float y, float z, int *px, int *py)
{
    gfxVector p = {x, y, z}, out;
    gfxProjectPoint(&gfxMainCamera, &p, &out);
    *px = (int)(out.x + 0.5f);
    *py = (int)(out.y + 0.5f);
}

inline uint32_t At(const Frame &f, float x, float y, float z)
{
    int px, py;
    PixelOf(x, y, z, &px, &py);
    return f.at(px, py);
}

} // namespace scenetest
