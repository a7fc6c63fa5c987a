// officeprobe: the office world through the real engine, headless, for
// checks by eye and by pixel.  Run in a game folder (its demo.HRF, layouts
// and lists).
//
//   officeprobe render-model FILE.htb --shot OUT.tga   one model at the origin, lit, 1024 x 768
//   officeprobe build-office --version N --dump-grid OUT   the built and furnished grid as text
//   officeprobe build-office --version N --dump-entities OUT  its entities: shape, cell, facing
//   officeprobe scenario FILE --dump                   entities after the load: shape, cell, facing
//   officeprobe scenario FILE --project ws:N           the pixel of workspace N's desk top
//                                                      from the start camera
//   officeprobe run FILE [--frames N] [--hour H] [--grid 1] --shot OUT.tga
//                                                      the world's start-up on the scenario and
//                                                      N frames of the world (5) at hour H of
//                                                      the game clock (its own by default),
//                                                      with the grid overlay on (--grid 1)
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/mem.h"
#include "base/resource.h"
#include "base/textstr.h"
#include "engine/gfx.h"
#include "engine/gfx_camera.h"
#include "engine/gfx_model.h"
#include "engine/gfx_render.h"
#include "engine/gfx_states.h"
#include "engine/gfx_utils.h"
#include "gfx_tool_support.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/object_shape.h"
#include "office/office.h"
#include "office/office_debug.h"
#include "office/floor_scan.h"
#include "office/office_frame.h"
#include "office/office_pick.h"
#include "office/office_furnishing.h"
#include "office/office_layout.h"
#include "office/shape_table.h"
#include "office/workspace_table.h"
#include "scenario/scenario_loader.h"
#include "shell/paths.h"
#include "triggers/triggers.h"

