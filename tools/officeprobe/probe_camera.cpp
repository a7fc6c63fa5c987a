// officeprobe's camera keys and the dumps of the camera, the doors, the fires
// and the entities.
#include "officeprobe/probe_camera.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/textstr.h"
#include "base/resource.h"
#include "engine/gfx.h"
#include "engine/gfx_camera.h"
#include "engine/gfx_states.h"
#include "gfx_tool_support.h"
#include "model/enterprise.h"
#include "office/anim_sprites.h"
#include "office/building_doors.h"
#include "office/characters.h"
#include "office/camera_state.h"
#include "office/entity.h"
#include "office/entity_list.h"
#include "office/fire_effects.h"
#include "office/office.h"
#include "office/office_frame.h"
#include "office/office_layout.h"
#include "office/shape_table.h"
#include "office/workspace_slots.h"
#include "platform/plat_timer.h"
#include "platform/plat_types.h"
#include "scenario/scenario_loader.h"
#include "screens/screens.h"
#include "shell/game_window.h"
#include "shell/paths.h"
#include "sim/game_pause.h"
#include "triggers/triggers.h"

namespace probe {

namespace {

// Steps the office world frame by frame and prints its state as plain text lines. CameraKeys
// parses the whole key list, starts the world, then feeds each key to the game window's own
// message handler, runs the frames asked for and dumps the camera after them. Nothing here moves
// the camera directly: the window handler and the world's frame do that, and DumpCamera reads the
// result from CameraState and gfxMainCamera. The dumps only read the live world, so a world must
// have been started before they are called.
bool NoRestore() { return true; }

// The flags are tested in a fixed order, so when more than one is set the earlier one names the
// flight: viewpoint, then computer, device and zone.
const char *FlightName(const CameraStateRec &c)
{
    if (c.cameraViewPointSel)
        return "viewpoint";
    if (c.cameraComputerSel)
        return "computer";
    if (c.cameraDeviceSel)
        return "device";
    if (c.cameraZoneSel)
        return "zone";
    return "none";
}

// A panel's state from its two flags: at rest shut or open, or on its way.
const char *PanelState(const BuildingDoorState *d, int panel)
{
    if (d->atRest[panel])
        return d->open[panel] ? "open" : "shut";
    // While a panel moves, its open flag still holds the state it is leaving, so a set flag reads
    // as closing and a clear one as opening.
    return d->open[panel] ? "closing" : "opening";
}

// Any other shape has 0 panels, which makes the panel loop in DumpDoors print nothing for it.
int PanelCount(int shape) { return shape == 19 ? 9 : shape == 20 ? 10 : shape == 18 ? 3 : 0; }

// The camera command each key of the game window stands for.
struct CameraKey {
    const char *name;   // as the key list spells it
    // Capital letters are told apart by this character alone: "U" is sent as 'U' with shift left
    // false. Only S-Tab needs the shift flag.
    int ch;             // the character the window receives
    bool shift, control;
    // Only a label for the printed line; it is never dispatched. The window's handler decides what
    // the character really does, so a change of key there must be copied here by hand.
    const char *command;
};

const CameraKey CAMERA_KEYS[] = {
    {"z", 'z', false, false, "ZoomIn"},
    {"x", 'x', false, false, "ZoomOut"},
    {"r", 'r', false, false, "RaiseCamera"},
    {"t", 't', false, false, "LowerCamera"},
    {"w", 'w', false, false, "PanCamera w"},
    {"s", 's', false, false, "PanCamera s"},
    {"a", 'a', false, false, "PanCamera a"},
    {"d", 'd', false, false, "PanCamera d"},
    {"C-w", 'w', false, true, "PanCamera w (a fifth)"},
    {"C-s", 's', false, true, "PanCamera s (a fifth)"},
    {"C-a", 'a', false, true, "PanCamera a (a fifth)"},
    {"C-d", 'd', false, true, "PanCamera d (a fifth)"},
    {"e", 'e', false, false, "turn 4 degrees"},
    {"q", 'q', false, false, "turn -4 degrees"},
    {"Tab", '\t', false, false, "NextViewPoint"},
    {"S-Tab", '\t', true, false, "NextViewPoint backwards"},
    {"u", 'u', false, false, "CameraNextUser forward"},
    {"U", 'U', false, false, "CameraNextUser backwards"},
    {"i", 'i', false, false, "CameraNextUser forward, staff only"},
    {"I", 'I', false, false, "CameraNextUser backwards, staff only"},
    {"m", 'm', false, false, "CameraNextComputer forward"},
    {"M", 'M', false, false, "CameraNextComputer backwards"},
    {"n", 'n', false, false, "CameraNextDevice forward"},
    {"l", 'l', false, false, "NextSite"},
    {"h", 'h', false, false, "OverviewCamera"},
};

// The key's entry as the list spells it, or a digit's: false for a key
// with no camera command.
bool FindCameraKey(const std::string &name, CameraKey *out, std::string *command)
{
    // The comparison is exact and case-sensitive, because "u" and "U" are separate entries.
    for (const CameraKey &k : CAMERA_KEYS)
        if (name == k.name) {
            *out = k;
            *command = k.command;
            return true;
        }
    // Viewpoints count from 0 but the keys from 1: "3" sends the character '3' and is labelled
    // "GoToViewPoint 2". "0" is not accepted.
    if (name.size() == 1 && name[0] >= '1' && name[0] <= '9') {
        *out = {"", name[0], false, false, ""};
        *command = "GoToViewPoint " + std::to_string(name[0] - '1');
        return true;
    }
    return false;
}

// The scenario's world as the game starts it, on the office view.
bool StartWorld(const char *file)
{
    if (!StartScenarioWorld(file))
        return false;
    // The screen, pause flag and timers are touched only after the scenario has started, so a
    // failed start leaves them as they were.
    currentScreen = 2;
    gamePaused = false;
    gfxResetTimers();
    for (int n = 0; n < 4; n++)
        gfxTimerStart(n);
    return true;
}

// One world frame on the probe's clock; the world's frame turns and flies
// the camera on the frame time the probe's clock gives it.
bool CameraFrame()
{
    PlatClockIdleStep();
    return gfxFrame(0xFF353523, OfficeWorldDraw, NoRestore);
}

}  // namespace

void DumpCamera()
{
    // the eye and target the view is drawn from: the camera state's own
    // copy takes them up at its next step
    const CameraStateRec &c = CameraState;
    const gfxCamera &g = gfxMainCamera;
    // The line is put together by several printf calls and ends only at the autoturn field; output
    // added in between must not contain a newline.
    printf("camera eye %.3f %.3f %.3f target %.3f %.3f %.3f yaw %.3f wanted %.3f zoom %d height %.2f viewpoint %d "
           "of %d site %d",
           g.eye.x, g.eye.y, g.eye.z, g.target.x, g.target.y, g.target.z, c.cameraAngle, c.targetYaw, c.zoomLevel,
           c.magicHeight, c.currentViewPoint, ViewPointCount, c.currentSite);
    if (c.cameraUserSel)
        printf(" follow user %d", c.currentSelCameraUser);
    else
        printf(" follow none");
    printf(" flight %s", FlightName(c));
    // The number is printed on the flag's own test, not on the word FlightName chose, so it
    // appears even when an earlier flag named the flight.
    if (c.cameraComputerSel)
        printf(" %d", c.currentSelCameraComputer);
    if (c.cameraDeviceSel)
        printf(" %d", c.currentSelCameraDevice);
    printf(" autoturn %d\n", c.autoTurn ? 1 : 0);
}

void DumpDoors()
{
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e)) {
        // The shape decides what e->state points to, so the cast below holds only inside this
        // range check. A building without state falls through to the cell test.
        if (e->shape >= 18 && e->shape <= 20 && e->state) {
            const BuildingDoorState *d = (const BuildingDoorState *)e->state;
            for (int p = 0; p < PanelCount(e->shape); p++)
                printf("door building %d %s panel %d %s offset %.2f\n", e->id, ShapeTable[e->shape].modelFile, p,
                       PanelState(d, p), d->offset[p]);
            continue;
        }
        // The cell comes from the closed position, not the current one, so a door that has slid
        // away is still looked up in its own cell.
        int x = WorldToCell(e->closedPosition[0]), y = WorldToCell(e->closedPosition[2]);
        if (e->isCharacter || DoorAt(x, y) != e)
            continue;
        // The sum of the shifts along the two floor axes: a door moved 0.3 in x and 0 in z gives
        // 0.30.
        float opening = fabsf(e->position[0] - e->closedPosition[0]) + fabsf(e->position[2] - e->closedPosition[2]);
        // Movement is judged first; only a door at rest is called open or shut by its
        // displacement.
        const char *state = e->moving ? (e->closing ? "closing" : "opening") : opening > 0 ? "open" : "shut";
        printf("door chair %d cell (%d, %d) %s opening %.2f user %d\n", e->id, x, y, state, opening,
               e->modelId >= 0 ? e->modelId : -1);
    }
}

