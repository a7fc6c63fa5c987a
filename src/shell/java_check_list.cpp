// The check-list dialog of the Java bridge.  Without a virtual machine the
// check list is answered from a scripted character (0, no row marked,
// unless a test sets one); what was shown is kept for inspection.
#include "shell/java_check_list.h"

#include <cstdint>
#include <cstdio>

#include "base/call_record.h"
#include "model/game_clock.h"
#include "shell/game_window.h"
#include "base/java_bridge.h"
#include "shell/java_call.h"

namespace {

enum { KEPT_ROWS = 16 };

int scriptedAnswer = 0;
int shownRows = -1;
int shownMode = 0;
char kept[KEPT_ROWS][JAVA_CHECK_LIST_ROW_SIZE];

}  // namespace

void JavaShowCheckList(const char (*rows)[JAVA_CHECK_LIST_ROW_SIZE], int n, int mode)
{
    RecordCall("JavaShowCheckList");
    if (n < 0)
        n = 0;
    shownRows = n;
    shownMode = mode;
    for (int i = 0; i <= n && i < KEPT_ROWS; i++)
        snprintf(kept[i], sizeof kept[i], "%s", rows[i]);
    if (!JavaVmUp())
        return;
    JavaDialogFlags(true);
    int x, y;
    JavaDialogPosition(300, 0, &x, &y);
    y = 20;
    PlatJavaArg args[5] = {PlatJavaRows(rows[0], JAVA_CHECK_LIST_ROW_SIZE, n + 1, n + 1), PlatJavaInt(n),
                           PlatJavaChar(mode & 0xff), PlatJavaInt(x), PlatJavaInt(y)};
    JavaCall("OVforms", "showCheckList", "([Ljava/lang/String;ICII)V", PLAT_JRET_VOID, args, 5,
             "could not find showCheckList java method", "dedirevir", JAVA_CHECK_FATAL);
    gameWindowFocused = false;
}

int JavaGetCheckListResponse()
{
    RecordCall("JavaGetCheckListResponse");
    if (!JavaVmUp())
        return scriptedAnswer & 0xff;
    JavaWaitScope scope;
    // The answer is a 16-bit Java char: 255 while unanswered.  Our dialogs
    // answer with bit 8 set, so that all eight rows checked (255 in the low
    // byte) still ends the wait.
    uint16_t answer;
    for (;;) {
        PlatJavaArg arg = PlatJavaInt(0);
        PlatJavaResult r;
        JavaCall("OVforms", "getCheckListResponse", "(I)C", PLAT_JRET_CHAR, &arg, 1,
                 "could not find getCheckListResponse java method", "dedirevir", JAVA_CHECK_NOT_FATAL, &r);
        answer = (uint16_t)r.value;
        if (answer != JAVA_CHECK_LIST_UNANSWERED)
            break;
        PumpWhileWaiting(0);
        EnterpriseUpdate(1, 0, 0, 1, 1);
    }
    JavaFocusGame();
    JavaDialogFlags(false);
    return answer & 0xff;
}

void JavaCheckListSetAnswer(int answer)
{
    scriptedAnswer = answer;
}

int JavaCheckListShownRows()
{
    return shownRows;
}

const char *JavaCheckListShownRow(int i)
{
    if (i < 0 || i > shownRows || i >= KEPT_ROWS)
        return "";
    return kept[i];
}

int JavaCheckListShownMode()
{
    return shownMode;
}
