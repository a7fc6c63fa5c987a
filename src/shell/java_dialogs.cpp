// Least body until the Java dialog calls land: every question is noted and
// answered yes at once, as the headless dialogs answer by default.
#include "shell/java_dialogs.h"

#include "base/call_record.h"

void JavaShowYesNo(const char *, const char *, const char *) { RecordCall("JavaShowYesNo"); }
bool JavaGetYesNoResponse() { return true; }
