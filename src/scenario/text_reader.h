// The one tokenizer of keyword files (scenarios, saved games, inifile.txt,
// trigger texts) and of XML-style files (exchange files, replay).  A reader
// walks a text the caller keeps alive, one line at a time; it never
// allocates and never owns the text.
//
// A blank is any byte whose value, taken as signed 8-bit, is below 33: space,
// tab, controls and every byte from 0x80 up.  "//" starts a comment anywhere,
// even inside a word; the word then goes on with the next line's first word.
#pragma once
#include <cstdint>

enum {
    TEXT_LINE_SIZE = 8192,      // current line, 8191 characters and the terminator
    TEXT_TAG_SIZE = 64,         // "/" + element name, terminated
    TEXT_TOKEN_SIZE = 64,       // a keyword token: 63 characters and the terminator
    TEXT_LABEL_MAX = 256,       // longest label between '<' and '>'
    TEXT_ELEMENT_SIZE = 16384   // an element text must be shorter than this
};

struct TextReader {
    int32_t lineStart;          // index in data of the current line's first character
    int32_t pos;                // index in data of the next character not yet in a line
    int32_t linePos;            // index in line of the next character to scan
    int32_t size;               // characters in data
    int32_t lineCount;          // line ends passed so far (CR LF counts 2)
    const char *data;           // the text; not owned
    char line[TEXT_LINE_SIZE];  // the current line, terminated, without its line end
    char endTag[TEXT_TAG_SIZE]; // "/name" of the element FindElement stands in
    bool quoteMode;             // a double quote opens a quoted part of a token
    bool selfClosing;           // FindElement matched "<name/>": it has no children
};

// The shared token buffer of the scenario reader and its section handlers.
extern char sdfToken[TEXT_TOKEN_SIZE];

// Zeroes lineStart, pos and lineCount, clears quoteMode; data and size stay.
void TextReaderClear(TextReader *r);
// Points the reader at text and reads the first line.
TextReader *TextReaderInit(TextReader *r, const char *text, int32_t size);
// As TextReaderInit; reads the first line only when readFirstLine, and sets
// quote mode from quoteMode.
TextReader *TextReaderInitEx(TextReader *r, const char *text, int32_t size,
                             bool readFirstLine, bool quoteMode);
// As TextReaderInit; returns the first ReadLine's result (-1: empty text).
int TextReaderOpen(TextReader *r, const char *text, int32_t size);

// The next line into r->line; the new pos, or -1 when no text is left.  The
// text ends at size or at its first NUL.
int ReadLine(TextReader *r);

// The next token into out (outSize bytes, TEXT_TOKEN_SIZE by default; a
// longer token is cut to fit).  Returns the position in line after the token
// and its trailing blanks, or -1 at the end of the text (out is then "").
int NextToken(TextReader *r, char *out, int outSize = TEXT_TOKEN_SIZE);

// True when no token is left: NextToken would answer -1.  The reader does
// not move.
bool TextReaderAtEnd(const TextReader *r);

// The next label (the characters between '<' and '>') into out, which holds
// at least TEXT_LABEL_MAX + 1 bytes.  Returns the position in line after the
// '>', or -1 at the end of the text.  A label of more than 256 characters is
// fatal.  A label not closed before its line ends is dropped and the search
// goes on in the next line.
int NextLabel(TextReader *r, char *out);

// Skips labels up to the start tag "name" or "name/" (exact, whole label);
// remembers "/name" in endTag.  False at the end of the text.
bool FindElement(TextReader *r, const char *name);

// The next child element of the element FindElement found: its label into
// label (TEXT_LABEL_MAX + 1 bytes) and the raw text between its tags into
// text (TEXT_ELEMENT_SIZE bytes).  False at the parent's end tag, at the end
// of the text, after a self-closing parent, and for a child whose text is
// TEXT_ELEMENT_SIZE characters or longer (that child is skipped; the next
// call reads on after it).  A child whose closing tag "</label>" never comes
// gives false too, with the reader left just after its start tag.
bool NextElement(TextReader *r, char *label, char *text);
