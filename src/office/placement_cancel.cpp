// Least body until the placement lands: there is never an entity being
// placed; the call is recorded.
#include "office/placement_cancel.h"

#include "base/call_record.h"

void CancelPlacement() { RecordCall("CancelPlacement"); }
