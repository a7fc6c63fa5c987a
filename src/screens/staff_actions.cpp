// Least bodies until the staff and component screens land: the actions are
// noted and change nothing.
#include "screens/staff_actions.h"

#include <cstdio>

#include "base/call_record.h"

void HireStaff(int candidate)
{
    char name[32];
    snprintf(name, sizeof name, "HireStaff(%d)", candidate);
    RecordCall(name);
}

void FireStaffUser(int userId)
{
    char name[32];
    snprintf(name, sizeof name, "FireStaffUser(%d)", userId);
    RecordCall(name);
}

void ScrapComputer(int computerId)
{
    char name[32];
    snprintf(name, sizeof name, "ScrapComputer(%d)", computerId);
    RecordCall(name);
}

void ScrapDevice(int deviceId)
{
    char name[32];
    snprintf(name, sizeof name, "ScrapDevice(%d)", deviceId);
    RecordCall(name);
}
