// Least body until the Java IDS log lands: the entry is only recorded.
#include "shell/java_ids_log.h"

#include "base/call_record.h"

void JavaAddIDSLogEntry(const char *, int) { RecordCall("JavaAddIDSLogEntry"); }
