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
#include "scenario/section_tables.h"
#include "scenario/text_reader.h"
#include "scenario/value_readers.h"
#include "base/fatal.h"

// Turns sections of a scenario file into networks, desks, server racks, checkpoints, department
// names and camera settings. A field table per section names the keys, where their values go and
// where they come from when written back; a Read function hands that table to ReadSectionFields.
// Networks, workspaces, departments and viewpoints are gathered in a record first and put to use
// only after the section has been read, while most camera keys go straight into globals. Hooks on
// the rows convert units, look up names or clamp values. The Read functions return 0 on success
// and -1 when the section cannot be used.
static const float PI_F = 3.14159265f;

// What a NETWORK: section says.
struct NetworkRecord {
    char name[VALUE_TEXT_SIZE];
    bool isStatic, leased;
};

// The two sides of a row differ: reading fills the flat NetworkRecord, writing takes the value
// from a live Network. The "netid:" row has no destination, so the key is recognised and its value
// goes nowhere; the id comes from NetworkCreate instead.
static const SectionField kNetworkFields[] = {
    {.key = "Name:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = FIELD_OF(NetworkRecord, name),
     .from = FIELD_OF(Network, name)},
    {.key = "Static:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_IF_SET,
     .into = FIELD_OF(NetworkRecord, isStatic), .from = FIELD_OF(Network, isStatic)},
    {.key = "leased:", .read = READ_TEXT, .keep = KEEP_TRUE, .write = WRITE_IF_SET,
     .into = FIELD_OF(NetworkRecord, leased), .from = FIELD_OF(Network, leased)},
    {.key = "netid:", .read = READ_TEXT, .keep = KEEP_NOTHING},
};

const SectionTable kNetworkTable = {
    .name = "NETWORK:",
    SECTION_ROWS(kNetworkFields),
    .indent = "     ",
    .unmatched = "Network Loader: Unmatched Token\n",
    .unknown = UNKNOWN_SKIP_KEY,
};

int ReadNetwork(TextReader *r)
{
    NetworkRecord n;
    // Keys absent from the section leave their fields as set here: an empty name and both flags
    // false.
    memset(&n, 0, sizeof n);
    // A failed read returns before NetworkCreate, so a broken section leaves no half-filled
    // network behind.
    if (!ReadSectionFields(r, &kNetworkTable, &n))
        return -1;
    Network *network = NetworkCreate();
    CopyText(network->name, sizeof network->name, n.name);
    network->isStatic = n.isStatic ? 1 : 0;
    network->leased = n.leased ? 1 : 0;
    debugPrint("Creating Network: %s (%d)\n", network->name, NetworkGetId(network));
    return 0;
}

// What a WORKSPACE: section says.
struct WorkspaceRecord {
    int32_t index, random1, random2;
    char type[VALUE_TEXT_SIZE];
};

// The index and type are written through value functions, because they have no plain source field
// here; the two random numbers are copied from the Workspace itself.
static const SectionField kWorkspaceFields[] = {
    {.key = "PosIndex:", .read = READ_INT, .write = WRITE_ALWAYS, .into = FIELD_OF(WorkspaceRecord, index),
     .value = WorkspaceIndexValue},
    {.key = "Type:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = FIELD_OF(WorkspaceRecord, type),
     .value = WorkspaceTypeValue},
    {.key = "Random1:", .read = READ_INT, .write = WRITE_ALWAYS, .into = FIELD_OF(WorkspaceRecord, random1),
     .from = FIELD_OF(Workspace, random1)},
    {.key = "Random2:", .read = READ_INT, .write = WRITE_ALWAYS, .into = FIELD_OF(WorkspaceRecord, random2),
     .from = FIELD_OF(Workspace, random2)},
};

const SectionTable kWorkspaceTable = {
    .name = "WORKSPACE:",
    SECTION_ROWS(kWorkspaceFields),
    .indent = "     ",
    .unmatched = "Workspace Loader: Unmatched Token",
    .unknown = UNKNOWN_SKIP_KEY,
};

