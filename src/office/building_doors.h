// Doors of the office: sliding panels inside the building models, held open
// while a character stands in a panel's window of grid cells, and the desk
// chairs, which slide aside for the character that walks onto them.
#pragma once

struct Entity;

// The state block and update of a new entity of rows 18..20, 35 or 36.
void SetUpDoorState(Entity *entity);
// The current small-office building and the chairs are forgotten (entity
// list reset).
void ResetBuildingDoors();
void ForgetBuildingDoors(const Entity *entity);
Entity *CurrentSmallOfficeBuilding();

// Once a pass of the main loop: panels open for the characters in their
// windows and close behind them (acts on animation ticks only).
void UpdateBuildingDoors();
void RequestPanelOpen(Entity *building, int panel);
void RequestPanelClose(Entity *building, int panel);

// Node animators of the building models and the door models.
void AnimateOffice5Doors(Entity *entity);
void AnimateOffice6Doors(Entity *entity);
void AnimateSmallOfficeDoors(Entity *entity);
void ResetDoorNodes(Entity *entity);

// Chairs and automatic doors.
void CreateDoorSet();
// Adds the door to the set and blocks the cell it slides into.
void RegisterDoor(Entity *entity);
Entity *DoorAt(int cellX, int cellY);
Entity *DoorOfUser(int userId);
void StartDoorOpening(Entity *door, int userId);
void CloseDoor(Entity *door);
// From the behaviour step, every tick.
void UpdateDoorForUser(int userId);
// Every frame: each registered door that moves or stands away from rest.
void SlideAutomaticDoors();
void SlideAutomaticDoor(Entity *door);
