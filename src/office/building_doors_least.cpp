// Least body until the chair doors land: a user's tick opens and closes
// nothing.
#include "office/building_doors.h"

void UpdateDoorForUser(int) {}
