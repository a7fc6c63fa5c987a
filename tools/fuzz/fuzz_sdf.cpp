// libFuzzer target: the scenario loader on one text, as sdfdump loads it,
// in the fuzzer's own process so that its coverage guides the inputs.
// A mistake in the text must be listed in ParseErrors.txt and leave the
// program running; the only fatal errors allowed are broken invariants that
// name their section and key in the list first.  A crash, a hang or any
// other fatal error is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/mem.h"
#include "base/textstr.h"
#include "model/enterprise.h"
#include "office/office.h"
#include "platform/game_rand.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_loader.h"
#include "scenario/section_helpers.h"
#include "base/fatal.h"
#include "shell/paths.h"
#include "sim/attack.h"
#include "sim/economy.h"
#include "triggers/triggers.h"

namespace {

struct LoadEnded {};

void OnFatal(const char *text, const char *file, int)
{
    if (!scenarioFatalNamed) {
        fprintf(stderr, "fatal error without a parse-error line: %s %s\n", text ? text : "", file ? file : "");
        __builtin_trap();
    }
    throw LoadEnded();
}

bool started = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!started) {
        memInit(10);
        textStrInit();
        SetWorkspaceDir("");
        SetOutputDir("");
        fatalErrorHook = OnFatal;
        started = true;
    }
    // The loader reads a file: the text goes to one in the working folder,
    // beside the seeds' layout files.
    FILE *f = fopen("fuzz-input.sdf", "wb");
    if (!f)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    // Each text is loaded in this process, so the fuzzer sees the loader's
    // code it ran; the model is made anew before each load, as the game
    // does before it loads a file during play, so a load that ended early
    // leaves nothing half made behind for the next one.
    if (EnterpriseExists())
        EnterpriseFree();
    AttackRoutesReset();
    EconomyResetState();
    memset(&Enterprise, 0, sizeof Enterprise);
    ResetWorkspaces();
    // the entities of the last load go too: kept, every load would walk
    // all those before it (each run slower than the last)
    ResetEntityList();
    EnterpriseInit();
    AttackEngineReset();
    TriggerSystemInit("", "", 1, "", 0);
    ovSrand(1);
    scenarioFatalNamed = false;
    try {
        LoadScenarioFile("fuzz-input.sdf");
        PostProcessScenario();
    } catch (const LoadEnded &) {
    }
    CloseParseErrorList();
    return 0;
}
