// The fast route search against the plain one on scenarios loaded through
// the real loader: every search that callers make of a small generated
// mesh (a filter-blocked target, hubs, a second border router, a vault
// network that no device joins, so some targets no route reaches), of the
// loader's fixture with VPN gateways, a VPN client, link encryptors and an
// e-mail goal, and of the shipped demo. Each walk runs in a child from a
// fresh load; what callers read of every table (the read digest) and what
// the searches leave in the users' complaints must be equal. The fast
// search answers from the reach tables where they apply, so they are held
// to the plain walk here too, outside a pass of the simulation (the tables
// look at the model before every search) and within one (they look once
// while the change counter stays).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/dslist.h"
#include "base/idset.h"
#include "base/mem.h"
#include "base/textstr.h"
#include "model/asset.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/game_clock.h"
#include "model/network.h"
#include "model/policy.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/filter_section.h"
#include "scenario/organization_options.h"
#include "platform/game_rand.h"
#include "scenario/scenario_loader.h"
#include "base/event_log.h"
#include "base/game_flags.h"
#include "shell/paths.h"
#include "sim/attack.h"
#include "sim/attack_engine.h"
#include "sim/attack_routes.h"
#include "sim/attack_state.h"
#include "sim/sim_pass.h"
#include "sim/economy.h"
#include "sim/malware_caches.h"
#include "model/problem_marks.h"
#include "model/rights.h"
#include "sim/relay_answers.h"
#include "test_support.h"
#include "triggers/triggers.h"

