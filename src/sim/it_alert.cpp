// Least body until the incident engine lands: the call is recorded.
#include "sim/it_alert.h"

#include "base/call_record.h"

void ShowITAlert(const char *) { RecordCall("ShowITAlert"); }
