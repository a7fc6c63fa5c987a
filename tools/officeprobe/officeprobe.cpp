// officeprobe: the office world through the real engine, headless, for
// checks by eye and by pixel.  Run in a game folder (its demo.HRF, layouts
// and lists).
//
//   officeprobe render-model FILE.htb --shot OUT.tga   one model at the origin, lit, 1024 x 768
//   officeprobe render-character --slot N --clip NAME [--frame K] --shot OUT.tga
//                                                      one character of a slot at frame K of the
//                                                      clip (its first), lit, close; prints the
//                                                      pixel of its chest
//   officeprobe pose --slot N --frame K [--mode M]      the slot's model posed at frame K (mode M,
//                                                      idle by default) at (30, 0, 30): its lowest
//                                                      and highest y, no device needed
//   officeprobe build-office --version N --dump-grid OUT   the built and furnished grid as text
//   officeprobe build-office --version N --dump-entities OUT  its entities: shape, cell, facing
//   officeprobe path --version N X0,Y0 X1,Y1           the walk search on the built and furnished
//                                                      grid: result, cells, cost, the cells goal
//                                                      first and the walk points a character keeps
//   officeprobe walk --version N X0,Y0 X1,Y1 --dump trace
//                                                      one worker walking there on the built
//                                                      office: a line per animation tick (mode,
//                                                      frame, points left, position, facing)
//   officeprobe scenario FILE --dump                   entities after the load: shape, cell, facing
//   officeprobe scenario FILE --project ws:N           the pixel of workspace N's desk top
//                                                      from the start camera (floor:N its cell's
//                                                      floor point)
//   officeprobe run FILE [--frames N] [--hour H] [--grid 1] [--no-characters]
//                   [--project user:N]... [--dump sprites] --shot OUT.tga
//                                                      the world's start-up on the scenario and
//                                                      N frames of the world (5) at hour H of
//                                                      the game clock (its own by default),
//                                                      with the grid overlay on (--grid 1),
//                                                      without its people (--no-characters);
//                                                      prints the pixel of user N's chest and
//                                                      the live billboards
//                   [--clock HH:MM] [--ticks N] [--dump activities]
//                                                      at HH:MM; then N animation ticks of the
//                                                      characters' walks and behaviour at that
//                                                      clock (a later --clock sets the clock of
//                                                      the --ticks after it), and the dumps
//                                                      asked for, comma-separated (activities: each
//                                                      character's activity, mode, cell and exit spot;
//                                                      camera: its eye, target, yaw, zoom, follow and
//                                                      flight; doors: each panel and chair; fires: each
//                                                      emitter; entities: each one's kind, position and
//                                                      hidden flag); the shot is then optional
//                   [--days D [--step M]]              then D days of the people from that clock, a
//                                                      sample each M game minutes (15): every line of
//                                                      the activities dump, each step across a wall,
//                                                      who stands on one cell for more than 3 hours
//                                                      away from desk and home, and the counts
//   officeprobe camera FILE --keys K,K... [--frames N] each key's camera command through the game
//                                                      window, N frames (1) of the world with the
//                                                      camera's step after it (K:N for that key;
//                                                      "wait" no key), and the camera then
//   officeprobe pick FILE --mouse X,Y                  what lies under the mouse there, and the floor
//   officeprobe scanfloor --shape N [--version V]      the building of the shape scanned into officeX.txt
//   officeprobe buy FILE --config NAME --drop X,Y      the configuration bought as the buy screen buys
//                                                      it and dropped with a click at (X, Y): the
//                                                      workspace and slot it took, the cash before and
//                                                      after and the purchase events logged
//   officeprobe script FILE [--scenario SDF] --dump placement,events,cash
//                                                      the game in batch mode (mini.sdf by default)
//                                                      played by the input script until it closes:
//                                                      the placement state and each workspace's
//                                                      computers and user, the log's records, the
//                                                      cash at the start and the end
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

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
#include "officeprobe/probe_camera.h"
#include "model/computer.h"
#include "model/config.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/user.h"
#include "office/character_draw.h"
#include "office/anim_sprites.h"
#include "office/character_slots.h"
#include "office/characters.h"
#include "office/clips.h"
#include "office/entity.h"
#include "office/htb_format.h"
#include "office/entity_list.h"
#include "office/character_walk.h"
#include "office/object_shape.h"
#include "office/office.h"
#include "office/office_debug.h"
#include "office/floor_scan.h"
#include "office/office_frame.h"
#include "office/office_pick.h"
#include "office/office_furnishing.h"
#include "office/office_layout.h"
#include "office/path_search.h"
#include "office/placement.h"
#include "office/shape_table.h"
#include "office/workspace_slots.h"
#include "office/workspace_table.h"
#include "screens/buy_screen.h"
#include "office/worker_behaviour.h"
#include "officeprobe/probe_script.h"
#include "scenario/scenario_loader.h"
#include "base/event_log.h"
#include "shell/paths.h"
#include "sim/economy.h"
#include "sim/game_pause.h"
#include "office/camera_state.h"
#include "office/fire_effects.h"
#include "screens/screens.h"
#include "triggers/trigger_pass.h"
#include "triggers/trigger_tables.h"
#include "triggers/triggers.h"

