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

#include <sys/wait.h>
#include <unistd.h>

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
    }
    // The loader reads a file: the text goes to one in the working folder,
    // beside the seeds' layout files.
    FILE *f = fopen("fuzz-input.sdf", "wb");
    if (!f)
        return 0;
    fwrite(data, 1, size, f);
    fclose(f);
    fflush(nullptr);
    // Each text is loaded in a child of the freshly started harness, so a
    // load that ended early leaves nothing half made behind for the next
    // one; a crash or a trap in the child is a finding of the parent.
    pid_t child = fork();
    if (child < 0)
        return 0;
    if (child == 0) {
        TriggerSystemInit("", "", 1, "", 0);
        ovSrand(1);
        scenarioFatalNamed = false;
        try {
            LoadScenarioFile("fuzz-input.sdf");
            PostProcessScenario();
        } catch (const LoadEnded &) {
        }
        CloseParseErrorList();
        _exit(0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        fprintf(stderr, "the load of this input ended abnormally (status %d)\n", status);
        __builtin_trap();
    }
    return 0;
}
