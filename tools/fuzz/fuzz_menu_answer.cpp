// libFuzzer target: the context menus' answers, which come from the Java
// menu dialog as one text.  The split must keep every part inside its
// entry, and the choice dispatch of the floor, user, computer and device
// menus must take any text (for objects that do not exist) without a crash
// or a fatal error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/mem.h"
#include "base/textstr.h"
#include "model/enterprise.h"
#include "office/context_menus.h"
#include "base/fatal.h"
#include "shell/paths.h"

namespace {

void OnFatal(const char *text, const char *file, int)
{
    fprintf(stderr, "fatal error in a menu choice: %s %s\n", text ? text : "", file ? file : "");
    __builtin_trap();
}

bool started = false;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!started) {
        memInit(10);
        textStrInit();
        SetWorkspaceDir("");
        SetOutputDir("");
        EnterpriseInit();
        fatalErrorHook = OnFatal;
        started = true;
    }
    std::string answer(reinterpret_cast<const char *>(data), size);
    answer = answer.c_str();   // Java's text ends at its first zero
    char top[MENU_ENTRY_SIZE], second[MENU_ENTRY_SIZE], third[MENU_ENTRY_SIZE];
    bool ok = SplitMenuAnswer(answer.c_str(), top, second, third);
    if (strlen(top) >= MENU_ENTRY_SIZE || strlen(second) >= MENU_ENTRY_SIZE || strlen(third) >= MENU_ENTRY_SIZE)
        __builtin_trap();
    if (!ok && (top[0] || second[0] || third[0]))
        __builtin_trap();
    if (ok && answer.find('|') == std::string::npos)
        __builtin_trap();
    // the floor menu's entries that stay inside the program (help, the
    // buy and staff screens and discovery open windows and programs)
    if (strcmp(top, "Find user") == 0 || strcmp(top, "Details of this physical zone") == 0)
        RunFloorMenuChoice(-2, answer.c_str());
    // objects that do not exist: the text is read, nothing is done
    RunUserMenuChoice(12345, answer.c_str());
    RunComputerMenuChoice(12345, answer.c_str());
    RunDeviceMenuChoice(12345, answer.c_str());
    return 0;
}
