// The check-list dialog of the Java bridge: a heading and rows with check
// marks, answered as one character whose bit i marks row i.
#pragma once

enum {
    JAVA_CHECK_LIST_ROW_SIZE = 2048,
    JAVA_CHECK_LIST_UNANSWERED = 255,   // the getter's value while no answer is there
};

// rows holds n + 1 rows: the heading, then the n items. mode is passed on
// as the dialog's mode character.
void JavaShowCheckList(const char (*rows)[JAVA_CHECK_LIST_ROW_SIZE], int n, int mode);
// Waits for the answer of the check list shown last.
int JavaGetCheckListResponse();

// Scripted answers (tests and batch runs): the character the next answers
// give, and what the last JavaShowCheckList showed.
void JavaCheckListSetAnswer(int answer);
int JavaCheckListShownRows();          // n of the last call, -1 none
const char *JavaCheckListShownRow(int i);   // 0 the heading
int JavaCheckListShownMode();
