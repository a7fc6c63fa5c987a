// The attacks' walks whose answers are kept within a pass
// (relay_answers.h): the malware relay's question from the Internet, which
// an attack asks for every asset whose home computer's domain holds a
// computer the relay could use, so that within one attack the same few
// (computer, level) pairs come back many times with nothing the walk reads
// changed; and the route from an asset's computer to the attacker's
// stand-in, which the assets of one computer ask alike.
#include "sim/relay_answers.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "base/idset.h"
#include "model/access_matrix.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/computer_access.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/network.h"
#include "model/problem_marks.h"
#include "model/rights.h"
#include "model/ssl_tls.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/organization_options.h"
#include "sim/attack_engine.h"
#include "sim/attack_routes.h"
#include "sim/attacker_computer.h"
#include "sim/email_goals.h"
#include "sim/email_protection.h"
#include "sim/malware_caches.h"
#include "sim/sim_pass.h"

namespace {

struct FlagSet {
    int32_t id;
    uint64_t bits;
};

// What one walk answered and wrote.
struct Walked {
    bool reached = false;
    bool keepable = true;   // it wrote nothing a record below cannot make again
    std::vector<ProblemMarkWrite> marks;
    std::vector<FlagSet> computerBits, deviceBits;   // flags set, whichever way they were written
    std::vector<uint64_t> digest;
    std::vector<FlagSet> flagsRead;   // the computers whose flags it read, with what they held before it
    bool complained = false;
    char complaint[USER_COMPLAINT_SIZE] = "";
};

struct Kept {
    int32_t computer, level, user, itRatio;
    uint8_t context;
    uint64_t state;   // the attacker's names and complaint, folded
    Walked walked;
};

std::vector<Kept> kept;
uint64_t keptStamp = 0, keptGeneration = 0;
bool shared = true;
bool checking = false;
uint64_t taken = 0, failures = 0;
std::string firstFailure;

uint64_t Fold(uint64_t h, uint64_t v)
{
    h ^= v;
    return h * 1099511628211ull;
}

uint64_t FoldText(uint64_t h, const char *text)
{
    for (const char *c = text; *c; c++)
        h = Fold(h, (uint8_t)*c);
    return Fold(h, 0xff);
}

// What the walk reads that may change within a pass without moving the
// change counter, besides the problem flags (the attacks clear and set
// them between assets; kept per computer read, below): the attacker's
// names (in the route's texts) and the attacker's complaint (a complaint
// goes only into an empty text).
uint64_t StateNow(const User *attacker)
{
    uint64_t h = FoldText(1469598103934665603ull, AttackerComputerName());
    h = FoldText(h, AttackerDomainName());
    return FoldText(h, attacker ? attacker->complaint : "");
}

void RoutesDrop();

// Whether the kept answers may serve; drops them when the pass, the model
// or the exposure caches moved.
bool AnswersHold()
{
    uint64_t stamp = shared ? SimPassWalkStamp() : 0;
    if (stamp == 0) {
        kept.clear();
        RoutesDrop();
        keptStamp = 0;
        return false;
    }
    uint64_t generation = ExposureCacheGeneration();
    if (stamp != keptStamp || generation != keptGeneration) {
        kept.clear();
        RoutesDrop();
        keptStamp = stamp;
        keptGeneration = generation;
    }
    return true;
}

bool Ask(Computer *target, int level, User *attacker)
{
    uint64_t scratch = 0;
    return AttackerRouteFromNetwork(target, level, nullptr, ATTACK_MODE_READ, internetNetworkId, attacker, &scratch,
                                    nullptr, 0, nullptr);
}

// The walk ask() makes, with every write it makes recorded.
template <typename Ask>
void WalkWith(Ask ask, User *attacker, Walked *out)
{
    int computers = Enterprise.totalComputers, devices = Enterprise.totalDevices;
    // Reused from walk to walk (the checking mode's walks nest in none).
    static std::vector<uint64_t> computerFlags, deviceFlags;
    static std::vector<int32_t> deviceLogs;
    computerFlags.resize((size_t)computers);
    deviceFlags.resize((size_t)devices);
    deviceLogs.resize((size_t)devices);
    for (int i = 0; i < computers; i++)
        computerFlags[(size_t)i] = Enterprise.computers[i].problemFlags;
    for (int i = 0; i < devices; i++) {
        deviceFlags[(size_t)i] = Enterprise.devices[i].problemFlags;
        deviceLogs[(size_t)i] = Enterprise.devices[i].messageNewest;
    }
    char complaint[USER_COMPLAINT_SIZE] = "";
    if (attacker)
        memcpy(complaint, attacker->complaint, sizeof complaint);

    // Recorded into buffers kept from walk to walk, then copied at their
    // size: a kept answer's lists are new memory, written once.
    static std::vector<int32_t> read;
    static std::vector<uint64_t> digest;
    static std::vector<ProblemMarkWrite> marks;
    read.clear();
    digest.clear();
    marks.clear();
    ProblemMarksRecord(&marks);
    AttackRouteRecordDigest(&digest);
    RouteFlagsRecord(&read);
    out->reached = ask();
    RouteFlagsRecord(nullptr);
    AttackRouteRecordDigest(nullptr);
    ProblemMarksRecord(nullptr);
    out->digest.assign(digest.begin(), digest.end());
    out->marks.assign(marks.begin(), marks.end());

    if (Enterprise.totalComputers != computers || Enterprise.totalDevices != devices) {
        out->keepable = false;
        return;
    }
    auto differences = [&](uint64_t before, uint64_t after, int id, std::vector<FlagSet> *set) {
        if (before & ~after)
            out->keepable = false;
        if (after & ~before)
            set->push_back({id, after & ~before});
    };
    for (int i = 0; i < computers; i++)
        differences(computerFlags[(size_t)i], Enterprise.computers[i].problemFlags, i, &out->computerBits);
    // The temporary computer (past the table) starts every walk with no flags.
    for (int32_t id : read) {
        if (id < 0 || id >= computers)
            continue;
        bool listed = false;
        for (const FlagSet &f : out->flagsRead)
            listed = listed || f.id == id;
        if (!listed)
            out->flagsRead.push_back({id, computerFlags[(size_t)id]});
    }
    for (int i = 0; i < devices; i++) {
        differences(deviceFlags[(size_t)i], Enterprise.devices[i].problemFlags, i, &out->deviceBits);
        if (deviceLogs[(size_t)i] != Enterprise.devices[i].messageNewest)
            out->keepable = false;
    }
    if (attacker && memcmp(complaint, attacker->complaint, sizeof complaint) != 0) {
        out->complained = true;
        memcpy(out->complaint, attacker->complaint, sizeof out->complaint);
    }
}

void Walk(Computer *target, int level, User *attacker, Walked *out)
{
    WalkWith([&] { return Ask(target, level, attacker); }, attacker, out);
}

// Makes again what the walk wrote.
void Replay(const Walked &w, User *attacker)
{
    AttackRouteKeptSearch(w.digest);
    for (const ProblemMarkWrite &m : w.marks)
        ProblemMarksReplay(m);
    for (const FlagSet &f : w.computerBits)
        Enterprise.computers[f.id].problemFlags |= f.bits;
    for (const FlagSet &f : w.deviceBits)
        Enterprise.devices[f.id].problemFlags |= f.bits;
    if (w.complained && attacker)
        memcpy(attacker->complaint, w.complaint, sizeof attacker->complaint);
}

// --- the checking mode

struct Table {
    const char *name;
    const void *records;
    size_t bytes;
    std::vector<unsigned char> copy;
};

std::vector<Table> Snapshot()
{
    auto table = [](const char *name, const void *records, int count, size_t size) {
        Table t{name, records, records && count > 0 ? (size_t)count * size : 0, {}};
        const unsigned char *p = (const unsigned char *)records;
        t.copy.assign(p, p + t.bytes);
        return t;
    };
    std::vector<Table> out;
    out.push_back(table("enterprise", &Enterprise, 1, sizeof Enterprise));
    out.push_back(table("networks", Enterprise.networks, Enterprise.totalNetworks, sizeof(Network)));
    out.push_back(table("computers", Enterprise.computers, Enterprise.totalComputers, sizeof(Computer)));
    out.push_back(table("devices", Enterprise.devices, Enterprise.totalDevices, sizeof(Device)));
    out.push_back(table("zones", Enterprise.zones, Enterprise.totalZones, sizeof(Zone)));
    out.push_back(table("groups", Enterprise.groups, Enterprise.totalGroups, sizeof(Group)));
    out.push_back(table("users", Enterprise.users, Enterprise.totalUsers, sizeof(User)));
    out.push_back(table("assets", Enterprise.assets, Enterprise.totalAssets, sizeof(Asset)));
    out.push_back(table("clearances", Enterprise.clearances, Enterprise.totalClearances, sizeof(Clearance)));
    out.push_back(table("asset goals", Enterprise.assetGoals, Enterprise.totalAssetGoals, sizeof(AssetGoal)));
    // The assets' texts live outside their rows: their bytes, each ended.
    Table texts{"asset texts", nullptr, 0, {}};
    for (int id = 0; id < Enterprise.totalAssets; id++)
        for (int which = ASSET_TEXT_ATTACK; which <= ASSET_TEXT_PENDING_LOG; which++) {
            const char *text = AssetText(&Enterprise.assets[id], which);
            texts.copy.insert(texts.copy.end(), text, text + strlen(text) + 1);
        }
    out.push_back(std::move(texts));
    return out;
}

// Writes the value into the copy of the table that holds the live field.
void WriteInto(std::vector<Table> &tables, const void *field, const void *value, size_t size)
{
    const unsigned char *f = (const unsigned char *)field;
    for (Table &t : tables) {
        const unsigned char *start = (const unsigned char *)t.records;
        if (t.bytes && f >= start && f + size <= start + t.bytes) {
            memcpy(t.copy.data() + (f - start), value, size);
            return;
        }
    }
}

// Sets the bits in the copy of the live flags field.
void OrInto(std::vector<Table> &tables, const uint64_t *field, uint64_t bits)
{
    const unsigned char *f = (const unsigned char *)field;
    for (Table &t : tables) {
        const unsigned char *start = (const unsigned char *)t.records;
        if (t.bytes && f >= start && f + sizeof bits <= start + t.bytes) {
            uint64_t value = 0;
            memcpy(&value, t.copy.data() + (f - start), sizeof value);
            value |= bits;
            memcpy(t.copy.data() + (f - start), &value, sizeof value);
            return;
        }
    }
}

void Fail(const std::string &what)
{
    if (failures++ == 0)
        firstFailure = what;
}

std::vector<int32_t> Listed(int count, const int32_t *ids) { return std::vector<int32_t>(ids, ids + count); }

// The lists as the recorded calls leave them.
void ListAfter(std::vector<int32_t> *list, int32_t id)
{
    for (int32_t listed : *list)
        if (listed == id)
            return;
    list->push_back(id);
}

bool SameWalk(const Walked &a, const Walked &b)
{
    auto sameMarks = [](const std::vector<ProblemMarkWrite> &x, const std::vector<ProblemMarkWrite> &y) {
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); i++)
            if (x[i].id != y[i].id || x[i].device != y[i].device || x[i].bits != y[i].bits)
                return false;
        return true;
    };
    auto sameBits = [](const std::vector<FlagSet> &x, const std::vector<FlagSet> &y) {
        if (x.size() != y.size())
            return false;
        for (size_t i = 0; i < x.size(); i++)
            if (x[i].id != y[i].id || x[i].bits != y[i].bits)
                return false;
        return true;
    };
    return a.reached == b.reached && a.keepable == b.keepable && sameMarks(a.marks, b.marks) &&
           sameBits(a.flagsRead, b.flagsRead) && a.digest == b.digest &&
           a.complained == b.complained && strcmp(a.complaint, b.complaint) == 0;
}

