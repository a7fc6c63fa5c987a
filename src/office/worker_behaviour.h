// The small lives of office workers and IT staff: the per-tick state
// machines over a user's activity (AIHI_MODE) and its character's clip
// mode, where they walk (desk, a spot in the office, the visited user or
// computer, an exit spot at night), the zone-door checks on the way and
// the clip choosers that turn modes into clips.
#pragma once
#include <cstdint>

// Activities of a user's character (AIHI_MODE).
enum {
    ACTIVITY_AWAY = 0,          // gone home, hidden
    ACTIVITY_FREE = 1,          // standing, wandering or idling
    ACTIVITY_AT_DESK = 2,
    ACTIVITY_LEAVING = 3,
    ACTIVITY_ARRIVED = 4,       // decides where to go next
    ACTIVITY_REPLAN = 5,
    ACTIVITY_ENTERING_ZONE = 6,
    ACTIVITY_TO_FIXED_CELL = 7, // the queue or the start workspace after a door check
};

// Clip modes of the guards beside those of the clip table.
enum {
    ANIM_MODE_THREATEN = 16,
    ANIM_MODE_DENY = 17,
};

// The behaviour callbacks of the characters, once per animation tick.
typedef void (*CharacterBehaviourFn)(int userId);
void BehaviourMaleWorker(int userId);
void BehaviourFemaleWorker(int userId);
void BehaviourITStaff(int userId);

// The state machines and the clip choosers they are followed by.
void StepCharacterBehaviour(int userId);
void StepITStaffBehaviour(int userId);
void ChooseClipMale(int userId);
void ChooseClipFemale(int userId);
void ChooseClipIT(int userId);

// Walks to the seat of the user's own desk (activity 2); false (mode 4)
// when the user has no desk to go to.
bool GoToOwnDesk(int userId);
// Walks to a spot near a random point of the user's office (activity 1);
// false (mode 4) when none is found.
bool WanderInOffice(int userId);
// Walks to the first free exit spot (activity 3); with every spot taken
// the user stays at its desk (activity 2).  A walk that is refused frees
// the spot again.
void GoToExitSpot(int userId);
// Frees the exit spot on the cell; a cell that is no spot frees nothing.
void ReleaseExitSpot(int x, int y);
// Every exit spot free (a new scenario).
void ResetExitSpots();
// Whether the exit spot on the cell is taken (false for a cell that is no spot).
bool ExitSpotTaken(int x, int y);
// The exit spots of the main office's type: their count and cells.
int ExitSpotCount();
// The exit spot the user took, -1 none.
int UserExitSpotIndex(int userId);
void ExitSpotCell(int index, int *x, int *y);

bool WalkToVisitedUser(int userId, int visitedId);
bool WalkToVisitedComputer(int userId, int computerId);
// Walks to the cell; with checkEntry, a walk into a zone with a door
// device first goes through the door (activity 6).  True when the walk
// to the cell starts now.
bool WalkToWithEntryCheck(int x, int y, int userId, bool checkEntry);

// The test a ring scan applies to each cell.
typedef bool (*RingCellTest)(int x, int y, const void *context);
// One ring (left..right, bottom..top): the last cell that passed the test,
// the later sides starting from the cell found so far.  False when no cell
// passed.
bool ScanRing(int left, int right, int bottom, int top, RingCellTest test, const void *context, int *foundX,
              int *foundY);
// A free seat or use spot near (x, y), rings of radius 0 to 20 (cells off
// the grid hold none), with the code of the object it faces.
bool FindSpotNear(int x, int y, int userId, int *spotX, int *spotY, int *code);
// No other present character walks to the cell or idles on it.
bool CellNotClaimed(int x, int y, int userId);
// The same for the door cell of a zone: the zone's own door guard, who
// stands at the door to check who comes in, leaves it free.
bool DoorCellNotClaimed(int zoneId, int x, int y, int userId);
// No other character idles on the cell.
bool NoIdleCharacterAt(int x, int y, int userId);
// Day by the game clock (6:00 to 18:00), or always with the night hidden.
bool IsDaytime();
// The action code for passing a zone door's ID device of the kind.
int DoorCheckClipCode(int deviceKind, int userId);

// Writes the event-log record of a clip mode change (type 36).
void LogModeChange(int userId, int mode);
