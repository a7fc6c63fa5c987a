// The Java context menus and the custom trigger and component dialogs.
#include "shell/java_menus.h"

#include <cstdio>

#include "model/game_clock.h"
#include "base/java_bridge.h"
#include "shell/java_call.h"

namespace {

const char *const MENUS = "OVmenus";
const char *const CUSTOM = "OVcustomClass";
const char *const DETAIL = "dedirevir";

// Forces a count into the range 0 to limit, so that -3 becomes 0 and 25 with a limit of 20 becomes
// 20.
int ClampCount(int count, int limit)
{
    return count < 0 ? 0 : count > limit ? limit : count;
}

// Turns the array of rows into the pointer to its first character that PlatJavaRows takes beside
// the row size; without an array it stays null.
const char *RowsOf(const char (*rows)[JAVA_MENU_ROW_SIZE])
{
    return rows ? rows[0] : nullptr;
}

// Polls a text getter until it answers a text; each unanswered poll is
// followed by a waiting pass (and a forced re-evaluation when asked).
void WaitForText(const char *className, const char *method, const char *missing, bool reevaluate, char *out,
                 size_t outSize)
{
    JavaWaitScope scope;
    char text[JAVA_TEXT_SIZE];
    PlatJavaResult r;
    for (;;) {
        JavaCall(className, method, "()Ljava/lang/String;", PLAT_JRET_STRING, nullptr, 0, missing, DETAIL,
                 JAVA_CHECK_FATAL, &r, text, sizeof text);
        // Only null means no answer yet; an empty string counts as an answer and ends the wait.
        if (!r.isNull)
            break;
        PumpWhileWaiting(0);
        if (reevaluate)
            EnterpriseUpdate(1, 0, 0, 1, 1);
    }
    // A text longer than the caller's buffer is cut to outSize - 1 characters.
    snprintf(out, outSize, "%s", text);
}

}  // namespace

// Raises the dialog flags and hands the menu to Java without waiting for a choice;
// JavaGetMenuSelection has to follow, as it collects the choice and lowers the flags.
void JavaShowMenu(const char *title, const char (*entries)[JAVA_MENU_ROW_SIZE], const int32_t *flags, int n,
                  const char (*subEntries)[JAVA_MENU_ROW_SIZE], const int32_t *subFlags, int m,
                  const char (*thirdList)[JAVA_MENU_ROW_SIZE], int k, int x, int y)
{
    if (!JavaVmUp())
        return;
    JavaDialogFlags(true);
    PumpWhileWaiting(0);
    // The counts are limited before the arguments are built because each goes to Java both as a
    // number and as the filled part of its row array: 25 entries become 20 in both.
    n = ClampCount(n, JAVA_MENU_ENTRIES);
    m = ClampCount(m, JAVA_MENU_SUB_ENTRIES);
    k = ClampCount(k, JAVA_MENU_SUB_ENTRIES);
    // The order and kinds of these eleven arguments must match the signature string below. A
    // missing list passes no rows, though its count still goes along as the number.
    PlatJavaArg args[11] = {
        PlatJavaString(title ? title : ""),
        PlatJavaRows(RowsOf(entries), JAVA_MENU_ROW_SIZE, entries ? n : 0, JAVA_MENU_ENTRIES),
        PlatJavaInts(flags, JAVA_MENU_ENTRIES),
        PlatJavaInt(n),
        PlatJavaRows(RowsOf(subEntries), JAVA_MENU_ROW_SIZE, subEntries ? m : 0, JAVA_MENU_SUB_ENTRIES),
        PlatJavaInts(subFlags, JAVA_MENU_SUB_ENTRIES),
        PlatJavaInt(m),
        PlatJavaRows(RowsOf(thirdList), JAVA_MENU_ROW_SIZE, thirdList ? k : 0, JAVA_MENU_SUB_ENTRIES),
        PlatJavaInt(k),
        PlatJavaInt(x),
        PlatJavaInt(y),
    };
    JavaCall(MENUS, "showMenu1",
             "(Ljava/lang/String;[Ljava/lang/String;[II[Ljava/lang/String;[II[Ljava/lang/String;III)V",
             PLAT_JRET_VOID, args, 11, "could not find showMenu java method", DETAIL, JAVA_CHECK_FATAL);
}

void JavaGetMenuSelection(char *out, size_t outSize)
{
    if (!JavaVmUp()) {
        if (out && outSize)
            out[0] = '\0';
        return;
    }
    // A menu choice is awaited without the forced re-evaluation that the component dialog asks
    // for.
    WaitForText(MENUS, "getMenuSelection", "could not find getMenuSelection java method", false, out, outSize);
    JavaFocusGame();
    JavaDialogFlags(false);
}

void JavaCustomTrigger(const char (*rows)[JAVA_MENU_ROW_SIZE], int n, int x, int y)
{
    if (!JavaVmUp())
        return;
    JavaDialogFlags(true);
    PumpWhileWaiting(0);
    if (n < 0)
        n = 0;
    // The Java array is sized by n itself here, with no fixed size to fill up as in JavaShowMenu.
    PlatJavaArg args[4] = {PlatJavaRows(RowsOf(rows), JAVA_MENU_ROW_SIZE, rows ? n : 0, n), PlatJavaInt(n),
                           PlatJavaInt(x), PlatJavaInt(y)};
    // An exception here is described and cleared; the game goes on.
    JavaCall(CUSTOM, "customTrigger", "([Ljava/lang/String;III)V", PLAT_JRET_VOID, args, 4,
             "could not find customTrigger java method", DETAIL, JAVA_CHECK_NOT_FATAL);
}

char JavaGetCustomAnswer()
{
    if (!JavaVmUp())
        return 'a';
    JavaWaitScope scope;
    PlatJavaResult r;
    for (;;) {
        JavaCall(CUSTOM, "getAnswer", "()C", PLAT_JRET_CHAR, nullptr, 0,
                 "could not find customTrigger java method answerMethod", DETAIL, JAVA_CHECK_FATAL, &r);
        // Character 0 stands for no answer yet, so any other value ends the wait.
        if (r.value != 0)
            break;
        PumpWhileWaiting(0);
    }
    JavaDialogFlags(false);
    return (char)r.value;
}

void JavaDoComponent(const char *componentName, int value)
{
    if (!JavaVmUp())
        return;
    JavaDialogFlags(true);
    int x, y;
    JavaDialogPosition(300, 150, &x, &y);
    PlatJavaArg args[4] = {PlatJavaString(componentName ? componentName : ""), PlatJavaInt(value), PlatJavaInt(x),
                           PlatJavaInt(y)};
    JavaCall(CUSTOM, "doComponent", "(Ljava/lang/String;III)V", PLAT_JRET_VOID, args, 4,
             "could not find doComponent java method", DETAIL, JAVA_CHECK_FATAL);
}

void JavaGetComponentFile(char *out, size_t outSize)
{
    if (!JavaVmUp()) {
        if (out && outSize)
            out[0] = '\0';
        return;
    }
    // Passes true so that EnterpriseUpdate runs after each unanswered poll while the component
    // dialog is up.
    WaitForText(CUSTOM, "getComponentFile", "could not find getComponentFile java method", true, out, outSize);
    JavaDialogFlags(false);
}
