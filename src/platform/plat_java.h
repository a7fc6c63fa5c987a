// The Java virtual machine inside the game's process: libjvm.so loaded at
// run time, and static calls into the dialog classes through JNI.  Only this
// layer sees JNI; the shell passes texts, numbers and text tables.
//
// Texts cross the boundary byte for byte as Latin-1: each byte becomes one
// Java char, and a returned char above 255 comes back as '?'.  So any text
// of the game reaches Java, whatever bytes it holds.
//
// Every call runs inside its own JNI local frame, so the game's main thread,
// which never returns into Java, leaks no local reference.  A Java exception
// is looked for right after each call, before a returned text is read; it is
// described (printed by the virtual machine) and cleared, and the call
// answers PLAT_JAVA_EXCEPTION: what follows is the caller's choice.
#pragma once
#include <cstddef>
#include <cstdint>

// The result of PlatJavaCreateVM.
enum PlatJavaCreateResult {
    PLAT_JAVA_CREATED = 0,
    PLAT_JAVA_NO_LIBRARY,    // the library would not load
    PLAT_JAVA_NO_EXPORT,     // it has no JNI_CreateJavaVM
    PLAT_JAVA_CREATE_FAILED, // JNI_CreateJavaVM answered *code
};

// Loads the library (dlopen) and creates the virtual machine with the
// options (JNI 1.6, unrecognised options refused).  code receives the
// result of JNI_CreateJavaVM (0 when it was not called).  The library stays
// loaded for the process.
PlatJavaCreateResult PlatJavaCreateVM(const char *libraryPath, const char *const *options, int optionCount,
                                      int *code);
// True once a virtual machine runs in the process.
bool PlatJavaRunning();
// Where libjvm.so is: "<javaFolder>/jre/lib/server/libjvm.so" when the
// folder is given and the file exists, else under $JAVA_HOME, else the
// system's JDK 17.  The first candidate when none exists.  false when the
// path does not fit.
bool PlatJavaLibraryPath(const char *javaFolder, char *out, size_t size);

// Finds a class by name and keeps it for the calls below; false when it
// is missing (the pending NoClassDefFoundError is described and cleared).
bool PlatJavaFindClass(const char *className);

enum PlatJavaArgKind {
    PLAT_JARG_INT,
    PLAT_JARG_BOOL,
    PLAT_JARG_CHAR,
    PLAT_JARG_STRING,        // text (null: Java null)
    PLAT_JARG_STRING_ARRAY,  // String[length]: the first `used` from rows or texts, then null
    PLAT_JARG_INT_ARRAY,     // int[length] from ints (null: zeros)
};

struct PlatJavaArg {
    PlatJavaArgKind kind;
    int32_t value;                // int, boolean (non-zero true), char
    const char *text;             // string
    // String array: either fixed-width rows (text up to the first NUL
    // within `stride` bytes) or an array of text pointers.
    const char *rows;
    size_t stride;
    const char *const *texts;
    int used;
    int length;
    const int32_t *ints;          // int array
};

PlatJavaArg PlatJavaInt(int32_t value);
PlatJavaArg PlatJavaBool(bool value);
PlatJavaArg PlatJavaChar(int value);
PlatJavaArg PlatJavaString(const char *text);
PlatJavaArg PlatJavaRows(const char *rows, size_t stride, int used, int length);
PlatJavaArg PlatJavaTexts(const char *const *texts, int used, int length);
PlatJavaArg PlatJavaInts(const int32_t *ints, int length);

enum PlatJavaReturnKind { PLAT_JRET_VOID, PLAT_JRET_INT, PLAT_JRET_BOOL, PLAT_JRET_CHAR, PLAT_JRET_STRING };

enum PlatJavaStatus {
    PLAT_JAVA_OK = 0,
    PLAT_JAVA_NO_VM,         // no virtual machine runs
    PLAT_JAVA_NO_CLASS,      // the class was not found by PlatJavaFindClass
    PLAT_JAVA_NO_METHOD,     // no static method of that name and signature
    PLAT_JAVA_EXCEPTION,     // the call threw (described and cleared)
};

struct PlatJavaResult {
    int32_t value = 0;       // int, boolean (0/1), char (0..65535)
    bool isNull = true;      // string: Java null
    size_t length = 0;       // string: its length in chars
};

// Calls a static method.  A string result is copied into text (textSize
// bytes with its terminator), cut when it does not fit; result->length
// tells whether it did (length < textSize).  text may be null when no string is returned.
PlatJavaStatus PlatJavaCallStatic(const char *className, const char *method, const char *signature,
                                  PlatJavaReturnKind returns, const PlatJavaArg *args, int argCount,
                                  PlatJavaResult *result, char *text, size_t textSize);
// True when the class has a static method of that name and signature.
bool PlatJavaHasMethod(const char *className, const char *method, const char *signature);
// Describes and clears a pending Java exception; true when there was one.
bool PlatJavaClearException();