// Walks the question a kept answer stands for (ask() makes the walk) and
// compares; the walk's answer.
template <typename Ask>
bool CheckWith(const Walked &kw, Ask ask, User *attacker, const char *where)
{
    std::vector<Table> expected = Snapshot();
    std::vector<int32_t> computersListed = Listed(ProblemMarksComputerCount(), ProblemMarksComputers());
    std::vector<int32_t> devicesListed = Listed(ProblemMarksDeviceCount(), ProblemMarksDevices());
    Walked w;
    WalkWith(ask, attacker, &w);
    if (!SameWalk(w, kw))
        Fail(std::string("the walk answered or wrote otherwise than the kept answer: ") + where);
    // The kept answer's writes made on the state before must give the
    // walk's. (The flags it saw set, not the marks' calls, may differ from
    // the walk's where a computer it did not read had other flags then.)
    for (const ProblemMarkWrite &m : kw.marks) {
        ListAfter(m.device ? &devicesListed : &computersListed, m.id);
        if (m.device)
            OrInto(expected, &Enterprise.devices[m.id].problemFlags, m.bits);
        else
            OrInto(expected, &Enterprise.computers[m.id].problemFlags, m.bits);
    }
    for (const FlagSet &f : kw.computerBits)
        OrInto(expected, &Enterprise.computers[f.id].problemFlags, f.bits);
    for (const FlagSet &f : kw.deviceBits)
        OrInto(expected, &Enterprise.devices[f.id].problemFlags, f.bits);
    if (kw.complained && attacker)
        WriteInto(expected, attacker->complaint, kw.complaint, sizeof kw.complaint);
    std::vector<Table> now = Snapshot();
    for (size_t i = 0; i < now.size(); i++) {
        if (now[i].copy == expected[i].copy)
            continue;
        size_t at = 0;
        while (at < now[i].copy.size() && at < expected[i].copy.size() && now[i].copy[at] == expected[i].copy[at])
            at++;
        char text[160];
        snprintf(text, sizeof text, "the walk wrote %s at byte %zu unrecorded: ", now[i].name, at);
        Fail(text + std::string(where));
    }
    if (computersListed != Listed(ProblemMarksComputerCount(), ProblemMarksComputers()) ||
        devicesListed != Listed(ProblemMarksDeviceCount(), ProblemMarksDevices()))
        Fail(std::string("the walk listed marks unrecorded: ") + where);
    return w.reached;
}

