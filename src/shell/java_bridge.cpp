// Least body until the Java bridge lands: no virtual machine is started,
// so every dialog call is answered at once and shows nothing.
#include "shell/java_bridge.h"

#include "shell/game_flags.h"

bool modalDialogOpen = false;
bool javaDialogOpen = false;
int configChangeCount = 1;
static int autoDismiss = 0;

bool StartJava(const char *, const char *) { return false; }
void JavaClearException() {}
void JavaSetAutoDismiss(int value) { autoDismiss = value; }
int JavaGetAutoDismiss() { return autoDismiss; }
void JavaShowMessage(const char *, int) {}
void JavaExit() {}
void JavaShowAttackLog(const char *) {}
void JavaClearAttackLog(const char *) {}
void JavaShowReplayControl(const char *, int) {}
