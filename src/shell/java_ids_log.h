// The Java IDS log window.
#pragma once

void JavaAddIDSLogEntry(const char *text, int networkId);