// Places one desk, server rack or checkpoint at a position the workspace table already knows. The
// section supplies only the index, kind and random numbers; facing and cell come from the table
// entry.
int ReadWorkspace(TextReader *r)
{
    static WorkspaceRecord s;
    // The record is static and keeps the previous section's values, so every field is reset on
    // each call. -1 marks a number that was not given.
    s.index = s.random1 = s.random2 = -1;
    s.type[0] = '\0';
    if (!ReadSectionFields(r, &kWorkspaceTable, &s))
        return -1;
    int32_t index = s.index, random1 = s.random1, random2 = s.random2;
    Workspace copy;
    // Checks the index before anything is created. A missing PosIndex: arrives here as -1 and is
    // looked up like any other index; when the lookup fails the section is reported and refused.
    if (!GetWorkspace(index, &copy)) {
        ReportCounted("Workspace Loader: Unmatched Token", sdfToken);
        return -1;
    }
    // Only -1 asks for a draw, so a file that writes -1 gets the same treatment as one that omits
    // the key. The drawn number is stored in the workspace below, which is where the Random1: and
    // Random2: rows take it from, so a saved game keeps the same numbers.
    if (random1 == -1)
        random1 = gfxRandomInt(10);
    if (random2 == -1)
        random2 = gfxRandomInt(7);
    int kind;
    if (TextEqualsNoCase(s.type, "SERVER")) {
        CreateServerRack(index, copy.facing, copy.cellX, copy.cellY);
        kind = WORKSPACE_TYPE_SERVER;
    } else if (TextEqualsNoCase(s.type, "CHECKPOINT")) {
        CreateCheckpoint(index);
        kind = WORKSPACE_TYPE_CHECKPOINT;
    } else {
        // Any type other than the two above ends up here, including an empty one from a section
        // without a Type: key. Only desks use the random numbers at creation.
        CreateDesk(index, copy.facing, copy.cellX, copy.cellY, random1, random2);
        kind = WORKSPACE_TYPE_DESK;
    }
    // The entry is fetched and marked after the create call, through a pointer into the table; the
    // earlier copy served only for reading and changes to it would be lost.
    Workspace *w = WorkspaceAt(index);
    w->inScenario = 1;
    w->type = kind;
    w->random1 = random1;
    w->random2 = random2;
    return 0;
}

// What a DEPARTMENT: section says; other keys are passed over in silence.
struct DepartmentRecord {
    char name[VALUE_TEXT_SIZE];
};

static const SectionField kDepartmentFields[] = {
    {.key = "Name:", .read = READ_TEXT, .write = WRITE_ALWAYS, .into = FIELD_OF(DepartmentRecord, name),
     .from = FIELD_OF(DepartmentRecord, name)},
};

const SectionTable kDepartmentTable = {
    .name = "DEPARTMENT:",
    SECTION_ROWS(kDepartmentFields),
    .indent = "     ",
    .unknown = UNKNOWN_SKIP_VALUE,
};

// Appends one name to ScenarioInfo.departments, in file order. A section without a Name: key still
// takes a slot, with an empty name.
int ReadDepartment(TextReader *r)
{
    static DepartmentRecord d;
    d.name[0] = '\0';
    if (!ReadSectionFields(r, &kDepartmentTable, &d))
        return -1;
    // The bound keeps the append inside the fixed array. A surplus department is only logged and
    // the function still returns 0, so the load goes on without it.
    if (ScenarioInfo.departmentCount < MAX_DEPARTMENTS) {
        CopyText(ScenarioInfo.departments[ScenarioInfo.departmentCount],
                 sizeof ScenarioInfo.departments[0], d.name);
        ScenarioInfo.departmentCount++;
    } else {
        debugPrint("Department Loader: more than %d departments, %s dropped\n", MAX_DEPARTMENTS, d.name);
    }
    return 0;
}

