// The attack benchmark: loads each scenario through the real loader and
// prints, per scenario, the time and route searches of the load with its
// first re-evaluation, of a forced re-evaluation and of each attack kind
// -1..22 (wall and processor milliseconds, route searches), for the fast
// search and for the plain one, and whether what callers read of every
// route table was equal.
//
//   attack_bench [--plain-limit=SECONDS] [--fast-only] [--digests] [--repeat=N] file.sdf...
//
// Each fast line names the route searches asked and how many of them the
// pass's reach tables answered without a walk of their own, with the tables
// made for them and the searches walked after all (the table's route was
// one the walk would not take).
//
// Every measurement runs in a child process from the same loaded state
// (the attack kinds change the organisation), so kinds do not disturb one
// another. A plain run that has not ended within the limit (10 s unless
// told) is stopped and reported as not finishing. The workspace list is
// read from the scenario's folder. Exit code 0 when every plain run that
// finished read equal to the fast one, 1 otherwise, 2 for a bad command line.
// --digests prints the fast search's digest of what callers read on each
// line, and a digest of what the work left in the model (the users'
// complaints, blocks, thoughts, goal results, happiness and productivity,
// the devices' message logs, the components' problem flags, the assets'
// servers and the cash), to compare two builds where the plain search does
// not end.
// --repeat=N runs each fast measurement N times, each in its own child from
// the same state, and prints the fastest (its wall and processor ms) with
// the median of the N wall times: on a shared or virtual machine one run's
// time moves by half or more with what the other cores do and with the
// core's clock, while what is measured is the same work every time (the
// counts, digests and state of the runs must agree, else the line says so).
// The event log goes to a folder under TMPDIR (/tmp unless set); each
// scenario's line names the machine's load average as it started.
// ATTACK_BENCH_CHECK_KEPT=1 walks every question a kept relay answer
// serves as well and says on stderr what differed (relay_answers.h).
// ATTACK_BENCH_NO_COPY=1 leaves out the page copying before each
// measurement (for a profiler, which would see little else). Run under
// callgrind, each measurement's counts start from zero when its work
// starts and are written when it ends (one file a measurement, its
// instructions the work's own).
#include <algorithm>
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/mem.h"
#include "base/textstr.h"
#include "base/idset.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/user.h"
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
#include "sim/attack_routes.h"
#include "sim/attack_state.h"
#include "sim/relay_answers.h"
#include "sim/economy.h"
#include "triggers/triggers.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define OV_WORK_STARTS() CALLGRIND_ZERO_STATS
#define OV_WORK_ENDS() CALLGRIND_DUMP_STATS_AT("work")
#else
#define OV_WORK_STARTS() ((void)0)
#define OV_WORK_ENDS() ((void)0)
#endif

