// What the graphics tools share: the headless (or real) window with the
// engine on it, and argument helpers.
#pragma once
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>

#include "base/mem.h"
#include "engine/gfx.h"
#include "platform/plat_window.h"

namespace gfxtool {

inline PlatLResult Proc(PlatHwnd, uint32_t, PlatWParam, PlatLParam) { return 0; }

// memory, window and engine; false (with a line on stderr) when any fails
inline bool StartEngine()
{
    memInit(20);
    if (!PlatVideoInit()) {
        fprintf(stderr, "no video: %s\n", PlatLastError());
        return false;
    }
    PlatRegisterWindowClass("Ostravelle", Proc);
    PlatHwnd w = PlatCreateWindow("Ostravelle", "Ostravelle graphics", 0, 0, 1024, 768, true, true);
    if (!w) {
        fprintf(stderr, "no window: %s\n", PlatLastError());
        return false;
    }
    if (!gfxInit(1, w, true)) {
        fprintf(stderr, "no device: %s", gfxErrorText(gfxErrorCode).c_str());
        return false;
    }
    return true;
}

// Makes the folders of a file's path.
inline void MakeParents(const std::string &path)
{
    for (size_t at = path.find('/', 1); at != std::string::npos; at = path.find('/', at + 1))
        mkdir(path.substr(0, at).c_str(), 0755);
}

} // namespace gfxtool