bool Check(const Kept &k, Computer *target, int level, User *attacker)
{
    char where[96];
    snprintf(where, sizeof where, "computer %d at level %d", (int)k.computer, (int)k.level);
    return CheckWith(k.walked, [&] { return Ask(target, level, attacker); }, attacker, where);
}

// The problem flags of every computer the walk read hold what they did.
bool FlagsHold(const Walked &w)
{
    for (const FlagSet &f : w.flagsRead)
        if (f.id >= Enterprise.totalComputers || Enterprise.computers[f.id].problemFlags != f.bits)
            return false;
    return true;
}

uint8_t ContextNow()
{
    return (uint8_t)((BogusSmartCardMarked() ? 1 : 0) | (LanPWHash ? 2 : 0) | (NetworksEverywhere ? 4 : 0));
}

// --- the routes from an asset's computer to the stand-in computer
//
// An attack asks, asset by asset, for the route from the asset's computer
// to the attacker's stand-in computer; the assets of one computer, asked at
// one level and mode, are walked alike wherever the walk reads the same of
// the asset. The walk reads it in its start checks (the label check, the
// user's and the source's services, whether the user sends it), in the
// access checks at the target (RouteAccessCheck) and in the stepping
// stones' label checks; the last two are recorded while the walk runs
// (RouteAssetReadsRecord) and asked again of the next asset. The row's texts,
// which name the asset, are written by the caller from the kept row.

