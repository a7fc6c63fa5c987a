// Security labels: secrecy and integrity clearances (source "game\clearance").
// The same records are users' clearances, assets' labels, the labels and
// label ranges of access entries, and the ranges of recipes.
#pragma once
#include <cstdint>

#include "model/enterprise.h"

enum {
    CLEARANCE_NAME_SIZE = 64,
    CLEARANCE_DESCRIPTION_SIZE = 4096,
    CLEARANCE_SECRECY = 0,
    CLEARANCE_INTEGRITY = 1,
    // Comparison results.
    CLEARANCE_LOWER = -1,
    CLEARANCE_EQUAL = 0,
    CLEARANCE_HIGHER = 1,          // higher or not ordered
    INVALID_CLEARANCE_CMP = 99,    // different types, or no base record
};

struct Clearance {
    uint8_t exists;
    int32_t type;                  // 0 secrecy, 1 integrity
    char Name[CLEARANCE_NAME_SIZE];
    char Description[CLEARANCE_DESCRIPTION_SIZE];
    int32_t Level;
    int32_t InitialBackGroundCheck;    // 0 None .. 3 High
    int32_t SecrecyValue;
    int32_t SecrecyValueChange;
    int32_t AttackerValue;
    int32_t AttackerValueChange;
    IDSet *categories;             // character codes
    int32_t IntegrityValue;
    int32_t IntegrityValueChange;
    IDSet *labelledAssets;
    IDSet *holders;
    IDSet *zones;
};

void ClearanceTableAlloc(int capacity);
void ClearanceTableFree();
// A new label of the type; the caller fills name, level and categories.
Clearance *ClearanceCreate(int type = CLEARANCE_SECRECY);
// Bounded by the live count: clearances are never deleted.
Clearance *ClearanceGetById(int id);
int ClearanceFind(const char *name);   // -1 when none
int ClearanceGetId(const Clearance *clearance);

// A user holds at most one clearance of each type: assigning replaces the
// one of the same type. Both refresh the zones and assets of the labels.
void ClearanceAssignUser(Clearance *clearance, int userId);
void ClearanceRemoveUser(Clearance *clearance, int userId);
void ClearanceRefreshDependents(Clearance *clearance);
// Between Hold and Release the recomputation of the labelled assets'
// effective rights waits, and is done once for every label asked (in id
// order) at Release; the zones' permitted users are made at once as ever.
// An asset's effective rights do not depend on who holds its labels: for
// the loader's run of users, given their labels one at a time.
void ClearanceRefreshHold();
void ClearanceRefreshRelease();

// -1 when base is strictly below challenge, 0 equal, 1 otherwise (labels
// with unrelated categories included), 99 for different types or no base.
int ClearanceCompare(const Clearance *base, const Clearance *challenge);
// A holder's clearance dominates a label when the label compares equal to
// it or below it; a label above it or with categories it does not hold
// (result 1), or of another type, is never dominated.
bool ClearanceDominates(const Clearance *holder, const Clearance *label);
// The same by ids; a negative base id has no record (99).
int ClearanceCompareIds(int baseId, int challengeId);
// By level only, the opposite sign: -1 when challenge's level is below base's.
int ClearanceCompareLevel(const Clearance *base, const Clearance *challenge);
// The lower (higher) of two labels. False when they are not comparable;
// the id is then left unchanged, so no comparison result is ever taken
// for a label id.
bool ClearanceMin(int idA, int idB, int *result);
bool ClearanceMax(int idA, int idB, int *result);
// New sets the caller frees.
IDSet *ClearanceGetDominatedSet(const Clearance *clearance, int type);
IDSet *ClearanceGetRangeSet(int minId, int maxId);
bool ClearanceIsInUse(int id);
bool ClearanceTypeExists(int type);
