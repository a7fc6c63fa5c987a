// Least body until the access table lands: the calls are recorded.
#include "model/access_matrix.h"

#include "base/call_record.h"

void AccessMatrixAlloc()
{
    RecordCall("AccessMatrixAlloc");
}

void AccessMatrixBuild()
{
    RecordCall("AccessMatrixBuild");
}

void UserAccessMatrixDump()
{
    RecordCall("UserAccessMatrixDump");
}
