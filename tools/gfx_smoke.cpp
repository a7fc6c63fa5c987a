// gfx_smoke: draws frames on the graphics device (headless with
// SDL_VIDEODRIVER=offscreen) and writes them as TGA files.
//   --clear AARRGGBB   background colour (default FF000000)
//   --frames N         frames to draw (default 1)
//   --scene NAME       a calibration scene: pixels, cull, litquad, modes, skin; its
//                      closed-form checks decide the exit code
//   --shot FILE        the last frame as a TGA
//   --shot-at A,B,...  with --shot: those frames (1-based) as FILE-A.tga ...
//   --lose-device-at N the device answers "lost, ready to be reset" before frame N
#include <string>
#include <vector>

#include "gfx_scenes.h"
#include "gfx_tool_support.h"

namespace {
const gfxscenes::Scene *scene = nullptr;
bool Draw()
{
    if (scene)
        scene->draw();
    return true;
}
bool Restore()
{
    if (scene && scene->lose)
        scene->lose();
    return gfxReleaseDevice() && gfxCreateDevice(PlatGetGameWindow(), 1, true) && gfxCreateResources(1, true);
}
int Usage()
{
    fprintf(stderr, "usage: gfx_smoke [--clear AARRGGBB] [--frames N] [--scene pixels|cull|litquad|modes|skin] [--shot FILE]"
                    " [--shot-at A,B] [--lose-device-at N]\n");
    return 2;
}
} // namespace

int main(int argc, char **argv)
{
    uint32_t clear = 0xFF000000;
    bool clearGiven = false;
    int frames = 1, loseAt = 0;
    std::string shot;
    std::vector<int> shotAt;
    for (int i = 1; i < argc; i++) {
        std::string a = argv[i];
        const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (!v)
            return Usage();
        i++;
        if (a == "--clear") {
            clear = (uint32_t)strtoul(v, nullptr, 16);
            clearGiven = true;
        } else if (a == "--frames") {
            frames = atoi(v);
        } else if (a == "--scene") {
            scene = gfxscenes::FindScene(v);
            if (!scene) {
                fprintf(stderr, "unknown scene %s\n", v);
                return 2;
            }
        } else if (a == "--shot") {
            shot = v;
        } else if (a == "--shot-at") {
            for (const char *p = v; *p;) {
                shotAt.push_back(atoi(p));
                const char *c = strchr(p, ',');
                p = c ? c + 1 : p + strlen(p);
            }
        } else if (a == "--lose-device-at") {
            loseAt = atoi(v);
        } else {
            return Usage();
        }
    }
    if (frames < 1)
        return Usage();
    if (!gfxtool::StartEngine())
        return 1;
    if (scene && !clearGiven)
        clear = scene->clear;
    int status = 0;
    for (int f = 1; f <= frames; f++) {
        if (f == loseAt)
            gfxDebugSimulateDeviceLoss(3);
        if (!gfxFrame(clear, Draw, Restore)) {
            fprintf(stderr, "frame %d failed: %s", f, gfxErrorText(gfxErrorCode).c_str());
            status = 1;
        }
        if (scene)
            gfxscenes::ResetSceneState();
        for (int at : shotAt) {
            if (at == f && !shot.empty()) {
                std::string base = shot.size() > 4 && shot.substr(shot.size() - 4) == ".tga" ? shot.substr(0, shot.size() - 4) : shot;
                std::string path = base + "-" + std::to_string(f) + ".tga";
                gfxtool::MakeParents(path);
                if (!gfxWriteScreenshot(path.c_str())) {
                    fprintf(stderr, "cannot write %s\n", path.c_str());
                    status = 1;
                }
            }
        }
    }
    if (scene) {
        std::vector<uint32_t> px;
        int w, h;
        gfxReadBack(px, &w, &h);
        std::string fails = gfxscenes::Verify(*scene, px, w);
        if (fails.empty()) {
            printf("%s: ok\n", scene->name);
        } else {
            fputs(fails.c_str(), stdout);
            status = 1;
        }
    }
    if (!shot.empty() && shotAt.empty()) {
        gfxtool::MakeParents(shot);
        if (!gfxWriteScreenshot(shot.c_str())) {
            fprintf(stderr, "cannot write %s\n", shot.c_str());
            status = 1;
        }
    }
    gfxShutdown();
    PlatVideoShutdown();
    return status;
}
