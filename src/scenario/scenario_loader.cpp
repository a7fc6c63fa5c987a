// Least body until the scenario loader lands: the file must exist; its
// sections are not read yet.
#include "scenario/scenario_loader.h"

#include <cstdio>

#include "base/call_record.h"
#include "platform/plat_file.h"
#include "shell/fatal.h"

bool scenarioLoaded = false;
bool scenarioForceCamera = false;

void LoadScenarioFile(const char *path)
{
    RecordCall("LoadScenarioFile");
    FILE *f = PlatFileOpen(path, "r");
    if (!f)
        FatalError("Could not find SDF file ", path, 0);
    fclose(f);
    scenarioLoaded = true;
}

void PostProcessScenario() { RecordCall("PostProcessScenario"); }
bool ScenarioHasOffsiteOffices() { return false; }
int ScenarioInitialUser() { return -1; }
