// Who may walk into a zone: door devices, the door check with the guard's
// words, entry and visitor logging, guard posting, and where a user may
// work. The zone's strength is computed in zone_strength.cpp.
#pragma once
#include <cstdint>

#include "model/zone_guard_policies.h"

struct Zone;
struct User;

enum {
    // ID-device kinds: the subtype of the device's entity.
    ID_DEVICE_IRIS = 3,
    ID_DEVICE_HAND = 4,
    ID_DEVICE_CARD = 5,
    ID_DEVICE_IRIS_CARD = 6,
    ID_DEVICE_HAND_CARD = 7,
    ID_DEVICE_CARD_ONLY = 8,
    ID_DEVICE_DNA = 9,
    ID_DEVICE_DNA_CARD = 10,
    // Door kinds without a device.
    DOOR_KIND_GUARD_ONLY = 0,
    DOOR_KIND_NONE = -1,
    // Results of the entry check (CheckPointFail).
    ENTRY_ADMITTED = -2,
    ENTRY_NOT_ON_LIST = 1,
    ENTRY_NO_VISITORS = 2,
    ENTRY_DEVICE_MISMATCH = 3,
    ENTRY_BLOCKED_ALL = 4,
    ENTRY_BLOCKED_USER = 5,
    ENTRY_NO_VISITOR_LOG = 6,
    ENTRY_NO_ENTRY_LOG = 7,
    // Guard modes of a new guard.
    GUARD_MODE_DOOR = 1,
    GUARD_MODE_PATROL = 2,
    GUARD_MODE_WORKSPACE = 3,
};

// The kind of the first ID device at the door (3..10); without one 0 when
// a door guard is posted, else -1.
int ZoneGetDoorIDDeviceKind(const Zone *zone);
// For a door device the zone holds every setting that device serves; true
// for any other door.
bool ZoneRequiresDoorDevice(const Zone *zone);
// Every ID-device setting the zone holds is served by its door device.
bool ZoneDoorDeviceMatches(const Zone *zone);
// The door device a character is checked by, and the seat cell where it
// stops. check is the kind the device checks as (a combined device checks
// as the single setting the zone holds).
bool ZoneFindDoorIDDevice(const Zone *zone, int *cellX, int *cellY, int *deviceId, int *check);

// May the user be sent into the zone.
bool ZoneUserMayEnter(const Zone *zone, int userId);
// The door check for the zone in the user's ZoneEntering; true when admitted.
bool ZoneEntryCheck(User *user);
// Can entries (visitors) be logged; the guard, when there is one, says why not.
bool ZoneCanTrackEntry(const Zone *zone, User *guard);
bool ZoneCanScanVisitors(const Zone *zone, User *guard);

// Creates a security guard and posts it: a zone that wants a door guard,
// else one that wants a patrolling guard, else the seat of workspace
// posIndex.
User *MakeGuard(int posIndex, int sex);

bool UserMayWorkAtComputer(const User *user, int computerId);
