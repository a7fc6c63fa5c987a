// Shared pieces of the engine tests: the one headless window and device of
// the test program, read-back helpers and stderr capture.
#pragma once
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "base/mem.h"
#include "engine/gfx.h"
#include "platform/plat_timer.h"
#include "platform/plat_window.h"
#include "test_support.h"

namespace enginetest {

inline PlatLResult QuietProc(PlatHwnd, uint32_t, PlatWParam, PlatLParam) { return 0; }

inline void MemoryOnce()
{
    if (!_hmMemInited)
        memInit(20);
}

// The window and the engine on it, made on first use.
inline bool TestDevice()
{
    static bool tried = false, ok = false;
    if (!tried) {
        tried = true;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        MemoryOnce();
        PlatRegisterWindowClass("Ostravelle", QuietProc);
        PlatHwnd w = PlatCreateWindow("Ostravelle", "Ostravelle test", 0, -8, 1032, 796, true, true);
        ok = w && gfxInit(1, w, true);
    }
    return ok && gfxDevice;
}

struct Frame {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    uint32_t at(int x, int y) const { return px[(size_t)y * w + x]; }
};

inline Frame ReadFrame()
{
    Frame f;
    gfxReadBack(f.px, &f.w, &f.h);
    return f;
}

inline int Channel(uint32_t c, int shift) { return (int)((c >> shift) & 0xFF); }

// Every channel of a within tol of b.
inline bool Near(uint32_t a, uint32_t b, int tol)
{
    for (int s = 0; s < 32; s += 8)
        if (std::abs(Channel(a, s) - Channel(b, s)) > tol)
            return false;
    return true;
}

inline std::string Hex(uint32_t c)
{
    char buf[16];
    snprintf(buf, sizeof buf, "%08X", c);
    return buf;
}

using ovtest::CaptureStderr;

// A pre-transformed, coloured vertex.
struct TLVertex {
    float x, y, z, rhw;
    uint32_t colour;
};
enum { TL_FVF = D3DFVF_XYZRHW | D3DFVF_DIFFUSE };

// The quad covering [x0, x1) x [y0, y1) exactly, as Direct3D's pixel centres have it.
inline void DrawRect(float x0, float y0, float x1, float y1, uint32_t colour, float z = 0.5f)
{
    TLVertex v[4] = {{x0 - 0.5f, y0 - 0.5f, z, 1, colour},
                     {x1 - 0.5f, y0 - 0.5f, z, 1, colour},
                     {x0 - 0.5f, y1 - 0.5f, z, 1, colour},
                     {x1 - 0.5f, y1 - 0.5f, z, 1, colour}};
    gfxSetFVF(TL_FVF);
    gfxDevice->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, v, sizeof(TLVertex));
}

} // namespace enginetest
