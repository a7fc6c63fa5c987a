// Networks, workspace kinds, departments and the camera: its start view,
// its viewpoints and the camera state a saved game remembers.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "base/debug.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/user.h"
#include "office/camera_saved_view.h"
#include "office/office.h"
#include "office/workspace_table.h"
#include "engine/gfx.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_state.h"
#include "scenario/section_handlers.h"
#include "scenario/section_helpers.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "base/fatal.h"

static const float PI_F = 3.14159265f;

int ReadNetwork(TextReader *r)
{
    char name[VALUE_TEXT_SIZE] = "";
    bool isStatic = false, leased = false;
    if (!NextKey(r))
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        char text[VALUE_TEXT_SIZE];
        if (TextEqualsNoCase(sdfToken, "name:")) {
            if (!ReadTextValue(name, r, sdfToken, 1))
                return -1;
        } else if (TextEqualsNoCase(sdfToken, "static:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return -1;
            isStatic = IsTrueText(text);
        } else if (TextEqualsNoCase(sdfToken, "leased:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return -1;
            leased = IsTrueText(text);
        } else if (TextEqualsNoCase(sdfToken, "netid:")) {
            if (!ReadTextValue(text, r, sdfToken, 1))
                return -1;
        } else {
            ReportCounted("Network Loader: Unmatched Token\n", sdfToken);
            if (!NextKey(r))
                return -1;
        }
    }
    Network *network = NetworkCreate();
    CopyText(network->name, sizeof network->name, name);
    network->isStatic = isStatic ? 1 : 0;
    network->leased = leased ? 1 : 0;
    debugPrint("Creating Network: %s (%d)\n", network->name, NetworkGetId(network));
    return 0;
}

int ReadWorkspace(TextReader *r)
{
    int32_t index = -1, random1 = -1, random2 = -1;
    char type[VALUE_TEXT_SIZE] = "";
    if (!NextKey(r))
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        if (TextEqualsNoCase(sdfToken, "PosIndex:")) {
            if (!ReadIntValue(&index, r, sdfToken))
                return -1;
        } else if (TextEqualsNoCase(sdfToken, "Random1:")) {
            if (!ReadIntValue(&random1, r, sdfToken))
                return -1;
        } else if (TextEqualsNoCase(sdfToken, "Random2:")) {
            if (!ReadIntValue(&random2, r, sdfToken))
                return -1;
        } else if (TextEqualsNoCase(sdfToken, "Type:")) {
            if (!ReadTextValue(type, r, sdfToken, 1))
                return -1;
        } else {
            ReportCounted("Workspace Loader: Unmatched Token", sdfToken);
            if (!NextKey(r))
                return -1;
        }
    }
    Workspace copy;
    if (!GetWorkspace(index, &copy)) {
        ReportCounted("Workspace Loader: Unmatched Token", sdfToken);
        return -1;
    }
    if (random1 == -1)
        random1 = gfxRandomInt(10);
    if (random2 == -1)
        random2 = gfxRandomInt(7);
    int kind;
    if (TextEqualsNoCase(type, "SERVER")) {
        CreateServerRack(index, copy.facing, copy.cellX, copy.cellY);
        kind = WORKSPACE_TYPE_SERVER;
    } else if (TextEqualsNoCase(type, "CHECKPOINT")) {
        CreateCheckpoint(index);
        kind = WORKSPACE_TYPE_CHECKPOINT;
    } else {
        CreateDesk(index, copy.facing, copy.cellX, copy.cellY, random1, random2);
        kind = WORKSPACE_TYPE_DESK;
    }
    Workspace *w = WorkspaceAt(index);
    w->inScenario = 1;
    w->type = kind;
    w->random1 = random1;
    w->random2 = random2;
    return 0;
}

int ReadDepartment(TextReader *r)
{
    char name[VALUE_TEXT_SIZE] = "";
    if (!NextKey(r))
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        if (TextEqualsNoCase(sdfToken, "name:")) {
            if (!ReadTextValue(name, r, sdfToken, 1))
                return -1;
        } else if (!SkipValue(r)) {
            return -1;
        }
    }
    if (ScenarioInfo.departmentCount < MAX_DEPARTMENTS) {
        CopyText(ScenarioInfo.departments[ScenarioInfo.departmentCount],
                 sizeof ScenarioInfo.departments[0], name);
        ScenarioInfo.departmentCount++;
    } else {
        debugPrint("Department Loader: more than %d departments, %s dropped\n", MAX_DEPARTMENTS, name);
    }
    return 0;
}