void DumpFires()
{
    int n = 0;
    // The number printed is the emitter's place in the list, so it can change between dumps when
    // an earlier emitter goes.
    for (FireEmitter *f = FirstFireEmitter(); f; f = f->next, n++) {
        int live = 0;
        // A negative slot holds no particle and is not counted.
        for (int s = 0; s < FIRE_SLOTS; s++)
            live += f->slots[s] >= 0 ? 1 : 0;
        printf("fire %d %s at %.2f %.2f %.2f%s%s owner %d light %d particles %d\n", n, f->particleName,
               f->position[0], f->position[1], f->position[2], f->ring ? " ring" : "",
               f->overCharacter ? " over character" : "", f->owner ? f->owner->id : -1, f->light, live);
    }
    // These totals come from their own counters rather than from the walk above, so they can be
    // compared with the lines printed.
    printf("fires %d, sprites %d live\n", FireEmitterCount(), LiveAnimInstances());
}

void DumpEntities()
{
    for (Entity *e = EntityListFirst(); e; e = EntityListNext(e)) {
        char kind[80];
        // The downcast to Character is valid only under this flag.
        if (e->isCharacter)
            snprintf(kind, sizeof kind, "character of user %d", static_cast<const Character *>(e)->userId);
        else
            snprintf(kind, sizeof kind, "shape %d %s type %d", e->shape,
                     e->shape > 0 && e->shape < SHAPE_TABLE_SIZE ? ShapeTable[e->shape].modelFile : "-", e->type);
        printf("entity %d %s at %.2f %.2f %.2f hidden %d\n", e->id, kind, e->position[0], e->position[1],
               e->position[2], EntityIsHidden(e) ? 1 : 0);
    }
}

