// Least bodies until the Java bridge lands the packet viewer's calls: each
// call is only recorded.
#include "shell/java_packet_calls.h"

#include "base/call_record.h"

void JavaShowChark(const char *) { RecordCall("JavaShowChark"); }
void JavaPacketXform(const char *, const char *, const char *) { RecordCall("JavaPacketXform"); }
