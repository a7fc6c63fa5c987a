// Debugger output: OV_DEBUG_OUT=stderr or a file path; off by default.
#pragma once
void PlatDebugOutput(const char *text);
// Whether PlatDebugOutput writes anywhere (a caller need not format a
// line nobody reads).
bool PlatDebugOutputOn();
bool PlatDebuggerAttached();
// Tests: read OV_DEBUG_OUT again.
void PlatDebugReset();
