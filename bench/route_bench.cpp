// The route engine's benchmark: a generated organisation at the computer
// limit (50 computers, 12 LANs, 30 devices, 64 users with 10 goals each,
// 150 assets) with a meshed core of eight routers and a target that no
// route reaches. It prints the number of searches of a fixed workload
// (equal for equal seeds), the time of one full re-evaluation and of the
// route searches of each attack kind, then Google Benchmark's searches per
// second.
//
//   route_bench [--seed=N] [Google Benchmark options]
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/idset.h"
#include "base/mem.h"
#include "base/textstr.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/hardware.h"
#include "model/network.h"
#include "model/software.h"
#include "model/user.h"
#include "office/entity.h"
#include "office/workspace_table.h"
#include "platform/game_rand.h"
#include "scenario/organization_options.h"
#include "scenario/scenario_loader.h"
#include "sim/attack_routes.h"
#include "sim/attacker_computer.h"

namespace {

enum {
    HW_SERVER = 6,
    OS_SERVER = 5,
    HW_ROUTER = 12,
    HW_HUB = 21,
    HW_ENCRYPTOR = 23,
    LANS = 12,
    ROUTERS = 8,
    DEVICES = 30,
    USERS = 64,
    GOALS_PER_USER = 10,
    ASSETS = 150,
};

struct World {
    std::vector<int> lans, computers, assets, routers;
    int internet = -1;
    int vault = -1;       // the network of the unreachable target
    int unreachable = -1;
    int outside = -1;     // a computer on the Internet
};

World world;
IDSet *noTypes = nullptr;

int Network(const char *format, int n)
{
    ::Network *net = NetworkCreate();
    snprintf(net->name, sizeof net->name, format, n);
    return NetworkGetId(net);
}

void Join(int computer, int network)
{
    if (network == internetNetworkId) {
        IDSetAdd(NetworkGetById(network)->computers, computer);
        IDSetAdd(ComputerGetById(computer)->networks, network);
        ComputerAddNetworkAccess(ComputerGetById(computer), network);
    } else {
        NetworkAddComputer(NetworkGetById(network), computer);
    }
}

int Device(const char *format, int n, int hardware, std::initializer_list<int> networks)
{
    static const float angles[3] = {0, 0, 0};
    ::Device *d = DeviceCreate(hardware, 10, 10, 0, 0, 1.0f, angles);
    snprintf(d->name, sizeof d->name, format, n);
    if (d->entity)
        d->entity->subtype = 1;
    int id = DeviceGetId(d);
    for (int net : networks) {
        IDSetAdd(NetworkGetById(net)->devices, id);
        IDSetAdd(DeviceGetById(id)->networks, net);
    }
    return id;
}

int Computer(const char *format, int n)
{
    static const float angles[3] = {0, 0, 0};
    ::Computer *c = ComputerCreate(OS_SERVER, HW_SERVER, 0, 0, 0, 0, 0, angles);
    snprintf(c->name, sizeof c->name, format, n);
    return ComputerGetId(c);
}

void Build(uint32_t seed)
{
    if (!_hmMemInited)
        memInit(HM_MEM_MAX_POOLS - 1);
    if (EnterpriseExists())
        EnterpriseFree();
    EnterpriseInit();
    if (!_hmTextStrInited)
        textStrInit();
    HardwareInit();
    WorkspaceTableReset();
    GameClockReset();
    SoftwareReset();
    SoftwareAddBuiltins();
    scenarioLoaded = false;
    InternetWorking = true;
    SetAttackerComputer("tempComputer", "");
    AttackRoutesDrop();
    ovSrand(seed);
    CreateAttackerUser();
    world = World{};

    world.internet = Network("Internet", 0);
    internetNetworkId = world.internet;
    for (int i = 0; i < LANS; i++)
        world.lans.push_back(Network("LAN %d", i));
    // The meshed core: a ring of eight routers with chords, one link
    // network per pair; every router serves one or two LANs.
    std::vector<int> links;
    for (int i = 0; i < ROUTERS; i++)
        links.push_back(Network("Link %d", i));
    for (int i = 0; i < ROUTERS; i++) {
        int lanA = world.lans[i], lanB = world.lans[(i + ROUTERS) % LANS];
        int chord = links[(i + 3) % ROUTERS];
        world.routers.push_back(Device("Core %d", i, HW_ROUTER, {links[i], links[(i + 1) % ROUTERS], chord, lanA, lanB}));
    }
    int devices = ROUTERS;
    devices++, Device("Border %d", 0, HW_ROUTER, {world.lans[0], world.internet});
    devices++, Device("Border %d", 1, HW_ROUTER, {world.lans[5], world.internet});
    // A paired link-encryptor line between two LANs.
    int wire = Network("Wire %d", 0);
    int e1 = Device("Crypt %d", 1, HW_ENCRYPTOR, {world.lans[2], wire});
    int e2 = Device("Crypt %d", 2, HW_ENCRYPTOR, {wire, world.lans[9]});
    devices += 2;
    for (int e : {e1, e2}) {
        DeviceGetById(e)->encryptedNetwork = wire;
        DeviceGetById(e)->keyIndex = 1;
    }
    DeviceGetById(e1)->plainNetwork = world.lans[2];
    DeviceGetById(e2)->plainNetwork = world.lans[9];
    // Hubs between random LAN pairs make the rest of the thirty.
    while (devices < DEVICES) {
        int a = ovRand() % LANS, b = ovRand() % LANS;
        if (a == b)
            continue;
        Device("Hub %d", devices, HW_HUB, {world.lans[a], world.lans[b]});
        devices++;
    }

    // 47 computers on the LANs (some on two), one outside on the Internet
    // and two on the vault network, which no device joins.
    for (int i = 0; i < 47; i++) {
        int id = Computer("PC%02d", i);
        Join(id, world.lans[ovRand() % LANS]);
        if (ovRand() % 4 == 0)
            Join(id, world.lans[ovRand() % LANS]);
        world.computers.push_back(id);
    }
    world.outside = Computer("Outside%d", 0);
    Join(world.outside, world.internet);
    world.vault = Network("Vault %d", 0);
    world.unreachable = Computer("Vault%d", 1);
    Join(world.unreachable, world.vault);
    Join(Computer("Vault%d", 2), world.vault);
    // Every fifth computer logs in against an authentication server: the
    // re-evaluation asks the route engine whether it reaches it.
    for (size_t i = 0; i < world.computers.size(); i += 5)
        ComputerAddAuthServer(ComputerGetById(world.computers[i]),
                              world.computers[(i + 17) % world.computers.size()]);

    for (int i = 0; i < ASSETS; i++) {
        Asset *a = AssetCreate();
        snprintf(a->name, sizeof a->name, "Asset%03d", i);
        int id = AssetGetId(a);
        ComputerPutAsset(ComputerGetById(world.computers[ovRand() % world.computers.size()]), id, "SCENARIO_FILE");
        world.assets.push_back(id);
    }
    for (int u = 0; u < USERS; u++) {
        ::User *user = UserCreate(3 + u % 3, 0, 1, 1, 0, 0, 0, 0, 0, INVALID_ID);
        snprintf(user->Name, sizeof user->Name, "User%02d", u);
        for (int g = 0; g < GOALS_PER_USER; g++) {
            AssetGoal *goal = AssetGoalCreate();
            snprintf(goal->name, sizeof goal->name, "Goal%02d_%d", u, g);
            AssetGoalSetAccessMode(goal, world.assets[ovRand() % ASSETS], 1 + ovRand() % 2, false);
        }
    }
    scenarioLoaded = true;
    noTypes = IDSetCreate(1);
}

// Every row of every table found: their number and a hash of their hops,
// so that runs (and a faster search) can be compared table for table.
uint64_t rowsFound = 0, tableHash = 1469598103934665603ull;

void HashTable(const AttackRoute *rows, int count)
{
    auto mix = [](uint64_t v) {
        tableHash ^= v;
        tableHash *= 1099511628211ull;
    };
    mix((uint64_t)count);
    for (int r = 0; r < count; r++) {
        rowsFound++;
        for (const AttackRouteHop *h : rows[r].hops) {
            mix((uint64_t)h->kind);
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
        AttackRoute *rows = nullptr;
        int count = 0;
        Asset *a = AssetGetById(asset);
        AttackRouteFromNetwork(ComputerGetById(a->computerId), nullptr, world.internet, INVALID_ID, noTypes, 0, true,
                               false, &rows, &count);
        HashTable(rows, count);
        if (rows)
            AttackRouteFree(rows);
    }
}

void AttackBetween(int mode, int level)
{
    for (size_t i = 0; i < world.computers.size(); i += 3)
        for (int asset : world.assets) {
            if (asset % 10)
                continue;
            int count = 0;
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

void Reevaluate() { EnterpriseUpdate(1, 0, 0, 0, 0); }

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

const Kind kinds[] = {
    {"outside attack from the Internet (per asset)", AttackFromInternet, true},
    {"read between computers, level 0", [] { AttackBetween(1, 0); }, true},
    {"modify between computers, level 40 (stepping stones)", [] { AttackBetween(2, 40); }, true},
    {"denial of service between computers, level 60", [] { AttackBetween(64, 60); }, true},
    {"unreachable target, level 0", [] { AttackUnreachable(0); }, false},
    {"unreachable target, level 40", [] { AttackUnreachable(40); }, false},
};

// One pass of the fixed workload; plain: without the reach test.
void Report(uint32_t seed, bool plain)
{
    RouteSearchSetShortcuts(!plain);
    rowsFound = 0;
    tableHash = 1469598103934665603ull;
    uint64_t before = AttackRouteSearchCount();
    printf("--- %s search, seed %u\n", plain ? "plain" : "fast", seed);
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
        fflush(stdout);
        if (k.plainToo)
            comparable = tableHash;
    }
    printf("searches made: %llu\n", (unsigned long long)(AttackRouteSearchCount() - before));
    printf("rows found: %llu, table hash of the kinds both searches run: %016llx\n", (unsigned long long)rowsFound,
           (unsigned long long)comparable);
    fflush(stdout);
    RouteSearchSetShortcuts(true);
}

void BM_RouteSearch(benchmark::State &state)
{
    size_t i = 0;
    int level = (int)state.range(0);
    for (auto _ : state) {
        int source = world.computers[i % world.computers.size()];
        int target = world.computers[(i * 7 + 3) % world.computers.size()];
        i++;
        if (source == target)
            continue;
        int count = 0;
        AttackRoute *rows = AttackRouteFind(ComputerGetById(source), nullptr, target, 1, level, &count, noTypes,
                                            INVALID_ID, false, 0, INVALID_ID);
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
    uint32_t seed = 1;
    std::vector<char *> rest;
    for (int i = 0; i < argc; i++) {
        if (strncmp(argv[i], "--seed=", 7) == 0)
            seed = (uint32_t)strtoul(argv[i] + 7, nullptr, 10);
        else
            rest.push_back(argv[i]);
    }
    int n = (int)rest.size();
    auto start = std::chrono::steady_clock::now();
    Build(seed);
    fprintf(stderr, "built in %.0f ms\n",
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    if (getenv("ROUTE_BENCH_ONE")) {
        auto t0 = std::chrono::steady_clock::now();
        AttackUnreachable(atoi(getenv("ROUTE_BENCH_ONE")));
        printf("one unreachable search: %.0f ms, %llu rows\n",
               std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count(),
               (unsigned long long)rowsFound);
        return 0;
    }
    printf("route_bench seed %u: %d computers, %d networks, %d devices, %d users, %d goals, %d assets\n", seed,
           Enterprise.numComputers, Enterprise.numNetworks, Enterprise.numDevices, Enterprise.numUsers,
           Enterprise.numAssetGoals, Enterprise.numAssets);
    if (!getenv("ROUTE_BENCH_FAST_ONLY"))
        Report(seed, true);
    Report(seed, false);
    benchmark::Initialize(&n, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
