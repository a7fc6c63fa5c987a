// Shared set-up of the toolkit tests: pools, the text pool, the timer
// queue on a virtual clock, a started toolkit, and small TGA images.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "base/base_support.h"
#include "base/textstr.h"
#include "base/timer.h"
#include "engine/draw_device.h"
#include "hmui/cursor.h"
#include "hmui/font.h"
#include "hmui/image.h"
#include "hmui/ui_manager.h"
#include "hmui/widget.h"
#include "platform/plat_internal.h"   // the pointer as the message queue last saw it
#include "platform/plat_timer.h"

namespace uitest {

// A TGA of 24 or 32 bits, top row first; pixel (x, y) = fn(x, y) as ARGB.
inline void WriteTga(const std::string &name, int w, int h, int bits, const std::function<uint32_t(int, int)> &fn)
{
    FILE *f = fopen(name.c_str(), "wb");
    uint8_t head[18] = {0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, (uint8_t)w, (uint8_t)(w >> 8), (uint8_t)h,
                        (uint8_t)(h >> 8), (uint8_t)bits, (uint8_t)(0x20 | (bits == 32 ? 8 : 0))};
    fwrite(head, 1, 18, f);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            uint32_t p = fn(x, y);
            uint8_t px[4] = {(uint8_t)p, (uint8_t)(p >> 8), (uint8_t)(p >> 16), (uint8_t)(p >> 24)};
            fwrite(px, 1, bits / 8, f);
        }
    fclose(f);
}

// A started toolkit over the software device.
class Toolkit : public ::testing::Test {
protected:
    void SetUp() override
    {
        basetest::EnsurePools();
        if (!_hmTextStrInited)
            textStrInit();
        PlatClockReset(1);
        timerInit(nullptr, 10);
        ddSimulateNoDevice(false);
        uiInit(nullptr, HMUI_DISPLAY_1024X768);
        ddClearFrame(0xFF000000);
    }
    void TearDown() override
    {
        uiShutdown();
        timerShutdown();
        PlatClockReset(-1);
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
