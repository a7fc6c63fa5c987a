// Writers of the products catalogue, the networks, the workspaces, the
// departments and the camera: its start view, its state and its viewpoints.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/idset.h"
#include "model/enterprise.h"
#include "model/network.h"
#include "model/os.h"
#include "model/software.h"
#include "model/ssl_service_types.h"
#include "model/user.h"
#include "office/camera_state.h"
#include "office/office.h"
#include "office/office_layout.h"
#include "office/workspace_table.h"
#include "scenario/organization_options.h"
#include "scenario/save_writers.h"
#include "scenario/section_tables.h"
#include "scenario/scenario_state.h"

namespace {

const float TWO_PI = 6.28318530718f;

const char *PatchesName(int patches)
{
    switch (patches) {
    case PATCHES_NONE: return "None";
    case PATCHES_FEW: return "Few";
    case PATCHES_MODERATE: return "Moderate";
    default: return "Many";
    }
}

bool IsMalwareType(int type)
{
    return type == SOFTWARE_TYPE_ATTACKER_TROJAN || type == SOFTWARE_TYPE_ATTACKER_VIRUS;
}

// The built-in rows from the first malware product on: the loader appends
// them after the scenario's own products on every load.
int FirstAppendedBuiltin()
{
    int first = 0;
    while (first < BUILTIN_SOFTWARE_COUNT && !IsMalwareType(_builtinSoftware[first].SoftwareType))
        first++;
    return first;
}

// The first row of the ones the loader appended: the end of the table
// when it holds those built-in rows in their order (softwareCount when it
// does not end so).  Only they are left out: a product the scenario itself
// defines, of a malware type or under a built-in's name, is written in its
// place, or a reload would lose it and every component that runs it.
int FirstAppendedRow()
{
    int first = FirstAppendedBuiltin();
    int appended = BUILTIN_SOFTWARE_COUNT - first;
    int start = softwareCount - appended;
    if (start < 0)
        return softwareCount;
    for (int k = 0; k < appended; k++) {
        const SoftwareRow *row = SoftwareGetById(start + k);
        if (strcmp(row->nameText, _builtinSoftware[first + k].nameText) != 0 ||
            row->SoftwareType != _builtinSoftware[first + k].SoftwareType)
            return softwareCount;
    }
    return start;
}

// The "-SSL" row the loader makes right after every server product.
bool IsSecureCompanion(int id)
{
    if (id <= 0)
        return false;
    const SoftwareRow *row = SoftwareGetById(id);
    const SoftwareRow *base = SoftwareGetById(id - 1);
    if (!row || !base || !row->name || !base->name || !SoftwareTypeIsServer(base->SoftwareType))
        return false;
    if (row->SoftwareType != SoftwareTypeSecureVariant(base->SoftwareType))
        return false;
    size_t n = strlen(base->name);
    return strncmp(row->name, base->name, n) == 0 && strcmp(row->name + n, "-SSL") == 0;
}

// The catalogue is the built-in one as the loader makes it without an
// APPLICATIONS section.
bool CatalogueIsBuiltin()
{
    if (softwareCount != BUILTIN_SOFTWARE_COUNT)
        return false;
    for (int i = 0; i < BUILTIN_SOFTWARE_COUNT; i++) {
        const SoftwareRow *row = SoftwareGetById(i);
        if (!row || !row->name || strcmp(row->name, _builtinSoftware[i].nameText) != 0)
            return false;
    }
    return true;
}

} // namespace

FIELD_VALUE(SoftwareTypeValue)
{
    return SoftwareTypeGetName(FieldInt(place, object));
}

FIELD_VALUE(PatchesValue)
{
    return PatchesName(FieldInt(place, object));
}

FIELD_WRITER(WriteApplicationSystems)
{
    uint32_t mask = (uint32_t)FieldInt(place, object);
    for (int os = 0; os < OS_COUNT; os++)
        if (mask & (1u << os))
            WriteFieldLine(out, table, row, OSGetById(os)->name);
}

void WriteApplications(FILE *out)
{
    if (softwareCount == 0 || CatalogueIsBuiltin())
        return;
    fputs("Applications:\n", out);
    int appended = FirstAppendedRow();
    for (int id = 0; id < appended; id++) {
        const SoftwareRow *row = SoftwareGetById(id);
        if (!row || !row->name || IsSecureCompanion(id))
            continue;
        const char *typeName = SoftwareTypeGetName(row->SoftwareType);
        if (!typeName)
            continue;
        fputs("\tApplication: \n", out);
        WriteSectionFields(out, &kApplicationTable, row);
        fputs("\t:end\n", out);
    }
    fputs(":end\n\n", out);
}

