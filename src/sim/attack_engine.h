// The attack engine: the dispatcher that runs an attack kind against the
// assets in order of attacker motive, the booking of a success, the entry
// avenues by which one user reaches one asset, and the incidents (thefts,
// failures, viruses, bad procedures) that the story launches.
//
// Reason words travel as one 64-bit mask: the low word in bits 0..31, the
// high word in bits 32..63, with the meanings of the components' problem
// flags.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

struct Asset;
struct Computer;
struct IDSet;
struct User;

enum {
    ATTACK_REASON_SIZE = 4096,
    ATTACK_REASON_MAX = 3596,       // longest reason a success keeps
    ATTACK_MESSAGE_MAX = 4096,      // longest message of a success
    ATTACK_LOG_TEXT_SIZE = 8192,
    ATTACK_NOTE_SIZE = 4096,
    // Attack modes.
    ATTACK_MODE_READ = 1,
    ATTACK_MODE_MODIFY = 2,
    ATTACK_MODE_SPOOF = 16,
    ATTACK_MODE_DOS = 64,
    // Strengths.
    ATTACK_NO_STRENGTH = -2,
    ATTACK_FIRST_SUCCESS = -3,
};

// --- the dispatcher
// The reason of the success in progress ("NONE" at the start of a walk).
extern char attackReasonText[ATTACK_REASON_SIZE];
// Runs the kind against every asset in motive order.
void AttackAssets(int strength, int kind);
// One attack on one asset; mode 0 tries read, modify and (kinds 2 and 9)
// spoofed view. With record false nothing at all is booked.
bool AttackTryAsset(Asset *asset, int kind, int strength, int mode, bool record, uint64_t *reasons, int *levelOut,
                    int *modeOut, int *userOut, int *costOut);
bool AttackSearchUsers(Asset *asset, int kind, int strength, int mode, bool record, uint64_t *reasons,
                       int *levelOut, int *userOut, int *costOut);
// Orders two asset ids: the larger attacker motive (read or modify) first.
int AssetCompareMotive(int a, int b);
// The motive order as last built (tests and the driver).
int AttackOrderCount();
int AttackOrderGet(int index);
// The attack-log line of the last success.
const char *AttackLogText();
void AttackLogTextSet(const char *text);

// --- the booking of a success
// user null: the Attacker.
void AttackRecordSuccess(Asset *asset, User *user, int mode, uint64_t reasons, int level, int cost,
                         const char *reason, int kind);
// The pop-up of a success; nothing in batch mode or for a text of one
// character or less.
void InfoPopUpShow(const char *text);
// The VPN sentences of the first component (or device) that the last
// search marked; appended to text.
void AttackVPNNotes(char *text, size_t size);

// --- the avenues
bool AttackUserAvenues(Asset *asset, int mode, int level, User *user, int cost, int kind, bool emailProtected,
                       bool record, uint64_t *reasons, char *text, size_t size);
bool AttackFromGoalComputer(Computer *target, int fromId, Asset *asset, int level, int mode, int kind, int cost,
                            User *user, bool record, uint64_t *reasons, char *text, size_t size);
bool AttackLocalAccess(Computer *component, int level, int assetId, int mode, User *user, uint64_t *reasons,
                       char *text, size_t size);
bool AttackInternetZombie(Computer *component, User *user, int level, Asset *asset, int mode, uint64_t *reasons,
                          char *text, size_t size);
bool AttackIslandHop(Computer *component, User *user, int level, Asset *asset, int mode, bool emailProtected,
                     int *stoneOut, int *victimOut, uint64_t *reasons, char *text, size_t size);
// random -2: no random levels or zone skips.
bool IslandHopSearch(Computer *target, int level, int mode, Asset *asset, User *user, bool emailProtected,
                     int random, int *stoneOut, int *victimOut, uint64_t *reasons, char *stoneName,
                     size_t stoneNameSize);
// The wire tap books only with record set; reasons gain the tap's bits.
bool AttackWireTap(Asset *asset, User *user, int mode, int level, int cost, bool record, uint64_t *reasons);
bool WireTapOnNetwork(const char *zoneName, Asset *asset, int level, int networkId, int mode, User *user, int cost,
                      bool record, uint64_t *reasons);
// The zone networks a tap at the level may use, zone by zone over the
// candidate zones built last: not in tried, not the Internet, not excluded
// by the zone, and the level above 55 (above 30 when the user's own
// component is on the network). Each one listed joins tried.
struct TapNetwork {
    int32_t zone;
    int32_t network;
};
std::vector<TapNetwork> WireTapZoneNetworks(const User *user, int level, IDSet *tried);
// Empties the asset's texts and the marks of the last search (the two
// denial-of-service bits stay).
void AttackMarksReset(Asset *asset);
// On: every clearing then checks that no live record kept marks, a writer
// that bypassed problem_marks.h (for tests).
void AttackMarksAudit(bool on);
void RemoteAccessText(Computer *component, Asset *asset, char *text, size_t size, int mode);
// The note of how the component was entered in the last search.
const char *ComputerEntryNote(int computerId);
void ComputerSetEntryNote(int computerId, const char *text);
// The zone the last local access entered ("" none).
const char *AttackZoneEntered();

// Candidate zones of a physical attack: {zone, margin} in the order built.
struct CandidateZone {
    int32_t zone;
    float margin;
};
bool PhysicalCandidateZones(int level, int kind, User *user, bool withGuards, bool random);
int CandidateZoneCount();
const CandidateZone *CandidateZoneGet(int index);
void CandidateZonesFree();

// --- entry tests on a component
bool ComputerBreakIn(Computer *component, int level, int assetId, int mode, User *user, uint64_t *reasons,
                     char *note, size_t size);
bool CredentialTheft(User *attacker, uint64_t *reasons, Asset *asset, Computer *stone, Computer *target, int level,
                     int mode, int *victimOut);
// -1 fooled, 1 held, 0 no device. userId -2: no user.
int IdDeviceCheck(int userId, Computer *component, int level, char *text, size_t size);
bool WeakPassword(Computer *component, char *text, size_t size);
bool PasswordGuess(Computer *component, bool strict, char *text, size_t size);
bool WrittenPassword(Computer *component, char *text, size_t size);
bool UnlockedWorkstation(Computer *component, int userId, char *text, size_t size);
bool PolicyViolation(Computer *component, int userId, bool strict, char *text, size_t size);
// The IT staff strength times 100 over the workload (at least 1).
int ITRatio();

// --- the attacker's route from a network
bool AttackerRouteFromNetwork(Computer *target, int level, Asset *asset, int mode, int networkId, User *user,
                              uint64_t *reasons, char *text, size_t size, int *domainOut);
bool AttackerRouteFromInternet(Computer *target, int level, Asset *asset, int mode, User *user, uint64_t *reasons,
                               char *text, size_t size, int *domainOut);

// --- incidents
void BadPoliciesAttack(bool fromRunAttack, int strength);
void VirusSpread(int strength);
void ComponentFailure();
void ComponentDropOff(int computerId);
bool DiskFailure(int computerId);
void MediaTheft(bool random);
void TargetedTheft(float strength);
void InsiderTheft(float strength, int mode);
bool SecurityCandidateZones(int level, int kind, User *user, bool withGuards, bool random);
bool SecurityCandidateComputers(int level, int kind);
bool SecurityCandidateDevices(int level, int kind);
int TheftTargets(float strength, bool targetedOnly);
bool MotivePick(float strength, float motive);
// The random float MotivePick draws; tests may inject it (negative: draw).
void MotivePickSetDraw(float value);
bool AssetAttackPathBest(Asset *asset, uint64_t *reasons);
