// Shared set-up of the toolkit tests: pools, the text pool, the timer
// queue on a virtual clock, a started toolkit, and small TGA images.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/base_support.h"
#include "base/textstr.h"
#include "base/timer.h"
#include "engine/gfx.h"
#include "engine/gfx_screen_draw.h"
#include "engine/gfx_texture.h"
#include "hmui/cursor.h"
#include "hmui/font.h"
#include "hmui/image.h"
#include "hmui/ui_manager.h"
#include "hmui/widget.h"
#include "platform/plat_internal.h"   // the pointer as the message queue last saw it
#include "platform/plat_timer.h"
#include "platform/plat_window.h"

namespace uitest {

// A TGA of 24 or 32 bits, bottom row first as the game's images are;
// pixel (x, y) (y from the top) = fn(x, y) as ARGB.
inline void WriteTga(const std::string &name, int w, int h, int bits, const std::function<uint32_t(int, int)> &fn)
{
    // written aside and renamed into place: test programs running at once
    // in one folder never read a half-written image
    std::string part = name + ".part" + std::to_string((long)getpid());
    FILE *f = fopen(part.c_str(), "wb");
    uint8_t head[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, (uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h,
                        (uint8_t)(h >> 8), (uint8_t)bits, (uint8_t)(bits == 32 ? 8 : 0)};
    fwrite(head, 1, 18, f);
    for (int y = h - 1; y >= 0; y--)
        for (int x = 0; x < w; x++) {
            uint32_t p = fn(x, y);
            uint8_t px[4] = {(uint8_t)p, (uint8_t)(p >> 8), (uint8_t)(p >> 16), (uint8_t)(p >> 24)};
            fwrite(px, 1, bits / 8, f);
        }
    fclose(f);
    std::rename(part.c_str(), name.c_str());
}

inline PlatLResult QuietProc(PlatHwnd, uint32_t, PlatWParam, PlatLParam) { return 0; }

// The one headless window of the test program and the device on it, made
// on first use.
inline bool TestDevice()
{
    static bool tried = false, ok = false;
    if (!tried) {
        tried = true;
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        basetest::EnsurePools();
        PlatRegisterWindowClass("Ostravelle", QuietProc);
        PlatHwnd w = PlatCreateWindow("Ostravelle", "Ostravelle test", 0, -8, 1032, 796, true, true);
        ok = w && gfxInit(1, w, true);
    }
    return ok && gfxDevice;
}

// A texture of the bank (kind 0 A8R8G8B8, 1 A4R4G4B4), zeroed.
inline int NewTexture(const char *name, int w, int h, int kind)
{
    int id = TEXTURE_INVALID_ID;
    texCreate(w, h, kind, name, -1, &id);
    void *bits = texLock(id, 0);
    memset(bits, 0, (size_t)w * h * (kind == 0 ? 4 : 2));
    texUnlock(id, 0);
    return id;
}

// A started toolkit on the headless device.
class Toolkit : public ::testing::Test {
protected:
    std::vector<uint32_t> frame;
    int frameWidth = 0, frameHeight = 0;

    void SetUp() override
    {
        ASSERT_TRUE(TestDevice());
        basetest::EnsurePools();
        if (!_hmTextStrInited)
            textStrInit();
        PlatClockReset(1);
        timerInit(nullptr, 10);
        uiInit(nullptr, HMUI_DISPLAY_1024X768);
    }
    void TearDown() override
    {
        uiShutdown();
        timerShutdown();
        PlatClockReset(-1);
        // a bank of its own for the next test: no texture of this one lives on
        texBankFree();
        texBankInit();
    }
    // One frame on black that runs body; the frame is then read back.
    void Draw(const std::function<void()> &body)
    {
        static std::function<void()> current;
        current = body;
        gfxFrame(0xFF000000, [] { current(); return true; }, nullptr);
        current = nullptr;
        gfxReadBack(frame, &frameWidth, &frameHeight);
    }
    // A pixel of the last frame drawn (0 outside it).
    uint32_t Pixel(int x, int y) const
    {
        if (x < 0 || y < 0 || x >= frameWidth || y >= frameHeight)
            return 0;
        return frame[(size_t)y * frameWidth + x];
    }
    // Moves the queue clock on by ms and runs what is due.
    void Advance(uint32_t ms)
    {
        PlatSleep(ms);
        timerPoll();
    }
    // The pointer as the toolkit samples it.
    void Pointer(int x, int y)
    {
        PlatWindowNoteMouse(x, y);
        uiManager.cursor->update();
    }
    HMUIWidget *Plain(int x, int y, int w, int h, HMUIWidget *parent = nullptr)
    {
        HMUIWidget *widget = new HMUIWidget();
        widget->setSize(w, h);
        widget->setPosition(x, y);
        (parent ? parent : uiManager.root)->addChild(widget);
        return widget;
    }
};

}  // namespace uitest
