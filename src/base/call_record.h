// A record of calls by name: services note each call here, so that the
// order of start-up, the main loop and shutdown can be checked.
#pragma once

void RecordCall(const char *name);
int RecordedCallCount(const char *name);
// The names in call order, separated by blanks (at most the last 8000 characters).
const char *RecordedCalls();
void RecordedCallsClear();
