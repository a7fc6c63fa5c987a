// The bridge to the Java dialogs: the virtual machine inside the game's
// process, the start of the dialog classes, and the modal waits that keep
// the game window alive while a Java getter is polled for the answer.
#pragma once

extern bool modalDialogOpen;   // a dialog has the player's attention: the clock stands
extern bool javaDialogOpen;    // a Java dialog is up: no unforced trigger pass
extern bool javaDialogWait;    // a poll loop of a Java dialog is running
extern int configChangeCount;
extern int autoDismissPolls;   // polls before an automatically dismissed message goes (200)

// Starts the Java virtual machine (option -Z) in the Java working folder
// and runs the main methods of the dialog classes; true when it runs.
// Relative folders are taken from the working directory of the call.
bool StartJava(const char *gameDataFolder, const char *javaWorkFolder);
// Loads libjvm.so and creates the machine (retried once); false with the
// reason in "javaError.txt" of the working directory.
bool CreateJavaVM();
void JavaStartForms();
void JavaStartMenus();
void JavaStartCustomClass(const char *gameDataFolder);
// The folders StartJava was given, absolute.
const char *JavaDataFolder();
const char *JavaWorkFolder();

// One waiting pass: a window message, the timer queue, the device check,
// a frame; with runUpdate a forced re-evaluation.  Returns true.
bool PumpWhileWaiting(int runUpdate);
// Polls getMessageOK until the message is acknowledged, automatically
// dismissed or timed out (timeoutSeconds 0: never); the last answer.
int JavaWaitMessageOK(int runUpdate, int timeoutSeconds);
// Ends the program when a Java exception is pending.
void CheckJavaException();
void JavaClearException();
// Returns the previous value.
int JavaSetAutoDismiss(int value);
int JavaGetAutoDismiss();
// "javaError.txt" in the working directory: one line "text detail number".
void WriteJavaError(const char *text, const char *detail, int number);
void WriteJavaErrorCode(const char *text, int code);
// Whether StartJava tried to create the machine, and the javaError.txt it
// wrote (absolute; "" when none was written).
bool JavaVmWasTried();
const char *JavaErrorFile();

// Shows a message and waits for its OK (timeoutSeconds 0: no time limit);
// the wait's answer (non-zero acknowledged; 1 without a virtual machine).
int JavaShowMessage(const char *text, int timeoutSeconds);
void JavaHideMessage();
// Closes the Java windows (never the process).
void JavaExit();
// The attack-log viewer; afterwards the attack-log button is lit when the
// log holds news and the viewer did not answer 2.
void JavaShowAttackLog(const char *text);
void JavaClearAttackLog(const char *text);
// Adds a line to the attack log (texts under 2 characters are ignored);
// lightButton lights the attack-log button.
void JavaAddAttackLogEntry(const char *text, bool lightButton);
void JavaAddIDSLogEntry(const char *text, int networkId);
// The packet log viewer; the wait's answer.
int JavaShowChark(const char *path);
void JavaPacketXform(const char *a, const char *b, const char *c);
// The replay's control window (n: the replay value of -X).
void JavaShowReplayControl(const char *file, int n);
// Asks the replay control whether to apply entry index; true without it.
bool JavaCheckNextReplay(int index);
