// office_bench --screen office|netview|buy|policy [--scenario FILE] [--frames N] [--shot FILE]
// (in a game folder): the game's frame over a screen at 1024 x 768, swap
// interval 0; prints the first frame's, the mean and the 95th-percentile
// milliseconds.
//
// office: the office world on the scenario (mini.sdf unless given) with
// every screen built from the archive, the briefing closed: the office
// view under the navigation bar, the info panel with the status line and
// the ticker crawling a message, as the game draws them at rest.
// netview: the same with the network tab open over it: the zone boxes,
// the plugs and the cables of every network (screens.sdf has eleven).
// buy: the buy screen open over the office on its workstations: the item
// strip with its images, the texts and the category buttons.
// policy: the policy screen, the busiest: the first half of the frames in
// zone mode with the floor plan, the second in component mode on the
// computer with the most software and assets (every list filled); each
// half's mean is printed too.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/idset.h"
#include "base/resource.h"
#include "base/textstr.h"
#include "engine/gfx.h"
#include "engine/gfx_states.h"
#include "gfx_tool_support.h"
#include "hmui/hmui.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/enterprise.h"
#include "office/entity_list.h"
#include "office/office.h"
#include "office/office_frame.h"
#include "office/office_furnishing.h"
#include "platform/plat_gl.h"
#include "platform/plat_window.h"
#include "scenario/scenario_loader.h"
#include "screens/buy_screen.h"
#include "screens/policy_screen.h"
#include "screens/screen_services.h"
#include "screens/screens.h"
#include "shell/paths.h"
#include "triggers/triggers.h"

namespace {

bool StartOffice(const char *scenario)
{
    if (resInit("demo.HRF", HM_RES_HRF_DIRECTORY) != 1)
        return false;
    if (!_hmTextStrInited)
        textStrInit();
    gfxRecordAllStates();
    SetWorkspaceDir("");
    if (!LoadParticleTexture() || !InitWorldLighting() || !InitSprites() || !InitEntityList(0))
        return false;
    EnterpriseInit();
    TriggerSystemInit("", "", 1, "", 0);
    UiSetup(PlatGetGameWindow(), ".");
    LoadScenarioFile(scenario);
    LoadOfficeModel();
    PostProcessScenario();
    PaintZoneGrid();
    ResetScreens();
    currentScreen = SCREEN_OFFICE;
    TickerPostText("Welcome to the office.  The plans are in the server room; keep them there.");
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    std::string screen = "office", scenario = "mini.sdf", shot;
    int frames = 600;
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string a = argv[i];
        if (a == "--screen")
            screen = argv[i + 1];
        else if (a == "--scenario")
            scenario = argv[i + 1];
        else if (a == "--frames")
            frames = atoi(argv[i + 1]);
        else if (a == "--shot")
            shot = argv[i + 1];
    }
    if ((screen != "office" && screen != "netview" && screen != "buy" && screen != "policy") || frames < 1) {
        fprintf(stderr,
                "usage: office_bench --screen office|netview|buy|policy [--scenario FILE] [--frames N] [--shot FILE]\n");
        return 2;
    }
    if (!shot.empty() && shot[0] != '/')
        shot = std::filesystem::current_path().string() + "/" + shot;
    if (!gfxtool::StartEngine())
        return 1;
    PlatGLSetSwapInterval(0);
    if (!StartOffice(scenario.c_str())) {
        fprintf(stderr, "office_bench: the office did not start (run it in a game folder)\n");
        return 1;
    }
    char why[128];
    if (!ScreensAtRest(why, sizeof why))
        fprintf(stderr, "office_bench: the screens are not at rest: %s\n", why);
    if (screen == "netview") {
        NavOpenTab("network", -1);
        if (currentScreen != SCREEN_NETWORK) {
            fprintf(stderr, "office_bench: the network tab did not open\n");
            return 1;
        }
    }
    if (screen == "buy") {
        OpenBuyWorkstation();
        if (currentScreen != SCREEN_BUY) {
            fprintf(stderr, "office_bench: the buy screen did not open\n");
            return 1;
        }
    }
    Computer *busiest = nullptr;
    if (screen == "policy") {
        NavOpenTab("zone", -1);
        if (currentScreen != SCREEN_ZONE_POLICY) {
            fprintf(stderr, "office_bench: the zone tab did not open\n");
            return 1;
        }
        int best = -1;
        for (int id = 0; id < Enterprise.totalComputers; id++) {
            Computer *c = ComputerGetById(id);
            int filled = c ? IDSetSize(c->software) + IDSetSize(c->assets) + IDSetSize(c->networks) : -1;
            if (c && !ComputerIsIdDevice(c) && filled > best) {
                best = filled;
                busiest = c;
            }
        }
        if (!busiest) {
            fprintf(stderr, "office_bench: the scenario has no computer\n");
            return 1;
        }
    }
    std::vector<double> ms;
    gfxDevice->ResetCounters();
    for (int f = 0; f < frames; f++) {
        if (busiest && f == frames / 2) {
            OpenComponentPolicy(busiest);
            if (currentScreen != SCREEN_COMPONENT_POLICY) {
                fprintf(stderr, "office_bench: the component mode did not open\n");
                return 1;
            }
        }
        auto t0 = std::chrono::steady_clock::now();
        RenderFrame();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    double sum = 0;
    for (double v : ms)
        sum += v;
    std::vector<double> sorted = ms;
    std::sort(sorted.begin(), sorted.end());
    double p95 = sorted[std::min(sorted.size() - 1, (size_t)(sorted.size() * 0.95))];
    printf("screen %s frames %d at 1024 x 768: first %.2f ms, mean %.2f ms, p95 %.2f ms, %d draws a frame "
           "(%.0f blended ones sent unblended, %.0f sent without the depth test that always passes, "
           "%.1f of their depth writes made later)\n",
           screen.c_str(), frames, ms[0], sum / frames, p95, gfxFrameStats.drawCalls,
           (double)gfxDevice->Counters().blendsDropped / frames,
           (double)gfxDevice->Counters().depthTestsSkipped / frames,
           (double)gfxDevice->Counters().depthWritesReplayed / frames);
    if (busiest) {
        double zone = 0, component = 0;
        for (int f = 0; f < frames; f++)
            (f < frames / 2 ? zone : component) += ms[f];
        printf("policy zone mode %.2f ms, component mode on %s %.2f ms (means)\n", frames / 2 ? zone / (frames / 2) : 0.0,
               busiest->name, component / (frames - frames / 2));
    }
    if (!shot.empty()) {
        gfxtool::MakeParents(shot);
        gfxWriteScreenshot(shot.c_str());
    }
    return 0;
}
