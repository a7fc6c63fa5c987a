// The security settings (source "game\policy"): a constant table of 83
// rows (0-77 the settings, 78 "END", 79-82 empty), the protection sums of
// components and networks, and the purchase of settings.
#pragma once
#include <cstdint>

#include "model/enterprise.h"
#include "model/hardware.h"

enum {
    POLICY_END_ID = 78,
    POLICY_KIND_DOOR = 1,
    POLICY_KIND_ZONE = 2,
    POLICY_KIND_EXCLUSIVE = 4,
    POLICY_KIND_SWITCH = 8,
    POLICY_CLASS_PROCEDURAL = 1,
    POLICY_CLASS_TECHNICAL = 2,
    POLICY_CLASS_PHYSICAL = 8,
    POLICY_SCOPE_ZONE = 1,
    POLICY_SCOPE_COMPONENT = 2,
    POLICY_SCOPE_DOOR = 32,
    EXCLUSIVE_PAIR_COUNT = 8,
    EXCLUSIVE_KEYWORD_SIZE = 256,
};

struct PolicyEffect {
    const char *keyword;        // null for the empty rows
    const char *displayName;
    int32_t kind;
    int32_t settingClass;
    int32_t scope;
    int32_t protection[PROTECTION_COUNT];
    int32_t happiness;
    int32_t cost;
    int32_t thoughtId;
    const char *phrase;
};

struct PolicyExclusivePair {
    char first[EXCLUSIVE_KEYWORD_SIZE];
    char second[EXCLUSIVE_KEYWORD_SIZE];
};

extern const PolicyEffect _policyEffect[POLICY_COUNT];
extern const PolicyExclusivePair _policyExclusivePairs[EXCLUSIVE_PAIR_COUNT];

void PolicyAllIdsInit();
const PolicyEffect *PolicyGetById(int id);
// First row whose keyword matches, ignoring case; -1 when none or for null.
int PolicyFind(const char *keyword);
bool PolicyIsUserLevel(int id);
bool PolicyIsAuthentication(int id);

struct Computer;
struct Network;
struct Zone;

bool ComputerHasSetting(Computer *computer, const char *keyword);
// The same for a row id (false for -1).
bool ComputerHasSettingId(Computer *computer, int id);
bool ComputerProtectsWithACL(Computer *computer);

// Charge for switching a setting; the caller changes the holder's set.
bool ZoneChangePolicy(int id, bool on, Zone *zone, bool chargeHalf, bool noCharge);
bool ZoneBuyPolicy(int id, bool on, Zone *zone);
void ComputerBuyPolicy(int id, bool on, Computer *computer);

// Protection totals.
void ComputerSumProtection(Computer *computer);
void ComputerAddPolicyProtection(Computer *computer);
void NetworkUpdateProtection(Network *network);
void NetworkAddPolicyProtection(Network *network);
// The base step of a re-evaluation: every live component's totals from its
// hardware, OS and software, then every live network's from its members.
// The IT-workload pass is where this step belongs; until it does it, the
// re-evaluation calls this one.
void ProtectionBaseSums();
// The settings step: adds every holder's settings onto its base totals.
void ProtectionRecomputeAll();

