// The route engine's benchmark on the generated organisation at the
// computer limit (bench/gen/max50.sdf: 50 computers, 12 LANs, 30 devices,
// 64 users with 10 goals each, 150 assets, a meshed core of eight routers
// and a target that no route reaches), loaded through the real loader. It
// prints the number of searches of a fixed workload, the time of one full
// re-evaluation and of the route searches of each attack kind for the
// plain and the fast search with a hash of what callers read, then Google
// Benchmark's searches per second.
//
//   route_bench [--scenario=file.sdf] [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/idset.h"
#include "base/mem.h"
#include "base/textstr.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/network.h"
#include "model/zones.h"
#include "platform/game_rand.h"
#include "scenario/organization_options.h"
#include "scenario/parse_errors.h"
#include "scenario/scenario_loader.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "shell/paths.h"
#include "sim/attack.h"
#include "sim/attack_engine.h"
#include "sim/attack_routes.h"
#include "sim/economy.h"
#include "triggers/triggers.h"

namespace {

// What one benchmark run reads: Build fills it after the scenario is loaded, and the workloads
// then address computers and assets by these ids. The two single ids stay -1 when nothing suitable
// was found, and main tests unreachable for that before any search starts.
struct World {
    std::vector<int> computers, assets;
    int internet = -1;
    int unreachable = -1;
};

World world;
// One shared set, created at the end of Build and passed to every search here, so Build has to run
// first.
IDSet *noTypes = nullptr;

void Build(const std::string &file)
{
    // The scenario's folder becomes the workspace: "gen/max50.sdf" gives "gen", and a bare
    // "max50.sdf" gives ".".
    size_t slash = file.rfind('/');
    std::string folder = slash == std::string::npos ? std::string(".") : file.substr(0, slash);
    interactiveMode = false;
    uiEnabled = false;
    memInit(10);
    textStrInit();
    SetWorkspaceDir(folder.c_str());
    SetOutputDir("/tmp");
    GameClockReset();
    OpenGameLog("/tmp/route_bench.log");
    EnterpriseInit();
    AttackEngineReset();
    TriggerSystemInit("", folder.c_str(), 1, "", 0);
    // A fixed seed, set before the scenario is loaded, keeps the random numbers the same from run
    // to run.
    ovSrand(1);
    LoadScenarioFile(file.c_str());
    PostProcessScenario();
    StaffCostUpdate();
    SimulationStart(0);
    ZonesUpdateStrength();
    AttackOrderAssets();
    // Filled only now, because the ids come from the organisation that the load has just built.
    world = World{};
    world.internet = internetNetworkId;
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        Computer *c = ComputerGetById(id);
        if (!c)
            continue;
        // The names decide the role: exactly "Vault1" is the target that no route reaches, and
        // names starting with "PC" become sources. Other computers take no part as sources.
        if (strcmp(c->name, "Vault1") == 0)
            world.unreachable = id;
        else if (strncmp(c->name, "PC", 2) == 0)
            world.computers.push_back(id);
    }
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++)
        world.assets.push_back(IDSetGet(Enterprise.assetIds, i));
    noTypes = IDSetCreate(1);
}

// Every row of every table found: their number and a hash of their hops,
// so that runs (and a faster search) can be compared table for table.
uint64_t rowsFound = 0, tableHash = 1469598103934665603ull;

void HashTable(const AttackRoute *rows, int count)
{
    // Xor first and multiply after, so the hash depends on the order of the values and not just on
    // which ones occur. Two searches agree only if they return the same rows and hops in the same
    // sequence.
    auto mix = [](uint64_t v) {
        tableHash ^= v;
        tableHash *= 1099511628211ull;
    };
    // The count goes in first, so a search that found nothing still changes the hash, and rows
    // cannot move from one table to the next unnoticed.
    mix((uint64_t)count);
    for (int r = 0; r < count; r++) {
        rowsFound++;
        for (const AttackRouteHop *h : rows[r].hops) {
            mix((uint64_t)h->kind);
            // The step through uint32_t stops sign extension: an id of -1 is mixed as 0xFFFFFFFF
            // rather than as 64 set bits.
            mix((uint64_t)(uint32_t)h->componentId);
            mix((uint64_t)(uint32_t)h->networkIn);
            mix((uint64_t)(uint32_t)h->networkOut);
            mix((uint64_t)h->passMark);
            mix(h->reasons);
        }
    }
}

