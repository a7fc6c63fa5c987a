// The door state of buildings with animated doors and of door panels, set
// up when their entity is made.  The door animations themselves are the
// doors' own module (least bodies until it lands).
#pragma once

struct Entity;

// The state block and update of a new entity of rows 18..20, 35 or 36.
void SetUpDoorState(Entity *entity);
// The current small-office building is forgotten (entity list reset).
void ResetBuildingDoors();
void ForgetBuildingDoors(const Entity *entity);
Entity *CurrentSmallOfficeBuilding();

void AnimateOffice5Doors(Entity *entity);
void AnimateOffice6Doors(Entity *entity);
void AnimateSmallOfficeDoors(Entity *entity);
void ResetDoorNodes(Entity *entity);
// Chairs and automatic doors: registered at desks, slid once a frame.
void RegisterDoor(Entity *entity);
// Opens or closes the chair door a user walks onto or away from (every
// behaviour tick of the user).
void UpdateDoorForUser(int userId);
void SlideAutomaticDoors();
