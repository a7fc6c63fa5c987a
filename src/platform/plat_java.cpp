// The in-process Java virtual machine over JNI (libjvm.so opened with dlopen).
#include "platform/plat_java.h"

#include <jni.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <dlfcn.h>
#include <unistd.h>
#include <sys/stat.h>

#ifndef OV_SYSTEM_JDK
#define OV_SYSTEM_JDK "/usr/lib/jvm/java-17-openjdk-amd64"
#endif

namespace {

typedef jint (*CreateJavaVMProc)(JavaVM **, void **, void *);

JavaVM *javaVM;
// Doubles as the running flag: null until PlatJavaCreateVM succeeds. A JNIEnv is valid only on the
// thread it was given to, so the calls below belong on the thread that created the machine.
JNIEnv *env;
// A global reference, kept as the element type of the String arrays that MakeArgument builds.
jclass stringClass;

// At most eight different classes can be kept. A name has to fit in 63 characters plus the
// terminator, because later look-ups compare the stored text.
enum { MAX_CLASSES = 8, CLASS_NAME_SIZE = 64 };
struct KeptClass {
    char name[CLASS_NAME_SIZE];
    jclass handle;
};
// A slot is free while its handle is null. Slots fill from the front and are not given back.
KeptClass classes[MAX_CLASSES];

bool IsFile(const char *path)
{
    struct stat st;
    return stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// Looks only in the table and makes no JNI call, so it leaves no exception pending and may be used
// before any class is kept.
jclass KeptClassHandle(const char *name)
{
    for (const KeptClass &c : classes)
        if (c.handle && strcmp(c.name, name) == 0)
            return c.handle;
    return nullptr;
}

// The UTF-16 units of bytes that are well-formed UTF-8 (shortest forms,
// no surrogates, at most U+10FFFF); false for any other bytes.
bool DecodeUtf8(const unsigned char *text, size_t length, std::vector<jchar> *out)
{
    out->clear();
    for (size_t i = 0; i < length;) {
        unsigned c = text[i];
        // The lead byte tells how many bytes follow: 0xC3 gives 1, 0xE2 gives 2, 0xF0 gives 3. A
        // continuation byte in lead position, such as 0x80, gives -1.
        int more = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        // Refuses a sequence cut off by the end of the text: a lone 0xC3 with length 1 gives 0 + 1
        // >= 1.
        if (more < 0 || i + (size_t)more >= length)
            return false;
        // The shifted mask leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one,
        // two or three following bytes.
        unsigned code = more == 0 ? c : c & (0x3F >> more);
        for (int k = 1; k <= more; k++) {
            unsigned t = text[i + k];
            if ((t & 0xC0) != 0x80)
                return false;
            code = code << 6 | (t & 0x3F);
        }
        // The smallest code that needs each sequence length. The bytes C0 80 decode to 0, which is
        // below 0x80, so they are refused as an overlong form.
        static const unsigned least[4] = {0, 0x80, 0x800, 0x10000};
        if (code < least[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        if (code >= 0x10000) {
            // Codes above 0xFFFF need a surrogate pair: U+1F600 leaves 0xF600, which splits into
            // 0xD83D and 0xDE00.
            code -= 0x10000;
            out->push_back((jchar)(0xD800 + (code >> 10)));
            out->push_back((jchar)(0xDC00 + (code & 0x3FF)));
        } else {
            out->push_back((jchar)code);
        }
        i += (size_t)more + 1;
    }
    return true;
}

// A Java string of the bytes, converted once: well-formed UTF-8 (a folder
// or file name of the system) as UTF-8, any other bytes each as one
// Latin-1 char (the game's own texts); null for null.
jstring NewLatin1String(const char *text, size_t length)
{
    std::vector<jchar> chars;
    // The choice covers the whole text: C3 A9 becomes the single char U+00E9, while a lone E9
    // fails to decode and reaches the same char as Latin-1. One malformed byte sends the entire
    // text down the second way.
    if (!DecodeUtf8((const unsigned char *)text, length, &chars)) {
        // Also throws away the units decoded before the bad byte was met.
        chars.assign(length, 0);
        for (size_t i = 0; i < length; i++)
            chars[i] = (unsigned char)text[i];
    }
    if (chars.empty())
        chars.push_back(0);   // a valid buffer for the empty string
    return env->NewString(chars.data(), (jsize)(length ? chars.size() : 0));
}

jstring NewLatin1String(const char *text)
{
    return text ? NewLatin1String(text, strlen(text)) : nullptr;
}

// Fills one JNI argument. Strings and arrays are local references that the frame of
// PlatJavaCallStatic releases. On false an exception may be pending, and the caller has to clear
// it before going on.
bool MakeArgument(const PlatJavaArg &arg, jvalue *out)
{
    switch (arg.kind) {
    case PLAT_JARG_INT:
        out->i = arg.value;
        return true;
    case PLAT_JARG_BOOL:
        out->z = arg.value ? JNI_TRUE : JNI_FALSE;
        return true;
    case PLAT_JARG_CHAR:
        out->c = (jchar)(arg.value & 0xffff);
        return true;
    case PLAT_JARG_STRING:
        out->l = NewLatin1String(arg.text);
        // A null text is a proper Java null; only a given text without a resulting string is a
        // failure.
        return !arg.text || out->l;
    case PLAT_JARG_STRING_ARRAY: {
        // The elements start as null, so those beyond the used count need no further work.
        jobjectArray array = env->NewObjectArray(arg.length, stringClass, nullptr);
        if (!array)
            return false;
        // Stopping at the array's length as well keeps a larger used count from storing past its
        // end.
        for (int i = 0; i < arg.used && i < arg.length; i++) {
            jstring s;
            if (arg.rows) {
                // With a stride of 16, row 3 starts at byte 48. strnlen stops at the stride, so a
                // row filled to its last byte needs no NUL.
                const char *row = arg.rows + (size_t)i * arg.stride;
                s = NewLatin1String(row, strnlen(row, arg.stride));
            } else {
                s = NewLatin1String(arg.texts ? arg.texts[i] : nullptr);
            }
            // Tests for an exception and not for a null string, because a null element is
            // legitimate here.
            if (env->ExceptionCheck())
                return false;
            env->SetObjectArrayElement(array, i, s);
            // Dropping each reference at once keeps a long table from outgrowing the local frame,
            // which is sized by the number of arguments and not of elements.
            if (s)
                env->DeleteLocalRef(s);
        }
        out->l = array;
        return true;
    }
    case PLAT_JARG_INT_ARRAY: {
        jintArray array = env->NewIntArray(arg.length);
        if (!array)
            return false;
        // Java zero-fills a new int array, so skipping the copy yields zeros.
        if (arg.ints && arg.length > 0)
            env->SetIntArrayRegion(array, 0, arg.length, (const jint *)arg.ints);
        out->l = array;
        return true;
    }
    }
    return false;
}

void CopyString(jstring s, PlatJavaResult *result, char *text, size_t textSize)
{
    if (!s) {
        result->isNull = true;
        result->length = 0;
        if (text && textSize)
            text[0] = '\0';
        return;
    }
    result->isNull = false;
    jsize n = env->GetStringLength(s);
    // Records the full length even when no buffer is given or the text is cut: "abcdef" into 4
    // bytes stores "abc" and reports 6.
    result->length = (size_t)n;
    if (!text || textSize == 0)
        return;
    // What does not fit is cut; the caller sees it from the length.
    jsize copied = (size_t)n < textSize ? n : (jsize)(textSize - 1);
    // At least one element, so that data() is a usable pointer for an empty string too.
    std::vector<jchar> chars(copied ? copied : 1);
    env->GetStringRegion(s, 0, copied, chars.data());
    for (jsize i = 0; i < copied; i++)
        text[i] = chars[i] <= 0xff ? (char)chars[i] : '?';
    text[copied] = '\0';
}

// Once the machine runs, the process ends at exit() with its streams
// flushed but without the destructors of the libraries loaded before: the
// machine's own would free its table of signal handlers while its watcher
// thread still checks them (-Xcheck:jni then reports "SIGSEGV handler
// modified!"), and the machine is never shut down.
void EndProcessNow(int status, void *)
{
    // _exit does not flush stdio, so buffered output would be lost without this.
    fflush(nullptr);
    _exit(status);
}

}  // namespace

PlatJavaArg PlatJavaInt(int32_t value)
{
    // Value-initialising clears the fields this kind does not use. MakeArgument relies on that
    // when it tells rows from texts by a null pointer.
    PlatJavaArg a{};
    a.kind = PLAT_JARG_INT;
    a.value = value;
    return a;
}

PlatJavaArg PlatJavaBool(bool value)
{
    PlatJavaArg a{};
    a.kind = PLAT_JARG_BOOL;
    a.value = value ? 1 : 0;
    return a;
}

PlatJavaArg PlatJavaChar(int value)
{
    PlatJavaArg a{};
    a.kind = PLAT_JARG_CHAR;
    a.value = value;
    return a;
}

// Only the pointer is stored, here and in the row, text and int array builders. The caller's data
// must stay alive until PlatJavaCallStatic has returned.
PlatJavaArg PlatJavaString(const char *text)
{
    PlatJavaArg a{};
    a.kind = PLAT_JARG_STRING;
    a.text = text;
    return a;
}

PlatJavaArg PlatJavaRows(const char *rows, size_t stride, int used, int length)
{
    PlatJavaArg a{};
    a.kind = PLAT_JARG_STRING_ARRAY;
    a.rows = rows;
    a.stride = stride;
    a.used = used < 0 ? 0 : used;
    // A negative length would make the JNI array creation fail, so it becomes an empty array.
    a.length = length < 0 ? 0 : length;
    return a;
}

PlatJavaArg PlatJavaTexts(const char *const *texts, int used, int length)
{
    PlatJavaArg a{};
    a.kind = PLAT_JARG_STRING_ARRAY;
    a.texts = texts;
    a.used = used < 0 ? 0 : used;
    a.length = length < 0 ? 0 : length;
    return a;
}

PlatJavaArg PlatJavaInts(const int32_t *ints, int length)
{
    PlatJavaArg a{};
    a.kind = PLAT_JARG_INT_ARRAY;
    a.ints = ints;
    a.length = length < 0 ? 0 : length;
    return a;
}

bool PlatJavaLibraryPath(const char *javaFolder, char *out, size_t size)
{
    const char *home = getenv("JAVA_HOME");
    char candidates[5][1024];
    int count = 0;
    if (javaFolder && javaFolder[0])
        snprintf(candidates[count++], sizeof candidates[0], "%s/jre/lib/server/libjvm.so", javaFolder);
    if (home && home[0]) {
        snprintf(candidates[count++], sizeof candidates[0], "%s/lib/server/libjvm.so", home);
        snprintf(candidates[count++], sizeof candidates[0], "%s/jre/lib/server/libjvm.so", home);
    }
    snprintf(candidates[count++], sizeof candidates[0], "%s/lib/server/libjvm.so", OV_SYSTEM_JDK);
    // Stays at the first candidate when the loop finds no file.
    int chosen = 0;
    for (int i = 0; i < count; i++)
        if (IsFile(candidates[i])) {
            chosen = i;
            break;
        }
    int n = snprintf(out, size, "%s", candidates[chosen]);
    // snprintf answers the length it wanted to write; a value equal to size already means the last
    // character was cut.
    return n >= 0 && (size_t)n < size;
}

// The globals are set only after creation has succeeded, so PlatJavaRunning stays false after each
// failing return.
PlatJavaCreateResult PlatJavaCreateVM(const char *libraryPath, const char *const *options, int optionCount, int *code)
{
    *code = 0;
    // RTLD_GLOBAL offers the library's symbols to libraries loaded later. The handle is not closed
    // on any path.
    void *library = dlopen(libraryPath, RTLD_NOW | RTLD_GLOBAL);
    if (!library)
        return PLAT_JAVA_NO_LIBRARY;
    CreateJavaVMProc create = (CreateJavaVMProc)dlsym(library, "JNI_CreateJavaVM");
    if (!create)
        return PLAT_JAVA_NO_EXPORT;

    std::vector<JavaVMOption> vmOptions(optionCount > 0 ? optionCount : 1);
    for (int i = 0; i < optionCount; i++) {
        // The option strings are passed on without a copy and have to stay valid during the
        // creation call.
        vmOptions[i].optionString = const_cast<char *>(options[i]);
        vmOptions[i].extraInfo = nullptr;
    }
    JavaVMInitArgs arguments;
    arguments.version = JNI_VERSION_1_6;
    arguments.nOptions = optionCount;
    arguments.options = vmOptions.data();
    arguments.ignoreUnrecognized = JNI_FALSE;

    JavaVM *vm = nullptr;
    JNIEnv *newEnv = nullptr;
    jint result = create(&vm, (void **)&newEnv, &arguments);
    *code = result;
    if (result != JNI_OK || !newEnv)
        return PLAT_JAVA_CREATE_FAILED;
    javaVM = vm;
    env = newEnv;
    // Exit handlers run in reverse order of registration: those registered after this point still
    // run, the earlier ones are cut off by _exit.
    on_exit(EndProcessNow, nullptr);
    jclass local = env->FindClass("java/lang/String");
    // The global reference stays valid across calls. The local one is deleted by hand because no
    // local frame is open here to release it.
    stringClass = local ? (jclass)env->NewGlobalRef(local) : nullptr;
    if (local)
        env->DeleteLocalRef(local);
    return PLAT_JAVA_CREATED;
}

bool PlatJavaRunning()
{
    return env != nullptr;
}

// Most JNI functions must not be called while an exception is pending, so this has to run before
// the next ordinary JNI call.
bool PlatJavaClearException()
{
    if (!env || !env->ExceptionCheck())
        return false;
    env->ExceptionDescribe();
    env->ExceptionClear();
    return true;
}

// Takes the name in JNI form, with slashes as in "java/lang/String". A name already kept succeeds
// without using a second slot; with all slots taken, a new one answers false.
bool PlatJavaFindClass(const char *className)
{
    if (!env)
        return false;
    if (KeptClassHandle(className))
        return true;
    jclass local = env->FindClass(className);
    if (!local) {
        PlatJavaClearException();
        return false;
    }
    bool kept = false;
    for (KeptClass &c : classes)
        if (!c.handle) {
            snprintf(c.name, sizeof c.name, "%s", className);
            // Should this fail, the handle stays null and the slot still counts as free.
            c.handle = (jclass)env->NewGlobalRef(local);
            kept = c.handle != nullptr;
            break;
        }
    env->DeleteLocalRef(local);
    return kept;
}

// Looks only among the classes kept by PlatJavaFindClass, so a class not yet found there answers
// false.
bool PlatJavaHasMethod(const char *className, const char *method, const char *signature)
{
    jclass cls = env ? KeptClassHandle(className) : nullptr;
    if (!cls)
        return false;
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (!id) {
        // Cleared without describing it, since a missing method is an ordinary answer here.
        env->ExceptionClear();   // the NoSuchMethodError of the look-up
        return false;
    }
    return true;
}

// Looks up the kept class and the method, converts the arguments, calls, copies out the result and
// then checks for an exception. result may be null. Its contents mean something only when the
// status is PLAT_JAVA_OK.
PlatJavaStatus PlatJavaCallStatic(const char *className, const char *method, const char *signature,
                                  PlatJavaReturnKind returns, const PlatJavaArg *args, int argCount,
                                  PlatJavaResult *result, char *text, size_t textSize)
{
    PlatJavaResult ignored;
    if (!result)
        result = &ignored;
    *result = PlatJavaResult();
    if (text && textSize)
        text[0] = '\0';
    if (!env)
        return PLAT_JAVA_NO_VM;
    jclass cls = KeptClassHandle(className);
    if (!cls)
        return PLAT_JAVA_NO_CLASS;
    // Asks for room for eight local references plus two per argument, 14 for three arguments. Each
    // return below must pop this frame first.
    if (env->PushLocalFrame(8 + 2 * argCount) != 0) {
        PlatJavaClearException();
        return PLAT_JAVA_EXCEPTION;
    }
    PlatJavaStatus status = PLAT_JAVA_OK;
    jmethodID id = env->GetStaticMethodID(cls, method, signature);
    if (!id) {
        env->ExceptionClear();
        env->PopLocalFrame(nullptr);
        return PLAT_JAVA_NO_METHOD;
    }
    std::vector<jvalue> values(argCount > 0 ? argCount : 1);
    for (int i = 0; i < argCount; i++) {
        if (!MakeArgument(args[i], &values[i])) {
            PlatJavaClearException();
            env->PopLocalFrame(nullptr);
            return PLAT_JAVA_EXCEPTION;
        }
    }
    switch (returns) {
    case PLAT_JRET_VOID:
        env->CallStaticVoidMethodA(cls, id, values.data());
        break;
    case PLAT_JRET_INT:
        result->value = env->CallStaticIntMethodA(cls, id, values.data());
        break;
    case PLAT_JRET_BOOL:
        result->value = env->CallStaticBooleanMethodA(cls, id, values.data()) ? 1 : 0;
        break;
    case PLAT_JRET_CHAR:
        result->value = env->CallStaticCharMethodA(cls, id, values.data());
        break;
    case PLAT_JRET_STRING: {
        jobject s = env->CallStaticObjectMethodA(cls, id, values.data());
        // The exception first: a string is not read while one is pending.
        if (env->ExceptionCheck())
            break;
        CopyString((jstring)s, result, text, textSize);
        break;
    }
    }
    // One check serves all return kinds, including the string case that left the switch early.
    if (PlatJavaClearException())
        status = PLAT_JAVA_EXCEPTION;
    // Ends the life of the arguments and of the returned string, so the text must have been copied
    // out before this.
    env->PopLocalFrame(nullptr);
    return status;
}
