// The malware relay's question from the Internet with its answers kept
// within a pass (relay_answers.h). An attack asks it for every asset whose
// home computer's domain holds a computer the relay could use, so within
// one attack the same few (computer, level) pairs come back many times
// with nothing the walk reads changed.
#include "sim/relay_answers.h"

#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/clearance.h"
#include "model/computer.h"
#include "model/device.h"
#include "model/enterprise.h"
#include "model/group.h"
#include "model/network.h"
#include "model/problem_marks.h"
#include "model/user.h"
#include "model/zones.h"
#include "scenario/organization_options.h"
#include "sim/attack_engine.h"
#include "sim/attack_routes.h"
#include "sim/attacker_computer.h"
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

// Whether the kept answers may serve; drops them when the pass, the model
// or the exposure caches moved.
bool AnswersHold()
{
    uint64_t stamp = shared ? SimPassWalkStamp() : 0;
    if (stamp == 0) {
        kept.clear();
        keptStamp = 0;
        return false;
    }
    uint64_t generation = ExposureCacheGeneration();
    if (stamp != keptStamp || generation != keptGeneration) {
        kept.clear();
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

// The walk, with every write it makes recorded.
void Walk(Computer *target, int level, User *attacker, Walked *out)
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

    out->digest.reserve(256);
    static std::vector<int32_t> read;
    read.clear();
    ProblemMarksRecord(&out->marks);
    AttackRouteRecordDigest(&out->digest);
    RouteFlagsRecord(&read);
    out->reached = Ask(target, level, attacker);
    RouteFlagsRecord(nullptr);
    AttackRouteRecordDigest(nullptr);
    ProblemMarksRecord(nullptr);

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

// Walks the question a kept answer stands for and compares.
bool Check(const Kept &k, Computer *target, int level, User *attacker)
{
    std::vector<Table> expected = Snapshot();
    std::vector<int32_t> computersListed = Listed(ProblemMarksComputerCount(), ProblemMarksComputers());
    std::vector<int32_t> devicesListed = Listed(ProblemMarksDeviceCount(), ProblemMarksDevices());
    Walked w;
    Walk(target, level, attacker, &w);
    char where[96];
    snprintf(where, sizeof where, "computer %d at level %d", (int)k.computer, (int)k.level);
    if (!SameWalk(w, k.walked))
        Fail(std::string("the walk answered or wrote otherwise than the kept answer: ") + where);
    // The kept answer's writes made on the state before must give the
    // walk's. (The flags it saw set, not the marks' calls, may differ from
    // the walk's where a computer it did not read had other flags then.)
    const Walked &kw = k.walked;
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

}  // namespace

bool RelayReachedFromInternet(Computer *target, int level, User *attacker)
{
    if (!target || internetNetworkId < 0)
        return false;
    if (!AnswersHold())
        return Ask(target, level, attacker);
    int id = ComputerGetId(target);
    int user = attacker ? UserGetId(attacker) : INVALID_ID;
    int itRatio = ITRatio();
    uint8_t context = (uint8_t)((BogusSmartCardMarked() ? 1 : 0) | (LanPWHash ? 2 : 0) | (NetworksEverywhere ? 4 : 0));
    uint64_t state = StateNow(attacker);
    auto flagsHold = [](const Kept &k) {
        for (const FlagSet &f : k.walked.flagsRead)
            if (f.id >= Enterprise.totalComputers || Enterprise.computers[f.id].problemFlags != f.bits)
                return false;
        return true;
    };
    for (const Kept &k : kept)
        if (k.computer == id && k.level == level && k.user == user && k.itRatio == itRatio && k.context == context &&
            k.state == state && flagsHold(k)) {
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
    keptStamp = 0;
}

uint64_t RelayAnswersTaken() { return taken; }

void RelayAnswersSetChecking(bool on) { checking = on; }

uint64_t RelayAnswersCheckFailures() { return failures; }

std::string RelayAnswersFirstFailure() { return firstFailure; }