// One search of each kind over the whole organisation.
void AttackFromInternet()
{
    for (int asset : world.assets) {
        // Preset for each asset, so the hash and the release below see an empty table if the
        // search leaves them alone.
        AttackRoute *rows = nullptr;
        int count = 0;
        Asset *a = AssetGetById(asset);
        // An asset that is on no computer offers no target to search for.
        if (!a || a->computerId < 0)
            continue;
        AttackRouteFromNetwork(ComputerGetById(a->computerId), nullptr, world.internet, INVALID_ID, noTypes, 0, true,
                               false, &rows, &count);
        HashTable(rows, count);
        if (rows)
            AttackRouteFree(rows);
    }
}

// Runs a thinned grid of pairs to keep the pass short: every third source (of ten computers those
// at 0, 3, 6 and 9) against the assets whose id is a multiple of ten. The choice depends on
// nothing but the ids, so the plain and the fast pass search the same pairs.
void AttackBetween(int mode, int level)
{
    for (size_t i = 0; i < world.computers.size(); i += 3)
        for (int asset : world.assets) {
            if (asset % 10)
                continue;
            int count = 0;
            if (AssetGetById(asset)->computerId < 0)
                continue;
            AttackRoute *rows = AttackRouteFind(ComputerGetById(world.computers[i]), nullptr,
                                                AssetGetById(asset)->computerId, mode, level, &count, noTypes,
                                                INVALID_ID, false, 0, INVALID_ID);
            HashTable(rows, count);
            if (rows)
                AttackRouteFree(rows);
        }
}

void AttackUnreachable(int level)
{
    // Cuts the shared list itself, for the rest of the process. In this mode main prints one
    // timing and returns, so no other workload sees the short list.
    if (getenv("ROUTE_BENCH_ONE"))
        world.computers.resize(1);
    for (int source : world.computers) {
        int count = 0;
        AttackRoute *rows = AttackRouteFind(ComputerGetById(source), nullptr, world.unreachable, 1, level, &count,
                                            noTypes, INVALID_ID, false, 0, INVALID_ID);
        HashTable(rows, count);
        if (rows)
            AttackRouteFree(rows);
    }
}

void Reevaluate()
{
    // Moved before each update, so that repeated calls never present the same counter value twice
    // in a row.
    Enterprise.changeCounter++;
    EnterpriseUpdate(1, 0, 0, 0, 0);
}

