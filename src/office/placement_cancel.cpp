// Least body until the placement lands: the placement just ends; the call
// is recorded.
#include "office/placement_cancel.h"

#include "base/call_record.h"
#include "office/office.h"

void CancelPlacement()
{
    RecordCall("CancelPlacement");
    EndPlacement();
}
