// The route answers of one pass: within one re-evaluation or one attack the
// same route question (source, asset and where it lies, target, mode,
// level, service types, user, filter direction, goal, the attacker's name)
// is searched once, and every later asker reads the stored answer. An
// answer is stored only when its search left nothing behind (no complaint,
// no blocked-traffic note, no device log line, no flag, no random draw);
// the store forgets everything when the change counter or any state the
// search reads outside it moves (component flags, the exposure caches,
// the access matrix, the filter rules).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct Asset;
struct AttackRoute;
struct AttackRouteHop;
struct Computer;
struct IDSet;

// What one search left for its callers: the sorted rows, the working route
// it ended with and the search's globals.
struct RouteAnswer {
    std::vector<std::unique_ptr<AttackRoute>> rows;
    std::vector<AttackRouteHop *> working;   // copies, oldest first
    int workingEnd = 0, workingPass = 0;
    bool workingExists = false;
    bool bounded = false;
    int bestLength = 0;
    bool bestSettled = false;
    int tunnelEvent = 0, tunnelGateway = 0;
    RouteAnswer() = default;
    RouteAnswer(const RouteAnswer &) = delete;
    RouteAnswer &operator=(const RouteAnswer &) = delete;
    ~RouteAnswer();
};

// A pass begins and ends (they nest; the outermost ones empty the store).
void RouteStorePassBegin();
void RouteStorePassEnd();
// Scoped form of the two above.
struct RouteStorePass {
    RouteStorePass() { RouteStorePassBegin(); }
    ~RouteStorePass() { RouteStorePassEnd(); }
    RouteStorePass(const RouteStorePass &) = delete;
    RouteStorePass &operator=(const RouteStorePass &) = delete;
};
// Something the search reads moved where the store does not look (a model
// change whose counter was put back): every stored answer is dropped.
void RouteStoreForget();
// The store is used (OV_ROUTE_STORE=1 or the setter; off by default: on
// the generated scenarios few questions of a pass repeat under these
// rules, and the stamps and copies cost more than the repeats save).
bool RouteStoreEnabled();
void RouteStoreSetEnabled(bool on);
// A pass is open and the store used.
bool RouteStoreOpen();
// The question's key.
std::string RouteQuestionKey(Computer *source, Asset *asset, int targetId, int mode, int level,
                             IDSet *serviceTypes, int userId, bool reachWithoutAccess, int filterDirection,
                             int goalId);
// The stored answer to the question, none when not held (the store is
// emptied first when what it was built on moved).
const RouteAnswer *RouteStoreFind(const std::string &key);
// Keeps the answer (the store takes it).
void RouteStoreKeep(const std::string &key, RouteAnswer *answer);
// A number that moves when a search for the user leaves anything behind;
// fresh: read the model again, else take the stamp RouteStoreFind just
// took (nothing ran since).
uint64_t RouteTraceStamp(int userId, bool fresh);
// OV_ROUTE_STORE_CHECK=1: every stored answer is searched again and
// compared (the benchmark's and the tests' oracle of the store).
bool RouteStoreChecking();
void RouteStoreSetChecking(bool on);
void RouteStoreNoteMismatch(const std::string &key, const char *what);
// Searches answered from the store, and check-mode mismatches, since the
// start.
uint64_t RouteStoreHits();
void RouteStoreNoteHit();
uint64_t RouteStoreMismatches();