namespace {

int Usage()
{
    fprintf(stderr, "usage: officeprobe render-model FILE --shot OUT | render-character --slot N --clip NAME"
                    " [--frame K] --shot OUT | pose --slot N --frame K [--mode M] | build-office --version N"
                    " (--dump-grid | --dump-entities) OUT | path --version N X0,Y0 X1,Y1 |"
                    " walk --version N X0,Y0 X1,Y1 --dump trace | scenario FILE (--dump | --project ws:N | floor:N) |"
                    " run FILE [--frames N] [--hour H] [--grid 1] [--no-characters] [--project user:N]..."
                    " [--dump sprites]"
                    " [--clock HH:MM] [--ticks N] [--dump activities,camera,doors,fires,entities] [--days D [--step M]]"
                    " [--shot OUT] |"
                    " pick FILE --mouse X,Y | scanfloor --shape N [--version V] | buy FILE --config NAME --drop X,Y |"
                    " trigger FILE NAME [--frames N] [--clock HH:MM] [--shot OUT] | camera FILE --keys K,K... [--frames N] |"
                    " script FILE [--scenario SDF] --dump placement,events,cash\n");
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

Character *probeCharacter = nullptr;

bool DrawOneCharacter()
{
    gfxApplyCamera(&gfxMainCamera);
    lightEnableOwner(1);
    renderCurrentPass = 0;
    bool ok = DrawCharacter(probeCharacter, 0);
    renderQueueRun();
    return ok;
}

int RenderCharacter(int slot, const char *clip, int frame, const std::string &shot)
{
    if (!gfxtool::StartEngine())
        return 1;
    memInit(20);
    resInit("demo.HRF", HM_RES_HRF_DIRECTORY);
    gfxRecordAllStates();
    InitWorldLighting();
    OfficeTypeReset();
    ResetEntityList();
    if (FindAnimClip(clip) < 0) {
        fprintf(stderr, "officeprobe: no clip %s\n", clip);
        return 2;
    }
    InitWorldGrid(0);
    const float angles[3] = {0, 0, 0};
    probeCharacter = CreateWorkerEntity(SlotModelFile(slot), 30, 0, 30, angles, slot);
    StartClip(clip, &probeCharacter->anim);
    if (frame >= 0)
        probeCharacter->anim.frame = frame;
    probeCharacter->anim.mode = g_animClips[FindAnimClip(clip)].kind;
    // from the front (+z), at the chest's height
    gfxSetCamera(&gfxMainCamera, 30, 4.0f, 42.0f, 30, 3.2f, 30);
    for (int f = 0; f < 3; f++)
        gfxFrame(0xFF353523, DrawOneCharacter, NoRestore);
    gfxtool::MakeParents(shot);
    if (!gfxWriteScreenshot(shot.c_str())) {
        fprintf(stderr, "cannot write %s\n", shot.c_str());
        return 1;
    }
    // the middle of the torso mesh under the pose it was drawn with
    const CharacterSlot &cs = CharacterSlots[slot];
    gfxVector chest = {30, 4, 30}, p;
    int bones = 0;
    const gfxMatrix *pose = CurrentPose(&bones);
    for (size_t i = 0; cs.model && i < cs.model->model.meshes.size(); i++) {
        const HtbMesh &m = cs.model->model.meshes[i];
        if (strcmp(m.name, "torso") != 0 || m.vertexCount <= 0 || i >= cs.anim.meshes.size())
            continue;
        gfxVector c = {0, 0, 0};
        for (int k = 0; k < m.vertexCount; k++) {
            const HtbVertex &v = cs.model->model.vertices[(size_t)(m.firstVertex + k)];
            c.x += v.f[0] / (float)m.vertexCount, c.y += v.f[1] / (float)m.vertexCount,
                c.z += v.f[2] / (float)m.vertexCount;
        }
        int b = cs.anim.meshes[i].bones[0];
        if (b >= 0 && b < bones)
            matTransformPoint(&c, &pose[b], &chest);
    }
    gfxProjectPoint(&gfxMainCamera, &chest, &p);
    printf("chest %d,%d\n", (int)p.x, (int)p.y);
    return 0;
}

int PoseSlot(int slot, int frame, int mode)
{
    memInit(20);
    resInit("demo.HRF", HM_RES_HRF_DIRECTORY);
    AnbFile a;
    char error[160];
    if (!ReadAnimationFile(SlotAnimationFile(slot), &a, error, sizeof error)) {
        fprintf(stderr, "officeprobe: %s: %s\n", SlotAnimationFile(slot), error);
        return 1;
    }
    void *data = nullptr;
    uint32_t size = 0;
    HtbModel h;
    if (!resLoad(&data, &size, SlotModelFile(slot))) {
        fprintf(stderr, "officeprobe: %s: not in the archive\n", SlotModelFile(slot));
        return 1;
    }
    bool ok = HtbParse((const uint8_t *)data, size, &h, error, sizeof error);
    resFree(data);
    if (!ok || !CharacterModelMatches(h, a.meshes, error, sizeof error)) {
        fprintf(stderr, "officeprobe: %s: %s\n", SlotModelFile(slot), error);
        return 1;
    }
    CharacterAnimSet set;
    AnimSetFromFile(a, &set);
    std::vector<std::vector<float>> meshes;
    bool mirror = HtbMirrorsX(SlotModelFile(slot));
    for (const HtbMesh &m : h.meshes) {
        std::vector<float> v;
        for (int i = 0; i < m.vertexCount; i++) {
            const HtbVertex &hv = h.vertices[(size_t)(m.firstVertex + i)];
            v.insert(v.end(), {hv.f[0] * 0.1f * (mirror ? -1.0f : 1.0f), hv.f[1] * 0.1f, hv.f[2] * 0.1f});
        }
        meshes.push_back(v);
    }
    std::vector<gfxMatrix> pose((size_t)set.boneCount);
    float at[3] = {30, 0, 30}, lo, hi;
    if (!PoseCharacter(set, frame, at, 0, SlotHeightOffset(slot) + SlotLowering(slot, mode), pose.data())) {
        fprintf(stderr, "officeprobe: frame %d past the set's %d frames\n", frame, set.frameCount);
        return 1;
    }
    PosedExtent(set, pose.data(), meshes, &lo, &hi);
    printf("slot %d frame %d: y %.3f .. %.3f\n", slot, frame, lo, hi);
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

// The walk search from one cell to another on the built office, with no
// time limit.
int FindPath(int version, const char *from, const char *to)
{
    PathCell a, b;
    if (sscanf(from, "%d,%d", &a.x, &a.y) != 2 || sscanf(to, "%d,%d", &b.x, &b.y) != 2)
        return Usage();
    memInit(20);
    OfficeTypeReset();
    OfficeGridClear();
    ResetEntityList();
    OfficeType.mainOffice = version;
    BuildOffice(17, 45, 41);
    FurnishOffice();
    LoadOfficeModel();
    PathSetBudgetOverride(PATH_BUDGET_UNLIMITED);
    static PathResult r;
    int result = PathSearch(a, b, 0, 299, 299, 0, PathStepCost, false, 20.0f, &r);
    printf("result %d cells %d cost %d\n", result, result == PATH_FOUND ? r.count : 0,
           result == PATH_FOUND ? r.cost : 0);
    if (result != PATH_FOUND)
        return 0;
    for (int i = 0; i < r.count; i++)
        printf("%d,%d%s", r.cells[i].x, r.cells[i].y, i + 1 == r.count || i % 10 == 9 ? "\n" : " ");
    static AnimState walk;
    printf("walk points %d\n", StorePath(&r, &walk));
    return 0;
}

// One worker's walk on the built office, tick by tick.
int WalkTrace(int version, const char *from, const char *to)
{
    int x0, y0, x1, y1;
    if (sscanf(from, "%d,%d", &x0, &y0) != 2 || sscanf(to, "%d,%d", &x1, &y1) != 2)
        return Usage();
    memInit(20);
    EnterpriseInit();
    OfficeTypeReset();
    OfficeGridClear();
    ResetEntityList();
    OfficeType.mainOffice = version;
    BuildOffice(17, 45, 41);
    FurnishOffice();
    LoadOfficeModel();
    User *user = UserCreate(USERJOB_ENGINEER, USER_MALE, x0, y0, 0, 0, 0, 0, 0, -1);
    if (!user || !user->character) {
        fprintf(stderr, "no worker to walk\n");
        return 1;
    }
    int id = UserGetId(user);
    Character *c = user->character;
    c->isCharacter = 1;
    c->userId = id;
    c->position[0] = CellToWorld(x0);
    c->position[2] = CellToWorld(y0);
    AnimState *s = CharacterAnimState(c);
    s->mode = ANIM_MODE_IDLE;
    s->goalX = x1;
    s->goalY = y1;
    s->nextMode = ANIM_MODE_START_WALK;
    gamePaused = false;
    animTick = 1;
    // found at once, or the walker goes on with the search on later ticks
    if (WalkCharacterTo(id, x1, y1))
        s->mode = ANIM_MODE_START_WALK;
    else if (s->mode != ANIM_MODE_SEARCH_SUSPENDED && s->mode != ANIM_MODE_SEARCH_RETRY) {
        printf("no walk to %d,%d\n", x1, y1);
        return 1;
    }
    bool started = false;
    for (int tick = 0; tick < 5000; tick++) {
        if (!started && s->mode == ANIM_MODE_START_WALK) {
            StartCharacterWalk(id);
            started = true;
        }
        UpdateWorkerCharacter(c);
        CharacterBehaviourTick(id);
        printf("%4d mode %2d frame %4d left %2d at %.3f %.3f facing %.3f\n", tick, s->mode, s->frame, s->pathLeft,
               c->position[0], c->position[2], c->facing);
        if (started && s->pathLeft == 0 && s->mode == ANIM_MODE_IDLE) {
            printf("arrived at %d,%d after %d ticks\n", WorldToCell(c->position[0]), WorldToCell(c->position[2]),
                   tick + 1);
            return 0;
        }
    }
    printf("still walking\n");
    return 1;
}

// One animation tick of every character: its walker, then its behaviour.
void CharacterTick()
{
    animTick = 1;
    for (int id = 0; Enterprise.users && id < Enterprise.totalUsers; id++) {
        User *u = UserGetById(id);
        Character *c = u->exists ? u->character : nullptr;
        if (!c)
            continue;
        if (c->update)
            c->update(c);
        else if (u->jobDesc == USERJOB_SECURITY || u->jobDesc == USERJOB_TECH)
            UpdateGuardCharacter(c);
        else
            UpdateWorkerCharacter(c);
    }
    RunCharacterCallbacks();
}

void DumpActivities()
{
    for (int id = 0; Enterprise.users && id < Enterprise.totalUsers; id++) {
        User *u = UserGetById(id);
        if (!u->exists || !u->character)
            continue;
        Character *c = u->character;
        printf("user %d \"%s\" job %d activity %d mode %d cell (%d, %d)%s", id, u->Name, u->jobDesc, u->AIHI_MODE,
               c->anim.mode, WorldToCell(c->position[0]), WorldToCell(c->position[2]), c->hidden ? " hidden" : "");
        int spot = UserExitSpotIndex(id);
        if (spot >= 0) {
            int x, y;
            ExitSpotCell(spot, &x, &y);
            printf(" exit spot %d (%d, %d)", spot, x, y);
        }
        printf("\n");
    }
}

// The dumps of a comma-separated list; false for a name it does not know.
bool Dump(const std::string &list)
{
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(',', start);
        std::string name = list.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (name == "activities") {
            DumpActivities();
        } else if (name == "camera") {
            probe::DumpCamera();
        } else if (name == "doors") {
            probe::DumpDoors();
        } else if (name == "fires") {
            probe::DumpFires();
        } else if (name == "entities") {
            probe::DumpEntities();
        } else {
            fprintf(stderr, "no dump named \"%s\"\n", name.c_str());
            return false;
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return true;
}

struct TickPhase {
    float hour;   // -1: the clock as it is
    int ticks;
};

struct RunOptions {
    int frames = 5;
    float hour = -1;
    std::string shot;
    bool noCharacters = false;      // the world without its people
    std::vector<int> users;         // users whose chest pixel is printed
    bool dumpSprites = false;       // the live billboards after the frames
    std::vector<TickPhase> phases;  // animation ticks at clocks, after the frames
    std::string dumps;              // the dumps after the ticks
    int days = 0;                   // a watch of the people over days, from the start clock
    int stepMinutes = 15;           // the watch's sample interval
};

// The middle of the character's torso in the world, under the pose it is
// drawn with now; false when its slot has no torso.
bool ChestOf(const Character *c, gfxVector *out)
{
    int slot = c->anim.slot;
    if (slot < 0 || slot >= CHARACTER_SLOTS || !CharacterSlots[slot].loaded || !CharacterSlots[slot].model)
        return false;
    const CharacterSlot &cs = CharacterSlots[slot];
    std::vector<gfxMatrix> pose((size_t)cs.anim.boneCount);
    float at[3];
    CharacterDrawPosition(c, at);
    int frame = c->anim.frame < 1 ? 1 : c->anim.frame;
    if (!PoseCharacter(cs.anim, frame, at, c->facing, SlotHeightOffset(slot) + SlotLowering(slot, c->anim.mode),
                       pose.data()))
        return false;
    for (size_t i = 0; i < cs.model->model.meshes.size() && i < cs.anim.meshes.size(); i++) {
        const HtbMesh &m = cs.model->model.meshes[i];
        if (strcmp(m.name, "torso") != 0 || m.vertexCount <= 0)
            continue;
        gfxVector centre = {0, 0, 0};
        for (int k = 0; k < m.vertexCount; k++) {
            const HtbVertex &v = cs.model->model.vertices[(size_t)(m.firstVertex + k)];
            centre.x += v.f[0] / (float)m.vertexCount, centre.y += v.f[1] / (float)m.vertexCount,
                centre.z += v.f[2] / (float)m.vertexCount;
        }
        int b = cs.anim.meshes[i].bones[0];
        if (b < 0 || b >= cs.anim.boneCount)
            return false;
        matTransformPoint(&centre, &pose[(size_t)b], out);
        return true;
    }
    return false;
}

// Days of the office's life from the clock as it stands, one sample of
// every character every step (75 animation ticks a quarter hour, 300 a
// game hour): each sample's line, then the findings.  A person counts as
// stuck when it stays on one cell for more than three game hours while
// neither at its desk (activity 2) nor at home (0); guards, who stand at
// their posts, are left out.  Every animation tick's move of every
// character is tested against the walls as the office draws them.
//
// The walls stand on the cells' low edges as the building draws them (cell
// c spans world 3c to 3c + 3), while a character's walking cell rounds its
// position to the nearest third: tested in walking cells, a worker going
// through a doorway a little off the door's middle seemed to step through
// the wall beside it.  So a move is tested in drawn cells; a move over a
// cell corner crosses a wall only when both ways round the corner do.
static PathCell DrawnCell(const Character *c)
{
    return PathCell{(int)floorf(c->position[0] / 3.0f), (int)floorf(c->position[2] / 3.0f)};
}

static bool CrossesDrawnWall(PathCell a, PathCell b)
{
    if (a.x == b.x || a.y == b.y)
        return !CanStepBetween(a, b);
    PathCell viaX = {b.x, a.y}, viaY = {a.x, b.y};
    bool openX = CanStepBetween(a, viaX) && CanStepBetween(viaX, b);
    bool openY = CanStepBetween(a, viaY) && CanStepBetween(viaY, b);
    return !openX && !openY;
}

void WatchDays(int days, int stepMinutes)
{
    const int ticksPerHour = 300;
    int steps = days * 24 * 60 / stepMinutes, ticks = ticksPerHour * stepMinutes / 60;
    int users = Enterprise.users ? Enterprise.totalUsers : 0;
    std::vector<int> lastX(users, -1), lastY(users, -1), run(users, 0), longest(users, 0), crossings(users, 0);
    float start = GameClock.dayFraction * 24.0f;
    PathSetBudgetOverride(PATH_BUDGET_UNLIMITED);
    gamePaused = false;
    for (int step = 0; step < steps; step++) {
        float hour = fmodf(start + (float)step * (float)stepMinutes / 60.0f, 24.0f);
        GameClock.secondOfDay = hour * 3600.0f;
        GameClock.dayFraction = hour / 24.0f;
        for (int t = 0; t < ticks; t++) {
            std::vector<PathCell> before(users);
            for (int id = 0; id < users; id++) {
                Character *c = UserGetById(id)->exists ? UserGetById(id)->character : nullptr;
                before[id] = c ? DrawnCell(c) : PathCell{-1, -1};
            }
            CharacterTick();
            for (int id = 0; id < users; id++) {
                Character *c = UserGetById(id)->exists ? UserGetById(id)->character : nullptr;
                if (!c || before[id].x < 0 || c->hidden)
                    continue;
                PathCell now = DrawnCell(c);
                PathCell b = before[id];
                if ((now.x != b.x || now.y != b.y) && abs(now.x - b.x) <= 1 && abs(now.y - b.y) <= 1 &&
                    CrossesDrawnWall(b, now)) {
                    if (crossings[id]++ < 5)
                        printf("wall crossed: user %d \"%s\" (%d, %d) -> (%d, %d) at %02d:%02d day %d\n", id,
                               UserGetById(id)->Name, b.x, b.y, now.x, now.y, (int)hour,
                               (int)((hour - (int)hour) * 60 + 0.5f), step * stepMinutes / 1440 + 1);
                }
            }
        }
        animTick = 0;
        printf("clock %02d:%02d day %d\n", (int)hour, (int)((hour - (int)hour) * 60 + 0.5f),
               step * stepMinutes / 1440 + 1);
        DumpActivities();
        for (int id = 0; id < users; id++) {
            User *u = UserGetById(id);
            if (!u->exists || !u->character || u->jobDesc == USERJOB_SECURITY)
                continue;
            Character *c = u->character;
            int x = WorldToCell(c->position[0]), y = WorldToCell(c->position[2]);
            bool settled = u->AIHI_MODE == ACTIVITY_AT_DESK || u->AIHI_MODE == ACTIVITY_AWAY;
            if (!settled && x == lastX[id] && y == lastY[id])
                run[id]++;
            else
                run[id] = 0;
            lastX[id] = x;
            lastY[id] = y;
            if (run[id] > longest[id])
                longest[id] = run[id];
        }
    }
    int people = 0, stuck = 0, walls = 0, crossers = 0, worst = 0;
    for (int id = 0; id < users; id++) {
        User *u = UserGetById(id);
        if (!u->exists || !u->character)
            continue;
        walls += crossings[id];
        crossers += crossings[id] > 0;
        if (u->jobDesc == USERJOB_SECURITY)
            continue;
        people++;
        int minutes = longest[id] * stepMinutes;
        if (minutes > worst)
            worst = minutes;
        if (minutes > 180) {
            stuck++;
            printf("stuck: user %d \"%s\" %d game minutes on one cell, last activity %d mode %d\n", id, u->Name,
                   minutes, u->AIHI_MODE, u->character->anim.mode);
        }
    }
    printf("watch: %d days, %d samples, %d people (guards left out): %d stuck over 3 hours (longest %d minutes), "
           "%d wall crossings by %d characters\n",
           days, steps, people, stuck, worst, walls, crossers);
}

// The scenario's world through the game's own start-up steps and frames.
int Run(const char *file, const RunOptions &o)
{
    int frames = o.frames;
    float hour = o.hour;
    const std::string &shot = o.shot;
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
    // the world runs: its people play their clips
    gamePaused = false;
    // the frame timers, as the game starts them: the world's clock and clips
    gfxResetTimers();
    for (int n = 0; n < 4; n++)
        gfxTimerStart(n);
    if (o.noCharacters)
        for (Entity *e = EntityListFirst(); e; e = EntityListNext(e))
            if (e->isCharacter) {
                // hidden for good: its walker would show it again
                e->update = nullptr;
                HideEntity(e);
            }
    for (int f = 0; f < frames; f++)
        if (!gfxFrame(0xFF353523, OfficeWorldDraw, NoRestore)) {
            fprintf(stderr, "frame %d was not drawn\n", f + 1);
            return 1;
        }
    for (int id : o.users) {
        User *u = id >= 0 && id < Enterprise.totalUsers ? UserGetById(id) : nullptr;
        gfxVector chest, p;
        if (!u || !u->exists || !u->character || !ChestOf(u->character, &chest)) {
            printf("user %d: no character\n", id);
            continue;
        }
        if (!gfxProjectPoint(&gfxMainCamera, &chest, &p))
            printf("user %d: off the screen\n", id);
        else
            printf("user %d chest %d,%d (mode %d frame %d)\n", id, (int)lroundf(p.x), (int)lroundf(p.y),
                   u->character->anim.mode, u->character->anim.frame);
    }
    if (o.dumpSprites) {
        printf("sprites %d live of %d\n", LiveAnimInstances(), SpritePoolSize());
        for (AnimInstance *a = FirstAnimInstance(); a; a = a->next)
            printf("sprite %d %s frame %d slot %d at %.2f %.2f %.2f life %.2f\n", a->id, a->name, a->frame,
                   a->poolSlot, a->position[0], a->position[1], a->position[2], a->lifetime);
    }
    for (const TickPhase &phase : o.phases) {
        if (phase.hour >= 0) {
            GameClock.secondOfDay = phase.hour * 3600.0f;
            GameClock.dayFraction = phase.hour / 24.0f;
        }
        PathSetBudgetOverride(PATH_BUDGET_UNLIMITED);
        gamePaused = false;
        for (int t = 0; t < phase.ticks; t++)
            CharacterTick();
        animTick = 0;
    }
    if (o.days > 0)
        WatchDays(o.days, o.stepMinutes);
    if (!o.dumps.empty() && !Dump(o.dumps))
        return 2;
    if (shot.empty())
        return 0;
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
    bool floor = what.compare(0, 6, "floor:") == 0;
    if (what.compare(0, 3, "ws:") == 0 || floor) {
        Workspace w;
        const char *index = what.c_str() + (floor ? 6 : 3);
        if (!GetWorkspace(atoi(index), &w)) {
            fprintf(stderr, "no workspace %s\n", index);
            return 1;
        }
        gfxApplyCamera(&gfxMainCamera);
        // the desk top beside the seat: the workdesk's middle; or the floor
        // point of the workspace's cell, the one a drop is measured from
        gfxVector p = {CellToWorld(w.cellX) - 1.5f, 2.5f, CellToWorld(w.cellY) - 1.5f}, s;
        if (floor)
            p = {CellToWorld(w.cellX), 0.0f, CellToWorld(w.cellY)};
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
    // no version given: the office the game builds by default
    if (version >= 0)
        OfficeType.mainOffice = version;
    version = OfficeType.mainOffice;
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

}  // namespace

// The engine, the archive and the office world started, and the scenario
// loaded into it as the game's start-up does; false when the engine or the
// world did not start.
bool StartScenarioWorld(const char *file)
{
    if (!gfxtool::StartEngine())
        return false;
    resInit("demo.HRF", HM_RES_HRF_DIRECTORY);
    gfxRecordAllStates();
    if (!_hmTextStrInited)
        textStrInit();
    SetWorkspaceDir("");
    if (!LoadParticleTexture() || !InitWorldLighting() || !InitSprites() || !InitEntityList(0))
        return false;
    EnterpriseInit();
    TriggerSystemInit("", "", 1, "", 0);
    LoadScenarioFile(file);
    LoadOfficeModel();
    PostProcessScenario();
    PaintZoneGrid();
    return true;
}

namespace {

// What lies under the mouse at (x, y) of the scenario's first frame.
int Pick(const char *file, int x, int y)
{
    if (!StartScenarioWorld(file))
        return 1;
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

// A purchase of the configuration started as the buy screen starts one,
// then the object carried under the mouse to (x, y) and dropped there with
// a click.
int Buy(const char *file, const char *config, int x, int y)
{
    if (!StartScenarioWorld(file))
        return 1;
    gfxFrame(0xFF353523, OfficeWorldDraw, NoRestore);
    BuildBuyScreen(true);
    std::vector<BuyItem> items((size_t)BuyCatalogueFill(nullptr, 0));
    BuyCatalogueFill(items.data(), (int)items.size());
    const BuyItem *item = nullptr;
    for (const BuyItem &i : items)
        if (i.kind == BUY_KIND_CONFIG && ConfigGetById(i.id) && strcmp(ConfigGetById(i.id)->name, config) == 0)
            item = &i;
    if (!item) {
        fprintf(stderr, "officeprobe: no configuration %s in the buy catalogue\n", config);
        return 1;
    }
    // the purchase's log is kept outside the game folder, which other runs
    // may be reading (or copying) meanwhile; its name ends in ".log", so the
    // log takes it as given
    std::error_code err;
    std::filesystem::path tmp = std::filesystem::temp_directory_path(err);
    std::string logPath = (err ? std::filesystem::path("/tmp") : tmp).string() + "/officeprobe-buy-" +
                          std::to_string(getpid()) + ".log";
    const char *logName = logPath.c_str();
    OpenGameLog(logName);
    double before = EconomyState.cash;
    if (!BuySelectedItem(item)) {
        fprintf(stderr, "officeprobe: the purchase was refused\n");
        CloseGameLog();
        remove(logName);
        return 1;
    }
    Entity *e = FindEntity(placingEntityId);
    int modelId = e ? e->modelId : -1;
    gfxVector origin, direction;
    PickResult r;
    PickResultReset(&r);
    bool dropped = false;
    if (e && gfxPickRayAt((float)x, (float)y, 1024, 768, &origin, &direction) &&
        PickFloorAlong(&origin, &direction, &r)) {
        e->position[0] = r.hit[0];
        e->position[2] = r.hit[2];
        printf("floor %.2f %.2f cell (%d, %d)\n", r.hit[0], r.hit[2], WorldToCell(r.hit[0]), WorldToCell(r.hit[2]));
        dropped = DropComponentOnWorkspace(e);
    }
    CloseGameLog();
    std::string log;
    if (FILE *f = fopen(logName, "r")) {
        int c;
        while ((c = fgetc(f)) != EOF)
            log += (char)c;
        fclose(f);
    }
    remove(logName);
    int events = 0;
    for (size_t at = log.find("<buy>"); at != std::string::npos; at = log.find("<buy>", at + 1))
        events++;
    int workspace = -1, slot = -1;
    if (dropped && item->category != BUY_NETWORK_DEVICE && FindComputerWorkspace(modelId, &workspace))
        for (uint32_t k = 0; k < WorkspaceAt(workspace)->computerSlots; k++)
            if (WorkspaceAt(workspace)->computers[k] == modelId)
                slot = (int)k;
    printf("%s: %s, workspace %d slot %d, price %d, cash %.0f -> %.0f, purchase events %d\n", config,
           dropped ? "dropped" : "refused", workspace, slot, buyPrice, before, EconomyState.cash, events);
    return dropped ? 0 : 1;
}

// The scenario's trigger NAME fired in the office view, the world drawn for
// frames frames, then the camera, the fires and the objects the action
// marked: the lines the trigger actions' checks read.
int FireNamedTrigger(const char *file, const char *name, int frames, float hour, const std::string &shot)
{
    if (!StartScenarioWorld(file))
        return 1;
    if (hour >= 0) {
        GameClock.secondOfDay = hour * 3600.0f;
        GameClock.dayFraction = hour / 24.0f;
    }
    int index = TriggerFindByName(name);
    if (index < 0) {
        fprintf(stderr, "no trigger %s\n", name);
        return 1;
    }
    currentScreen = 2;
    FireTrigger(index);
    for (int i = 0; i < frames; i++)
        gfxFrame(0xFF353523, OfficeWorldDraw, NoRestore);
    const Trigger *t = TriggerGet(index);
    printf("trigger %s kind %d timesGoneOff %d effect %d handle %d\n", t->TriggerName, t->kind, t->TimesGoneOff,
           t->effectSet, t->effectHandle);
    const CameraStateRec &c = CameraState;
    printf("camera user %d/%d viewpoint %d/%d zoom %d yaw %.3f target yaw %.3f eye %.2f %.2f %.2f target %.2f %.2f "
           "%.2f\n",
           c.cameraUserSel, c.currentSelCameraUser, c.cameraViewPointSel, c.currentViewPoint, c.zoomLevel,
           c.cameraAngle, c.targetYaw, c.eye[0], c.eye[1], c.eye[2], c.target[0], c.target[1], c.target[2]);
    for (FireEmitter *f = FirstFireEmitter(); f; f = f->next)
        printf("fire %s at %.2f %.2f %.2f owner %d light %d\n", f->particleName, f->position[0], f->position[1],
               f->position[2], f->owner ? f->owner->id : -1, f->light);
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e)) {
        if (e->statusIcon[0] || e->effectSeconds || (e->shape >= 67 && e->shape <= 72))
            printf("entity %d shape %d at %.2f %.2f %.2f hidden %d icon \"%s\" effect %d label \"%.40s\"\n", e->id,
                   e->shape, e->position[0], e->position[1], e->position[2], EntityIsHidden(e) ? 1 : 0,
                   e->statusIcon, e->effectSeconds, EntityHintText(e));
    }
    if (shot.empty())
        return 0;
    gfxtool::MakeParents(shot);
    if (!gfxWriteScreenshot(shot.c_str())) {
        fprintf(stderr, "cannot write %s\n", shot.c_str());
        return 1;
    }
    printf("shot %s at %02d:%02d after %d frames\n", shot.c_str(), (int)(GameClock.dayFraction * 24.0f),
           (int)(GameClock.dayFraction * 1440.0f + 0.5f) % 60, frames);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return Usage();
    // The probe's answers are read by tests: one run draws the numbers and
    // keeps the frame times of the next, on the virtual clock, unless the
    // environment asks for others.
    setenv("OV_SEED", "1", 0);
    setenv("OV_CLOCK_STEP_MS", "20", 0);
    std::string cmd = argv[1];
    if (cmd == "render-model" && argc == 5 && std::string(argv[3]) == "--shot")
        return RenderModel(argv[2], argv[4]);
    if (cmd == "pose") {
        int slot = -1, frame = -1, mode = ANIM_MODE_IDLE;
        for (int i = 2; i + 1 < argc; i += 2) {
            std::string a = argv[i];
            if (a == "--slot")
                slot = atoi(argv[i + 1]);
            else if (a == "--frame")
                frame = atoi(argv[i + 1]);
            else if (a == "--mode")
                mode = atoi(argv[i + 1]);
            else
                return Usage();
        }
        if (slot < 0 || slot >= CHARACTER_SLOTS || frame < 0)
            return Usage();
        return PoseSlot(slot, frame, mode);
    }
    if (cmd == "render-character") {
        int slot = -1, frame = -1;
        const char *clip = nullptr;
        std::string shot;
        for (int i = 2; i + 1 < argc; i += 2) {
            std::string a = argv[i];
            if (a == "--slot")
                slot = atoi(argv[i + 1]);
            else if (a == "--clip")
                clip = argv[i + 1];
            else if (a == "--frame")
                frame = atoi(argv[i + 1]);
            else if (a == "--shot")
                shot = argv[i + 1];
            else
                return Usage();
        }
        if (slot < 0 || slot >= CHARACTER_SLOTS || !clip || shot.empty())
            return Usage();
        return RenderCharacter(slot, clip, frame, shot);
    }
    if (cmd == "build-office" && argc == 6 && std::string(argv[2]) == "--version" &&
        (std::string(argv[4]) == "--dump-grid" || std::string(argv[4]) == "--dump-entities"))
        return BuildOfficeGrid(atoi(argv[3]), argv[5], std::string(argv[4]) == "--dump-entities");
    if (cmd == "path" && argc == 6 && std::string(argv[2]) == "--version")
        return FindPath(atoi(argv[3]), argv[4], argv[5]);
    if (cmd == "walk" && argc == 8 && std::string(argv[2]) == "--version" && std::string(argv[6]) == "--dump" &&
        std::string(argv[7]) == "trace")
        return WalkTrace(atoi(argv[3]), argv[4], argv[5]);
    if (cmd == "run" && argc >= 5) {
        RunOptions o;
        float phaseHour = -1;
        for (int i = 3; i < argc; i++) {
            std::string a = argv[i];
            if (a == "--no-characters") {
                o.noCharacters = true;
                continue;
            }
            if (i + 1 >= argc)
                return Usage();
            std::string v = argv[++i];
            int hh, mm;
            if (a == "--frames")
                o.frames = atoi(v.c_str());
            else if (a == "--hour")
                o.hour = (float)atof(v.c_str());
            else if (a == "--clock") {
                if (sscanf(v.c_str(), "%d:%d", &hh, &mm) != 2 || hh < 0 || hh > 23 || mm < 0 || mm > 59)
                    return Usage();
                // the first clock is the start's, a later one that of the ticks after it
                if (o.phases.empty())
                    o.hour = (float)hh + (float)mm / 60.0f;
                phaseHour = (float)hh + (float)mm / 60.0f;
            } else if (a == "--ticks") {
                if (atoi(v.c_str()) < 0)
                    return Usage();
                o.phases.push_back({phaseHour, atoi(v.c_str())});
            } else if (a == "--dump" && v != "sprites")
                o.dumps = v;
            else if (a == "--shot")
                o.shot = v;
            else if (a == "--days" && atoi(v.c_str()) > 0)
                o.days = atoi(v.c_str());
            else if (a == "--step" && atoi(v.c_str()) > 0)
                o.stepMinutes = atoi(v.c_str());
            else if (a == "--grid")
                gridOverlayOn = atoi(v.c_str()) != 0;
            else if (a == "--project" && v.compare(0, 5, "user:") == 0 && v.size() > 5)
                o.users.push_back(atoi(v.c_str() + 5));
            else if (a == "--dump" && v == "sprites")
                o.dumpSprites = true;
            else
                return Usage();
        }
        if ((o.shot.empty() && o.dumps.empty() && !o.dumpSprites && o.users.empty() && o.days == 0) || o.frames < 1 ||
            o.hour >= 24)
            return Usage();
        return Run(argv[2], o);
    }
    if (cmd == "scanfloor" && (argc == 4 || argc == 6) && std::string(argv[2]) == "--shape")
        return ScanFloor(atoi(argv[3]), argc == 6 ? atoi(argv[5]) : -1);
    if (cmd == "pick" && argc == 5 && std::string(argv[3]) == "--mouse") {
        int x = 0, y = 0;
        if (sscanf(argv[4], "%d,%d", &x, &y) != 2)
            return Usage();
        return Pick(argv[2], x, y);
    }
    if (cmd == "buy" && argc == 7 && std::string(argv[3]) == "--config" && std::string(argv[5]) == "--drop") {
        int x = 0, y = 0;
        if (sscanf(argv[6], "%d,%d", &x, &y) != 2)
            return Usage();
        return Buy(argv[2], argv[4], x, y);
    }
    if (cmd == "trigger" && argc >= 4 && argc % 2 == 0) {
        int frames = 1;
        float hour = -1;
        std::string shot;
        for (int i = 4; i + 1 < argc; i += 2) {
            std::string a = argv[i], v = argv[i + 1];
            int hh, mm;
            if (a == "--frames")
                frames = atoi(v.c_str());
            else if (a == "--clock" && sscanf(v.c_str(), "%d:%d", &hh, &mm) == 2 && hh >= 0 && hh < 24 && mm >= 0 &&
                     mm < 60)
                hour = (float)hh + (float)mm / 60.0f;
            else if (a == "--shot")
                shot = v;
            else
                return Usage();
        }
        return FireNamedTrigger(argv[2], argv[3], frames, hour, shot);
    }
    if (cmd == "camera" && (argc == 5 || (argc == 7 && std::string(argv[5]) == "--frames")) &&
        std::string(argv[3]) == "--keys" && (argc == 5 || atoi(argv[6]) >= 0))
        return probe::CameraKeys(argv[2], argv[4], argc == 7 ? atoi(argv[6]) : 1);
    if (cmd == "script" && (argc == 5 || argc == 7) && std::string(argv[argc - 2]) == "--dump" &&
        (argc == 5 || std::string(argv[3]) == "--scenario"))
        return ProbeScript(argv[2], argc == 7 ? argv[4] : nullptr, argv[argc - 1]);
    if (cmd == "scenario" && argc == 4 && std::string(argv[3]) == "--dump")
        return Scenario(argv[2], "--dump", false);
    if (cmd == "scenario" && argc == 5 && std::string(argv[3]) == "--project")
        return Scenario(argv[2], argv[4], true);
    return Usage();
}
