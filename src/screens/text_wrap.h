// Word wrapping of long texts into the heading lines of a list box.
#pragma once
#include <string>
#include <vector>

struct HMUIListBox;

// The lines "! <piece>\n" of text wrapped at wrapLen characters: a line
// break ends a line, a word running past the width moves to the next line
// (the blank before it starts that line), a blank at a cut is dropped, and
// a word longer than the width is cut at the width.  wrapLen 256 or more
// is fatal; an empty text gives no line.
std::vector<std::string> TextWrapLines(const char *text, int wrapLen);
// Adds those lines to the list (headings: they cannot be selected).
void TextWrap(const char *text, HMUIListBox *listBox, int wrapLen);
