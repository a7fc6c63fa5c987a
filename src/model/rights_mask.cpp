// Conversions between rights masks and rights texts, and their comparisons.
#include "model/rights_mask.h"

#include <cstring>

#include "base/check.h"
#include "platform/game_rand.h"

// Converts rights texts to bit masks and back, and compares masks right by right. Position r of a
// text stands for RightsBit(r) in both directions, so the parsers and formatters must keep the
// same order. The parsers measure their input through TextLength, which makes a null text equal to
// an empty one: both give mask 0.
static const char *const RIGHTS_SOURCE = "game\\rights";

static int TextLength(const char *text)
{
    return text ? (int)strlen(text) : 0;
}

bool RightsStringIsValid(const char *text)
{
    return TextLength(text) <= RIGHTS_TEXT_LENGTH;
}

int RightsStringToMask(const char *text, int randomMode)
{
    int length = TextLength(text);
    if (length == 0)
        return 0;
    OV_CHECK(length <= RIGHTS_TEXT_LENGTH, "length <= 4", RIGHTS_SOURCE, __LINE__);
    int mask = 0;
    for (int r = 0; r < length; r++) {
        // The draw comes last in the condition, so ovRand advances only for an 'X' in random mode.
        if (text[r] == 'Y')
            mask |= RightsBit(r);
        else if (text[r] == 'X' && randomMode && ovRand() % 2 == 1)
            mask |= RightsBit(r);
    }
    return mask;
}

int RightsStringToDontCareMask(const char *text)
{
    int length = TextLength(text);
    if (length > RIGHTS_TEXT_LENGTH)
        length = RIGHTS_TEXT_LENGTH;
    int mask = 0;
    for (int r = 0; r < length; r++) {
        if (text[r] == 'Y')
            mask |= RightsBit(r);
        else if (text[r] == 'X')
            mask |= RightsBit(r) << RIGHTS_DONT_CARE_SHIFT;
    }
    return mask;
}

int RightsStringToDontCareBits(const char *text)
{
    int length = TextLength(text);
    if (length == 0)
        return 0;
    OV_CHECK(length > 0, "length > 0", RIGHTS_SOURCE, __LINE__);
    OV_CHECK(length <= RIGHTS_TEXT_LENGTH, "length <= 4", RIGHTS_SOURCE, __LINE__);
    int mask = 0;
    for (int r = 0; r < length; r++)
        if (text[r] == 'X')
            mask |= RightsBit(r);
    return mask;
}

RightsText RightsMasksToString(int grantMask, int dontCareMask)
{
    RightsText out;
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        // The mark is tested before the grant, so a right with both prints 'X': grantMask 3 with
        // dontCareMask 2 gives "YXNN".
        if (dontCareMask & RightsBit(r))
            out.text[r] = 'X';
        else if (grantMask & RightsBit(r))
            out.text[r] = 'Y';
        else
            out.text[r] = 'N';
    }
    out.text[RIGHTS_TEXT_LENGTH] = '\0';
    return out;
}

RightsText RightsMaskToString(int mask)
{
    RightsText out;
    for (int r = 0; r < RIGHTS_COUNT; r++)
        out.text[r] = (mask & RightsBit(r)) ? 'Y' : 'N';
    out.text[RIGHTS_TEXT_LENGTH] = '\0';
    return out;
}

bool RightsMaskMissing(int wanted, int granted, int *missing)
{
    int absent = wanted & ~granted & RIGHTS_MASK_ALL;
    if (missing)
        *missing = absent;
    return absent == 0;
}

bool RightsMaskSatisfies(int wanted, int mask)
{
    // Folds the marks onto the grants: mask 0x20001 offers 3, so wanted 3 passes with Read granted
    // and Write marked.
    int offered = (mask | (mask >> RIGHTS_DONT_CARE_SHIFT)) & RIGHTS_MASK_ALL;
    return (wanted & RIGHTS_MASK_ALL & ~offered) == 0;
}

// Stricter than RightsMaskSatisfies, since a surplus grant also fails: have 3 against want 1 is
// false because want does not mention Write. A mark in have passes whatever want says; a mark in
// want counts as a mention, so have needs a grant or mark there.
bool RightsMaskMatches(int have, int want)
{
    for (int r = 0; r < RIGHTS_COUNT; r++) {
        int bit = RightsBit(r);
        int mark = bit << RIGHTS_DONT_CARE_SHIFT;
        bool wantMentions = (want & bit) || (want & mark);
        if (have & bit) {
            if (!wantMentions)
                return false;
        } else if (have & mark) {
            continue;
        } else if (wantMentions) {
            return false;
        }
    }
    return true;
}
