// Who may log in to a component and with which rights: its access entries
// (entry 0 LOCAL, entry 1 REMOTE, then one per connected network), its
// authentication server and login profile, the label check on routes, the
// ID devices that guard workstations and doors, the malware scan, the
// problem flags attacks leave and the status text of a component
// (source "game\computer").
#pragma once
#include <cstdint>

struct Computer;
struct IDSet;
struct Rights;

enum {
    ACCESS_LOCAL = 0,
    ACCESS_REMOTE = 1,
    ACCESS_FIRST_NETWORK = 2,
    // The ID device database check list: the dialog answers one character,
    // one bit a row; all eight bits set is the dialog's "no answer yet".
    ID_DEVICE_DATABASE_ROWS = 7,
    // Service types of the certificate services.
    SERVICE_CERTIFICATION_AUTHORITY = 29,
    SERVICE_SMART_CARD_MINTER = 30,
    // Message numbers of status messages.
    STATUS_MESSAGE_MAX = 4096,
};

// Problem flags: the low word in bits 0..31 of problemFlags, the high word
// in bits 32..63.
inline uint64_t ProblemLow(uint32_t bits) { return (uint64_t)bits; }
inline uint64_t ProblemHigh(uint32_t bits) { return (uint64_t)bits << 32; }
enum : uint32_t {
    PROBLEM_LOW_SNIFFER = 0x1,
    PROBLEM_LOW_MALWARE = 0x200,
    PROBLEM_LOW_OS_SUBVERTED = 0x800,
    PROBLEM_LOW_WEAK_LABEL_CHECK = 0x1000,
    PROBLEM_LOW_SPOOFED_VIEW = 0x4000,
    PROBLEM_LOW_PATCHING = 0x10000,
    PROBLEM_LOW_FLAW_A_WEEK = 0x20000,
    PROBLEM_LOW_PAY_PER_CERT = 0x8000000,
    PROBLEM_LOW_PKI_ROOT = 0x10000000,
    PROBLEM_LOW_MALWARE_A = 0x40000000,
    PROBLEM_LOW_MALWARE_B = 0x80000000,
    PROBLEM_HIGH_NO_CARD_READER = 0x2,
    PROBLEM_HIGH_PKI_ROOT = 0x8,
    PROBLEM_HIGH_VPN_NO_REMOTE = 0x2000,
    PROBLEM_HIGH_MULTILEVEL_MISMATCH = 0x20000,
    PROBLEM_HIGH_DENIAL_OF_SERVICE = 0x40000,
    PROBLEM_HIGH_LABEL_CHECK = 0x80000,
};

// The fields of this module in a component record: empty profiles and
// database list, nothing reachable, no message yet. Safe on a reused slot.
void ComputerAccessReset(Computer *computer);

// Access entries.
Rights *ComputerGetAccessEntry(Computer *computer, int access);
void ComputerAddNetworkAccess(Computer *computer, int networkId);
void ComputerRemoveNetworkAccess(Computer *computer, int networkId);
// Frees the sets the temporary computer's last network entry left for the
// next one (before the set pool goes); without freeSets only lets go of
// them (a new table, whose pool may be new too).
void ComputerAccessSpareForget(bool freeSets);
Rights *ComputerFindNetworkAccess(Computer *computer, int networkId);
int ComputerGetNetworkAccessIndex(Computer *computer, int networkId);   // -1 none
void ComputerSetUserAccess(Computer *computer, int userId, int access, int mask);
void ComputerSetGroupAccess(Computer *computer, int groupId, int access, int mask);
void ComputerRemoveGroupAccess(Computer *computer, int groupId, int access);
void ComputerSetAccessMask(Computer *computer, int access, int value);
// A LOCAL account on the component, or on its authentication server.
bool ComputerHasLocalUser(Computer *computer, int userId);
bool ComputerHasLocalGroup(Computer *computer, int groupId);
// Rebuilds the LOCAL and REMOTE entries from the component's settings.
void ComputerApplyAuthentication(Computer *computer);

// Authentication servers and logins.
void ComputerAddAuthServer(Computer *computer, int serverId);
bool ComputerHasProfile(Computer *computer);
bool ComputerProfileAdmitsUser(Computer *computer, int userId);
bool ComputerEffectiveProfileAdmitsUser(Computer *computer, int userId);
bool ComputerCheckLogin(Computer *computer, int userId, int access, int viaServer);
bool ComputerUserMayLogIn(Computer *computer, int userId, int access);
bool ComputerCanReach(Computer *from, Computer *to);
void ComputerUpdateAssetsRights(Computer *computer);
bool ComputerClientsHaveSoftwareType(int serverId, int type);
int ComputerGetFirstLocalWorker(Computer *computer);
int ComputerGetTrust(Computer *computer);
int ComputerGetTraining(Computer *computer);
int ComputerGetUsersTrainingEx(Computer *computer, int byGoals);

// The label check of a route hop. outcome: -1 no check, 0 passed, 1 failed.
bool ComputerCheckLabelAccess(Computer *computer, int networkId, int assetId, int rights, int *outcome,
                              int attackLevel);

// ID devices. The kind is the subtype of the device's entity (3..10), 0
// for a component without one.
int ComputerGetIdDeviceKind(const Computer *computer);
bool ComputerIsIdDevice(const Computer *computer);
bool IdDeviceIsAttached(int deviceId);
int IdDeviceGetWorkstation(int deviceId);
bool ComputerIdDeviceReadsCards(Computer *computer);
int ComputerGetCardIdDevice(Computer *computer);
int ComputersCountWithoutIdDevice(IDSet *computers);
// 0 nothing missing; 1 the biometric reader, 2 the card reader.
int ComputerIdDeviceMissing(Computer *computer);
bool IdDeviceHasDatabaseGoal(int deviceId);
void IdDeviceAddDatabase(int deviceId, int goalId);
void IdDeviceSelectDefaultDatabases(int deviceId);
void IdDeviceSelectDatabasesDialog(int deviceId);

// Settings, software and state.
int ComputerGetOSProtection(Computer *computer);
int ComputerFindCardIssuer();
void ComputerCollectReachable(int computerId, IDSet *set);
// The first live component running software of the service type whose
// server entry for the type proxies this component; notEnabled is set when
// such an entry exists but is switched off. INVALID_ID none.
int ComputerFindProxy(Computer *computer, int type, bool *notEnabled);
bool ComputerServesAsset(Computer *computer, int assetId);
bool ComputerIsUnderDoS(Computer *computer);
const char *ComputerGetVPNKeyType(Computer *computer);
void ComputerSetVPNKeyType(Computer *computer, const char *text);
void ComputerScanMalware(Computer *computer, int code);
// mode above 1: shown for mode seconds; 1: no time limit; below 1: keeps
// the earlier timing. Returns the message number.
int ComputerShowMessage(Computer *computer, const char *text, int mode);
// Shows what is wrong with the component; true when there was something.
bool ComputerDiagnose(Computer *computer, uint32_t lowMask, uint32_t highMask);
// The counter behind the message numbers (one for all components).
int ComputerMessageCount();