namespace {

struct Result {
    bool finished = false;
    int exitCode = -1;   // the child's own exit (a fatal error), -1 when stopped or finished
    double ms = 0;
    double cpuMs = 0;   // the child's own processor time (less moved by other loads)
    unsigned long long searches = 0;
    unsigned long long fromPass = 0;   // answered by the reach tables
    unsigned long long tables = 0;     // reach tables made
    unsigned long long refused = 0;    // routes of the tables the walk would not take
    unsigned long long digest = 0;
    unsigned long long state = 0;
    int successes = 0;
    double medianMs = -1;   // with --repeat: the median wall time of the runs
    bool runsDiffer = false;   // with --repeat: two runs counted or left different things
};

const uint32_t SEED = 1;
std::string logPath;
bool printDigests = false;   // --digests: the fast search's read digest on each line
int repeats = 1;   // --repeat: runs of each fast measurement

// What the work left in the model that players and the goal check read.
uint64_t StateDigest()
{
    uint64_t h = 1469598103934665603ull;
    auto mix = [&](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    auto text = [&](const char *t) {
        for (; t && *t; t++)
            mix((uint8_t)*t);
        mix(0xff);
    };
    auto set = [&](IDSet *s) {
        mix(s ? (uint64_t)IDSetSize(s) : ~0ull);
        for (int i = 0; s && i < IDSetSize(s); i++)
            mix((uint64_t)(uint32_t)IDSetGet(s, i));
    };
    for (int i = 0; i < Enterprise.totalUsers; i++) {
        User *u = UserGetById(i);
        if (!u)
            continue;
        text(u->complaint);
        for (int32_t v : {u->lastBlock, u->lastBlockType, u->lastBlockNetwork, u->Happiness, u->Productivity,
                          u->goalReachPercent, u->bubbleCount, (int32_t)u->failedWhilePaused})
            mix((uint64_t)(uint32_t)v);
        for (int b = 0; b < USER_BUBBLE_COUNT; b++)
            text(u->bubbleText[b]);
        set(u->failedGoals);
        set(u->usedAssets);
        for (int g = 0; g < u->goalAccessCount; g++) {
            mix((uint64_t)(uint32_t)u->goalAccess[g].goalId);
            mix((uint64_t)(uint32_t)u->goalAccess[g].access);
            text(u->goalAccess[g].why);
        }
    }
    for (int i = 0; i < Enterprise.totalDevices; i++) {
        Device *d = DeviceGetById(i);
        if (!d)
            continue;
        mix(d->problemFlags);
        mix((uint64_t)(uint32_t)d->messageOldest);
        mix((uint64_t)(uint32_t)d->messageNewest);
        for (int l = 0; d->messageLog && l < DEVICE_LOG_LINES; l++)
            text(d->messageLog[l]);
    }
    for (int i = 0; i < Enterprise.totalComputers; i++) {
        Computer *c = ComputerGetById(i);
        if (c)
            mix(c->problemFlags);
    }
    for (int i = 0; i < Enterprise.totalAssets; i++) {
        Asset *a = AssetGetById(i);
        if (a)
            set(a->servedBy);
    }
    uint64_t cash;
    memcpy(&cash, &EconomyState.cash, sizeof cash);
    mix(cash);
    return h;
}

double CpuNow()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return (double)t.tv_sec * 1000.0 + (double)t.tv_nsec / 1e6;
}

double Now()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void Start(const std::string &folder)
{
    interactiveMode = false;
    uiEnabled = false;
    memInit(10);
    textStrInit();
    SetWorkspaceDir(folder.c_str());
    GameClockReset();
    OpenGameLog(logPath.c_str());
    EnterpriseInit();
    AttackEngineReset();
    TriggerSystemInit("", folder.c_str(), 1, "", 0);
    ovSrand(SEED);
}

void Load(const char *file)
{
    LoadScenarioFile(file);
    PostProcessScenario();
    StaffCostUpdate();
    SimulationStart(0);
    ZonesUpdateStrength();
    AttackOrderAssets();
    EnterpriseUpdate(1, 0, 1, 0, 1);
}

void Reevaluate()
{
    Enterprise.changeCounter++;
    EnterpriseUpdate(1, 0, 1, 0, 1);
}

void RunKind(int kind)
{
    ovSrand(SEED);
    RunAttack(kind, -2.0f);
}

// Writes once to every private writable page, so that the child's copies
// of the parent's pages are made before the clock starts: the game does
// not fork, and those copies are no part of what it costs. A page is touched
// whole, red zones included, so the address checker looks away here.
__attribute__((no_sanitize_address)) void CopyPagesNow()
{
    FILE *maps = fopen("/proc/self/maps", "r");
    if (!maps)
        return;
    long page = sysconf(_SC_PAGESIZE);
    char line[512];
    while (fgets(line, sizeof line, maps)) {
        unsigned long from = 0, to = 0;
        char perms[8] = "";
        if (sscanf(line, "%lx-%lx %7s", &from, &to, perms) != 3 || strcmp(perms, "rw-p") != 0)
            continue;
        // A sanitizer's shadow reserves terabytes of address space the game
        // never has: a region that size is left alone.
        if (to - from > (1ul << 36))
            continue;
        // Only the pages the parent has: the rest would be new to both. The
        // residency map is read a piece at a time, so a large region needs no
        // large buffer.
        const unsigned long piece = 1ul << 16;   // pages a step
        std::vector<unsigned char> resident(piece);
        for (unsigned long at = from; at < to; at += piece * (unsigned long)page) {
            unsigned long end = std::min(to, at + piece * (unsigned long)page);
            size_t pages = (end - at) / (unsigned long)page;
            if (mincore((void *)at, end - at, resident.data()) != 0)
                continue;
            for (size_t i = 0; i < pages; i++) {
                if (!(resident[i] & 1))
                    continue;
                volatile char *p = (volatile char *)(at + i * (unsigned long)page);
                *p = *p;
            }
        }
    }
    fclose(maps);
}

// Runs the work in a child (plain: with the plain search and the limit)
// and reads back what it measured.
template <typename Work>
Result InChild(Work work, bool plain, int limitSeconds)
{
    Result r;
    int fds[2];
    if (pipe(fds) != 0)
        return r;
    fflush(stdout);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        // The fast search gets six times the plain one's limit.
        if (plain)
            RouteSearchSetShortcuts(false);
        alarm((unsigned)(plain ? limitSeconds : 6 * limitSeconds));
        // A profile of the work wants no page copying around it.
        if (!getenv("ATTACK_BENCH_NO_COPY"))
            CopyPagesNow();
        bool checkKept = getenv("ATTACK_BENCH_CHECK_KEPT") != nullptr;
        if (checkKept)
            RelayAnswersSetChecking(true);
        uint64_t keptBefore = RelayAnswersTaken(), routesBefore = AssetRouteAnswersTaken();
        uint64_t searches = AttackRouteSearchCount();
        uint64_t fromPass = RouteReachAnswerCount(), tables = RouteReachTableCount();
        uint64_t refused = RouteReachRefusedCount();
        int successes = AttackCount;
        double start = Now(), cpuStart = CpuNow();
        OV_WORK_STARTS();
        work();
        OV_WORK_ENDS();
        if (checkKept)
            fprintf(stderr, "kept relay answers taken %llu, asset routes %llu, differences %llu%s%s\n",
                    (unsigned long long)(RelayAnswersTaken() - keptBefore),
                    (unsigned long long)(AssetRouteAnswersTaken() - routesBefore),
                    (unsigned long long)RelayAnswersCheckFailures(), RelayAnswersCheckFailures() ? ": " : "",
                    RelayAnswersFirstFailure().c_str());
        Result out;
        out.finished = true;
        out.ms = Now() - start;
        out.cpuMs = CpuNow() - cpuStart;
        out.searches = AttackRouteSearchCount() - searches;
        out.fromPass = RouteReachAnswerCount() - fromPass;
        out.tables = RouteReachTableCount() - tables;
        out.refused = RouteReachRefusedCount() - refused;
        out.digest = AttackRouteReadDigest();
        out.state = StateDigest();
        out.successes = AttackCount - successes;
        ssize_t n = write(fds[1], &out, sizeof out);
        (void)n;
        _exit(0);
    }
    close(fds[1]);
    Result got;
    if (read(fds[0], &got, sizeof got) == (ssize_t)sizeof got)
        r = got;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        r.finished = false;
    else if (!r.finished)
        r.exitCode = WEXITSTATUS(status);
    return r;
}

