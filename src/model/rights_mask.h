// Rights masks and their four-letter texts (source "game\rights").
// Read, Write, Control and Execute are the bits 1, 2, 4 and 8. A combined
// mask carries granted rights in the low half and "don't care" marks in the
// high half (the right's bit shifted left by 16). A rights text has up to
// four letters in the order Read, Write, Control, Execute: 'Y' granted,
// 'X' don't care, anything else not granted.
#pragma once
#include <cstdint>

enum {
    RIGHTS_READ = 1,
    RIGHTS_WRITE = 2,
    RIGHTS_CONTROL = 4,
    RIGHTS_EXECUTE = 8,
    RIGHTS_MASK_ALL = 15,
    RIGHTS_DONT_CARE_SHIFT = 16,
    RIGHTS_COUNT = 4,
    RIGHTS_TEXT_LENGTH = 4,
};

// A generated rights text: four letters and a terminator. Returned by
// value, so two texts can be used in one expression.
struct RightsText {
    char text[RIGHTS_TEXT_LENGTH + 1];
};

// The bit of right r (0 Read .. 3 Execute).
inline int RightsBit(int r) { return 1 << r; }

// Plain mask of the text. 'X' grants a right only in random mode, on a
// fresh draw of 1 out of 2 per 'X' position. More than four letters is fatal.
int RightsStringToMask(const char *text, int randomMode);
// Combined mask: 'Y' sets the right's bit, 'X' its don't-care bit; only the
// first four letters are read.
int RightsStringToDontCareMask(const char *text);
// Unshifted mask of the 'X' positions; more than four letters is fatal.
int RightsStringToDontCareBits(const char *text);
// True for a text the converters accept (at most four letters). Readers of
// scenario text test it first and list a parse error for a longer word.
bool RightsStringIsValid(const char *text);

// 'X' for a right in the unshifted dontCareMask, else 'Y' when granted, else 'N'.
RightsText RightsMasksToString(int grantMask, int dontCareMask);
// 'Y' or 'N' per right.
RightsText RightsMaskToString(int mask);

// missing = the rights of wanted absent from granted; true when none is.
bool RightsMaskMissing(int wanted, int granted, int *missing);
// Every right of the plain mask wanted is granted or marked don't care in
// the combined mask.
bool RightsMaskSatisfies(int wanted, int mask);
// A held combined mask against a wanted combined mask, right by right.
bool RightsMaskMatches(int have, int want);