// Takes a plain function pointer, which is why the lambdas in the table of kinds capture nothing.
// The steady clock is not disturbed when the system time is set.
double Millis(void (*fn)())
{
    auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct Kind {
    const char *name;
    void (*run)();
    bool plainToo;   // the plain search finishes it in reasonable time
};

// The order matters: kinds that both searches run must stand before the fast-only ones. The hash
// accumulates over all tables, so a fast-only kind placed earlier would enter the fast hash and
// the two passes could no longer be compared.
const Kind kinds[] = {
    {"outside attack from the Internet (per asset)", AttackFromInternet, true},
    {"read between computers, level 0", [] { AttackBetween(1, 0); }, true},
    {"modify between computers, level 40 (stepping stones)", [] { AttackBetween(2, 40); }, true},
    {"denial of service between computers, level 60", [] { AttackBetween(64, 60); }, true},
    {"unreachable target, level 0", [] { AttackUnreachable(0); }, false},
    {"unreachable target, level 40", [] { AttackUnreachable(40); }, false},
};

// One pass of the fixed workload; plain: without the reach test.
void Report(bool plain)
{
    // Set before anything is counted or timed, so that the re-evaluation below already uses the
    // chosen search.
    RouteSearchSetShortcuts(!plain);
    rowsFound = 0;
    tableHash = 1469598103934665603ull;
    // The search counter is a running total that is not reset here, so each figure printed is a
    // difference between two readings.
    uint64_t before = AttackRouteSearchCount();
    printf("--- %s search\n", plain ? "plain" : "fast");
    double reeval = Millis(Reevaluate);
    uint64_t reevalSearches = AttackRouteSearchCount() - before;
    printf("full re-evaluation: %.3f ms (%llu searches)\n", reeval, (unsigned long long)reevalSearches);
    fflush(stdout);
    uint64_t comparable = 0;
    for (const Kind &k : kinds) {
        if (plain && !k.plainToo) {
            printf("%-56s  not run: the plain search does not end in minutes\n", k.name);
            continue;
        }
        uint64_t n = AttackRouteSearchCount();
        uint64_t rowsBefore = rowsFound;
        double ms = Millis(k.run);
        printf("%-56s %9.3f ms %6llu searches %8llu rows\n", k.name, ms,
               (unsigned long long)(AttackRouteSearchCount() - n), (unsigned long long)(rowsFound - rowsBefore));
        // Written out after each kind, so finished results are visible while a slow one is still
        // running.
        fflush(stdout);
        // Holds the hash as it stood after the last kind that both passes run.
        if (k.plainToo)
            comparable = tableHash;
    }
    printf("searches made: %llu\n", (unsigned long long)(AttackRouteSearchCount() - before));
    // The row total covers every kind that ran, whereas the hash stops at the shared kinds. For a
    // comparison of the two passes the hash is the figure to use.
    printf("rows found: %llu, table hash of the kinds both searches run: %016llx\n", (unsigned long long)rowsFound,
           (unsigned long long)comparable);
    printf("what callers read (digest of every search): %016llx\n", (unsigned long long)AttackRouteReadDigest());
    fflush(stdout);
    // Leaves the fast search switched on for the Google Benchmark runs that follow.
    RouteSearchSetShortcuts(true);
}

void BM_RouteSearch(benchmark::State &state)
{
    size_t i = 0;
    int level = (int)state.range(0);
    for (auto _ : state) {
        // Walks through varied pairs without random numbers. With ten computers, i = 0 searches
        // from index 0 to 3, i = 1 from 1 to 0 and i = 2 from 2 to 7. With other list sizes both
        // can meet, as i = 1 does with nine, and that pair is skipped.
        int source = world.computers[i % world.computers.size()];
        int target = world.computers[(i * 7 + 3) % world.computers.size()];
        i++;
        if (source == target)
            continue;
        int count = 0;
        AttackRoute *rows = AttackRouteFind(ComputerGetById(source), nullptr, target, 1, level, &count, noTypes,
                                            INVALID_ID, false, 0, INVALID_ID);
        // Keeps the compiler from treating the result as unused.
        benchmark::DoNotOptimize(count);
        if (rows)
            AttackRouteFree(rows);
    }
    state.counters["searches/s"] = benchmark::Counter((double)state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RouteSearch)->Arg(0)->Arg(40)->Arg(60);

void BM_FromInternet(benchmark::State &state)
{
    for (auto _ : state)
        AttackFromInternet();
    // One iteration walks the whole asset list, so the rate is scaled by its length.
    state.counters["searches/s"] =
        benchmark::Counter((double)state.iterations() * (double)world.assets.size(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_FromInternet)->Unit(benchmark::kMillisecond);

void BM_Reevaluation(benchmark::State &state)
{
    for (auto _ : state)
        Reevaluate();
}
BENCHMARK(BM_Reevaluation)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    std::string file = OV_BENCH_GEN "/max50.sdf";
    std::vector<char *> rest;
    for (int i = 0; i < argc; i++) {
        // Takes out this program's own option, 11 characters long up to and including the equals
        // sign. The rest, with the program name still in front, is kept for Google Benchmark.
        if (strncmp(argv[i], "--scenario=", 11) == 0)
            file = argv[i] + 11;
        else
            rest.push_back(argv[i]);
    }
    int n = (int)rest.size();
    auto start = std::chrono::steady_clock::now();
    Build(file);
    fprintf(stderr, "loaded %s in %.0f ms (%d parse errors)\n", file.c_str(),
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count(),
            parseErrorCount);
    // The workloads index the computer list modulo its size and need the unreachable target, so
    // any other scenario ends here with exit code 2.
    if (world.unreachable < 0 || world.computers.empty()) {
        fprintf(stderr, "route_bench: %s is not the generated max50 organisation\n", file.c_str());
        return 2;
    }
    // The variable's value is the attack level: ROUTE_BENCH_ONE=40 times a single search at level
    // 40, and text that is not a number counts as 0.
    if (getenv("ROUTE_BENCH_ONE")) {
        auto t0 = std::chrono::steady_clock::now();
        AttackUnreachable(atoi(getenv("ROUTE_BENCH_ONE")));
        printf("one unreachable search: %.0f ms, %llu rows\n",
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(),
               (unsigned long long)rowsFound);
        return 0;
    }
    printf("route_bench %s: %d computers, %d networks, %d devices, %d users, %d goals, %d assets\n", file.c_str(),
           Enterprise.numComputers, Enterprise.numNetworks, Enterprise.numDevices, Enterprise.numUsers,
           Enterprise.numAssetGoals, Enterprise.numAssets);
    // The plain pass is the slow one and can be left out when only the fast figures are wanted.
    if (!getenv("ROUTE_BENCH_FAST_ONLY"))
        Report(true);
    Report(false);
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