namespace {

struct Walk {
    bool ended = false;
    unsigned long long digest = 0, said = 0, searches = 0, skipped = 0, answered = 0;
};

unsigned long long said = 1469598103934665603ull;

void Mix(unsigned long long v)
{
    said ^= v;
    said *= 1099511628211ull;
}

void MixText(const char *text)
{
    for (const char *c = text; *c; c++)
        Mix((unsigned char)*c);
    Mix(0xff);
}

// What a search leaves for the goal reports: the user's complaint and the
// last block it names.
void MixComplaint(int userId)
{
    User *u = userId >= 0 ? UserGetById(userId) : nullptr;
    if (!u)
        return;
    MixText(u->complaint);
    Mix((unsigned long long)(unsigned)u->lastBlock);
    Mix((unsigned long long)(unsigned)u->lastBlockType);
    Mix((unsigned long long)(unsigned)u->lastBlockNetwork);
}

std::vector<int> LiveComputers()
{
    std::vector<int> ids;
    for (int i = 0; i < IDSetSize(Enterprise.computerIds); i++) {
        int id = IDSetGet(Enterprise.computerIds, i);
        Computer *c = id >= 0 ? ComputerGetById(id) : nullptr;
        if (c && c->exists && !ComputerIsTemporary(id))
            ids.push_back(id);
    }
    return ids;
}

int FirstWorker()
{
    for (int i = 0; i < Enterprise.totalUsers; i++) {
        User *u = UserGetById(i);
        if (u && u->exists && u->Name[0] && UserIsWorker(u))
            return i;
    }
    return INVALID_ID;
}

// Every user's complaint, after a re-evaluation.
void MixAllComplaints()
{
    for (int i = 0; i < Enterprise.totalUsers; i++)
        if (User *u = UserGetById(i))
            if (u->exists)
                MixComplaint(i);
}

// The searches: between every two computers, at the strengths of a user's
// traffic, a weak attacker and (on a few computers) one that uses stepping
// stones, with no service type and with one, for the attacker and for a
// worker whose complaint is empty (so that it can still complain) or
// already made; then from each computer to the Internet.
void SearchAll()
{
    std::vector<int> computers = LiveComputers();
    int worker = FirstWorker();
    IDSet *none = IDSetCreate(1);
    IDSet *files = IDSetCreate(1);
    IDSetAdd(files, 12);   // Network File Service
    for (int from : computers)
        for (int to : computers) {
            if (from == to)
                continue;
            for (int level : {0, 30, 60})
                for (IDSet *types : {none, files}) {
                    // Stepping stones over many computers: the plain walk
                    // would not end.
                    if (level > 35 && computers.size() > 8)
                        continue;
                    for (int who = 0; who < 3; who++) {
                        int user = who == 0 ? INVALID_ID : worker;
                        if (who > 0 && user == INVALID_ID)
                            continue;
                        if (who > 0)
                            snprintf(UserGetById(user)->complaint, sizeof UserGetById(user)->complaint, "%s",
                                     who == 1 ? "" : "Made already.");
                        int count = 0;
                        AttackRoute *rows = AttackRouteFind(ComputerGetById(from), nullptr, to, 1, level, &count,
                                                            types, user, false, 0, INVALID_ID);
                        if (rows)
                            AttackRouteFree(rows);
                        if (who > 0)
                            MixComplaint(user);
                    }
                }
        }
    for (int from : computers) {
        uint64_t reasons = 0;
        User *user = worker >= 0 ? UserGetById(worker) : nullptr;
        if (user)
            user->complaint[0] = '\0';
        AttackerRouteFromNetwork(ComputerGetById(from), 0, nullptr, ATTACK_MODE_READ, internetNetworkId, user,
                                 &reasons, nullptr, 0, nullptr);
        MixComplaint(worker);
        Mix(reasons);
        ComputerReachesInternet(ComputerGetById(from), internetNetworkId);
    }
    IDSetDestroy(none);
    IDSetDestroy(files);
}

void *RuleAlloc(size_t size) { return calloc(1, size); }
void RuleFree(void *address) { free(address); }

void Reevaluate()
{
    Enterprise.changeCounter++;
    EnterpriseUpdate(1, 0, 1, 0, 1);
    MixAllComplaints();
}

// Changes what the searches' answers depend on, each change followed by a
// re-evaluation (the goal checks search again): a device that filtered
// nothing starts blocking the file service on its first network, a device
// that filtered lets everything through, and a device that joins networks
// leaves one of them.
void ChangeModel()
{
    Device *quiet = nullptr, *filtering = nullptr, *joining = nullptr;
    for (int i = 0; i < IDSetSize(Enterprise.deviceIds); i++) {
        Device *d = DeviceGetById(IDSetGet(Enterprise.deviceIds, i));
        if (!d || IDSetSize(d->networks) < 2 || !DeviceJoinsNetworks(d))
            continue;
        bool rules = d->filterRules && DSListCount(d->filterRules) > 0;
        if (rules && !filtering)
            filtering = d;
        else if (!rules && !quiet)
            quiet = d;
        else if (!rules && !joining)
            joining = d;
    }
    if (quiet) {
        FilterRule rule{12, nullptr};
        FilterEntry entry{IDSetGet(quiet->networks, 0), FILTER_INBOUND, DSListCreate(RuleAlloc, RuleFree), 0};
        DSListAppend(entry.rules, DSListNewNodeCopy(entry.rules, &rule, sizeof rule));
        if (!quiet->filterRules)
            quiet->filterRules = DSListCreate(RuleAlloc, RuleFree);
        DSListAppend(quiet->filterRules, DSListNewNodeCopy(quiet->filterRules, &entry, sizeof entry));
        Reevaluate();
    }
    if (filtering) {
        DSListRemoveAll(filtering->filterRules);
        Reevaluate();
    }
    if (joining) {
        NetworkRemoveDevice(NetworkGetById(IDSetGet(joining->networks, 0)), DeviceGetId(joining));
        Reevaluate();
    }
}

// The load as the game makes it, then the searches; with change, the model
// changed after them and the searches again; with inPass, all of it after
// the load within one pass of the simulation.
void Load(const std::string &file, const std::string &out)
{
    size_t slash = file.rfind('/');
    std::string folder = file.substr(0, slash);
    interactiveMode = false;
    uiEnabled = false;
    memInit(10);
    textStrInit();
    SetWorkspaceDir(folder.c_str());
    SetOutputDir(out.c_str());
    GameClockReset();
    OpenGameLog((out + "/route_bounds.log").c_str());
    EnterpriseInit();
    AttackEngineReset();
    TriggerSystemInit("", folder.c_str(), 1, "", 0);
    ovSrand(1);
    LoadScenarioFile(file.c_str());
    PostProcessScenario();
    StaffCostUpdate();
    SimulationStart(0);
    ZonesUpdateStrength();
    AttackOrderAssets();
    EnterpriseUpdate(1, 0, 1, 0, 1);
}

void LoadAndSearch(const std::string &file, const std::string &out, bool change, bool inPass)
{
    Load(file, out);
    if (change)
        MixAllComplaints();
    if (inPass)
        SimPassBegin();
    SearchAll();
    if (change) {
        ChangeModel();
        SearchAll();
    }
    if (inPass)
        SimPassEnd();
}

Walk WalkIn(const std::string &file, bool plain, bool change = false, bool inPass = false)
{
    Walk walk;
    std::string out = ovtest::MakeTempDir("bounds");
    int fds[2];
    if (out.empty() || pipe(fds) != 0)
        return walk;
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RouteSearchSetShortcuts(!plain);
        // The counts since this child began (earlier tests in the process
        // have counted too).
        uint64_t skippedBefore = RouteBoundsPruned() + RouteBoundsMemoHits() + RouteBoundsReachPruned();
        uint64_t searchesBefore = AttackRouteSearchCount();
        uint64_t answeredBefore = RouteReachAnswerCount();
        LoadAndSearch(file, out, change, inPass);
        Walk w;
        w.ended = true;
        w.digest = AttackRouteReadDigest();
        w.said = said;
        w.searches = AttackRouteSearchCount() - searchesBefore;
        w.skipped = RouteBoundsPruned() + RouteBoundsMemoHits() + RouteBoundsReachPruned() - skippedBefore;
        w.answered = RouteReachAnswerCount() - answeredBefore;
        ssize_t n = write(fds[1], &w, sizeof w);
        _exit(n == (ssize_t)sizeof w ? 0 : 1);
    }
    close(fds[1]);
    Walk got;
    if (read(fds[0], &got, sizeof got) == (ssize_t)sizeof got)
        walk = got;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        walk.ended = false;
    std::string clean = "rm -rf '" + out + "'";
    if (system(clean.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", out.c_str());
    return walk;
}

// Every device that joins networks blocks the file service into and out
// of each of its networks, or (block false) filters nothing at all.
void BlockFiles(bool block)
{
    for (int i = 0; i < IDSetSize(Enterprise.deviceIds); i++) {
        Device *d = DeviceGetById(IDSetGet(Enterprise.deviceIds, i));
        if (!d || IDSetSize(d->networks) < 2 || !DeviceJoinsNetworks(d))
            continue;
        if (!block) {
            if (d->filterRules)
                DSListRemoveAll(d->filterRules);
            continue;
        }
        if (!d->filterRules)
            d->filterRules = DSListCreate(RuleAlloc, RuleFree);
        for (int k = 0; k < IDSetSize(d->networks); k++)
            for (int direction : {FILTER_INBOUND, FILTER_OUTBOUND}) {
                FilterRule rule{12, nullptr};
                FilterEntry entry{IDSetGet(d->networks, k), direction, DSListCreate(RuleAlloc, RuleFree), 0};
                DSListAppend(entry.rules, DSListNewNodeCopy(entry.rules, &rule, sizeof rule));
                DSListAppend(d->filterRules, DSListNewNodeCopy(d->filterRules, &entry, sizeof entry));
            }
    }
}

// The file service's searches between every two computers at an attack
// strength (no stepping stones): how many found a route.
unsigned long long SearchFiles()
{
    std::vector<int> computers = LiveComputers();
    IDSet *files = IDSetCreate(1);
    IDSetAdd(files, 12);   // Network File Service
    unsigned long long found = 0;
    for (int from : computers)
        for (int to : computers) {
            int count = 0;
            AttackRoute *rows = from == to ? nullptr
                                           : AttackRouteFind(ComputerGetById(from), nullptr, to, 1, 30, &count,
                                                             files, INVALID_ID, false, 0, INVALID_ID);
            if (rows) {
                found++;
                AttackRouteFree(rows);
            }
        }
    IDSetDestroy(files);
    return found;
}

struct Opened {
    bool ended = false;
    unsigned long long digest = 0, blocked = 0, open = 0;
};

// The searches with every device blocking the file service, then with the
// rules gone; within a pass the change counter moves after each change (as
// the game's re-evaluation moves it), outside one it stays.
Opened BlockThenOpen(const std::string &file, bool plain, bool inPass)
{
    Opened result;
    std::string out = ovtest::MakeTempDir("opened");
    int fds[2];
    if (out.empty() || pipe(fds) != 0)
        return result;
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RouteSearchSetShortcuts(!plain);
        Load(file, out);
        if (inPass)
            SimPassBegin();
        Opened o;
        BlockFiles(true);
        Enterprise.changeCounter += inPass ? 1 : 0;
        o.blocked = SearchFiles();
        BlockFiles(false);
        Enterprise.changeCounter += inPass ? 1 : 0;
        o.open = SearchFiles();
        if (inPass)
            SimPassEnd();
        o.ended = true;
        o.digest = AttackRouteReadDigest();
        ssize_t n = write(fds[1], &o, sizeof o);
        _exit(n == (ssize_t)sizeof o ? 0 : 1);
    }
    close(fds[1]);
    Opened got;
    if (read(fds[0], &got, sizeof got) == (ssize_t)sizeof got)
        result = got;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result.ended = false;
    std::string clean = "rm -rf '" + out + "'";
    if (system(clean.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", out.c_str());
    return result;
}

// The stepping stones' answers that the fast search keeps within a pass
// (their remote login and remote-access check), held to the plain search:
// each phase searches from every computer to the Internet and from a few
// into the vault as the attacker at strengths that step through computers,
// after clearing the patch
// marks the checks write (as the attacks' marks reset does), and records
// what callers read, the texts and reasons the search gives and every
// computer's problem flags.
const int STONE_PHASES = 7;

struct Stones {
    bool ended = false;
    unsigned long long read[STONE_PHASES] = {}, gave[STONE_PHASES] = {}, flags[STONE_PHASES] = {};
    unsigned long long answered = 0, repeatsSkipped = 0;
};

void ClearPatchMarks()
{
    for (int id : LiveComputers())
        ComputerGetById(id)->problemFlags &= ~0x30000ull;
}

void StonesPhase(Stones &st, int phase)
{
    ClearPatchMarks();
    said = 1469598103934665603ull;
    int attacker = UserFind("Attacker");
    User *user = attacker >= 0 ? UserGetById(attacker) : nullptr;
    for (int from : LiveComputers())
        for (int level : {40, 60}) {
            uint64_t reasons = 0;
            char text[ROUTE_TEXT_SIZE] = "";
            Mix(AttackerRouteFromNetwork(ComputerGetById(from), level, nullptr, ATTACK_MODE_READ, internetNetworkId,
                                         user, &reasons, text, sizeof text, nullptr));
            Mix(reasons);
            MixText(text);
        }
    // Into the vault, whose one way in is the computer that joins it.
    int vault = ComputerFind("Vault1");
    std::vector<int> computers = LiveComputers();
    IDSet *none = IDSetCreate(1);
    for (size_t i = 0; i < computers.size() && i < 6; i++)
        for (int level : {40, 60}) {
            int count = 0;
            AttackRoute *rows =
                AttackRouteFind(ComputerGetById(computers[i]), nullptr, vault, 1, level, &count, none,
                                INVALID_ID, false, 0, INVALID_ID);
            Mix(count > 0);   // the fast search keeps only the shortest rows
            if (rows) {
                for (const AttackRouteHop *hop : rows[0].hops) {
                    Mix(hop->reasons);
                    MixText(hop->text);
                }
                AttackRouteFree(rows);
            }
        }
    IDSetDestroy(none);
    st.gave[phase] = said;
    said = 1469598103934665603ull;
    for (int id : LiveComputers())
        Mix(ComputerGetById(id)->problemFlags);
    st.flags[phase] = said;
    st.read[phase] = AttackRouteReadDigest();
}

// Within one pass (after a workstation joined the vault): the same
// searches twice, then after a booking's own
// move of the change counter, after remote authentication is asked on
// every computer (which the remote login and the remote-access check
// read) with the counter moved, after
// the credential exposures are emptied without a move, after the
// workstation leaves the vault and after one on another LAN joins it (the
// stepping stones' steps the bounds read). Late: the workstation joins
// the vault within the pass, after the first searches found no way in.
Stones StonesIn(const std::string &file, bool plain, bool late = false)
{
    Stones result;
    std::string out = ovtest::MakeTempDir("stones");
    int fds[2];
    if (out.empty() || pipe(fds) != 0)
        return result;
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RouteSearchSetShortcuts(!plain);
        uint64_t answeredBefore = RouteStonesAnswered(), skippedBefore = RouteBoundsRepeatsSkipped();
        Load(file, out);
        // A workstation that also joins the vault: a stepping stone into it.
        Network *vaultNetwork = NetworkGetById(NetworkFind("Vault 0"));
        Stones st;
        if (!late)
            NetworkAddComputer(vaultNetwork, ComputerFind("PC05"), 0);
        SimPassBegin();
        StonesPhase(st, 0);
        if (late) {
            NetworkAddComputer(vaultNetwork, ComputerFind("PC05"), 0);
            StonesPhase(st, 1);
        } else {
            StonesPhase(st, 1);
            uint64_t before = Enterprise.changeCounter;
            Enterprise.changeCounter++;
            SimPassBooked(before);
            StonesPhase(st, 2);
            int policy = PolicyFind("RemoteAuthentication:");
            for (int id : LiveComputers())
                ComputerAddPolicy(ComputerGetById(id), policy);
            Enterprise.changeCounter++;
            StonesPhase(st, 3);
            CredentialExposureClear();
            StonesPhase(st, 4);
            NetworkRemoveComputer(vaultNetwork, ComputerFind("PC05"));
            StonesPhase(st, 5);
            NetworkAddComputer(vaultNetwork, ComputerFind("PC04"), 0);   // on another LAN
            StonesPhase(st, 6);
        }
        SimPassEnd();
        st.ended = true;
        st.answered = RouteStonesAnswered() - answeredBefore;
        st.repeatsSkipped = RouteBoundsRepeatsSkipped() - skippedBefore;
        ssize_t n = write(fds[1], &st, sizeof st);
        _exit(n == (ssize_t)sizeof st ? 0 : 1);
    }
    close(fds[1]);
    Stones got;
    if (read(fds[0], &got, sizeof got) == (ssize_t)sizeof got)
        result = got;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result.ended = false;
    std::string clean = "rm -rf '" + out + "'";
    if (system(clean.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", out.c_str());
    return result;
}

// The malware relay's question from the Internet, whose answers the fast
// search keeps within a pass, held to the plain search (a workstation
// joins the vault, a stepping stone whose patch marks the walks write):
// each phase clears the marks as the attacks do before each try (marks
// written past their lists are fatal there), asks the question of every
// computer at strengths that step through computers, each twice (the
// second from a kept answer), and records the answers, what callers read,
// every computer's and device's problem flags with the marks' lists, and
// the attacker's complaint. Between phases: nothing else (the cleared
// marks alone, which the walks read without a move of the change counter),
// the attacker given a complaint (no move either), a booking's own move of
// the counter (the answers stay), remote authentication asked on every
// computer with the counter moved, and the credential exposures emptied
// (no move). A third run takes the kept answers in the checking mode,
// which walks each question as well and compares the model's tables.
// Last, the flags of a computer the walk reads are changed alone: the
// next question about it must be walked (no scenario here has a walk
// whose answer those flags change, so only the count shows it).
const int RELAY_PHASES = 6;

struct Relay {
    bool ended = false;
    unsigned long long read[RELAY_PHASES] = {}, gave[RELAY_PHASES] = {}, left[RELAY_PHASES] = {};
    unsigned long long taken = 0, differences = 0;
    bool probed = false;   // a computer whose flags the walk reads was found
    unsigned long long repeatTaken = 0, afterFlagTaken = 0;
};

// The questions a run asks: the relay's from the Internet, or the route
// from each asset's computer to the attacker's stand-in there, with the
// asset (its answer, reasons, text and the asset's route text).
enum Question { RELAY_QUESTION, ASSET_ROUTE_QUESTION };

std::vector<int> LiveAssets()
{
    std::vector<int> ids;
    for (int i = 0; i < IDSetSize(Enterprise.assetIds); i++) {
        int id = IDSetGet(Enterprise.assetIds, i);
        Asset *a = id >= 0 ? AssetGetById(id) : nullptr;
        if (a && a->exists && a->computerId >= 0)
            ids.push_back(id);
    }
    return ids;
}

void AskAssetRoute(Asset *asset, int level, int mode, User *user)
{
    uint64_t reasons = 0;
    char text[ROUTE_TEXT_SIZE] = "";
    Mix(AttackerRouteFromNetwork(nullptr, level, asset, mode, internetNetworkId, user, &reasons, text, sizeof text,
                                 nullptr));
    Mix(reasons);
    MixText(text);
    MixText(AssetText(asset, ASSET_TEXT_ROUTE));
}

uint64_t Taken(Question q) { return q == RELAY_QUESTION ? RelayAnswersTaken() : AssetRouteAnswersTaken(); }

// Two assets of one computer that the walk reads otherwise: of every
// computer holding two or more, the first lets the public group read and
// modify it, the second not.
void AssetsReadOtherwise()
{
    std::vector<int> seen;
    for (int id : LiveAssets()) {
        Asset *a = AssetGetById(id);
        if (!a->ActualAccessList)
            continue;
        int held = 0;
        for (int c : seen)
            held += c == a->computerId;
        seen.push_back(a->computerId);
        if (held == 0)
            RightsSetGroup(a->ActualAccessList, 0, ATTACK_MODE_READ | ATTACK_MODE_MODIFY);
        else if (held == 1)
            RightsRemoveGroup(a->ActualAccessList, 0);
    }
    Enterprise.changeCounter++;
}

void RelayPhase(Relay &r, int phase, Question q)
{
    AttackMarksReset(nullptr);
    said = 1469598103934665603ull;
    int attacker = UserFind("Attacker");
    User *user = attacker >= 0 ? UserGetById(attacker) : nullptr;
    if (q == RELAY_QUESTION)
        for (int from : LiveComputers())
            for (int level : {40, 60})
                for (int again = 0; again < 2; again++)
                    Mix(RelayReachedFromInternet(ComputerGetById(from), level, user));
    else
        for (int level : {40, 60})
            for (int mode : {ATTACK_MODE_READ, ATTACK_MODE_MODIFY})
                for (int again = 0; again < 2; again++)
                    for (int id : LiveAssets())
                        AskAssetRoute(AssetGetById(id), level, mode, user);
    r.gave[phase] = said;
    said = 1469598103934665603ull;
    for (int id : LiveComputers())
        Mix(ComputerGetById(id)->problemFlags);
    for (int i = 0; i < Enterprise.totalDevices; i++)
        Mix(Enterprise.devices[i].problemFlags);
    for (int i = 0; i < ProblemMarksComputerCount(); i++)
        Mix((unsigned long long)ProblemMarksComputers()[i]);
    for (int i = 0; i < ProblemMarksDeviceCount(); i++)
        Mix((unsigned long long)ProblemMarksDevices()[i]);
    MixText(user ? user->complaint : "");
    r.left[phase] = said;
    r.read[phase] = AttackRouteReadDigest();
}

// The asset routes' phase 4 change: every device joining networks leaves
// its first one, not only the last such device.
bool everyJoiningLeaves = false;

Relay RelayIn(const std::string &file, bool plain, bool checking, Question q = RELAY_QUESTION)
{
    Relay result;
    std::string out = ovtest::MakeTempDir("relay");
    int fds[2];
    if (out.empty() || pipe(fds) != 0)
        return result;
    fflush(stdout);
    fflush(stderr);
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        RouteSearchSetShortcuts(!plain);
        RelayAnswersSetChecking(checking);
        uint64_t takenBefore = Taken(q), differencesBefore = RelayAnswersCheckFailures();
        Load(file, out);
        if (q == ASSET_ROUTE_QUESTION)
            AssetsReadOtherwise();
        // A workstation that also joins the vault: a stepping stone into it.
        int vault = NetworkFind("Vault 0");
        if (vault >= 0)
            NetworkAddComputer(NetworkGetById(vault), ComputerFind("PC05"), 0);
        Relay r;
        // Marks written past the lists are fatal at each clearing.
        AttackMarksAudit(true);
        SimPassBegin();
        RelayPhase(r, 0, q);
        RelayPhase(r, 1, q);
        int attacker = UserFind("Attacker");
        if (attacker >= 0)
            snprintf(UserGetById(attacker)->complaint, sizeof UserGetById(attacker)->complaint, "%s",
                     "Nothing works from here.");
        RelayPhase(r, 2, q);
        uint64_t before = Enterprise.changeCounter;
        Enterprise.changeCounter++;
        SimPassBooked(before);
        RelayPhase(r, 3, q);
        if (q == RELAY_QUESTION) {
            int policy = PolicyFind("RemoteAuthentication:");
            for (int id : LiveComputers())
                ComputerAddPolicy(ComputerGetById(id), policy);
        } else {
            // The asset routes' start checks read that setting: here the
            // change is one only the walks read, the last device joining
            // networks leaving its first.
            std::vector<Device *> leaving;
            for (int i = 0; i < IDSetSize(Enterprise.deviceIds); i++) {
                Device *d = DeviceGetById(IDSetGet(Enterprise.deviceIds, i));
                if (d && IDSetSize(d->networks) >= 2 && DeviceJoinsNetworks(d)) {
                    if (!everyJoiningLeaves)
                        leaving.clear();
                    leaving.push_back(d);
                }
            }
            for (Device *joining : leaving)
                NetworkRemoveDevice(NetworkGetById(IDSetGet(joining->networks, 0)), DeviceGetId(joining));
            // The re-evaluation the game makes after such a change (the
            // exposure caches' walks too).
            Reevaluate();
        }
        Enterprise.changeCounter++;
        RelayPhase(r, 4, q);
        CredentialExposureClear();
        RelayPhase(r, 5, q);
        // A computer whose flags the question's walk reads: a change of
        // them alone (no move of the counter) sends it back to the walk.
        User *user = attacker >= 0 ? UserGetById(attacker) : nullptr;
        for (int from : q == RELAY_QUESTION ? LiveComputers() : std::vector<int>()) {
            std::vector<int32_t> read;
            uint64_t scratch = 0;
            RouteFlagsRecord(&read);
            AttackerRouteFromNetwork(ComputerGetById(from), 40, nullptr, ATTACK_MODE_READ, internetNetworkId, user,
                                     &scratch, nullptr, 0, nullptr);
            RouteFlagsRecord(nullptr);
            bool reads = false;
            for (int32_t id : read)
                reads = reads || id == from;
            if (!reads)
                continue;
            Computer *c = ComputerGetById(from);
            uint64_t takenBefore = RelayAnswersTaken();
            RelayReachedFromInternet(c, 40, user);
            RelayReachedFromInternet(c, 40, user);
            r.repeatTaken = RelayAnswersTaken() - takenBefore;
            ProblemMarkComputer(c, (c->problemFlags & 0x4) ? 0x8 : 0x4);
            takenBefore = RelayAnswersTaken();
            RelayReachedFromInternet(c, 40, user);
            r.afterFlagTaken = RelayAnswersTaken() - takenBefore;
            r.probed = true;
            break;
        }
        SimPassEnd();
        r.ended = true;
        r.taken = Taken(q) - takenBefore;
        r.differences = RelayAnswersCheckFailures() - differencesBefore;
        if (r.differences)
            fprintf(stderr, "%s\n", RelayAnswersFirstFailure().c_str());
        ssize_t n = write(fds[1], &r, sizeof r);
        _exit(n == (ssize_t)sizeof r ? 0 : 1);
    }
    close(fds[1]);
    Relay got;
    if (read(fds[0], &got, sizeof got) == (ssize_t)sizeof got)
        result = got;
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        result.ended = false;
    std::string clean = "rm -rf '" + out + "'";
    if (system(clean.c_str()) != 0)
        fprintf(stderr, "could not remove %s\n", out.c_str());
    return result;
}

struct Case {
    const char *file;
    bool bounded;   // the bounds apply to its searches (no VPN, no sent e-mail)
    bool tables;    // the reach tables answer some (no VPN, no paired link encryptor)
};

}  // namespace

TEST(RouteBounds, FastReadsAndComplainsAsPlainOnLoadedScenarios)
{
    const Case cases[] = {
        {OV_BINARY_DIR "/bench/gen/small4.sdf", true, true},
        {OV_BINARY_DIR "/bench/gen/small4h.sdf", true, true},
        // More networks than a 64-bit set holds: the reach test's walk
        // over lists instead of masks.
        {OV_BINARY_DIR "/bench/gen/small4w.sdf", true, true},
        // A protected route found before a plain one of the same length,
        // which the sort puts first: a stored row of the best length ends
        // the search for others of that length only when it is plain.
        {OV_BINARY_DIR "/bench/gen/small4l.sdf", true, false},
        {OV_SOURCE_DIR "/tests/scenario/data/all_keys.sdf", false, false},
        {OV_GAME_DIR "/mini-attack.sdf", true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        if (access(c.file, R_OK) != 0) {
            ADD_FAILURE() << "missing " << c.file << " (the build writes the generated scenarios)";
            continue;
        }
        Walk plain = WalkIn(c.file, true), fast = WalkIn(c.file, false);
        ASSERT_TRUE(plain.ended);
        ASSERT_TRUE(fast.ended);
        EXPECT_EQ(plain.searches, fast.searches);
        EXPECT_EQ(plain.digest, fast.digest);
        EXPECT_EQ(plain.said, fast.said);
        EXPECT_EQ(plain.skipped, 0u);
        EXPECT_EQ(plain.answered, 0u);
        // The meshes are where the bounds must have cut something.
        if (c.bounded) {
            EXPECT_GT(fast.skipped, 0u);
        }
        EXPECT_EQ(c.tables, fast.answered > 0) << fast.answered;
    }
}

// The fast search keeps what it worked out for one search only, and no
// answer of a search outlives a change of the model: with filter rules
// added where there were none and taken away where there were some, and a
// device gone from a network, between the searches and the re-evaluations,
// the fast search still reads and complains as the plain one.
TEST(RouteBounds, FastReadsAsPlainAcrossModelChanges)
{
    for (const char *file : {OV_BINARY_DIR "/bench/gen/small4.sdf", OV_BINARY_DIR "/bench/gen/small4h.sdf"}) {
        SCOPED_TRACE(file);
        if (access(file, R_OK) != 0) {
            ADD_FAILURE() << "missing " << file << " (the build writes the generated scenarios)";
            continue;
        }
        Walk plain = WalkIn(file, true, true), fast = WalkIn(file, false, true);
        Walk unchanged = WalkIn(file, false, false);
        // The same within one pass: each change is followed by a move of
        // the change counter (the re-evaluation), as within the game.
        Walk inPass = WalkIn(file, false, true, true);
        ASSERT_TRUE(plain.ended);
        ASSERT_TRUE(fast.ended);
        ASSERT_TRUE(unchanged.ended);
        ASSERT_TRUE(inPass.ended);
        for (const Walk *w : {&fast, &inPass}) {
            EXPECT_EQ(plain.searches, w->searches);
            EXPECT_EQ(plain.digest, w->digest);
            EXPECT_EQ(plain.said, w->said);
            EXPECT_GT(w->answered, 0u);
        }
        // The second walk searched a changed model.
        EXPECT_GT(fast.searches, unchanged.searches);
    }
}

// The device steps that the bounds share between searches follow the
// filters: steps a rule blocked for one search are open to the next once
// the rule is gone, whether or not the change counter moved in between.
TEST(RouteBounds, SharedStepsFollowTheFiltersBetweenSearches)
{
    const char *file = OV_BINARY_DIR "/bench/gen/small4.sdf";
    if (access(file, R_OK) != 0) {
        ADD_FAILURE() << "missing " << file << " (the build writes the generated scenarios)";
        return;
    }
    for (bool inPass : {false, true}) {
        SCOPED_TRACE(inPass ? "within a pass" : "outside a pass");
        Opened plain = BlockThenOpen(file, true, inPass), fast = BlockThenOpen(file, false, inPass);
        ASSERT_TRUE(plain.ended);
        ASSERT_TRUE(fast.ended);
        EXPECT_EQ(plain.digest, fast.digest);
        EXPECT_EQ(plain.blocked, fast.blocked);
        EXPECT_EQ(plain.open, fast.open);
        // The rules cut routes that the open devices give.
        EXPECT_LT(plain.blocked, plain.open);
    }
}

// The stepping stones' kept answers give what the plain search gives in
// every phase of a pass (see StonesIn), the patch marks included: made
// again when an answer is taken after the marks were cleared, kept across
// a booking, dropped with a model change and with the exposures. The
// searches deepen their cap (the attacker has nothing to say), and the
// walks passed over as repeats leave the model as the plain walks do.
TEST(RouteBounds, SteppingStonesKeptWithinAPassReadAsPlain)
{
    for (const char *file : {OV_BINARY_DIR "/bench/gen/small4.sdf", OV_BINARY_DIR "/bench/gen/small4h.sdf"}) {
        SCOPED_TRACE(file);
        if (access(file, R_OK) != 0) {
            ADD_FAILURE() << "missing " << file << " (the build writes the generated scenarios)";
            continue;
        }
        Stones plain = StonesIn(file, true), fast = StonesIn(file, false);
        ASSERT_TRUE(plain.ended);
        ASSERT_TRUE(fast.ended);
        for (int phase = 0; phase < STONE_PHASES; phase++) {
            SCOPED_TRACE(phase);
            EXPECT_EQ(plain.read[phase], fast.read[phase]);
            EXPECT_EQ(plain.gave[phase], fast.gave[phase]);
            EXPECT_EQ(plain.flags[phase], fast.flags[phase]);
        }
        EXPECT_EQ(plain.answered, 0u);
        EXPECT_GT(fast.answered, 0u);
        // The deepening passed over walks that would have repeated the one
        // before (their marks are among the flags compared).
        EXPECT_GT(fast.repeatsSkipped, 0u);
        // The setting changed what the searches give: a kept answer from
        // before it would show.
        EXPECT_NE(plain.gave[2], plain.gave[3]);
        // And so did the stone's leaving and joining the vault.
        EXPECT_NE(plain.gave[4], plain.gave[5]);
        EXPECT_NE(plain.gave[5], plain.gave[6]);
        // The stone joins within the pass: the bounds' stepping-stone steps
        // kept from before it would cut every way into the vault.
        Stones plainLate = StonesIn(file, true, true), fastLate = StonesIn(file, false, true);
        ASSERT_TRUE(plainLate.ended);
        ASSERT_TRUE(fastLate.ended);
        for (int phase = 0; phase < 2; phase++) {
            SCOPED_TRACE(phase);
            EXPECT_EQ(plainLate.read[phase], fastLate.read[phase]);
            EXPECT_EQ(plainLate.gave[phase], fastLate.gave[phase]);
            EXPECT_EQ(plainLate.flags[phase], fastLate.flags[phase]);
        }
        EXPECT_NE(plainLate.gave[0], plainLate.gave[1]);
    }
}

// The relay's kept answers read as the plain walks and leave the model as
// they do, and the checking mode finds no write of a walk that taking its
// answer leaves out.
TEST(RouteBounds, RelayAnswersKeptWithinAPassReadAndWriteAsPlain)
{
    for (const char *file : {OV_BINARY_DIR "/bench/gen/small4.sdf", OV_BINARY_DIR "/bench/gen/small4h.sdf",
                             OV_SOURCE_DIR "/tests/scenario/data/all_keys.sdf", OV_GAME_DIR "/mini-attack.sdf"}) {
        SCOPED_TRACE(file);
        if (access(file, R_OK) != 0) {
            ADD_FAILURE() << "missing " << file << " (the build writes the generated scenarios)";
            continue;
        }
        Relay plain = RelayIn(file, true, false), fast = RelayIn(file, false, false),
              checked = RelayIn(file, false, true);
        ASSERT_TRUE(plain.ended);
        ASSERT_TRUE(fast.ended);
        ASSERT_TRUE(checked.ended);
        for (int phase = 0; phase < RELAY_PHASES; phase++) {
            SCOPED_TRACE(phase);
            EXPECT_EQ(plain.gave[phase], fast.gave[phase]);
            EXPECT_EQ(plain.read[phase], fast.read[phase]);
            EXPECT_EQ(plain.left[phase], fast.left[phase]);
            EXPECT_EQ(plain.gave[phase], checked.gave[phase]);
            EXPECT_EQ(plain.read[phase], checked.read[phase]);
            EXPECT_EQ(plain.left[phase], checked.left[phase]);
        }
        EXPECT_EQ(plain.taken, 0u);
        EXPECT_GT(fast.taken, 0u);
        EXPECT_EQ(checked.taken, fast.taken);
        EXPECT_EQ(checked.differences, 0u);
        ASSERT_TRUE(fast.probed);
        EXPECT_GE(fast.repeatTaken, 1u);
        EXPECT_EQ(fast.afterFlagTaken, 0u);
    }
}

// The routes from the assets' computers to the attacker's stand-in on the
// Internet, with the asset, kept within a pass for the other assets of the
// same computer: asked for every asset at two levels in both modes, twice
// over, through the relay test's six phases, they answer, write (flags,
// marks' lists, complaint, the assets' route texts) and read as the plain
// search, and the checking mode, which walks every kept answer taken as
// well, finds nothing. Of each computer with two or more assets, the first
// is open to the public group and the second not, so an answer kept for
// the first would be wrong for the second; in the fifth phase a device
// joining networks leaves one of them (and the model is re-evaluated). (No walk kept here reads a
// computer's problem flags; their part of the key is the relay answers'.)
TEST(RouteBounds, AssetRoutesKeptWithinAPassReadAndWriteAsPlain)
{
    for (const char *file : {OV_BINARY_DIR "/bench/gen/small4.sdf", OV_BINARY_DIR "/bench/gen/small4h.sdf",
                             OV_SOURCE_DIR "/tests/scenario/data/all_keys.sdf", OV_GAME_DIR "/mini-attack.sdf"}) {
        SCOPED_TRACE(file);
        if (access(file, R_OK) != 0) {
            ADD_FAILURE() << "missing " << file << " (the build writes the generated scenarios)";
            continue;
        }
        Relay plain = RelayIn(file, true, false, ASSET_ROUTE_QUESTION),
              fast = RelayIn(file, false, false, ASSET_ROUTE_QUESTION),
              checked = RelayIn(file, false, true, ASSET_ROUTE_QUESTION);
        ASSERT_TRUE(plain.ended);
        ASSERT_TRUE(fast.ended);
        ASSERT_TRUE(checked.ended);
        for (int phase = 0; phase < RELAY_PHASES; phase++) {
            SCOPED_TRACE(phase);
            EXPECT_EQ(plain.gave[phase], fast.gave[phase]);
            EXPECT_EQ(plain.read[phase], fast.read[phase]);
            EXPECT_EQ(plain.left[phase], fast.left[phase]);
            EXPECT_EQ(plain.gave[phase], checked.gave[phase]);
            EXPECT_EQ(plain.read[phase], checked.read[phase]);
            EXPECT_EQ(plain.left[phase], checked.left[phase]);
        }
        EXPECT_EQ(plain.taken, 0u);
        EXPECT_GT(fast.taken, 0u);
        EXPECT_EQ(checked.taken, fast.taken);
        EXPECT_EQ(checked.differences, 0u);
    }
}

// With every device joining networks gone from its first network, some
// networks lead to no network of the target at all; the plain walk still
// enters them and tries their computers as stepping stones, whose
// remote-access checks mark them (a patch problem). The fast search skips
// such an expansion only where it would leave no trace, so the marks after
// each phase read as the plain search leaves them.
TEST(RouteBounds, NetworksLeadingNowhereMarkTheirStonesAsThePlainSearch)
{
    everyJoiningLeaves = true;
    for (const char *file : {OV_BINARY_DIR "/bench/gen/small4.sdf", OV_BINARY_DIR "/bench/gen/small4h.sdf",
                             OV_SOURCE_DIR "/tests/scenario/data/all_keys.sdf", OV_GAME_DIR "/mini-attack.sdf"}) {
        SCOPED_TRACE(file);
        if (access(file, R_OK) != 0) {
            ADD_FAILURE() << "missing " << file << " (the build writes the generated scenarios)";
            continue;
        }
        Relay plain = RelayIn(file, true, false, ASSET_ROUTE_QUESTION),
              fast = RelayIn(file, false, false, ASSET_ROUTE_QUESTION);
        ASSERT_TRUE(plain.ended);
        ASSERT_TRUE(fast.ended);
        for (int phase = 0; phase < RELAY_PHASES; phase++) {
            SCOPED_TRACE(phase);
            EXPECT_EQ(plain.gave[phase], fast.gave[phase]);
            EXPECT_EQ(plain.read[phase], fast.read[phase]);
            EXPECT_EQ(plain.left[phase], fast.left[phase]);
        }
    }
    everyJoiningLeaves = false;
}