struct KeptRoute {
    int32_t source, target, targetNetwork, targetDomain, level, mode, user, itRatio;
    uint8_t context;
    uint64_t state;                 // the attacker's names and complaint, the stand-in's name, folded
    std::vector<int32_t> start;     // StartReads of the asset it was walked for
    std::vector<int32_t> reads;     // the walk's reads of that asset
    Walked walked;
    AttackRouteKept *row;           // the first row as the table gave it, none when none
};
const size_t KEPT_ROUTES = 64;
std::vector<KeptRoute> keptRoutes;
uint64_t routesTaken = 0;
bool routeWalking = false;

void RoutesDrop()
{
    for (KeptRoute &k : keptRoutes)
        AttackRouteKeptFree(k.row);
    keptRoutes.clear();
}

// What the search's start checks read of the asset, network by network as
// AttackRouteFind asks them, with the services they leave for the source
// hop. False where a check could write or take the remote-access way (an
// e-mail, TLS, a labelled asset on a computer with labels, no user, no
// services for the user): such an asset's route is walked and not kept.
bool StartReads(Computer *source, Asset *asset, int mode, int level, int userId, int targetId,
                std::vector<int32_t> *out)
{
    out->clear();
    int assetId = AssetGetId(asset);
    const Rights *labels = (const Rights *)asset->rights;
    bool labelled = labels && (labels->secrecyLabel != RIGHTS_NO_LABEL || labels->integrityLabel != RIGHTS_NO_LABEL);
    if (!UserGetById(userId) || AssetIsEmail(asset) || RouteAssetIsSentByUser(asset, userId) ||
        RouteAssetReceiveGoal(assetId) || AssetRequiresTLS(assetId) || (labelled && ComputerHasMAC(source)))
        return false;
    IDSet *services = IDSetCreate(4);
    bool keepable = true;
    for (int n = 0; keepable && n < IDSetSize(source->networks); n++) {
        int N = IDSetGet(source->networks, n);
        Network *network = N >= 0 ? NetworkGetById(N) : nullptr;
        if (!network || (IDSetSize(network->computers) == 1 && IDSetSize(network->devices) == 0))
            continue;
        int outcome = 0;
        bool label = ComputerCheckLabelAccess(source, N, assetId, mode, &outcome, level);
        out->push_back(N);
        out->push_back(label ? 1 : 0);
        if (!label)
            continue;
        if (!UserAssetServices(userId, assetId, mode, targetId, services)) {
            keepable = false;
            break;
        }
        ComputerServiceSoftware(source, services, assetId);
        out->push_back(IDSetSize(services));
        for (int k = 0; k < IDSetSize(services); k++)
            out->push_back(IDSetGet(services, k));
    }
    IDSetDestroy(services);
    return keepable;
}

