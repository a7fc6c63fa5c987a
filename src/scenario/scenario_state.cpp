// The scenario-level values and their reset.
#include "scenario/scenario_state.h"

#include <cstring>

#include "office/office.h"

ScenarioInfoRec ScenarioInfo;
ViewPoint ViewPoints[MAX_VIEWPOINTS];
CameraStartViewRec CameraStartView = {45, 41, 70, 37};

void ScenarioStateReset()
{
    // Zero bytes make every text empty and every count 0, so this must come before the lines that
    // set the non-zero defaults.
    memset(&ScenarioInfo, 0, sizeof ScenarioInfo);
    strcpy(ScenarioInfo.version, "00.00");
    strcpy(ScenarioInfo.quitText, "EmptyCode");
    strcpy(ScenarioInfo.workspaceFile, "workspacelist.txt");
    strcpy(ScenarioInfo.shortBriefing, "Please update scenario file\n");
    ScenarioInfo.internetOn = true;
    strcpy(ScenarioInfo.internetName, "Internet");
    memset(ViewPoints, 0, sizeof ViewPoints);
    // Same numbers as the initializer of CameraStartView above; change both together.
    CameraStartView.centreX = 45;
    CameraStartView.centreY = 41;
    CameraStartView.secondCentreX = 70;
    CameraStartView.secondCentreY = 37;
    CameraState.cameraViewPointSel = false;
    CameraState.currentSelCameraComputer = -2;
    CameraState.currentSelCameraDevice = -2;
}

int ScenarioVersionCompare(const char *other)
{
    // Compares characters, not numbers: "9.00" counts as newer than "10.00" because '9' is greater
    // than '1'.
    return strcmp(ScenarioInfo.version, other);
}
