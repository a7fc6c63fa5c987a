// What a scenario file says about the scenario as a whole: its identity and
// version, the organisation, the briefings, the departments, the camera's
// start view and viewpoints, and the loader's own counters.  Every load
// resets it (ScenarioStateReset).
#pragma once
#include <cstdint>

enum {
    SCENARIO_TEXT_SIZE = 4096,
    SDF_VERSION_SIZE = 65,           // at most 64 characters
    QUIT_TEXT_SIZE = 1024,
    WORKSPACE_FILE_SIZE = 256,
    BRIEFING_SIZE = 10000,
    SHORT_BRIEFING_SIZE = 4096,
    MAX_DEPARTMENTS = 10,
    MAX_VIEWPOINTS = 10,
    SCENARIO_NAME_SIZE = 64,
};

struct ScenarioInfoRec {
    char sdfId[SCENARIO_TEXT_SIZE];
    char version[SDF_VERSION_SIZE];          // "00.00" until the file says
    char orgName[SCENARIO_TEXT_SIZE];
    char orgTitle[SCENARIO_TEXT_SIZE];
    char orgType[SCENARIO_NAME_SIZE];
    char initialUser[SCENARIO_TEXT_SIZE];
    char tutorial[SCENARIO_TEXT_SIZE];
    char quitText[QUIT_TEXT_SIZE];           // "EmptyCode" by default
    char workspaceFile[WORKSPACE_FILE_SIZE]; // "workspacelist.txt" by default
    bool internetOn;
    char internetName[SCENARIO_NAME_SIZE];
    bool internetStatic;
    char siteName[SCENARIO_TEXT_SIZE];
    char briefing[BRIEFING_SIZE];
    char shortBriefing[SHORT_BRIEFING_SIZE];
    char departments[MAX_DEPARTMENTS][SCENARIO_TEXT_SIZE];
    int32_t departmentCount;
    int32_t softwareAdded;                   // software rows the scenario added
    int32_t definedPhaseCount;               // phases counted after the load
    bool stopReading;                        // "QUITREADING:" was met
};
extern ScenarioInfoRec ScenarioInfo;

struct ViewPoint {
    float FromX, FromY, FromZ;
    float ToX, ToY, ToZ;
    float MagicHeight;
    int32_t ZoomLevel;
    uint8_t SkipTab;
    char Site[SCENARIO_TEXT_SIZE];
};
extern ViewPoint ViewPoints[MAX_VIEWPOINTS];

// The camera's start view: the centre cell (the building is centred on
// it) and the second centre cell of "CAMERA:".
struct CameraStartViewRec {
    int32_t centreX, centreY;
    int32_t secondCentreX, secondCentreY;
};
extern CameraStartViewRec CameraStartView;

// Every value above back to its start.
void ScenarioStateReset();
// The version text compares with another in string order (negative when older).
int ScenarioVersionCompare(const char *other);