void WriteNetworks(FILE *out)
{
    for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++) {
        int id = IDSetGet(Enterprise.networkIds, i);
        Network *network = NetworkGetById(id);
        // The organisation block makes the Internet network again; the
        // smartcard networks live only during the goal check.
        if (!network || id == internetNetworkId || NetworkIsSmartcard(id))
            continue;
        fputs("Network:\n", out);
        WriteSectionFields(out, &kNetworkTable, network);
        fputs(":end // Network Block\n\n", out);
    }
}

FIELD_VALUE(WorkspaceIndexValue)
{
    snprintf(buffer, size, "%d", (int)((const Workspace *)object - WorkspaceAt(0)));
    return buffer;
}

FIELD_VALUE(WorkspaceTypeValue)
{
    int type = ((const Workspace *)object)->type;
    return type == WORKSPACE_TYPE_SERVER ? "SERVER" : type == WORKSPACE_TYPE_CHECKPOINT ? "CheckPoint" : nullptr;
}

void WriteWorkspaces(FILE *out)
{
    for (int index = 0; index < WorkspaceCount(); index++) {
        const Workspace *w = WorkspaceAt(index);
        if (!w || !w->inScenario)
            continue;
        fputs("\nWorkspace:\n", out);
        WriteSectionFields(out, &kWorkspaceTable, w);
        fputs(":end\n", out);
    }
}

void WriteDepartments(FILE *out)
{
    for (int i = 0; i < ScenarioInfo.departmentCount; i++) {
        fputs("Department:\n", out);
        WriteSectionFields(out, &kDepartmentTable, ScenarioInfo.departments[i]);
        fputs(":end\n\n", out);
    }
}

// A load builds the office on this cell, so it is the cell the office
// stands on: a viewpoint's camera start moves the camera's own centre onto
// its target, which would shift the building under the furniture.
FIELD_VALUE(CameraCentreXValue)
{
    int centre = OfficeType.centreX || OfficeType.centreY ? OfficeType.centreX : CameraStartView.centreX;
    snprintf(buffer, size, "%d", centre);
    return buffer;
}

FIELD_VALUE(CameraCentreYValue)
{
    int centre = OfficeType.centreX || OfficeType.centreY ? OfficeType.centreY : CameraStartView.centreY;
    snprintf(buffer, size, "%d", centre);
    return buffer;
}

// Rounded: the degrees read back as radians give the same degrees.
FIELD_VALUE(CameraAngleDegreesValue)
{
    snprintf(buffer, size, "%ld", lroundf(CameraState.targetYaw / TWO_PI * 360.0f));
    return buffer;
}

void WriteCamera(FILE *out)
{
    fputs("Camera:\n", out);
    WriteSectionFields(out, &kCameraTable, nullptr);
    fputs(":end\n\n", out);
}

// The user the camera follows, by name.
FIELD_VALUE(FollowedUserValue)
{
    int followed = CameraState.currentSelCameraUser;
    if (CameraState.cameraUserSel && followed >= 0 && followed < Enterprise.totalUsers &&
        UserGetById(followed)->Name[0])
        return UserGetById(followed)->Name;
    return nullptr;
}

void WriteCameraState(FILE *out)
{
    fputs("CameraState:\n", out);
    // a follow is written as the view it comes to rest on, the view a load
    // resumes it with (from the yaw as it reads back), not the step of its
    // flight the frame stood at
    SavedCameraRecord saved;
    snprintf(saved.yawText, sizeof saved.yawText, "%f", CameraState.targetYaw);
    if (!CameraFollowRestView((float)strtod(saved.yawText, nullptr), saved.eye, saved.target)) {
        for (int i = 0; i < 3; i++) {
            saved.eye[i] = CameraState.eye[i];
            saved.target[i] = CameraState.target[i];
        }
    }
    WriteSectionFields(out, &kCameraStateTable, &saved);
    fputs(":end\n", out);
}

void WriteViewpoints(FILE *out)
{
    for (int i = 0; i < ViewPointCount && i < MAX_VIEWPOINTS; i++) {
        fputs("VIEWPOINT:\n", out);
        WriteSectionFields(out, &kViewpointTable, &ViewPoints[i]);
        fputs(":end\n\n", out);
    }
}
