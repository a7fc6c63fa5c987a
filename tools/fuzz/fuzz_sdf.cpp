// libFuzzer target: the scenario loader on one text, as sdfdump loads it.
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
#include "shell/fatal.h"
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
bool clean = true;  // the last load ended normally: its model can be freed

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!started) {
        memInit(10);
        textStrInit();
        SetWorkspaceDir("");
        SetOutputDir("");
        EnterpriseInit();
        fatalErrorHook = OnFatal;
        started = true;
    } else {
        // A load that ended early may leave its tables half made: those are
        // dropped, not freed.
        if (clean)
            EnterpriseFree();
        AttackRoutesReset();
        EconomyResetState();
        memset(&Enterprise, 0, sizeof Enterprise);
        ResetWorkspaces();
        EnterpriseInit();
    }
    // The loader reads a file: the text goes to one in the working folder,
    // beside the seeds' layout files.
    FILE *f = fopen("fuzz-input.sdf", "wb");
    if (!f)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    TriggerSystemInit("", "", 1, "", 0);
    ovSrand(1);
    scenarioFatalNamed = false;
    clean = false;
    try {
        LoadScenarioFile("fuzz-input.sdf");
        PostProcessScenario();
        clean = true;
    } catch (const LoadEnded &) {
    }
    CloseParseErrorList();
    return 0;
}