// One entry of the key list: a key, or "wait", and the frames after it
// (":N", else the list's default).
struct KeyStep {
    std::string name;
    bool wait;
    // Stays zeroed for a "wait" step, which never reads it.
    CameraKey key;
    std::string command;
    int frames;
};

int CameraKeys(const char *file, const std::string &keys, int frames)
{
    // every key is known before the world starts
    std::vector<KeyStep> steps;
    // The bound includes the end of the string, so an empty list or a trailing comma yields an
    // empty entry, which is refused as an unknown key: "z," returns 2.
    for (size_t start = 0; start <= keys.size();) {
        size_t end = keys.find(',', start);
        std::string entry = keys.substr(start, end == std::string::npos ? std::string::npos : end - start);
        KeyStep step{};
        step.frames = frames;
        // The search starts at 1 so that a colon in first place stays part of the name: ":5" is
        // refused as a key, while "z:10" becomes "z" with 10 frames.
        size_t colon = entry.find(':', 1);
        if (colon != std::string::npos) {
            step.frames = atoi(entry.c_str() + colon + 1);
            entry.resize(colon);
        }
        step.name = entry;
        step.wait = entry == "wait";
        // "wait" must skip the lookup, which would refuse it. A negative frame count ends up here
        // too, with the same message.
        if ((!step.wait && !FindCameraKey(entry, &step.key, &step.command)) || step.frames < 0) {
            fprintf(stderr, "officeprobe: no camera command on the key \"%s\"\n", entry.c_str());
            return 2;
        }
        steps.push_back(step);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (!StartWorld(file)) {
        fprintf(stderr, "the world's graphics did not start\n");
        return 1;
    }
    // This frame belongs to no step; it lets the start line report a world that has already been
    // drawn once.
    if (!CameraFrame())
        return 1;
    printf("start: ");
    DumpCamera();
    for (KeyStep &step : steps) {
        if (!step.wait) {
            // WM_CHAR carries only the character, so the modifiers go through these globals. They
            // are cleared straight after the call so that the frames and keys that follow do not
            // see them held.
            shiftDown = step.key.shift;
            controlDown = step.key.control;
            GameWndProc(gameWindow, WM_CHAR, (PlatWParam)step.key.ch, 0);
            shiftDown = controlDown = false;
        }
        // With 0 frames the dump shows the state directly after the key was handled.
        for (int f = 0; f < step.frames; f++)
            if (!CameraFrame())
                return 1;
        if (!step.wait)
            printf("%s %s, %d frames: ", step.name.c_str(), step.command.c_str(), step.frames);
        else
            printf("wait %d frames: ", step.frames);
        DumpCamera();
    }
    return 0;
}

}  // namespace probe
