// attackrun: loads a scenario headless, runs one attack kind with a fixed
// seed and prints what was booked, for tests and for checking scenarios.
//
//   attackrun [-O workspace-folder] [-L output-folder] [-s seed] [-n runs]
//             file.sdf kind [strength]
//
// The seed is OV_SEED when set, else -s, else 1. The attack runs n times
// (1 by default) from the loaded state. Printed: the kind, the events that
// the run wrote to the event log (without their time stamps), the change
// in cash and losses, and the attack-log line of the last success. The
// event log itself stays as "attackrun.log" in the -L folder (the working
// folder by default). Exit code 0 when the scenario loaded without parse
// errors, 1 with errors, 2 for a bad command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/mem.h"
#include "base/textstr.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/zones.h"
#include "platform/game_rand.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_loader.h"
#include "base/event_log.h"
#include "shell/event_names.h"
#include "base/game_flags.h"
#include "shell/paths.h"
#include "sim/attack.h"
#include "sim/attack_engine.h"
#include "sim/attack_state.h"
#include "sim/economy.h"
#include "triggers/triggers.h"

static int Usage()
{
    fprintf(stderr, "usage: attackrun [-O workspace-folder] [-L output-folder] [-s seed] [-n runs] file.sdf kind "
                    "[strength]\n");
    return 2;
}

// The log's elements after the start mark, without the lines that carry
// real or game time.
static void PrintEvents(const char *path, long from)
{
    FILE *f = fopen(path, "r");
    if (!f)
        return;
    fseek(f, from, SEEK_SET);
    char line[8192];
    while (fgets(line, sizeof line, f)) {
        if (strstr(line, "<dtimeReal>") || strstr(line, "<dtimeGame>") || strstr(line, "<dtime>") ||
            strstr(line, "</OstravelleeventLog>"))
            continue;
        fputs(line, stdout);
    }
    fclose(f);
}

int main(int argc, char **argv)
{
    const char *file = nullptr;
    const char *workspaceDir = "";
    const char *outputDir = "";
    const char *kindText = nullptr;
    const char *strengthText = nullptr;
    uint32_t seed = 1;
    int runs = 1;
    for (int i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-O") == 0 && i + 1 < argc)
            workspaceDir = argv[++i];
        else if (strcmp(argv[i], "-L") == 0 && i + 1 < argc)
            outputDir = argv[++i];
        else if (strcmp(argv[i], "-s") == 0 && i + 1 < argc)
            seed = (uint32_t)strtoul(argv[++i], nullptr, 10);
        else if (strcmp(argv[i], "-n") == 0 && i + 1 < argc)
            runs = atoi(argv[++i]);
        else if (argv[i][0] == '-' && argv[i][1] && !(argv[i][1] >= '0' && argv[i][1] <= '9'))
            return Usage();
        else if (!file)
            file = argv[i];
        else if (!kindText)
            kindText = argv[i];
        else if (!strengthText)
            strengthText = argv[i];
        else
            return Usage();
    }
    if (!file || !kindText || runs < 1)
        return Usage();
    char *end = nullptr;
    long kind = strtol(kindText, &end, 10);
    if (!end || *end)
        return Usage();
    float strength = strengthText ? strtof(strengthText, &end) : -2.0f;
    if (strengthText && (!end || *end))
        return Usage();
    if (const char *env = getenv("OV_SEED"))
        seed = (uint32_t)strtoul(env, nullptr, 10);

    // A batch game: no player, no toolkit.
    interactiveMode = false;
    uiEnabled = false;
    memInit(10);
    textStrInit();
    SetWorkspaceDir(workspaceDir);
    SetOutputDir(outputDir);
    char logPath[1024];
    OutputFilePath(logPath, sizeof logPath, "attackrun.log");
    GameClockReset();
    OpenGameLog(logPath);
    EnterpriseInit();
    AttackEngineReset();
    TriggerSystemInit("", workspaceDir, 1, "", 0);
    ovSrand(seed);
    LoadScenarioFile(file);
    PostProcessScenario();
    StaffCostUpdate();
    SimulationStart(0);
    ZonesUpdateStrength();
    AttackOrderAssets();
    EnterpriseUpdate(1, 0, 1, 0, 1);

    // The run starts from the seed whatever loading drew.
    ovSrand(seed);
    double cash = EconomyState.cash;
    int losses = EconomyState.TotalLosses;
    int count = AttackCount;
    long mark = 0;
    if (FILE *f = fopen(logPath, "r")) {
        fseek(f, 0, SEEK_END);
        mark = ftell(f);
        fclose(f);
    }
    const char *name = AttackKindName((int)kind);
    printf("attack %ld %s strength %g seed %u runs %d\n", kind, name && name[0] ? name : "(none)", (double)strength,
           seed, runs);
    for (int r = 0; r < runs && !gameOver; r++)
        RunAttack((int)kind, strength);
    CloseGameLog();
    PrintEvents(logPath, mark);
    printf("successes %d\n", AttackCount - count);
    printf("cash %.0f -> %.0f\n", cash, EconomyState.cash);
    printf("losses %d -> %d\n", losses, EconomyState.TotalLosses);
    printf("attack log: %s", AttackLogText()[0] ? AttackLogText() : "(none)\n");
    return parseErrorCount == 0 ? 0 : 1;
}