// A zoom level outside 0..4 is listed and clamped.
static int32_t CheckedZoomLevel(const char *where, const char *key, int32_t value)
{
    if (value >= 0 && value <= 4)
        return value;
    char message[96];
    snprintf(message, sizeof message, "%s: zoom level %d out of range 0..4 at", where, (int)value);
    ReportCounted(message, key);
    return value < 0 ? 0 : 4;
}

int ReadCamera(TextReader *r)
{
    if (!NextKey(r))
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        int32_t value;
        if (TextEqualsNoCase(sdfToken, "ViewCenterX:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            CameraStartView.centreX = value;
        } else if (TextEqualsNoCase(sdfToken, "ViewCenterY:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            CameraStartView.centreY = value;
        } else if (TextEqualsNoCase(sdfToken, "ViewAmountZoom:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            CameraState.zoomLevel = CheckedZoomLevel("Camera Loader", "ViewAmountZoom:", value);
        } else if (TextEqualsNoCase(sdfToken, "ViewAmountAngle:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            CameraState.targetYaw = (float)value * PI_F / 180.0f;
            CameraState.cameraAngle = CameraState.targetYaw;
        } else {
            ReportListed("Workspace Loader: Unmatched Token ", sdfToken);
            if (!NextKey(r))
                return -1;
        }
    }
    return 0;
}

enum { VIEWPOINT_COORD_LIMIT = 1000 };

int ReadViewpoint(TextReader *r)
{
    ViewPoint v;
    memset(&v, 0, sizeof v);
    v.MagicHeight = 5;
    v.ZoomLevel = 2;
    struct FloatKey {
        const char *key;
        float *out;
    };
    const FloatKey floats[] = {
        {"FromX:", &v.FromX}, {"FromY:", &v.FromY}, {"FromZ:", &v.FromZ},
        {"ToX:", &v.ToX},     {"ToY:", &v.ToY},     {"ToZ:", &v.ToZ},
        {"MagicHeight:", &v.MagicHeight},
    };
    if (!NextKey(r))
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        bool done = false;
        for (const FloatKey &k : floats) {
            if (!TextEqualsNoCase(sdfToken, k.key))
                continue;
            int keyLine = 1;   // the file's line of the key, for the list
            for (int32_t i = 0; i < r->lineStart && i < r->size; i++)
                keyLine += r->data[i] == '\n';
            if (!ReadFloatValue(k.out, r, sdfToken))
                return -1;
            // the office world spans some 900 units: a point far beyond
            // (or no number at all) would leave the camera nowhere
            if (!std::isfinite(*k.out) || fabsf(*k.out) > (float)VIEWPOINT_COORD_LIMIT) {
                char where[96];
                snprintf(where, sizeof where, "%s line %d", k.key, keyLine);
                ReportCounted("Viewpoint Loader: a coordinate outside -1000..1000, clamped", where);
                float limit = (float)VIEWPOINT_COORD_LIMIT;
                *k.out = std::isnan(*k.out) ? 0.0f : *k.out > 0 ? limit : -limit;
            }
            done = true;
            break;
        }
        if (done)
            continue;
        if (TextEqualsNoCase(sdfToken, "ZoomLevel:")) {
            if (!ReadIntValue(&v.ZoomLevel, r, sdfToken))
                return -1;
            // negative keeps the camera's level
            if (v.ZoomLevel > 4)
                v.ZoomLevel = CheckedZoomLevel("Viewpoint Loader", "ZoomLevel:", v.ZoomLevel);
        } else if (TextEqualsNoCase(sdfToken, "SkipTab:")) {
            char word[VALUE_WORD_SIZE];
            if (!ReadStrValue(word, r, sdfToken))
                return -1;
            v.SkipTab = IsFalseOrNoText(word) ? 0 : 1;
        } else if (TextEqualsNoCase(sdfToken, "Site:")) {
            char text[VALUE_TEXT_SIZE];
            if (!ReadTextValue(text, r, sdfToken, 1))
                return -1;
            CopyText(v.Site, sizeof v.Site, text);
        } else {
            ReportCounted("Viewpoint Loader: Unmatched Token", sdfToken);
            if (!SkipValue(r))
                return -1;
        }
    }
    if (ViewPointCount >= MAX_VIEWPOINTS) {
        char message[96];
        snprintf(message, sizeof message, "Viewpoint Loader: VIEWPOINT: more than %d viewpoints, viewpoint %d dropped",
                 (int)MAX_VIEWPOINTS, (int)ViewPointCount + 1);
        ReportCounted(message, v.Site);
        return 0;
    }
    ViewPoints[ViewPointCount++] = v;
    return 0;
}

int ReadCameraState(TextReader *r)
{
    float eye[3] = {0, 0, 0}, target[3] = {0, 0, 0};
    struct FloatKey {
        const char *key;
        float *out;
    };
    const FloatKey floats[] = {
        {"SVsaveFrom.x:", &eye[0]},    {"SVsaveFrom.y:", &eye[1]},    {"SVsaveFrom.z:", &eye[2]},
        {"SVsaveTo.x:", &target[0]},   {"SVsaveTo.y:", &target[1]},   {"SVsaveTo.z:", &target[2]},
        {"SVcameraAngle:", &CameraState.targetYaw},
    };
    struct FlagKey {
        const char *key;
        bool *flag;
    };
    const FlagKey flags[] = {
        {"SVcameraUserSel:", &CameraState.cameraUserSel},
        {"SVcameraComputerSel:", &CameraState.cameraComputerSel},
        {"SVcameraDeviceSel:", &CameraState.cameraDeviceSel},
        {"SVcameraZoneSel:", &CameraState.cameraZoneSel},
        {"SVcameraViewPointSel:", &CameraState.cameraViewPointSel},
    };
    bool byName = ScenarioVersionCompare("02.02") >= 0;
    if (!NextKey(r))
        return -1;
    while (!TokenIsEnd(sdfToken)) {
        bool done = false;
        for (const FloatKey &k : floats) {
            if (!TextEqualsNoCase(sdfToken, k.key))
                continue;
            if (!ReadFloatValue(k.out, r, sdfToken))
                return -1;
            done = true;
            break;
        }
        if (!done) {
            for (const FlagKey &k : flags) {
                if (!TextEqualsNoCase(sdfToken, k.key))
                    continue;
                char text[VALUE_TEXT_SIZE];
                if (!ReadTextValue(text, r, sdfToken, 1))
                    return -1;
                *k.flag = !IsFalseOrNoText(text);
                done = true;
                break;
            }
        }
        if (done)
            continue;
        int32_t value;
        int kind = TextEqualsNoCase(sdfToken, "SVcurrentSelCameraUser:")       ? 1
                   : TextEqualsNoCase(sdfToken, "SVcurrentSelCameraComputer:") ? 2
                   : TextEqualsNoCase(sdfToken, "SVcurrentSelCameraDevice:")   ? 3
                                                                               : 0;
        if (kind) {
            int id;
            if (byName) {
                char text[VALUE_TEXT_SIZE];
                if (!ReadTextValue(text, r, sdfToken, 1))
                    return -1;
                id = kind == 1 ? UserFind(text) : kind == 2 ? ComputerFind(text) : DeviceFind(text);
            } else {
                if (!ReadIntValue(&value, r, sdfToken))
                    return -1;
                id = value;
            }
            if (kind == 1)
                CameraState.currentSelCameraUser = id;
            else if (kind == 2)
                CameraState.currentSelCameraComputer = id;
            else
                CameraState.currentSelCameraDevice = id;
        } else if (TextEqualsNoCase(sdfToken, "SVzoomLevel:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            CameraState.zoomLevel = CheckedZoomLevel("Camera Loader", "SVzoomLevel:", value);
        } else if (TextEqualsNoCase(sdfToken, "SVcurrentViewPoint:")) {
            if (!ReadIntValue(&value, r, sdfToken))
                return -1;
            // none (-1) or a row of the table: the viewpoints may come later
            // in the file, so the table's size bounds it here
            if (value < -1 || value >= MAX_VIEWPOINTS) {
                char message[96];
                snprintf(message, sizeof message, "Camera Loader: viewpoint %d out of range 0..%d at", (int)value,
                         (int)MAX_VIEWPOINTS - 1);
                ReportCounted(message, "SVcurrentViewPoint:");
                value = 0;
            }
            CameraState.currentViewPoint = value;
        } else {
            ReportCounted("Camera Loader: Unmatched Token", sdfToken);
            if (!SkipValue(r))
                return -1;
        }
    }
    SetSavedCameraView(eye, target);
    ApplyPendingCamera();
    return 0;
}