// A zoom level outside 0..4 is listed and clamped.
static int32_t CheckedZoomLevel(const char *where, const char *key, int32_t value)
{
    // Both ends are valid levels: 0 and 4 pass unchanged, -2 becomes 0 and 7 becomes 4. The
    // original value goes into the message before it is replaced.
    if (value >= 0 && value <= 4)
        return value;
    char message[96];
    snprintf(message, sizeof message, "%s: zoom level %d out of range 0..4 at", where, (int)value);
    ReportCounted(message, key);
    return value < 0 ? 0 : 4;
}

static FIELD_THEN(StartZoomRead)
{
    // Runs once the row has stored the number, so it checks the global and corrects it in place.
    CameraState.zoomLevel = CheckedZoomLevel("Camera Loader", "ViewAmountZoom:", CameraState.zoomLevel);
}

// "ViewAmountAngle:": degrees, kept as the camera's angle in radians.
static FIELD_READER(ReadStartAngle)
{
    int32_t value;
    if (!ReadIntValue(&value, r, sdfToken))
        return false;
    // For example, 90 gives 90 * 3.14159265 / 180, about 1.5708. The cast comes first so that the
    // whole sum is done in floating point.
    CameraState.targetYaw = (float)value * PI_F / 180.0f;
    // Target and current angle are set together, so the view starts at the given angle with no
    // difference between them.
    CameraState.cameraAngle = CameraState.targetYaw;
    return true;
}

static const SectionField kCameraFields[] = {
    {.key = "ViewCenterX:", .read = READ_INT, .write = WRITE_ALWAYS, .into = FIELD_AT(CameraStartView.centreX),
     .value = CameraCentreXValue},
    {.key = "ViewCenterY:", .read = READ_INT, .write = WRITE_ALWAYS, .into = FIELD_AT(CameraStartView.centreY),
     .value = CameraCentreYValue},
    {.key = "ViewAmountZoom:", .read = READ_INT, .write = WRITE_ALWAYS, .into = FIELD_AT(CameraState.zoomLevel),
     .from = FIELD_AT(CameraState.zoomLevel), .then = StartZoomRead},
    {.key = "ViewAmountAngle:", .read = READ_OWN, .write = WRITE_ALWAYS, .own = ReadStartAngle,
     .value = CameraAngleDegreesValue},
};

const SectionTable kCameraTable = {
    .name = "CAMERA:",
    SECTION_ROWS(kCameraFields),
    .indent = "     ",
    .unmatched = "Workspace Loader: Unmatched Token ",
    .unknown = UNKNOWN_SKIP_KEY,
};

// CameraStartView is also what the ORGANIZATION section passes to BuildOffice. A centre read after
// that section has ended does not reach that call.
int ReadCamera(TextReader *r)
{
    // No record is passed because the camera rows address globals or use their own reader. A row
    // added with FIELD_OF would have no base address here.
    return ReadSectionFields(r, &kCameraTable, nullptr) ? 0 : -1;
}

enum { VIEWPOINT_COORD_LIMIT = 1000 };

// A coordinate of a viewpoint: the office world spans some 900 units, so a
// point far beyond (or no number at all) would leave the camera nowhere.
static FIELD_READER(ReadViewpointCoordinate)
{
    // The row tells which member to fill, so this one reader serves the From and To coordinates
    // and MagicHeight alike.
    float *out = (float *)FieldAddress(&row->into, record);
    int keyLine = 1;   // the file's line of the key, for the list
    for (int32_t i = 0; i < r->lineStart && i < r->size; i++)
        keyLine += r->data[i] == '\n';
    if (!ReadFloatValue(out, r, sdfToken))
        return false;
    // Exactly 1000 or -1000 is accepted. Infinity and NaN need the isfinite test, since a
    // comparison with NaN is false and would let it through.
    if (!std::isfinite(*out) || fabsf(*out) > (float)VIEWPOINT_COORD_LIMIT) {
        char where[96];
        snprintf(where, sizeof where, "%s line %d", row->key, keyLine);
        ReportCounted("Viewpoint Loader: a coordinate outside -1000..1000, clamped", where);
        // 2500 becomes 1000, negative infinity becomes -1000 and NaN becomes 0. NaN is tested
        // first because it would otherwise fail the "> 0" test and be sent to -1000.
        float limit = (float)VIEWPOINT_COORD_LIMIT;
        *out = std::isnan(*out) ? 0.0f : *out > 0 ? limit : -limit;
    }
    return true;
}

