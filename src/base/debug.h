// Diagnostic lines for the debugger output (never shown to the player).
#pragma once

// Three blanks, then the formatted text; at most 1023 characters in all.
void debugPrint(const char *format, ...) __attribute__((format(printf, 1, 2)));

enum { DEBUG_LINE_SIZE = 1024 };
