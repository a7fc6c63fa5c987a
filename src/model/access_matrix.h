// The access table (source "game\accessTable"): may traffic for an asset
// pass between two computers over their network access entries, by rights
// or by secrecy and integrity labels; and the user-by-computer matrix of
// what each user can reach and log in to.
#pragma once
#include <cstdint>

struct Computer;
struct Rights;
struct Zone;

enum {
    // Results of AccessTableCheck.
    ACCESS_ALLOWED = 0,
    ACCESS_DENIED = 1,
    ACCESS_UNUSABLE = 2,           // no usable entry or no common label
    // reason
    ACCESS_REASON_UNDECIDED = -1,
    ACCESS_REASON_PASSED = 0,
    ACCESS_REASON_LABELS = 1,
    ACCESS_REASON_RIGHTS = 2,
    ACCESS_REASON_BOTH = 3,
    // mode
    ACCESS_MODE_UNUSABLE = -1,
    ACCESS_MODE_RIGHTS = 0,        // rights only, or the labelled side does not enforce labels
    ACCESS_MODE_FIRST_RIGHTS = 1,  // the first entry rights only, the second computer enforces labels
    ACCESS_MODE_LABELS = 2,        // both labelled alike
    ACCESS_MODE_SECOND_RIGHTS = 3, // the second entry rights only, the first computer enforces labels
};

// The decision for traffic carrying the asset between computerA's entry
// for networkA and computerB's entry for networkB, for the plain rights
// wanted.
int AccessTableCheck(Computer *computerA, Computer *computerB, int networkA, int networkB, int assetId, int wanted,
                     int *reason, int *mode);

// The steps of the decision. kind: 0 secrecy, 1 integrity; a label field
// holds a clearance id or INVALID_ID. An absent entry is null.
bool accessTableCheckConnectTypes(Computer *computerA, Computer *computerB, int networkA, int networkB);
bool accessTableHasLabels(const Rights *entryA, const Rights *entryB, int connectType, int kind, bool *oneEnd);
bool accessTableGetSingleLabel(int kind, const Rights *entryA, const Rights *entryB, int *label);
bool accessTableGetLabelRange(const Rights *entryA, int kind, const Rights *entryB, int *high, int *low);
bool accessTableGetEffectiveLabel(const Rights *entryA, int connectType, int kind, const Rights *entryB,
                                  int assetLabel, int *label, int *low, int *high, bool *below);
int accessTableGetRightsByClearance(int connectType, int assetLabel, int label, int low, int high);

// Frees the four maps when present and creates them at the current table sizes.
void AccessMatrixAlloc();
// Rebuilds every user's reachable and login computers and every
// component's authServerReachable.
void AccessMatrixBuild();
// The computers of the zone that the user reaches and may log in to.
void AccessMatrixAddZone(Zone *zone, int userId);
// Debug print of the matrix (option -E).
void UserAccessMatrixDump();