// A negative zoom level keeps the camera's level.
static FIELD_THEN(ViewpointZoomRead)
{
    ViewPoint *v = (ViewPoint *)record;
    // Only levels above 4 go to the check. Sending -1 there too would turn it into 0 and lose its
    // meaning of "no change".
    if (v->ZoomLevel > 4)
        v->ZoomLevel = CheckedZoomLevel("Viewpoint Loader", "ZoomLevel:", v->ZoomLevel);
}

// Rows use the same ViewPoint member for reading and writing, so one struct type serves as the
// section's record and as the stored entry.
#define VIEW(member) FIELD_OF(ViewPoint, member)

static const SectionField kViewpointFields[] = {
    {.key = "FromX:", .read = READ_OWN, .write = WRITE_ALWAYS, .style = STYLE_WIDE_KEY, .into = VIEW(FromX),
     .from = VIEW(FromX), .own = ReadViewpointCoordinate},
    {.key = "FromY:", .read = READ_OWN, .write = WRITE_ALWAYS, .style = STYLE_WIDE_KEY, .into = VIEW(FromY),
     .from = VIEW(FromY), .own = ReadViewpointCoordinate},
    {.key = "FromZ:", .read = READ_OWN, .write = WRITE_ALWAYS, .style = STYLE_WIDE_KEY, .into = VIEW(FromZ),
     .from = VIEW(FromZ), .own = ReadViewpointCoordinate},
    {.key = "ToX:", .read = READ_OWN, .write = WRITE_ALWAYS, .style = STYLE_WIDE_KEY, .into = VIEW(ToX),
     .from = VIEW(ToX), .own = ReadViewpointCoordinate},
    {.key = "ToY:", .read = READ_OWN, .write = WRITE_ALWAYS, .style = STYLE_WIDE_KEY, .into = VIEW(ToY),
     .from = VIEW(ToY), .own = ReadViewpointCoordinate},
    {.key = "ToZ:", .read = READ_OWN, .write = WRITE_ALWAYS, .style = STYLE_WIDE_KEY, .into = VIEW(ToZ),
     .from = VIEW(ToZ), .own = ReadViewpointCoordinate},
    {.key = "MagicHeight:", .read = READ_OWN, .write = WRITE_ALWAYS, .style = STYLE_WIDE_KEY,
     .into = VIEW(MagicHeight), .from = VIEW(MagicHeight), .own = ReadViewpointCoordinate},
    {.key = "ZoomLevel:", .read = READ_INT, .write = WRITE_ALWAYS, .into = VIEW(ZoomLevel), .from = VIEW(ZoomLevel),
     .then = ViewpointZoomRead},
    {.key = "SkipTab:", .read = READ_WORD, .keep = KEEP_NOT_FALSE_NO, .write = WRITE_IF_SET, .into = VIEW(SkipTab),
     .from = VIEW(SkipTab)},
    {.key = "Site:", .read = READ_TEXT, .write = WRITE_IF_SET, .into = VIEW(Site), .from = VIEW(Site),
     .indent = "      "},
};

#undef VIEW

const SectionTable kViewpointTable = {
    .name = "VIEWPOINT:",
    SECTION_ROWS(kViewpointFields),
    .indent = "     ",
    .unmatched = "Viewpoint Loader: Unmatched Token",
    .unknown = UNKNOWN_SKIP_VALUE,
};

