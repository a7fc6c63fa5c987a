// model_bench: the cost of the model's heavy passes on the largest model
// the game allows (50 computers, 12 networks, 30 devices, 64 users with
// ten goals each, 150 assets, groups, zones and labels), and the load and
// save of our largest scenario file.
//
//   model_bench [--digest=FILE] [Google Benchmark options]
//
// The model is written as a scenario text in a temporary folder and loaded
// once.  With --digest the program writes what the passes compute (the
// protection totals, the access matrix, every asset's effective rights)
// to FILE before it times anything: two builds that give the same digest
// give the same results.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "base/dsboolmap.h"
#include "base/idset.h"
#include "base/mem.h"
#include "base/textstr.h"
#include "model/access_matrix.h"
#include "model/asset.h"
#include "model/asset_rights.h"
#include "model/computer.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/network.h"
#include "model/rights.h"
#include "model/user.h"
#include "platform/game_rand.h"
#include "scenario/parse_errors.h"
#include "scenario/save_game.h"
#include "scenario/scenario_loader.h"
#include "shell/paths.h"
#include "triggers/triggers.h"

namespace {

// The counts fit the 50 workspace spots: 40 desktops take 0-39, 10 servers take 40-49, and 30
// devices stand three to a spot on 40-49. SECRECY_LABELS can be at most 5, because label l takes l
// letters from a string of four, and GOALS_PER_USER must not pass GOALS or a user would get the
// same goal twice.
enum {
    USERS = 64,
    DESKTOPS = 40,
    SERVERS = 10,
    DEVICES = 30,
    NETWORKS = 12,
    ASSETS = 150,
    GOALS = 40,
    GOALS_PER_USER = 10,
    TEAMS = 8,
    SECRECY_LABELS = 4,
    INTEGRITY_LABELS = 3,
    ROOMS = 5,
};

std::string Format(const char *format, ...) __attribute__((format(printf, 1, 2)));
// The result is cut at 511 characters without notice, which would drop closing :end marks from a
// longer piece. The desktop component text already comes to about 500, so a new field there needs
// a second Format call or a larger buffer.
std::string Format(const char *format, ...)
{
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

// The fullest workspace list: 10 x 5 spots over the office floor; desks
// 0-39, the servers' and devices' spots 40-49.
std::string WorkspaceList()
{
    std::string text = "WORKSPACELIST\n";
    // Five rows (y 8, 15, 22, 29, 36) of ten spots (x 6 to 42 in steps of 4). The last row, y 36,
    // gives entries 40-49.
    for (int y = 8; y <= 36; y += 7)
        for (int x = 6; x <= 42; x += 4)
            text += Format("%d %d N x\n", x, y);
    return text;
}

std::string UserName(int i) { return Format("User %02d", i); }

// The largest model, as a scenario text.
std::string LargestScenario()
{
    // The parts refer to one another by name, and the number formats must agree: assets, goals,
    // users and networks are zero-padded (Asset %03d, Goal %02d, Net %02d), while teams and labels
    // are not. Every cross reference is taken modulo its count, so it names something this text
    // defines.
    std::string s =
        "ORGANIZATION:\n Name: Bench Org :end\n WorkSpaceFile: workspacelist.txt :end\n"
        " StartMoney: 100000 :end\n:end\n";
    for (int n = 0; n < NETWORKS; n++)
        s += Format("NETWORK: Name: Net %02d :end :end\n", n);
    static const char categories[] = "ABCD";
    for (int l = 0; l < SECRECY_LABELS; l++) {
        s += Format("SECRECY: Name: Secret %d :end Level: %d :end", l, l);
        // Label l carries the first l letters, so Secret 0 has no category and Secret 3 has A, B
        // and C. Each level's categories contain those of the level below.
        for (int c = 0; c < l; c++)
            s += Format(" Category: %c :end", categories[c]);
        s += " :end\n";
    }
    for (int l = 0; l < INTEGRITY_LABELS; l++)
        s += Format("INTEGRITY: Name: Trust %d :end Level: %d :end :end\n", l, l);
    s += "DACGROUPS:\n Group: Staff :end InitialBackGroundCheck: Low :end\n";
    for (int t = 0; t < TEAMS; t++)
        s += Format(" Group: Team %d :end InitialBackGroundCheck: Low :end\n", t);
    s += ":end\n";

    // The main zone over the whole floor, and rooms with labels and lists.
    s += "ZONE: Name: Office :end Order: 0 :end ULC: 4 40 :end LRC: 43 4 :end"
         " PermittedUsers: *.* :end :end\n";
    // Rooms are 8 apart and run from x 4-10 to x 36-42, so they neither overlap nor leave the
    // Office's 4-43. The fifth room wraps round to Secret 0 but has its own Team 4.
    for (int r = 0; r < ROOMS; r++)
        s += Format("ZONE: Name: Room %d :end Order: 1 :end ULC: %d 40 :end LRC: %d 28 :end"
                    " Secrecy: Secret %d :end PermittedUsers: *.Team %d :end :end\n",
                    r, 4 + r * 8, 10 + r * 8, r % SECRECY_LABELS, r % TEAMS);

    // The different moduli mix the combinations: with 4 secrecy and 3 integrity labels all 12
    // pairs occur. Asset 149, for example, gets Secret 1, Trust 2, Team 5 and User 21. The user
    // index wraps at 64, so users 0-21 are named by three assets and the others by two.
    for (int a = 0; a < ASSETS; a++) {
        s += Format("ASSET: Name: Asset %03d :end Secrecy: Secret %d :end Integrity: Trust %d :end\n"
                    " AccessList:\n  *.Staff YNNN\n  *.Team %d YYNN\n  %s YYYN\n :end\n"
                    " CostList: Access: *.* :end AccessMode: YNNN :end Cost: 1000 :end"
                    " AttackerMotive: 50 :end :end\n:end\n",
                    a, a % SECRECY_LABELS, a % INTEGRITY_LABELS, a % TEAMS, UserName(a % USERS).c_str());
    }
    // Goal g takes four consecutive assets from g * 4. The 160 references wrap over 150 assets:
    // goal 37 asks for 148, 149, 0 and 1, and assets 0-9 each serve two goals.
    for (int g = 0; g < GOALS; g++) {
        s += Format("ASSETGOAL: Name: Goal %02d :end\n", g);
        for (int j = 0; j < 4; j++)
            s += Format(" asset: Name: Asset %03d :end AccessMode: YYNN :end :end\n", (g * 4 + j) % ASSETS);
        s += " Software: WordSmyth :end SoftwareType: Network File Service :end\n:end\n";
    }
    for (int u = 0; u < USERS; u++) {
        s += Format("USER: Name: %s :end Dept: Engineering :end Gender: female :end\n"
                    " SecrecyClearance: Secret %d :end IntegrityClearance: Trust %d :end\n DACGroups:\n",
                    UserName(u).c_str(), u % SECRECY_LABELS, u % INTEGRITY_LABELS);
        // Three users stay out of Staff: a group of 61 members.
        if (u >= 3)
            s += "  Staff :end\n";
        s += Format("  Team %d :end\n :end\n", u % TEAMS);
        // A window of ten goals that moves by three for each user, so user 0 has 0-9 and user 1
        // has 3-12, sharing seven. It wraps at 40: user 13 has 39 and then 0-8.
        for (int k = 0; k < GOALS_PER_USER; k++)
            s += Format(" AssetGoal: AssetGoalName: Goal %02d :end TargetUsage: 10 :end Happiness: 10 :end"
                        " Productivity: 10 :end :end\n",
                        (u * 3 + k) % GOALS);
        // Training runs from 20 to 79 and starts again at 20 for user 60. With 40 desks for 64
        // users, users 40-63 get the same positions as users 0-23.
        s += Format(" Skill: 60 :end Cost: 4000 :end InitialTraining: %d :end PosIndex: %d :end\n:end\n",
                    20 + u % 60, u % DESKTOPS);
    }
    // PC c belongs to user c and stands at that user's desk, so users 40-63 own none. The PCs
    // spread over networks 0-10, leaving the last network to the servers and routers. PCs 0, 5, 10
    // and so on to 35 have passwords written down.
    for (int c = 0; c < DESKTOPS; c++) {
        s += Format("COMPONENT: Name: PC %02d :end HW: Blato Desktop Select :end OS: Populos V9 Desktop :end\n"
                    " software: WordSmyth :end software: Internet Contemplator :end posindex: %d :end\n"
                    " User: %s :end HasDisk: true :end LocalAuthentication: true :end\n"
                    " Network: Name: Net %02d :end AccessList: *.Staff :end AccessMode: YYNN :end :end\n"
                    " ComponentProceduralSettings: PasswordLength: long :end LockorLogoff: true :end"
                    " WriteDownPasswords: %s :end :end\n"
                    " AccessListLocal: %s :end AccessListLocal: *.Team %d :end\n:end\n",
                    c, c, UserName(c).c_str(), c % (NETWORKS - 1), c % 5 == 0 ? "true" : "false",
                    UserName(c).c_str(), c % TEAMS);
    }
    for (int c = 0; c < SERVERS; c++) {
        s += Format("COMPONENT: Name: Server %02d :end HW: Blato Server :end OS: Populos V9 Server :end\n"
                    " software: Oak NFS :end software: Palm Reader :end posindex: %d :end\n",
                    c, DESKTOPS + c);
        // Server c holds assets c, c + 10, c + 20 and so on: 15 each, with no asset on two
        // servers.
        for (int a = c; a < ASSETS; a += SERVERS)
            s += Format(" assets: Asset %03d :end\n", a);
        // All servers share Net 11, and server c also joins Net c, so each links the server
        // network to one of the desktop networks 0-9. Net 10 has PCs but no server of its own.
        s += Format(" HasDisk: true :end CM: Strong :end UpdatePatches: regular :end AdminBackup: true :end\n"
                    " Network: Name: Net %02d :end AccessList: *.Staff :end AccessMode: YYNN :end :end\n"
                    " Network: Name: Net %02d :end :end\n"
                    " AccessListLocal: *.Staff :end AccessListLocal: *.Team %d :end\n:end\n",
                    NETWORKS - 1, c % (NETWORKS - 1), c % TEAMS);
    }
    // Routers 0-11 join each network to the next and close a ring (router 11 joins 11 and 0).
    // Routers 12-23 skip one network (12 joins 0 and 2) and 24-29 skip two (24 joins 0 and 3). The
    // step stays between 1 and 3, so a router's two networks always differ.
    for (int d = 0; d < DEVICES; d++)
        s += Format("COMPONENT: Name: Router %02d :end HW: Bit Flipper :end OS: FlipOS :end posindex: %d :end\n"
                    " Network: Name: Net %02d :end :end Network: Name: Net %02d :end :end\n:end\n",
                    d, DESKTOPS + d / 3, d % NETWORKS, (d + 1 + d / NETWORKS) % NETWORKS);
    return s;
}

std::string TempDir()
{
    // mkdtemp writes the chosen name over the X's, so this must be a writable array; the return
    // copies it into a string before the array goes away.
    char path[] = "/tmp/model_bench-XXXXXX";
    if (!mkdtemp(path)) {
        perror("mkdtemp");
        exit(1);
    }
    return path;
}

void WriteText(const std::string &path, const std::string &text)
{
    FILE *f = fopen(path.c_str(), "w");
    if (!f || fwrite(text.data(), 1, text.size(), f) != text.size()) {
        perror(path.c_str());
        exit(1);
    }
    fclose(f);
}

// Replaces the current model with the one in the file, so it can be called again and again in one
// process. The old model is freed before EnterpriseInit sets up the new one, and the workspace
// folder is set before the load that needs the workspace list.
void LoadInto(const char *path, const char *workspaceDir)
{
    if (EnterpriseExists())
        EnterpriseFree();
    GameClockReset();
    EnterpriseInit();
    SetWorkspaceDir(workspaceDir);
    TriggerSystemInit("", workspaceDir, 1, "", 0);
    // The same seed before every load makes each load start from the same random sequence; without
    // it, digests of two builds could differ by chance alone.
    ovSrand(1);
    LoadScenarioFile(path);
    PostProcessScenario();
}

// Set once by main before the first load. It is an absolute path under /tmp, so it stays valid
// after the scenario benchmarks change the working directory.
std::string benchDir;

// The largest model, loaded and re-evaluated once.
void LoadLargestModel()
{
    std::string path = benchDir + "/largest.sdf";
    LoadInto(path.c_str(), benchDir.c_str());
    // Only a warning: the run goes on with whatever was loaded, so figures and digest then
    // describe a smaller or different model.
    if (parseErrorCount != 0)
        fprintf(stderr, "model_bench: the generated model has %d parse errors (see %s/ParseErrors.txt)\n",
                parseErrorCount, benchDir.c_str());
    // The digest reads what this pass computes, and the timed loops start from a model that has
    // already been evaluated once.
    EnterpriseUpdate(1, 0, 0, 0, 0);
}

// A null set prints the same as an empty one, as in reach[]. Ids come out in the set's own order,
// so a build that holds the same members in another order gives a different digest.
void DumpSet(FILE *out, const char *what, IDSet *set)
{
    fprintf(out, " %s[", what);
    for (int i = 0; set && i < IDSetSize(set); i++)
        fprintf(out, i ? " %d" : "%d", IDSetGet(set, i));
    fprintf(out, "]");
}

// Needs a loaded and re-evaluated model. Ids whose lookup gives null are left out of the lines but
// still count in the totals of the first line.
void WriteDigest(const char *path)
{
    FILE *out = fopen(path, "w");
    if (!out) {
        perror(path);
        exit(1);
    }
    fprintf(out, "computers %d networks %d users %d assets %d\n", IDSetSize(Enterprise.computerIds),
            IDSetSize(Enterprise.networkIds), IDSetSize(Enterprise.userIds), IDSetSize(Enterprise.assetIds));
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        const Computer *c = ComputerGetById(id);
        if (!c)
            continue;
        fprintf(out, "computer %d %s:", id, c->name);
        for (int p = 0; p < PROTECTION_COUNT; p++)
            fprintf(out, " %d", c->protection[p]);
        fprintf(out, " authReachable=%d\n", c->authServerReachable);
    }
    for (int i = 0; i < IDSetSize(Enterprise.networkIds); i++) {
        int id = IDSetGet(Enterprise.networkIds, i);
        const Network *n = NetworkGetById(id);
        if (!n)
            continue;
        fprintf(out, "network %d:", id);
        for (int p = 0; p < PROTECTION_COUNT; p++)
            fprintf(out, " %d", n->protection[p]);
        fprintf(out, "\n");
    }
    for (int i = 0; i < IDSetSize(Enterprise.userIds); i++) {
        int id = IDSetGet(Enterprise.userIds, i);
        User *u = UserGetById(id);
        if (!u)
            continue;
        fprintf(out, "user %d %s:", id, u->Name);
        DumpSet(out, "reach", u->reachableComputers);
        DumpSet(out, "login", u->loginComputers);
        DumpSet(out, "zones", u->zoneSet);
        for (int m = 0; m < 4; m++) {
            DSBoolMap *map = (DSBoolMap *)Enterprise.accessMaps[m];
            fprintf(out, " map%d[", m);
            for (int c = 0; map && c < IDSetSize(Enterprise.computerIds); c++) {
                int computerId = IDSetGet(Enterprise.computerIds, c);
                // The maps are indexed by computer id across and user id down. An id outside the
                // map, or a missing map, prints as no access, and the bounds must be tested before
                // DSBoolMapTest is asked.
                if (computerId < map->width && id < map->height && DSBoolMapTest(map, computerId, id))
                    fprintf(out, " %d", computerId);
            }
            fprintf(out, "]");
        }
        fprintf(out, "\n");
    }
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++) {
        int id = IDSetGet(Enterprise.assetIds, i);
        Asset *a = AssetGetById(id);
        if (!a)
            continue;
        // The rights are recomputed here, so the digest covers the same function that
        // BM_EffectiveRightsOfAllAssets times.
        AssetUpdateEffectiveRights(a);
        fprintf(out, "asset %d %s:", id, a->name);
        for (int r = 0; r < RIGHTS_COUNT; r++)
            DumpSet(out, "eff", a->rights->effectiveUsers[r]);
        DumpSet(out, "unreachableUsers", a->unreachableUsers);
        DumpSet(out, "unreachableGroups", a->unreachableGroups);
        fprintf(out, "\n");
    }
    fclose(out);
}