namespace {

int Usage()
{
    fprintf(stderr, "usage: officeprobe render-model FILE --shot OUT | build-office --version N"
                    " (--dump-grid | --dump-entities) OUT | scenario FILE (--dump | --project ws:N) |"
                    " run FILE [--frames N] [--hour H] [--grid 1] --shot OUT |"
                    " pick FILE --mouse X,Y | scanfloor --shape N [--version V]\n");
    return 2;
}

HMLInstance *probeModel = nullptr;

bool DrawModel()
{
    gfxApplyCamera(&gfxMainCamera);
    lightEnableOwner(1);
    bool ok = true;
    for (int pass = 0; pass < 3; pass++) {
        renderCurrentPass = pass;
        stackReset(gfxCurrentStack);
        ok = renderDrawModel(probeModel, pass) && ok;
    }
    renderCurrentPass = 0;
    renderQueueRun();
    return ok;
}

bool NoRestore() { return true; }

int RenderModel(const char *file, const std::string &shot)
{
    if (!gfxtool::StartEngine())
        return 1;
    resInit("demo.HRF", HM_RES_HRF_DIRECTORY);
    gfxRecordAllStates();
    InitWorldLighting();
    int row = 0;
    for (int i = 1; i < SHAPE_TABLE_SIZE; i++)
        if (strcmp(ShapeTable[i].modelFile, file) == 0)
            row = i;
    ShapeRecord *r = new ShapeRecord();
    snprintf(r->name, sizeof r->name, "%s", file);
    LoadHTBObject(file, r, row);
    probeModel = HML_CreateInstance(nullptr, r->nodes[0]);
    // the camera looks at the model's middle from the front and above,
    // at a distance that fits its bounding radius
    float radius = r->boundingRadius > 0.5f ? r->boundingRadius : 0.5f;
    float cy = radius * 0.5f;
    gfxSetCamera(&gfxMainCamera, 0, cy + radius * 1.2f, -radius * 3.0f, 0, cy, 0);
    for (int f = 0; f < 3; f++)
        gfxFrame(0xFF353523, DrawModel, NoRestore);
    gfxtool::MakeParents(shot);
    if (!gfxWriteScreenshot(shot.c_str())) {
        fprintf(stderr, "cannot write %s\n", shot.c_str());
        return 1;
    }
    printf("%s: %zu meshes, radius %.2f\n", file, r->model.meshes.size(), r->boundingRadius);
    return 0;
}

int BuildOfficeGrid(int version, const std::string &out, bool entities)
{
    memInit(20);
    OfficeTypeReset();
    OfficeGridClear();
    ResetEntityList();
    OfficeType.mainOffice = version;
    BuildOffice(17, 45, 41);
    FurnishOffice();
    LoadOfficeModel();
    if (entities) {
        FILE *f = out == "-" ? stdout : fopen(out.c_str(), "w");
        if (!f) {
            fprintf(stderr, "cannot write %s\n", out.c_str());
            return 1;
        }
        for (Entity *e = EntityListFirst(); e; e = EntityListNext(e))
            fprintf(f, "shape %d %s cell (%d, %d) facing %.3f\n", e->shape, ShapeTable[e->shape].modelFile,
                    WorldToCell(e->position[0]), WorldToCell(e->position[2]), e->rotation[0]);
        if (f != stdout)
            fclose(f);
        return 0;
    }
    if (!WriteGridPrintoutTo(out == "-" ? "/dev/stdout" : out.c_str())) {
        fprintf(stderr, "cannot write %s\n", out.c_str());
        return 1;
    }
    return 0;
}

// The scenario's world through the game's own start-up steps and frames.
int Run(const char *file, int frames, float hour, const std::string &shot)
{
    if (!gfxtool::StartEngine())
        return 1;
    resInit("demo.HRF", HM_RES_HRF_DIRECTORY);
    gfxRecordAllStates();
    if (!_hmTextStrInited)
        textStrInit();
    SetWorkspaceDir("");
    if (!LoadParticleTexture() || !InitWorldLighting() || !InitSprites() || !InitEntityList(0)) {
        fprintf(stderr, "the world's graphics did not start\n");
        return 1;
    }
    EnterpriseInit();
    TriggerSystemInit("", "", 1, "", 0);
    LoadScenarioFile(file);
    LoadOfficeModel();
    PostProcessScenario();
    PaintZoneGrid();
    if (hour >= 0) {
        GameClock.secondOfDay = hour * 3600.0f;
        GameClock.dayFraction = hour / 24.0f;
    }
    for (int f = 0; f < frames; f++)
        if (!gfxFrame(0xFF353523, OfficeWorldDraw, NoRestore)) {
            fprintf(stderr, "frame %d was not drawn\n", f + 1);
            return 1;
        }
    gfxtool::MakeParents(shot);
    if (!gfxWriteScreenshot(shot.c_str())) {
        fprintf(stderr, "cannot write %s\n", shot.c_str());
        return 1;
    }
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    gfxReadBack(px, &w, &h);
    printf("%s: %d entities, %d frames, hour %.2f\n", file, EntityListCount(), frames,
           GameClock.dayFraction * 24.0f);
    if (w > 0 && h > 0)
        printf("centre %08X\n", px[(size_t)(h / 2) * w + w / 2]);
    return 0;
}

int Scenario(const char *file, const std::string &what, bool device)
{
    if (device) {
        if (!gfxtool::StartEngine())
            return 1;
        resInit("demo.HRF", HM_RES_HRF_DIRECTORY);
        gfxRecordAllStates();
    } else {
        memInit(20);
        resInit("demo.HRF", HM_RES_HRF_DIRECTORY);
    }
    if (!_hmTextStrInited)
        textStrInit();
    SetWorkspaceDir("");
    InitEntityList(0);
    EnterpriseInit();
    TriggerSystemInit("", "", 1, "", 0);
    LoadScenarioFile(file);
    LoadOfficeModel();
    PostProcessScenario();
    PaintZoneGrid();
    if (what == "--dump") {
        for (Entity *e = EntityListFirst(); e; e = EntityListNext(e))
            printf("entity %d shape %d type %d cell (%d, %d) facing %.3f\n", e->id, e->shape, e->type,
                   WorldToCell(e->position[0]), WorldToCell(e->position[2]), e->rotation[0]);
        return 0;
    }
    if (what.compare(0, 3, "ws:") == 0) {
        Workspace w;
        if (!GetWorkspace(atoi(what.c_str() + 3), &w)) {
            fprintf(stderr, "no workspace %s\n", what.c_str() + 3);
            return 1;
        }
        gfxApplyCamera(&gfxMainCamera);
        // the desk top beside the seat: the workdesk's middle
        gfxVector p = {CellToWorld(w.cellX) - 1.5f, 2.5f, CellToWorld(w.cellY) - 1.5f}, s;
        if (!gfxProjectPoint(&gfxMainCamera, &p, &s)) {
            fprintf(stderr, "the desk is off the screen\n");
            return 1;
        }
        printf("%d,%d\n", (int)lroundf(s.x), (int)lroundf(s.y));
        return 0;
    }
    return Usage();
}

// The office of a version built with its models on a device, and the
// floor plan of one of its shapes scanned into "officeX.txt".
int ScanFloor(int shape, int version)
{
    if (!gfxtool::StartEngine())
        return 1;
    resInit("demo.HRF", HM_RES_HRF_DIRECTORY);
    OfficeTypeReset();
    OfficeGridClear();
    InitEntityList(0);
    OfficeType.mainOffice = version;
    BuildOffice(17, 45, 41);
    FurnishOffice();
    LoadOfficeModel();
    bool found = false;
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e))
        found = found || (e->shape == shape && e->instance);
    if (!found) {
        fprintf(stderr, "no entity of shape %d\n", shape);
        return 1;
    }
    ScanFloorplan(shape);
    FILE *f = fopen("officeX.txt", "r");
    if (!f) {
        fprintf(stderr, "officeX.txt was not written\n");
        return 1;
    }
    fclose(f);
    printf("officeX.txt: shape %d of office version %d\n", shape, version);
    return 0;
}

