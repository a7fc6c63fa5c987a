// Least body until the office's floating labels land: the call is recorded.
#include "office/floating_label.h"

#include "base/call_record.h"

void AddFloatingLabel(const char *, Entity *) { RecordCall("AddFloatingLabel"); }