// Only the loop over state is timed, so the load before it is not counted. The library may call
// the function several times while it settles the iteration count, and each call then starts from
// a freshly loaded model.
void BM_ForcedReevaluation(benchmark::State &state)
{
    LoadLargestModel();
    for (auto _ : state)
        EnterpriseUpdate(1, 0, 0, 0, 0);
}
BENCHMARK(BM_ForcedReevaluation)->Unit(benchmark::kMillisecond);

void BM_AccessMatrixBuild(benchmark::State &state)
{
    LoadLargestModel();
    for (auto _ : state)
        AccessMatrixBuild();
}
BENCHMARK(BM_AccessMatrixBuild)->Unit(benchmark::kMillisecond);

// One iteration is a pass over the whole asset list, so the reported time is for all assets
// together; the counter gives the number to divide by.
void BM_EffectiveRightsOfAllAssets(benchmark::State &state)
{
    LoadLargestModel();
    for (auto _ : state)
        for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++)
            AssetUpdateEffectiveRights(AssetGetById(IDSetGet(Enterprise.assetIds, i)));
    state.counters["assets"] = IDSetSize(Enterprise.assetIds);
}
BENCHMARK(BM_EffectiveRightsOfAllAssets)->Unit(benchmark::kMillisecond);

// Our largest scenario file: the demo, loaded in the game folder, where
// its layout file is.
void BM_LoadLargestScenario(benchmark::State &state)
{
    if (chdir(OV_GAME_DIR) != 0) {
        state.SkipWithError("no game folder");
        return;
    }
    // Each iteration also frees the model left by the one before, so the figure is the cost of
    // replacing a model, not of the file reading alone.
    for (auto _ : state)
        LoadInto("mini.sdf", "");
    if (parseErrorCount != 0)
        state.SkipWithError("the scenario has parse errors");
}
BENCHMARK(BM_LoadLargestScenario)->Unit(benchmark::kMillisecond);

