// Least body until office furnishing lands: no furniture is placed.
#include "office/office_furnishing.h"

#include "base/call_record.h"

void FurnishOffice()
{
    RecordCall("FurnishOffice");
}
