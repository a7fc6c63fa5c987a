// The bridge to the Java dialogs.
#pragma once

extern bool modalDialogOpen;   // a dialog has the player's attention: the clock stands
extern bool javaDialogOpen;    // a Java dialog is up: no unforced trigger pass
extern int configChangeCount;

// Starts the Java virtual machine (option -Z); true when it runs.
bool StartJava(const char *gameDataFolder, const char *javaWorkFolder);
void JavaClearException();
void JavaSetAutoDismiss(int value);
int JavaGetAutoDismiss();
// Shows a message and waits for its OK (timeoutSeconds 0: no time limit).
void JavaShowMessage(const char *text, int timeoutSeconds);
void JavaExit();
void JavaShowAttackLog(const char *text);
void JavaClearAttackLog(const char *text);
void JavaShowReplayControl(const char *file, int n);
