// Word wrapping for the screens' lists: every line a heading, so that a
// description or a goal's text cannot be selected.
#include "screens/text_wrap.h"

#include <cstring>

#include "hmui/listbox.h"
#include "base/fatal.h"

static std::string Line(const char *start, size_t length)
{
    return "! " + std::string(start, length) + "\n";
}

std::vector<std::string> TextWrapLines(const char *text, int wrapLen)
{
    if (wrapLen > 255)
        FatalError("(wrapLen<=255)", "Uiscreen\\AssetPU", 726);
    std::vector<std::string> lines;
    if (!text || !*text || wrapLen <= 0)
        return lines;
    const size_t width = (size_t)wrapLen;
    const char *at = text;
    while (*at) {
        size_t left = strlen(at);
        size_t piece = left < width ? left : width;
        const char *lineBreak = (const char *)memchr(at, '\n', piece);
        if (lineBreak) {
            lines.push_back(Line(at, (size_t)(lineBreak - at)));
            at = lineBreak + 1;
            continue;
        }
        if (piece == left) {   // the rest fits
            lines.push_back(Line(at, piece));
            break;
        }
        char next = at[piece];
        char last = at[piece - 1];
        if (next != ' ' && last != ' ') {
            // a word runs past the width: cut at the last blank of the piece
            size_t cut = 0;
            for (size_t i = piece - 1; i >= 1; i--)
                if (at[i] == ' ') {
                    cut = i;
                    break;
                }
            if (cut == 0)
                cut = piece;   // one word wider than the line: cut it hard
            lines.push_back(Line(at, cut));
            at += cut;
            continue;
        }
        lines.push_back(Line(at, piece));
        // the blank after the piece is dropped; a piece that ends in a blank
        // is followed by the next word itself
        at += next == ' ' ? piece + 1 : piece;
    }
    return lines;
}

void TextWrap(const char *text, HMUIListBox *listBox, int wrapLen)
{
    std::vector<std::string> lines = TextWrapLines(text, wrapLen);
    if (!listBox)
        return;
    for (const std::string &line : lines)
        listBox->addItem(line.c_str());
}
