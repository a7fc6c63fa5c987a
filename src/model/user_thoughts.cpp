// Least body until the user thoughts land: the calls are recorded.
#include "model/user_thoughts.h"

#include "base/call_record.h"

void ThoughtTablesInit()
{
    RecordCall("ThoughtTablesInit");
}

void UsersCheckWorkplaces()
{
    RecordCall("UsersCheckWorkplaces");
}
