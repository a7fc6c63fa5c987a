// Pooled text strings and case-insensitive name comparison (source "textstr").
#pragma once

#define TEXTSTR_MAX_COPY 204800

extern bool _hmTextStrInited;
extern int _hmTextStrPool;

void textStrInit();
void textStrShutdown();
// A pooled copy (at most 204800 characters), or null for an empty text.
char *textStrCopy(const char *text);
void textStrToUpper(char *text);
// 0 when equal ignoring case; 1 at the first differing character; -1 when
// one is a proper prefix of the other.  An equality test, not an ordering.
int textStrCompareNoCase(const char *a, const char *b);
// textStrCompareNoCase(text, name) == 0, for a name of the given length
// (strlen) looked up in a table: a text of another length or last letter
// is told apart without a walk over it.
bool textStrEqualsNoCaseSized(const char *text, const char *name, unsigned long nameLength);
// The same for a text kept in a character array of `capacity` bytes (a
// table's name field): the letter at the name's last place lies in the
// array and is compared in place first (a text that ends before it differs
// from the name anyway), so most rows of a table are told apart without a
// call.  A name as long as the array is no text of it.
bool textStrEqualsNoCaseInArray(const char *text, unsigned long capacity, const char *name,
                                unsigned long nameLength);
