// Readers of a key's value in keyword files.  A value is the run of tokens
// between its key and ":end" (any case).  Unless said otherwise a reader
// reads the tokens after the key, joins them with single blanks, reads the
// token after ":end" into the token buffer (the caller's next key) and
// converts the text.  All return true when a value was read.  The end of the
// text returns false without a message (a value complete up to its ":end" is
// still stored when only the token after it is missing); a failed conversion
// is listed in "ParseErrors.txt" and counted (unless quiet), leaving the
// output unchanged.  A value too long for its text is listed and counted and
// the reader skips to that value's ":end", so none of its words is read as a
// key.  token is the caller's token buffer of TEXT_TOKEN_SIZE bytes.
#pragma once
#include <cstdint>

struct TextReader;

enum {
    VALUE_TEXT_SIZE = 4096,       // joined value texts: 4095 characters and the terminator
    PARAGRAPH_TEXT_SIZE = 10000,  // paragraph texts: 9999 characters and the terminator
    VALUE_WORD_SIZE = 64          // ReadStrValue's word: 63 characters and the terminator
};

// ASCII comparison without regard to case.
bool TextEqualsNoCase(const char *a, const char *b);
// The token closes a value or section (":end" in any case).
bool TokenIsEnd(const char *token);

// The joined text (at most outSize - 1 characters, 4095 at most).  Mode
// exactly 1: read the token after the key first; otherwise token already
// holds the first token of the value.  Mode bit 4: leave ":end" current.
bool ReadTextValue(char *out, TextReader *r, char *token, int mode, int outSize = VALUE_TEXT_SIZE);
// The same for a reader outside the scenario (mode 1): nothing goes to the
// parse-error list.  1 read; 0 too long (out empty, the reader on the next
// key); -1 the text ended within the value; -2 too long and -3 read, each
// with the text ending after the value.
int ReadTextValueQuiet(char *out, TextReader *r, char *token, int outSize = VALUE_TEXT_SIZE);
bool ReadLongValue(int32_t *out, TextReader *r, char *token, bool quiet);
bool ReadUnsignedValue(int32_t *out, TextReader *r, char *token, bool quiet);
bool ReadIntValueEx(int32_t *out, TextReader *r, char *token, bool quiet);
bool ReadIntValue(int32_t *out, TextReader *r, char *token);
bool ReadFloatValue(float *out, TextReader *r, char *token);
// The first word of the value; out holds VALUE_WORD_SIZE bytes.
bool ReadStrValue(char *out, TextReader *r, char *token);
// A value of exactly one character.
bool ReadCharValue(char *out, TextReader *r, char *token);
// "[n]" items: n 0-31 set bit n of mask[0], 32-63 bit n-32 of mask[1].  A
// text without '[' leaves the mask as it is.
bool ReadAttackMask(uint32_t mask[2], TextReader *r, char *token);
// "[n]" items into mask when the text holds a '['; else a number into
// outInt; else the code of the first character.
bool ReadIntOrAttackMask(int32_t *outInt, uint32_t mask[2], TextReader *r, char *token);
// Paragraph text (PARAGRAPH_TEXT_SIZE bytes) read into sdfToken up to
// ":end": "(PARAGRAPH)" starts a new paragraph.  name labels a too-long
// error.  With advance the token after ":end" is read; else ":end" stays.
bool ReadParagraphs(TextReader *r, char *output, const char *name, bool advance);