// The fast measurement, run as often as --repeat asks: the fastest run with
// the median of their wall times.
template <typename Work>
Result Fast(Work work, int limitSeconds)
{
    Result best = InChild(work, false, limitSeconds);
    if (repeats < 2 || !best.finished)
        return best;
    std::vector<double> times{best.ms};
    for (int i = 1; i < repeats; i++) {
        Result r = InChild(work, false, limitSeconds);
        if (!r.finished || r.searches != best.searches || r.digest != best.digest || r.state != best.state ||
            r.successes != best.successes) {
            best.runsDiffer = true;
            if (!r.finished)
                break;
        }
        times.push_back(r.ms);
        if (r.ms < best.ms) {
            best.ms = r.ms;
            best.cpuMs = r.cpuMs;
        }
    }
    std::sort(times.begin(), times.end());
    size_t n = times.size();
    best.medianMs = n % 2 ? times[n / 2] : (times[n / 2 - 1] + times[n / 2]) / 2;
    return best;
}

void Line(const char *what, const Result &fast, const Result &plain, bool plainRun, int limit, bool *unequal)
{
    char fastText[160], plainText[128], median[48] = "";
    if (fast.medianMs >= 0)
        snprintf(median, sizeof median, " (median %8.2f%s)", fast.medianMs, fast.runsDiffer ? ", RUNS DIFFER" : "");
    if (fast.runsDiffer)
        *unequal = true;
    if (fast.finished)
        snprintf(fastText, sizeof fastText, "%9.2f ms (cpu %8.2f)%s %6llu searches %6llu from the pass (%3llu tables, %llu refused)",
                 fast.ms, fast.cpuMs, median, fast.searches, fast.fromPass, fast.tables, fast.refused);
    else if (fast.exitCode >= 0)
        snprintf(fastText, sizeof fastText, "%75s exit %3d", "ended early:", fast.exitCode);
    else
        snprintf(fastText, sizeof fastText, "%84s", "did not finish in time");
    if (!plainRun)
        snprintf(plainText, sizeof plainText, "plain not run");
    else if (!plain.finished && plain.exitCode >= 0)
        snprintf(plainText, sizeof plainText, "plain ended early: exit %d", plain.exitCode);
    else if (!plain.finished)
        snprintf(plainText, sizeof plainText, "plain does not finish in %d s", limit);
    else {
        bool equal = fast.finished && plain.digest == fast.digest;
        if (!equal)
            *unequal = true;
        snprintf(plainText, sizeof plainText, "plain %9.2f ms (cpu %8.2f) %6llu searches, read %s", plain.ms,
                 plain.cpuMs, plain.searches, equal ? "equal" : "DIFFERENT");
    }
    if (printDigests && fast.finished)
        printf("  %-30s %s  successes %-3d | %s | read %016llx state %016llx\n", what, fastText, fast.successes,
               plainText, fast.digest, fast.state);
    else
        printf("  %-30s %s  successes %-3d | %s\n", what, fastText, fast.successes, plainText);
    fflush(stdout);
}