void BM_SaveLargestScenario(benchmark::State &state)
{
    if (chdir(OV_GAME_DIR) != 0) {
        state.SkipWithError("no game folder");
        return;
    }
    LoadInto("mini.sdf", "");
    std::string folder = benchDir + "/saves";
    // The result is ignored because a repeated call of this benchmark finds the folder already
    // there.
    mkdir(folder.c_str(), 0755);
    for (auto _ : state)
        if (!SaveGameFileIn(folder.c_str(), "bench.sdf")) {
            // SkipWithError marks the run as failed but does not leave a range-for loop, hence the
            // break.
            state.SkipWithError("the save failed");
            break;
        }
}
BENCHMARK(BM_SaveLargestScenario)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv)
{
    const char *digest = nullptr;
    int kept = 1;
    // Takes --digest out of argv, because ReportUnrecognizedArguments would reject it later. The
    // other arguments move down in order; kept never passes i, so no unread argument is
    // overwritten. If --digest is given twice, the last one counts.
    for (int i = 1; i < argc; i++) {
        if (strncmp(argv[i], "--digest=", 9) == 0)
            digest = argv[i] + 9;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;

    // The memory pools and text strings are set up before anything that touches the model. The
    // scenario files and the output folder must also be in place before the first
    // LoadLargestModel.
    memInit(HM_MEM_MAX_POOLS - 1);
    textStrInit();
    benchDir = TempDir();
    WriteText(benchDir + "/workspacelist.txt", WorkspaceList());
    WriteText(benchDir + "/largest.sdf", LargestScenario());
    SetOutputDir(benchDir.c_str());
    EnterpriseInit();

    // Written before the library reads its options, so the digest comes from a single load and
    // re-evaluation, whichever benchmarks are chosen.
    if (digest) {
        LoadLargestModel();
        WriteDigest(digest);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Being set is enough, whatever the value. The folder then stays with the scenario text, the
    // workspace list and any saves.
    if (getenv("OV_BENCH_KEEP")) {
        fprintf(stderr, "model_bench: the model is kept in %s\n", benchDir.c_str());
        return 0;
    }
    std::string cleanup = "rm -rf '" + benchDir + "'";
    if (system(cleanup.c_str()) != 0)
        return 1;
    return 0;
}