// What lies under the mouse at (x, y) of the scenario's first frame.
int Pick(const char *file, int x, int y)
{
    if (!gfxtool::StartEngine())
        return 1;
    resInit("demo.HRF", HM_RES_HRF_DIRECTORY);
    gfxRecordAllStates();
    if (!_hmTextStrInited)
        textStrInit();
    SetWorkspaceDir("");
    if (!LoadParticleTexture() || !InitWorldLighting() || !InitSprites() || !InitEntityList(0))
        return 1;
    EnterpriseInit();
    TriggerSystemInit("", "", 1, "", 0);
    LoadScenarioFile(file);
    LoadOfficeModel();
    PostProcessScenario();
    PaintZoneGrid();
    gfxFrame(0xFF353523, OfficeWorldDraw, NoRestore);
    gfxVector origin, direction;
    if (!gfxPickRayAt((float)x, (float)y, 1024, 768, &origin, &direction))
        return 1;
    PickResult r;
    PickResultReset(&r);
    Entity *e = PickEntityAlong(&origin, &direction, &r);
    if (e)
        printf("entity %d shape %d type %d model %d node \"%s\" at %.2f %.2f %.2f\n", e->id, e->shape, e->type,
               e->modelId, r.node, r.hit[0], r.hit[1], r.hit[2]);
    else
        printf("nothing\n");
    PickResultReset(&r);
    if (PickFloorAlong(&origin, &direction, &r))
        printf("floor %.2f %.2f %.2f cell (%d, %d)\n", r.hit[0], r.hit[1], r.hit[2], WorldToCell(r.hit[0]),
               WorldToCell(r.hit[2]));
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return Usage();
    std::string cmd = argv[1];
    if (cmd == "render-model" && argc == 5 && std::string(argv[3]) == "--shot")
        return RenderModel(argv[2], argv[4]);
    if (cmd == "build-office" && argc == 6 && std::string(argv[2]) == "--version" &&
        (std::string(argv[4]) == "--dump-grid" || std::string(argv[4]) == "--dump-entities"))
        return BuildOfficeGrid(atoi(argv[3]), argv[5], std::string(argv[4]) == "--dump-entities");
    if (cmd == "run" && argc >= 5) {
        int frames = 5;
        float hour = -1;
        std::string shot;
        for (int i = 3; i + 1 < argc; i += 2) {
            std::string a = argv[i];
            if (a == "--frames")
                frames = atoi(argv[i + 1]);
            else if (a == "--hour")
                hour = (float)atof(argv[i + 1]);
            else if (a == "--shot")
                shot = argv[i + 1];
            else if (a == "--grid")
                gridOverlayOn = atoi(argv[i + 1]) != 0;
            else
                return Usage();
        }
        if (shot.empty() || frames < 1 || hour >= 24)
            return Usage();
        return Run(argv[2], frames, hour, shot);
    }
    if (cmd == "scanfloor" && (argc == 4 || argc == 6) && std::string(argv[2]) == "--shape")
        return ScanFloor(atoi(argv[3]), argc == 6 ? atoi(argv[5]) : OfficeType.mainOffice);
    if (cmd == "pick" && argc == 5 && std::string(argv[3]) == "--mouse") {
        int x = 0, y = 0;
        if (sscanf(argv[4], "%d,%d", &x, &y) != 2)
            return Usage();
        return Pick(argv[2], x, y);
    }
    if (cmd == "scenario" && argc == 4 && std::string(argv[3]) == "--dump")
        return Scenario(argv[2], "--dump", false);
    if (cmd == "scenario" && argc == 5 && std::string(argv[3]) == "--project")
        return Scenario(argv[2], argv[4], true);
    return Usage();
}
