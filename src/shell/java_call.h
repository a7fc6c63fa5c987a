// Pieces the Java dialog calls share (inside the shell only): one static
// call with the game's failure rules, the waiting flags and placement.
#pragma once
#include <cstddef>

#include "platform/plat_java.h"

enum { JAVA_TEXT_SIZE = 256, JAVA_QUESTION_TEXT_SIZE = 4096 };

// What a call does when the method threw.
enum JavaCheck { JAVA_CHECK_FATAL, JAVA_CHECK_NOT_FATAL };

// True while a virtual machine runs (the bridge's environment is there).
bool JavaVmUp();

// Calls className.method.  A missing method ends the program with
// missingText and missingDetail; a missing class with "Missing <class>";
// an exception, with JAVA_CHECK_FATAL, with "Exception in Java "; a string
// result that does not fit textSize with "question answer too long ".
// Returns false only when no virtual machine runs.
bool JavaCall(const char *className, const char *method, const char *signature, PlatJavaReturnKind returns,
              const PlatJavaArg *args, int argCount, const char *missingText, const char *missingDetail,
              JavaCheck check, PlatJavaResult *result = nullptr, char *text = nullptr, size_t textSize = 0);

// The has-focus argument of a poll: 1 when the game window has the
// keyboard focus.
int JavaHasFocus();
// Gives the keyboard focus back to the game window.
void JavaFocusGame();
// Both dialog flags.
void JavaDialogFlags(bool open);
// The screen position of the game window's client area plus (dx, dy).
void JavaDialogPosition(int dx, int dy, int *x, int *y);

// Sets javaDialogWait for the length of a poll loop.
struct JavaWaitScope {
    bool saved;
    JavaWaitScope();
    ~JavaWaitScope();
};

// Automatic dismissal as the data dialogs and log viewers change it.
void JavaSaveAndClearAutoDismiss();
void JavaSwapAutoDismissBack();
