// Least body until the Java dialog calls land: the check list is answered
// from a scripted character (0, no row marked, unless a test sets one) and
// what was shown is kept for inspection.
#include "shell/java_check_list.h"

#include <cstdio>

#include "base/call_record.h"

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
    shownRows = n;
    shownMode = mode;
    for (int i = 0; i <= n && i < KEPT_ROWS; i++)
        snprintf(kept[i], sizeof kept[i], "%s", rows[i]);
}

int JavaGetCheckListResponse()
{
    RecordCall("JavaGetCheckListResponse");
    return scriptedAnswer & 0xff;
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
