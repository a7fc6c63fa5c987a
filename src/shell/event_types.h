// The element each event type writes into the event log.
#pragma once
#include <cstdio>

struct LogEvent;

struct LogElementContext {
    const char *timeLine;        // "\t<dtimeGame>..</dtimeGame>\t<dtimeReal>..</dtimeReal>\n"
    double cash;                 // the current cash
    const char *const *rawTexts; // the texts as the caller gave them (name lookups); null: the record's
};

// Writes the element of the record's type (whose texts are already escaped);
// types and codes that have no element write nothing.  An unlisted code of
// a checked type, a malware name that names no software and a device name
// that names no device are fatal.
void WriteLogElement(FILE *out, const LogEvent *event, const LogElementContext *context);

// Upper-case names of the background-check levels 0..3; "" for any other.
const char *CheckLevelUpperName(int level);
