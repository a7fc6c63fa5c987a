// Debugger output: OV_DEBUG_OUT=stderr or a file path; off by default.
#pragma once
void PlatDebugOutput(const char *text);
bool PlatDebuggerAttached();
// Tests: read OV_DEBUG_OUT again.
void PlatDebugReset();
