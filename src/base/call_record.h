// A record of calls into services that are not built yet: their least
// bodies note each call by name, so start-up and main-loop order can be
// checked before the real services exist.
#pragma once

void RecordCall(const char *name);
int RecordedCallCount(const char *name);
// The names in call order, separated by blanks (at most the last 8000 characters).
const char *RecordedCalls();
void RecordedCallsClear();
