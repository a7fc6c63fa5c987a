// Shared pieces of the platform tests: a recording window procedure, the
// shell's message loop in small, the one window of the test program, and
// stderr capture.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#include "platform/plat_msgqueue.h"
#include "platform/plat_timer.h"
#include "platform/plat_types.h"
#include "platform/plat_window.h"
#include "test_support.h"

namespace plattest {

struct Seen {
    uint32_t message;
    PlatWParam wParam;
    PlatLParam lParam;
    uint64_t pass;   // idle passes before it was dispatched
    uint32_t time;   // PlatGetTicks() then
};

inline std::vector<Seen> &Records()
{
    static std::vector<Seen> records;
    return records;
}

inline PlatLResult RecordingProc(PlatHwnd, uint32_t message, PlatWParam wParam, PlatLParam lParam)
{
    Records().push_back({message, wParam, lParam, PlatIdlePollCount(), PlatGetTicks()});
    return 0;
}

// The shell's accelerators: Alt+"?" and Alt+"/" both give command 104.
inline const PlatAccel kAccel[] = {{true, '?', 104}, {true, '/', 104}};

// The shell's loop for a number of polls: accelerators first, then
// translate and dispatch.
inline void RunLoop(int polls, bool translate = true)
{
    for (int i = 0; i < polls; i++) {
        PlatMsg m;
        if (!PlatPeekMessage(&m, true))
            continue;
        if (PlatTranslateAccelerator(m.hwnd, kAccel, 2, &m))
            continue;
        if (translate)
            PlatTranslateMessage(&m);
        PlatDispatchMessage(&m);
    }
}

// What the procedure saw, WM_SETCURSOR left out unless asked for.
inline std::vector<Seen> Dispatched(bool withCursor = false)
{
    std::vector<Seen> out;
    for (const Seen &s : Records())
        if (withCursor || s.message != WM_SETCURSOR)
            out.push_back(s);
    return out;
}

inline std::vector<uint32_t> Messages(bool withCursor = false)
{
    std::vector<uint32_t> out;
    for (const Seen &s : Dispatched(withCursor))
        out.push_back(s.message);
    return out;
}

// A clean queue on a clock with the given step (0: real clock) and the
// recording procedure registered.
inline void Fresh(int stepMs = 10)
{
    PlatRegisterWindowClass("Ostravelle", RecordingProc);
    PlatMsgQueueReset();
    PlatClockReset(stepMs);
    Records().clear();
}

// The one window of the test program, created on first use (headless unless
// the caller chose a driver).
inline PlatHwnd TestWindow()
{
    static PlatHwnd window = nullptr;
    if (!window) {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        PlatRegisterWindowClass("Ostravelle", RecordingProc);
        window = PlatCreateWindow("Ostravelle", "Ostravelle test", 0, -8, 1032, 796, true, true);
    }
    return window;
}

// Loads an input script from text through OV_INPUT_SCRIPT.
inline bool StartScript(const std::string &text)
{
    static std::string dir;
    if (dir.empty())
        dir = ovtest::MakeTempDir("script");
    std::string path = dir + "/input.txt";
    ovtest::WriteFile(path, text);
    setenv("OV_INPUT_SCRIPT", path.c_str(), 1);
    bool ok = PlatInputScriptStart();
    unsetenv("OV_INPUT_SCRIPT");
    return ok;
}

using ovtest::CaptureStderr;

} // namespace plattest
