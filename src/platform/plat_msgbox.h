// System message boxes and the system's beep.  Headless, or with OV_MSGBOX=stderr, the text goes
// to stderr as "[msgbox] title: text" and the box answers OK at once.
#pragma once

enum { PLAT_MB_OK = 0, PLAT_MB_OKCANCEL = 1, PLAT_MB_ICONINFO = 0x40, PLAT_MB_ICONERROR = 0x10, PLAT_MB_ICONWARNING = 0x30 };
enum { PLAT_IDOK = 1, PLAT_IDCANCEL = 2 };
int PlatMessageBox(const char *title, const char *text, int flags);
// The system's beep: the terminal's bell when stderr is one (nothing to
// hear otherwise); counted for the tests.
void PlatBeep();
int PlatBeepCount();
