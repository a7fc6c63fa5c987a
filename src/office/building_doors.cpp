// Door states of the buildings and door panels.  The animations, the
// register of automatic doors and their slide are least bodies until the
// doors land: buildings keep their doors shut, chairs stay put.
#include "office/building_doors.h"

#include <cstring>

#include "base/call_record.h"
#include "office/entity.h"

static Entity *smallOfficeBuilding = nullptr;

void SetUpDoorState(Entity *e)
{
    static const float office5[9] = {0.1f, -0.1f, 0.1f, -0.1f, -0.1f, -0.1f, -0.1f, 0.1f, 0.1f};
    static const float office6[10] = {0.4f, -0.4f, -0.4f, -0.4f, 0.4f, 0.4f, 0.4f, -0.4f, -0.4f, 0.4f};
    if (e->shape >= 18 && e->shape <= 20) {
        BuildingDoorState *d = new BuildingDoorState();
        memset(d, 0, sizeof *d);
        memset(d->open, 1, sizeof d->open);
        memset(d->atRest, 1, sizeof d->atRest);
        if (e->shape == 19) {
            for (int i = 0; i < 9; i++)
                d->open[i] = 0, d->step[i] = office5[i];
            e->update = AnimateOffice5Doors;
        } else if (e->shape == 20) {
            for (int i = 0; i < 10; i++)
                d->open[i] = 0, d->step[i] = office6[i];
            e->update = AnimateOffice6Doors;
        } else {
            for (int i = 0; i < 3; i++)
                d->open[i] = 0, d->step[i] = 0.4f;
            e->update = AnimateSmallOfficeDoors;
            smallOfficeBuilding = e;
        }
        e->state = d;
    } else if (e->shape == 35 || e->shape == 36) {
        e->state = new int32_t(0);
        e->update = ResetDoorNodes;
    }
}

void ResetBuildingDoors() { smallOfficeBuilding = nullptr; }

void ForgetBuildingDoors(const Entity *entity)
{
    if (entity == smallOfficeBuilding)
        smallOfficeBuilding = nullptr;
}

Entity *CurrentSmallOfficeBuilding() { return smallOfficeBuilding; }

void AnimateOffice5Doors(Entity *) {}
void AnimateOffice6Doors(Entity *) {}
void AnimateSmallOfficeDoors(Entity *) {}
void ResetDoorNodes(Entity *) {}
void RegisterDoor(Entity *) { RecordCall("RegisterDoor"); }
void SlideAutomaticDoors() {}
void SlideAutomaticDoor(Entity *) {}
void UpdateBuildingDoors() {}
void CreateDoorSet() {}
void RequestPanelOpen(Entity *, int) {}
void RequestPanelClose(Entity *, int) {}
Entity *DoorAt(int, int) { return nullptr; }
Entity *DoorOfUser(int) { return nullptr; }
void StartDoorOpening(Entity *, int) {}
void CloseDoor(Entity *) {}
void UpdateDoorForUser(int) {}