void Scenario(const std::string &file, int limit, bool plainRun, bool *unequal)
{
    size_t slash = file.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : file.substr(0, slash);
    // The load, measured in a child each way from nothing.
    auto load = [&] {
        Start(folder);
        Load(file.c_str());
    };
    Result fastLoad = Fast(load, limit);
    Result plainLoad = plainRun ? InChild(load, true, limit) : Result{};
    if (!fastLoad.finished) {
        printf("%s\n", file.c_str());
        Line("load + first re-evaluation", fastLoad, plainLoad, plainRun, limit, unequal);
        *unequal = true;
        return;
    }
    // The rest from a state loaded here.
    Start(folder);
    Load(file.c_str());
    double loads[3] = {0, 0, 0};
    if (getloadavg(loads, 3) < 1)
        loads[0] = -1;
    printf("%s: %d computers, %d networks, %d devices, %d users, %d asset goals, %d assets, %d parse errors "
           "(machine load %.2f)\n",
           file.c_str(), Enterprise.numComputers, Enterprise.numNetworks, Enterprise.numDevices,
           Enterprise.numUsers, Enterprise.numAssetGoals, Enterprise.numAssets, parseErrorCount, loads[0]);
    Line("load + first re-evaluation", fastLoad, plainLoad, plainRun, limit, unequal);
    Result fast = Fast(Reevaluate, limit);
    Result plain = plainRun ? InChild(Reevaluate, true, limit) : Result{};
    Line("forced re-evaluation", fast, plain, plainRun, limit, unequal);
    for (int kind = -1; kind <= 22; kind++) {
        const char *name = AttackKindName(kind);
        char what[64];
        snprintf(what, sizeof what, "kind %d %s", kind, name && name[0] ? name : "(none)");
        fast = Fast([kind] { RunKind(kind); }, limit);
        plain = plainRun ? InChild([kind] { RunKind(kind); }, true, limit) : Result{};
        Line(what, fast, plain, plainRun, limit, unequal);
    }
}

int Usage()
{
    fprintf(stderr, "usage: attack_bench [--plain-limit=SECONDS] [--fast-only] [--digests] [--repeat=N] file.sdf...\n");
    return 2;
}

}  // namespace

int main(int argc, char **argv)
{
    int limit = 10;
    bool plainRun = true;
    std::vector<std::string> files;
    for (int i = 1; i < argc; i++) {
        if (strncmp(argv[i], "--plain-limit=", 14) == 0)
            limit = atoi(argv[i] + 14);
        else if (strcmp(argv[i], "--fast-only") == 0)
            plainRun = false;
        else if (strcmp(argv[i], "--digests") == 0)
            printDigests = true;
        else if (strncmp(argv[i], "--repeat=", 9) == 0) {
            repeats = atoi(argv[i] + 9);
            if (repeats < 1 || repeats > 1000)
                return Usage();
        }
        else if (argv[i][0] == '-')
            return Usage();
        else
            files.push_back(argv[i]);
    }
    if (files.empty() || limit < 1)
        return Usage();
    // The event log commits every event to disk: in a memory folder
    // (TMPDIR, e.g. /dev/shm) the figures are the simulation's own.
    const char *tmp = getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] ? tmp : "/tmp") + "/attack_bench.XXXXXX";
    std::vector<char> temp(pattern.begin(), pattern.end());
    temp.push_back('\0');
    if (!mkdtemp(temp.data()))
        return 2;
    SetOutputDir(temp.data());
    logPath = std::string(temp.data()) + "/attack_bench.log";
    bool unequal = false;
    for (const std::string &file : files) {
        // One process per scenario: each starts from an empty model.
        fflush(stdout);
        pid_t pid = fork();
        if (pid == 0) {
            bool differs = false;
            Scenario(file, limit, plainRun, &differs);
            fflush(stdout);
            _exit(differs ? 1 : 0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            if (!WIFEXITED(status))
                printf("%s: the benchmark itself stopped\n", file.c_str());
            unequal = true;
        }
    }
    std::string clean = std::string("rm -rf '") + temp.data() + "'";
    if (system(clean.c_str()) != 0)
        fprintf(stderr, "attack_bench: could not remove %s\n", temp.data());
    return unequal ? 1 : 0;
}