int ReadViewpoint(TextReader *r)
{
    ViewPoint v;
    memset(&v, 0, sizeof v);
    // These defaults stand when the section omits the keys; the other members start at zero. They
    // must be set before the read, which overwrites them with what the file gives.
    v.MagicHeight = 5;
    v.ZoomLevel = 2;
    if (!ReadSectionFields(r, &kViewpointTable, &v))
        return -1;
    // Tested after the section has been read, so the reader has already consumed a surplus
    // viewpoint's keys. The entry is reported and dropped, and 0 lets the load continue.
    if (ViewPointCount >= MAX_VIEWPOINTS) {
        char message[96];
        snprintf(message, sizeof message, "Viewpoint Loader: VIEWPOINT: more than %d viewpoints, viewpoint %d dropped",
                 (int)MAX_VIEWPOINTS, (int)ViewPointCount + 1);
        ReportCounted(message, v.Site);
        return 0;
    }
    // The struct is copied into the next free slot, so a viewpoint's index is its order in the
    // file among those kept.
    ViewPoints[ViewPointCount++] = v;
    return 0;
}

// "SVcurrentSelCameraUser:" and the like: the object's id in files before
// 02.02, its name in later ones.
static FIELD_READER(ReadCameraObject)
{
    int id;
    // The version must be known before this section is read, because it decides whether the value
    // is parsed as text or as a number.
    if (ScenarioVersionCompare("02.02") >= 0) {
        char text[VALUE_TEXT_SIZE];
        if (!ReadTextValue(text, r, sdfToken, 1))
            return false;
        // The address of the destination tells which kind of object is meant. Any row that is
        // neither the user nor the computer one falls through to DeviceFind, so a new kind needs
        // its own case.
        id = row->into.global == &CameraState.currentSelCameraUser       ? UserFind(text)
             : row->into.global == &CameraState.currentSelCameraComputer ? ComputerFind(text)
                                                                         : DeviceFind(text);
    } else {
        int32_t value;
        if (!ReadIntValue(&value, r, sdfToken))
            return false;
        id = value;
    }
    *(int *)row->into.global = id;
    return true;
}

static FIELD_THEN(SavedZoomRead)
{
    // Same range rule as the start view's zoom, with the saved game's key named in the report.
    CameraState.zoomLevel = CheckedZoomLevel("Camera Loader", "SVzoomLevel:", CameraState.zoomLevel);
}

// None (-1) or a row of the table: the viewpoints may come later in the
// file, so the table's size bounds it here.
static FIELD_THEN(SavedViewpointRead)
{
    int value = CameraState.currentViewPoint;
    // -1 is kept as "none". Anything lower, or equal to MAX_VIEWPOINTS or more, is reported and
    // becomes 0, so later use as an index stays within the array.
    if (value >= -1 && value < MAX_VIEWPOINTS)
        return;
    char message[96];
    snprintf(message, sizeof message, "Camera Loader: viewpoint %d out of range 0..%d at", value,
             (int)MAX_VIEWPOINTS - 1);
    ReportCounted(message, "SVcurrentViewPoint:");
    CameraState.currentViewPoint = 0;
}

#define SAVED(member) FIELD_OF(SavedCameraRecord, member)

