// sdfdump: loads a scenario or saved game headless and prints its parse
// errors and a text dump of the model, for tests and scenario authors.
//
//   sdfdump [-O workspace-folder] [-L output-folder] [-e] file.sdf
//
// Layout files are looked up in the working folder, the workspace list in
// the -O folder (the working folder by default), as the game does.
// "ParseErrors.txt" goes into the -L folder (the working folder by
// default); its lines are printed first, then the dump.  With -e only the
// errors are printed.  Exit code 0 when the file loaded without parse
// errors, 1 with errors, 2 for a bad command line.
#include <cstdio>
#include <cstring>
#include <string>

#include "base/mem.h"
#include "base/textstr.h"
#include "model/enterprise.h"
#include "platform/game_rand.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_dump.h"
#include "scenario/scenario_loader.h"
#include "shell/paths.h"
#include "triggers/triggers.h"

static int Usage()
{
    fprintf(stderr, "usage: sdfdump [-O workspace-folder] [-L output-folder] [-e] file.sdf\n");
    return 2;
}

int main(int argc, char **argv)
{
    const char *file = nullptr;
    const char *workspaceDir = "";
    const char *outputDir = "";
    bool errorsOnly = false;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-O") == 0 && i + 1 < argc)
            workspaceDir = argv[++i];
        else if (strcmp(argv[i], "-L") == 0 && i + 1 < argc)
            outputDir = argv[++i];
        else if (strcmp(argv[i], "-e") == 0)
            errorsOnly = true;
        else if (argv[i][0] == '-' || file)
            return Usage();
        else
            file = argv[i];
    }
    if (!file)
        return Usage();

    memInit(10);
    textStrInit();
    SetWorkspaceDir(workspaceDir);
    SetOutputDir(outputDir);
    EnterpriseInit();
    TriggerSystemInit("", workspaceDir, 1, "", 0);
    // A fixed seed: the same file always gives the same dump.
    ovSrand(1);

    // The list of this load only: a list an earlier run left behind is
    // removed first, and read back only when this load wrote one.
    char path[1024];
    OutputFilePath(path, sizeof path, "ParseErrors.txt");
    remove(path);
    bool listed = false;
    ParseErrorListWatch(&listed);
    LoadScenarioFile(file);
    PostProcessScenario();
    ParseErrorListWatch(nullptr);
    FILE *errors = listed ? fopen(path, "r") : nullptr;
    if (errors) {
        char line[4096];
        while (fgets(line, sizeof line, errors))
            fputs(line, stdout);
        fclose(errors);
    }
    if (!errorsOnly)
        DumpScenario(stdout);
    return parseErrorCount == 0 ? 0 : 1;
}
