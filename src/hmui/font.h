// Fonts (source "font"): the 95 printable characters of a Windows font
// rasterised once into a 256 x 256 page, each character's place and
// advance, text laid out into word-wrapped, aligned lines for a rectangle,
// and the glyph texels of laid-out lines copied into a text image's page.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/plat_types.h"

struct HMUIFont;

enum HMUITextAlign : int32_t {
    HMUI_ALIGN_LEFT = 0,
    HMUI_ALIGN_CENTRE = 1,
    HMUI_ALIGN_LEFT_INDENT = 2,
    HMUI_ALIGN_RIGHT = 3,
};

// What a text image renders.
struct HMUITextDesc {
    char *text;
    char *firstShown;
    HMUIFont *font;
    int32_t firstShownLine;
    int32_t alignment;
    uint8_t backgroundOn;
    uint16_t backgroundColour;   // A4R4G4B4; non-zero also makes the width the whole rectangle
    int32_t width;
    int32_t height;
    int32_t tabLength;           // in space widths; 0: a tab ends the line
    uint8_t hangingIndent;
    int32_t lineCapacity;
    int32_t shownLines;
    int32_t *lineLengths;
    int32_t *lineOffsets;
    int32_t lineCount;           // lines made
    int32_t charsLaidOut;
};

struct HMUIFontChar {
    float uLeft, uRight, vTop, vBottom;
    int32_t x, y;                // top-left on the page; -1 when it did not fit the page
    int32_t width;               // advance
};

constexpr int HMUI_FONT_FIRST_CHAR = 32;
constexpr int HMUI_FONT_LAST_CHAR = 126;
constexpr int HMUI_FONT_CHARS = 95;
constexpr int HMUI_FONT_PAGE = 256;

struct HMUIFont {
    int32_t pageTexture;
    int32_t pageGeneration;   // the texture bank pageTexture belongs to
    char *name;
    int32_t size;
    int32_t lineHeight;
    uint8_t bold, underline, italic;
    HMUIFontChar chars[HMUI_FONT_CHARS];

    static void *operator new(size_t size);
    static void operator delete(void *block);
    // An empty font without a page (tests fill its metrics).
    HMUIFont();
    HMUIFont(const char *faceName, int32_t points, uint8_t isBold, uint8_t isUnderline, uint8_t isItalic);

    void buildPage(bool rebuild);
    int32_t getHeight() const { return lineHeight; }
    int32_t advance(unsigned char c) const;
    int32_t linesInRect(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
    void measureText(const char *text, PlatPoint *out, int32_t *count = nullptr) const;
    int32_t countLines(const char *text, int32_t width);
    int32_t copyLine(const char *text, char *out, int32_t width);
    // Whether the text needs more lines than fit the rectangle.
    bool layout(const char *text, int32_t alignment, int32_t left, int32_t top, int32_t right, int32_t bottom,
                HMUITextDesc *desc);
    void drawText(const HMUITextDesc *desc, int32_t texture, int32_t px, int32_t py);
};

HMUIFont *uiGetFont(const char *name, int32_t size, uint8_t bold, uint8_t underline, uint8_t italic);
void fontRebuildAll();
// Forgets the font list when the pool goes (uiShutdown).
void fontForgetAll();
// Frees a description's line arrays.
void textDescFreeLines(HMUITextDesc *desc);