// Eye and target go to a record because they are handed over together afterwards; the rest goes
// directly to CameraState. SVcameraAngle: is stored as read, without the degree conversion of
// ViewAmountAngle:, and is written from the record's yawText. The computer and device rows name no
// source for writing.
static const SectionField kCameraStateFields[] = {
    {.key = "SVsaveFrom.x:", .read = READ_FLOAT, .write = WRITE_ALWAYS, .into = SAVED(eye[0]), .from = SAVED(eye[0])},
    {.key = "SVsaveFrom.y:", .read = READ_FLOAT, .write = WRITE_ALWAYS, .into = SAVED(eye[1]), .from = SAVED(eye[1])},
    {.key = "SVsaveFrom.z:", .read = READ_FLOAT, .write = WRITE_ALWAYS, .into = SAVED(eye[2]), .from = SAVED(eye[2])},
    {.key = "SVsaveTo.x:", .read = READ_FLOAT, .write = WRITE_ALWAYS, .into = SAVED(target[0]),
     .from = SAVED(target[0])},
    {.key = "SVsaveTo.y:", .read = READ_FLOAT, .write = WRITE_ALWAYS, .into = SAVED(target[1]),
     .from = SAVED(target[1])},
    {.key = "SVsaveTo.z:", .read = READ_FLOAT, .write = WRITE_ALWAYS, .into = SAVED(target[2]),
     .from = SAVED(target[2])},
    {.key = "SVcameraAngle:", .read = READ_FLOAT, .write = WRITE_ALWAYS, .into = FIELD_AT(CameraState.targetYaw),
     .from = SAVED(yawText)},
    {.key = "SVcurrentSelCameraUser:", .read = READ_OWN, .write = WRITE_ALWAYS,
     .into = FIELD_AT(CameraState.currentSelCameraUser), .own = ReadCameraObject, .value = FollowedUserValue},
    {.key = "SVcurrentSelCameraComputer:", .read = READ_OWN, .into = FIELD_AT(CameraState.currentSelCameraComputer),
     .own = ReadCameraObject},
    {.key = "SVcurrentSelCameraDevice:", .read = READ_OWN, .into = FIELD_AT(CameraState.currentSelCameraDevice),
     .own = ReadCameraObject},
    {.key = "SVcurrentViewPoint:", .read = READ_INT, .write = WRITE_ALWAYS,
     .into = FIELD_AT(CameraState.currentViewPoint), .from = FIELD_AT(CameraState.currentViewPoint),
     .then = SavedViewpointRead},
    {.key = "SVcameraUserSel:", .read = READ_TEXT, .keep = KEEP_NOT_FALSE_NO, .write = WRITE_ALWAYS,
     .style = STYLE_CAPITAL, .into = FIELD_AT(CameraState.cameraUserSel), .from = FIELD_AT(CameraState.cameraUserSel)},
    {.key = "SVcameraViewPointSel:", .read = READ_TEXT, .keep = KEEP_NOT_FALSE_NO, .write = WRITE_ALWAYS,
     .style = STYLE_CAPITAL, .into = FIELD_AT(CameraState.cameraViewPointSel),
     .from = FIELD_AT(CameraState.cameraViewPointSel)},
    {.key = "SVcameraZoneSel:", .read = READ_TEXT, .keep = KEEP_NOT_FALSE_NO, .write = WRITE_ALWAYS,
     .style = STYLE_CAPITAL, .into = FIELD_AT(CameraState.cameraZoneSel), .from = FIELD_AT(CameraState.cameraZoneSel)},
    {.key = "SVcameraComputerSel:", .read = READ_TEXT, .keep = KEEP_NOT_FALSE_NO,
     .into = FIELD_AT(CameraState.cameraComputerSel)},
    {.key = "SVcameraDeviceSel:", .read = READ_TEXT, .keep = KEEP_NOT_FALSE_NO,
     .into = FIELD_AT(CameraState.cameraDeviceSel)},
    {.key = "SVzoomLevel:", .read = READ_INT, .write = WRITE_ALWAYS, .into = FIELD_AT(CameraState.zoomLevel),
     .from = FIELD_AT(CameraState.zoomLevel), .then = SavedZoomRead},
};

#undef SAVED

const SectionTable kCameraStateTable = {
    .name = "CAMERASTATE:",
    SECTION_ROWS(kCameraStateFields),
    .indent = "\t",
    .unmatched = "Camera Loader: Unmatched Token",
    .unknown = UNKNOWN_SKIP_VALUE,
};

int ReadCameraState(TextReader *r)
{
    SavedCameraRecord saved;
    // Coordinates missing from the section are handed on as zero.
    memset(&saved, 0, sizeof saved);
    if (!ReadSectionFields(r, &kCameraStateTable, &saved))
        return -1;
    // The view must be stored before ApplyPendingCamera runs. Both calls wait until the whole
    // section has been read, so they act on complete eye and target points and on the CameraState
    // fields the rows have set.
    SetSavedCameraView(saved.eye, saved.target);
    ApplyPendingCamera();
    return 0;
}