// The walk's recorded reads of one asset read the same of another.
bool ReadsHold(const std::vector<int32_t> &reads, Asset *asset)
{
    int assetId = AssetGetId(asset);
    for (size_t i = 0; i < reads.size();) {
        if (reads[i] == ROUTE_READ_ACCESS) {
            if (i + 7 > reads.size())
                return false;
            Computer *last = ComputerGetByIdChecked(reads[i + 1]), *target = ComputerGetByIdChecked(reads[i + 2]);
            int reason = 0, accessMode = 0;
            if (!last || !target ||
                AccessTableCheck(last, target, reads[i + 3], reads[i + 4], assetId, reads[i + 5], &reason,
                                 &accessMode) != reads[i + 6])
                return false;
            i += 7;
        } else if (reads[i] == ROUTE_READ_LABELS) {
            if (i + 6 > reads.size() || i + 6 + (size_t)reads[i + 5] > reads.size())
                return false;
            Computer *c = ComputerGetByIdChecked(reads[i + 1]);
            if (!c)
                return false;
            int count = reads[i + 5];
            IDSet *S = IDSetCreate(4);
            ComputerLabelNetworks(c, reads[i + 2], S, reads[i + 3], reads[i + 4], asset);
            bool same = IDSetSize(S) == count;
            for (int k = 0; same && k < count; k++)
                same = IDSetGet(S, k) == reads[i + 6 + (size_t)k];
            IDSetDestroy(S);
            if (!same)
                return false;
            i += 6 + (size_t)count;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

AttackRoute *AssetRouteFind(Asset *asset, int targetId, int mode, int level, int userId, IDSet *serviceTypes,
                            int *count, bool *copy)
{
    *copy = false;
    auto walk = [&] {
        return AttackRouteFind(nullptr, asset, targetId, mode, level, count, serviceTypes, userId, false, 0,
                               INVALID_ID);
    };
    Computer *source = asset && asset->computerId >= 0 ? ComputerGetByIdChecked(asset->computerId) : nullptr;
    Computer *target = targetId >= 0 && ComputerIsTemporary(targetId) ? ComputerGetByIdChecked(targetId) : nullptr;
    if (userId == INVALID_ID)
        userId = RouteAttackerId();
    User *user = userId >= 0 ? UserGetById(userId) : nullptr;
    if (routeWalking || !source || !target || !user || (mode != ATTACK_MODE_READ && mode != ATTACK_MODE_MODIFY) ||
        level <= 0 || !IDSetIsEmpty(serviceTypes) || IDSetSize(target->networks) != 1 || !AnswersHold())
        return walk();
    std::vector<int32_t> start;
    if (!StartReads(source, asset, mode, level, userId, targetId, &start))
        return walk();
    KeptRoute key{ComputerGetId(source), targetId, IDSetGet(target->networks, 0), target->domain, level, mode,
                  userId, ITRatio(), ContextNow(), FoldText(StateNow(user), target->name), {}, {}, {}, nullptr};
    for (const KeptRoute &k : keptRoutes)
        if (k.source == key.source && k.target == key.target && k.targetNetwork == key.targetNetwork &&
            k.targetDomain == key.targetDomain && k.level == level && k.mode == mode && k.user == userId &&
            k.itRatio == key.itRatio && k.context == key.context && k.state == key.state && k.start == start &&
            FlagsHold(k.walked) && ReadsHold(k.reads, asset)) {
            routesTaken++;
            if (checking) {
                char where[128];
                snprintf(where, sizeof where, "route from computer %d at level %d, mode %d, for asset %d",
                         (int)k.source, level, mode, AssetGetId(asset));
                AttackRoute *rows = nullptr;
                routeWalking = true;
                CheckWith(k.walked, [&] { return (rows = walk()) != nullptr; }, user, where);
                routeWalking = false;
                AttackRoute *keptRow = k.row ? AttackRouteFromKept(k.row) : nullptr;
                bool same = AttackRoutesSame(rows, keptRow);
                AttackRouteCopyFree(keptRow);
                if (!same)
                    Fail(std::string("the walk's first row differs from the kept one: ") + where);
                return rows;
            }
            Replay(k.walked, user);
            *count = k.row ? 1 : 0;
            if (!k.row)
                return nullptr;
            *copy = true;
            return AttackRouteFromKept(k.row);
        }
    AttackRoute *rows = nullptr;
    key.start = std::move(start);
    routeWalking = true;
    RouteAssetReadsRecord(&key.reads, AssetGetId(asset));
    WalkWith([&] { return (rows = walk()) != nullptr; }, user, &key.walked);
    RouteAssetReadsRecord(nullptr, INVALID_ID);
    routeWalking = false;
    if (key.walked.keepable && keptRoutes.size() < KEPT_ROUTES) {
        // At their most at once: the records are large and not moved again.
        keptRoutes.reserve(KEPT_ROUTES);
        key.row = rows ? AttackRouteKeep(&rows[0]) : nullptr;
        keptRoutes.push_back(std::move(key));
    }
    return rows;
}

void AssetRouteFree(AttackRoute *rows, bool copy)
{
    if (copy)
        AttackRouteCopyFree(rows);
    else
        AttackRouteFree(rows);
}

uint64_t AssetRouteAnswersTaken() { return routesTaken; }

bool RelayReachedFromInternet(Computer *target, int level, User *attacker)
{
    if (!target || internetNetworkId < 0)
        return false;
    if (!AnswersHold())
        return Ask(target, level, attacker);
    int id = ComputerGetId(target);
    int user = attacker ? UserGetId(attacker) : INVALID_ID;
    int itRatio = ITRatio();
    uint8_t context = ContextNow();
    uint64_t state = StateNow(attacker);
    for (const Kept &k : kept)
        if (k.computer == id && k.level == level && k.user == user && k.itRatio == itRatio && k.context == context &&
            k.state == state && FlagsHold(k.walked)) {
            taken++;
            if (checking)
                return Check(k, target, level, attacker);
            Replay(k.walked, attacker);
            return k.walked.reached;
        }
    Kept k{id, level, user, itRatio, context, state, {}};
    Walk(target, level, attacker, &k.walked);
    bool reached = k.walked.reached;
    if (k.walked.keepable && kept.size() < 256)
        kept.push_back(std::move(k));
    return reached;
}

void RelayAnswersShare(bool on)
{
    shared = on;
    kept.clear();
    RoutesDrop();
    keptStamp = 0;
}

uint64_t RelayAnswersTaken() { return taken; }

void RelayAnswersSetChecking(bool on) { checking = on; }

uint64_t RelayAnswersCheckFailures() { return failures; }

std::string RelayAnswersFirstFailure() { return firstFailure; }
