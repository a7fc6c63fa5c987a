// Fonts: pages, metrics, layout and copying laid-out text into pages.
#include "hmui/font.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/check.h"
#include "base/debug.h"
#include "base/dslist.h"
#include "base/textstr.h"
#include "engine/gfx_screen_draw.h"
#include "engine/gfx_texture.h"
#include "hmui/ui_manager.h"
#include "platform/plat_font.h"

// Rasterises a font's characters into one texture page, breaks text into lines for a box and
// copies the glyph texels of those lines into a destination texture. A font built with a face adds
// itself to a shared list, which uiGetFont searches before making another and fontRebuildAll walks
// to draw the pages again. Layout, line counting and single-line copying run the same breaker with
// different settings for tabs and indents. drawText reads the line lengths and offsets that layout
// left in the description, so layout has to come first.
static const char *FONT_SOURCE = "font";
static DSList *fontList = nullptr;
// Counts builds, rebuilds included, so that successive pages get different texture names: Font0,
// Font1 and so on.
static int32_t pageCounter = 0;

// Does not return, so callers go on without a fallback after a failed step.
[[noreturn]] static void FontFatal(const char *line, int number)
{
    debugPrint("%s", line);
    FatalError("0", FONT_SOURCE, number);
}

// Fonts come from the toolkit's pool, as do the list nodes, so fontForgetAll drops the list
// without deleting either.
void *HMUIFont::operator new(size_t size) { return uiAlloc(size); }
void HMUIFont::operator delete(void *block) { uiFree(block); }

// The handle of -1 keeps a first buildPage from releasing anything, and the zeroed records give
// each character an advance of 0. A font made this way alone does not join the list.
HMUIFont::HMUIFont() : pageTexture(-1), pageGeneration(-1), name(nullptr), size(0), lineHeight(0), bold(0), underline(0), italic(0)
{
    memset(chars, 0, sizeof chars);
}

HMUIFont::HMUIFont(const char *faceName, int32_t points, uint8_t isBold, uint8_t isUnderline, uint8_t isItalic)
    : HMUIFont()
{
    name = textStrCopy(faceName);
    size = points;
    bold = isBold;
    underline = isUnderline;
    italic = isItalic;
    // The page is 256 texels wide, so a limit of 255 is already too small.
    if (gfxMaxTextureWidth() <= 255)
        FontFatal("HMUI: hardware cannot support font page\n", 93);
    buildPage(false);
}

// Draws the glyphs into a 32-bit scratch bitmap, notes each cell in chars, then converts the
// bitmap into the locked texture. The generation is stored with the handle because a handle from
// an older bank may name some other texture by now.
void HMUIFont::buildPage(bool rebuild)
{
    // the old page goes unless a device restore took it with the old bank
    if (pageTexture >= 0 && pageGeneration == texGeneration() && texIsLive(pageTexture))
        texRelease(pageTexture);
    char textureName[32];
    snprintf(textureName, sizeof textureName, "Font%d", pageCounter++);
    pageTexture = -1;
    // A failed create resets the handle, so the test below does not depend on what the call left
    // there.
    if (!texCreate(HMUI_FONT_PAGE, HMUI_FONT_PAGE, 1, textureName, -1, &pageTexture))
        pageTexture = -1;
    pageGeneration = texGeneration();
    if (pageTexture < 0)
        FontFatal("HMUI: cannot create font texture\n", 171);
    // Zeroed, because texels that no glyph touches must end up as 0, which drawText takes for
    // empty.
    uint32_t *dib = (uint32_t *)calloc((size_t)HMUI_FONT_PAGE * HMUI_FONT_PAGE, sizeof(uint32_t));
    if (!dib)
        FontFatal("HMUI: Cannot create DIB Section for font\n", 199);
    PlatFont *gdi = PlatCreateFont(PlatFontHeightForPoints(size), bold ? 700 : 400, italic, underline,
                                   name ? name : "Arial");
    if (!gdi) {
        free(dib);
        debugPrint("HMUI: CreateFont for %s failed\n", name ? name : "");
        // The message names the face file and what is wrong with it.
        char text[128];
        snprintf(text, sizeof text, "the font %.60s cannot be loaded:", name ? name : "Arial");
        FatalError(text, PlatFontLastProblem(), 0);
    }
    int w = 0, h = 0;
    // The height of "A" serves as the row height for all characters.
    PlatFontTextExtent(gdi, "A", &w, &h);
    lineHeight = h;
    int32_t x = 0, y = 0;
    bool pageFull = false;
    for (int c = HMUI_FONT_FIRST_CHAR; c <= HMUI_FONT_LAST_CHAR; c++) {
        HMUIFontChar &rec = chars[c - HMUI_FONT_FIRST_CHAR];
        PlatFontCharExtent(gdi, (unsigned char)c, &w, nullptr);
        rec.width = w;
        // A new row starts when the right edge would pass 256. With a line height of 16, rows
        // begin at 0, 17, 34 and so on; the one at 238 ends at 254 and fits, the next would run
        // from 255 to 271 and sets pageFull. The flag stays set, so later characters are left out
        // too, however narrow.
        if (!pageFull && x + w > HMUI_FONT_PAGE) {
            x = 0;
            y += lineHeight + 1;
            if (y + lineHeight > HMUI_FONT_PAGE)
                pageFull = true;
        }
        if (pageFull) {
            // no room on the page: drawn as nothing, but it keeps its advance
            rec.x = rec.y = -1;
            rec.uLeft = rec.uRight = rec.vTop = rec.vBottom = 0;
            continue;
        }
        PlatFontDrawChar(gdi, dib, HMUI_FONT_PAGE, HMUI_FONT_PAGE, x, y, (unsigned char)c);
        // Texture coordinates are fractions of the page: a cell at x = 64 that is 8 wide runs from
        // 0.25 to 0.28125.
        rec.uLeft = (float)x / HMUI_FONT_PAGE;
        rec.uRight = (float)(x + w) / HMUI_FONT_PAGE;
        rec.vTop = (float)y / HMUI_FONT_PAGE;
        rec.vBottom = (float)(y + lineHeight) / HMUI_FONT_PAGE;
        rec.x = x;
        rec.y = y;
        // One blank column is left between cells, as one blank row is between rows.
        x += w + 1;
    }
    uint16_t *page = (uint16_t *)texLock(pageTexture, 0);
    if (!page) {
        free(dib);
        PlatDeleteFont(gdi);
        FontFatal("HMUI: Cannot lock texture for font\n", 280);
    }
    for (int i = 0; i < HMUI_FONT_PAGE * HMUI_FONT_PAGE; i++) {
        // The upper four bits of the low byte become the top nibble over 0xFFF: a byte of 0x80
        // gives 8 and the texel 0x8FFF. Zero coverage is written as 0 rather than 0x0FFF, since
        // drawText tests for 0.
        uint32_t v = (dib[i] >> 4) & 15;
        page[i] = v == 0 ? 0 : (uint16_t)(v * 4096 + 4095);
    }
    if (!texUnlock(pageTexture, 0))
        FontFatal("HMUI: Failed to unlock texture\n", 299);
    free(dib);
    PlatDeleteFont(gdi);
    // A rebuild must not append again, or the font would stand in the list twice.
    if (!rebuild) {
        if (!fontList)
            fontList = DSListCreate(uiAlloc, uiFree);
        HMUIFont **node = (HMUIFont **)DSListNewNode(fontList, sizeof(HMUIFont *));
        *node = this;
        DSListAppend(fontList, node);
    }
}

// Size and style must match exactly, the name without regard to case; a null name matches an empty
// one. A new font enters the list through its constructor, so the next equal request finds it.
HMUIFont *uiGetFont(const char *name, int32_t size, uint8_t bold, uint8_t underline, uint8_t italic)
{
    for (HMUIFont **node = (HMUIFont **)DSListFirst(fontList); node; node = (HMUIFont **)DSListNext(node)) {
        HMUIFont *f = *node;
        if (f->size == size && f->bold == bold && f->underline == underline && f->italic == italic &&
            textStrCompareNoCase(f->name ? f->name : "", name ? name : "") == 0)
            return f;
    }
    return new HMUIFont(name, size, bold, underline, italic);
}

// The font objects stay where they are, so pointers from uiGetFont remain good; only pages and
// character records are made anew.
void fontRebuildAll()
{
    for (HMUIFont **node = (HMUIFont **)DSListFirst(fontList); node; node = (HMUIFont **)DSListNext(node))
        (*node)->buildPage(true);
}

// Releases only pages of the current texture bank that are still live, then drops the list so that
// the next font built starts a fresh one.
void fontForgetAll()
{
    for (HMUIFont **node = (HMUIFont **)DSListFirst(fontList); node; node = (HMUIFont **)DSListNext(node))
        if ((*node)->pageTexture >= 0 && (*node)->pageGeneration == texGeneration() &&
            texIsLive((*node)->pageTexture))
            texRelease((*node)->pageTexture);
    fontList = nullptr;
}

// Characters outside 32 to 126 count as 0 wide, control characters and bytes above 126 among them.
int32_t HMUIFont::advance(unsigned char c) const
{
    if (c < HMUI_FONT_FIRST_CHAR || c > HMUI_FONT_LAST_CHAR)
        return 0;
    return chars[c - HMUI_FONT_FIRST_CHAR].width;
}

// Whole lines only: a height of 50 with a line height of 16 gives 3. Layout sizes its arrays by
// the result, hence the check that at least one line fits.
int32_t HMUIFont::linesInRect(int32_t left, int32_t top, int32_t right, int32_t bottom) const
{
    int32_t rectHeight = bottom - top;
    OV_CHECK(rectHeight > 0, "rectHeight > 0", FONT_SOURCE, 331);
    int32_t lineCount = lineHeight > 0 ? rectHeight / lineHeight : 0;
    OV_CHECK(lineCount > 0, "lineCount > 0", FONT_SOURCE, 335);
    return lineCount;
}

// Treats the text as a single line: a newline or tab adds nothing to the width or the height. With
// null text neither output is written.
void HMUIFont::measureText(const char *text, PlatPoint *out, int32_t *count) const
{
    if (!text)
        return;
    int32_t w = 0;
    for (const unsigned char *p = (const unsigned char *)text; *p; p++)
        w += advance(*p);
    out->x = w;
    out->y = lineHeight;
    if (count)
        *count = 1;
}

// Clearing the pointers makes a second call harmless. A new description must start with both null,
// since whatever they hold is freed.
void textDescFreeLines(HMUITextDesc *desc)
{
    if (desc->lineLengths)
        uiFree(desc->lineLengths);
    if (desc->lineOffsets)
        uiFree(desc->lineOffsets);
    desc->lineLengths = desc->lineOffsets = nullptr;
    desc->lineCapacity = 0;
}

namespace {

// One pass of the line breaker over a text.
struct Breaker {
    const HMUIFont *font;
    const char *text;
    // n is the text length, W the width a line must stay below, tab the tab length in spaces, and
    // fit the number of lines up to which wrapped lines are indented.
    int32_t n, W, alignment, tab, fit;
    bool indent;
    bool tabIsZero;                 // countLines / copyLine: a tab is a character of advance 0
    int32_t stopAtFirstLine;        // copyLine: stop after the first line
    // results
    int32_t lines = 0, widest = 0;
    // Layout lends its own arrays here, while the other callers start with none. Growing may move
    // them, so the caller has to take these pointers back and free them in the end.
    int32_t *lengths = nullptr, *offsets = nullptr, capacity = 0;
    int32_t firstLineLength = -1;

    // Grows by about half to keep reallocations few: with 4 lines in a capacity of 4, a need of 5
    // gives max(5, 6) = 6. New entries are zeroed.
    void grow(int32_t need)
    {
        if (need <= capacity)
            return;
        int32_t c = capacity + 1 > lines * 3 / 2 ? capacity + 1 : lines * 3 / 2;
        if (c < need)
            c = need;
        lengths = (int32_t *)(lengths ? uiRealloc(lengths, sizeof(int32_t) * (size_t)c) : uiAlloc(sizeof(int32_t) * (size_t)c));
        offsets = (int32_t *)(offsets ? uiRealloc(offsets, sizeof(int32_t) * (size_t)c) : uiAlloc(sizeof(int32_t) * (size_t)c));
        for (int32_t i = capacity; i < c; i++)
            lengths[i] = offsets[i] = 0;
        capacity = c;
    }

    // Walks the text once, stepping back to the last word start when a character overflows. With W
    // = 50 and characters 10 wide, "ab cde" reaches x = 40 after "c"; "d" would make 50, which is
    // not below W, so the line ends after the space with length 3 and width 30, and "cde" forms
    // the second line.
    void run()
    {
        int32_t space = font->advance(' ');
        int32_t i = 0, lineStart = 0, x = 0, wordStart = -1, prevWordStart = -1, pendingOffset = 0;
        char prev = 0;
        // Closes the line at index last, inclusive, with x as its width. Centring 61 in a W of 200
        // gives 100 - 30 = 70.
        auto endLine = [&](int32_t last, bool wrapped) {
            if (x > widest)
                widest = x;
            int32_t offset = 0;
            if (alignment == HMUI_ALIGN_CENTRE)
                offset = W / 2 - x / 2;
            else if (alignment == HMUI_ALIGN_RIGHT)
                offset = W - x;
            else if (alignment == HMUI_ALIGN_LEFT_INDENT)
                offset = pendingOffset;
            grow(lines + 1);
            lengths[lines] = last - lineStart + 1;
            offsets[lines] = offset;
            if (lines == 0)
                firstLineLength = lengths[0];
            lines++;
            pendingOffset = 0;
            x = 0;
            // Only a line that follows a wrap is indented, not one after a newline. Starting x at
            // the indent makes that line break earlier and counts the indent in its width.
            if (alignment == HMUI_ALIGN_LEFT_INDENT && wrapped && indent && lines < fit) {
                pendingOffset = tab * space;
                x = pendingOffset;
            }
            lineStart = last + 1;
            wordStart = prevWordStart = -1;
            prev = text[last];
        };
        while (i < n) {
            if (stopAtFirstLine && lines > 0)
                return;
            char c = text[i];
            if (c == '\t' && !tabIsZero) {
                if (tab > 0) {
                    // A tab adds a fixed run of spaces, not a tab stop, and is cut short before W
                    // instead of wrapping.
                    for (int32_t k = 0; k < tab && x + space < W; k++)
                        x += space;
                    prev = c;
                    i++;
                } else {
                    endLine(i, false);
                    i++;
                }
                continue;
            }
            if (c == '\n') {
                // The newline belongs to the line it ends, so "a\n\nb" gives lengths 2, 1 and 1.
                endLine(i, false);
                i++;
                continue;
            }
            int32_t adv = c == '\t' ? 0 : font->advance((unsigned char)c);
            if (c == ' ') {
                if (x + adv < W) {
                    x += adv;
                    prev = c;
                    i++;
                } else {
                    // The space that does not fit stays as the last character of this line, its
                    // width uncounted, so the next line does not open with it.
                    endLine(i, true);
                    i++;
                }
                continue;
            }
            if (x + adv < W) {
                if (prev == ' ') {
                    prevWordStart = wordStart;
                    wordStart = i;
                }
                x += adv;
                prev = c;
                i++;
                continue;
            }
            // the character overflows the line
            if (wordStart >= lineStart && wordStart >= 0) {
                // Two known word starts have a space between them, so the search finds one. With a
                // single start it may find none, and the line then ends just before that word.
                int32_t bound = prevWordStart >= lineStart && prevWordStart >= 0 ? prevWordStart : wordStart;
                int32_t xx = x, found = -1;
                for (int32_t j = i - 1; j >= bound; j--) {
                    if (text[j] == ' ') {
                        found = j;
                        break;
                    }
                    xx -= font->advance((unsigned char)text[j]);
                }
                if (found >= lineStart) {
                    x = xx;
                    endLine(found, true);
                    i = found + 1;
                    continue;
                }
                if (bound > lineStart) {
                    x = xx;
                    endLine(bound - 1, true);
                    i = bound;
                    continue;
                }
            }
            if (i > lineStart) {
                // i stays put and is tried again on the new line; if it overflows there as well,
                // the step below takes it alone, so the loop moves on.
                endLine(i - 1, true);   // broken at the character that overflows
                continue;
            }
            x += adv;                   // wider than the box: alone on its line
            endLine(i, true);
            i++;
        }
        // Text that ends in a newline has nothing left here and gets no extra empty line.
        if (lineStart < n && !(stopAtFirstLine && lines > 0))
            endLine(n - 1, false);
    }
};

}  // namespace

// Fills the description for drawText. The text is not copied, so it must outlive the description.
// All lines are broken, even those past the rectangle: 5 lines where 3 fit give lineCount 5,
// shownLines 3 and a result of true.
bool HMUIFont::layout(const char *text, int32_t alignment, int32_t left, int32_t top, int32_t right, int32_t bottom,
                      HMUITextDesc *desc)
{
    int32_t rectWidth = right - left;
    OV_CHECK(rectWidth > 0, "rectWidth > 0", FONT_SOURCE, 526);
    desc->text = (char *)text;
    desc->font = this;
    desc->alignment = alignment;
    int32_t fit = linesInRect(left, top, right, bottom);
    textDescFreeLines(desc);
    desc->lineCapacity = fit;
    desc->shownLines = fit;
    desc->width = 0;
    desc->lineCount = 0;
    desc->lineLengths = (int32_t *)uiAlloc(sizeof(int32_t) * (size_t)fit);
    desc->lineOffsets = (int32_t *)uiAlloc(sizeof(int32_t) * (size_t)fit);
    memset(desc->lineLengths, 0, sizeof(int32_t) * (size_t)fit);
    memset(desc->lineOffsets, 0, sizeof(int32_t) * (size_t)fit);
    // A scroll position inside the new text, its end included, is kept; otherwise showing starts
    // at the beginning.
    if (!desc->firstShown || desc->firstShown < text || desc->firstShown > text + (text ? strlen(text) : 0))
        desc->firstShown = (char *)text;
    if (!text) {
        desc->shownLines = 0;
        desc->height = 0;
        desc->charsLaidOut = 0;
        return false;
    }
    Breaker b{this, text, (int32_t)strlen(text), rectWidth, alignment, desc->tabLength, fit,
              desc->hangingIndent != 0, false, 0};
    b.lengths = desc->lineLengths;
    b.offsets = desc->lineOffsets;
    b.capacity = fit;
    b.run();
    // The breaker may have reallocated the arrays, so the old pointers must be replaced.
    desc->lineLengths = b.lengths;
    desc->lineOffsets = b.offsets;
    desc->lineCapacity = b.capacity;
    desc->lineCount = b.lines;
    desc->charsLaidOut = b.n;
    desc->width = b.widest;
    bool overflow = b.lines > fit;
    if (b.lines < fit)
        desc->shownLines = b.lines;
    if (overflow)
        desc->lineCapacity = b.lines;   // the arrays hold every line
    // drawText fills the background up to this width, so a background covers the whole rectangle.
    if (desc->backgroundColour != 0)
        desc->width = rectWidth;
    desc->height = lineHeight * desc->shownLines;
    return overflow;
}

// Sets a practically unlimited fit and gives tabs no width, so a text with tabs can count
// differently here than in layout.
int32_t HMUIFont::countLines(const char *text, int32_t width)
{
    OV_CHECK(width > 0, "width > 0", FONT_SOURCE, 355);
    if (!text)
        return 0;
    Breaker b{this, text, (int32_t)strlen(text), width, HMUI_ALIGN_LEFT, 0, 1 << 30, false, true, 0};
    b.run();
    if (b.lengths)
        uiFree(b.lengths), uiFree(b.offsets);
    return b.lines;
}

// out must hold the first line and its terminator; strlen(text) + 1 bytes are enough for any
// break. The newline is neither copied nor counted, so a blank first line returns 0 just as empty
// text does, while the space at a wrap is included.
int32_t HMUIFont::copyLine(const char *text, char *out, int32_t width)
{
    OV_CHECK(width > 0, "width > 0", FONT_SOURCE, 437);
    out[0] = 0;
    if (!text)
        return 0;
    Breaker b{this, text, (int32_t)strlen(text), width, HMUI_ALIGN_LEFT, 0, 1 << 30, false, true, 1};
    b.run();
    int32_t length = b.firstLineLength > 0 ? b.firstLineLength : 0;
    if (b.lengths)
        uiFree(b.lengths), uiFree(b.offsets);
    int32_t copied = 0;
    while (copied < length && text[copied] != '\n') {
        out[copied] = text[copied];
        copied++;
    }
    out[copied] = 0;
    return copied;
}

void HMUIFont::drawText(const HMUITextDesc *desc, int32_t texture, int32_t px, int32_t py)
{
    if (!desc || !desc->text)
        return;
    int dw = 0, dh = 0;
    if (!texIsLive(texture) || !texGetSize(texture, &dw, &dh))
        FontFatal("HMUI: Cannot Lock dest text memory\n", 1066);
    const uint16_t *src;
    uint16_t *dst;
    // When the destination is the font page itself, one lock serves for both reading and writing.
    if (texture == pageTexture) {
        dst = (uint16_t *)texLock(texture, 0);
        if (!dst)
            FontFatal("HMUI: Cannot Lock src/dest text memory\n", 1076);
        src = dst;
    } else {
        src = (const uint16_t *)texLockRead(pageTexture);
        if (!src)
            FontFatal("HMUI: Cannot Lock src font page\n", 1059);
        dst = (uint16_t *)texLock(texture, 0);
        if (!dst)
            FontFatal("HMUI: Cannot Lock dest text memory\n", 1066);
    }
    // From here on 0 means no background, and empty texels leave the destination as it was.
    uint16_t bg = desc->backgroundOn ? desc->backgroundColour : 0;
    // Clips to the destination, so negative or overhanging positions are allowed.
    auto put = [&](int32_t x, int32_t y, uint16_t v) {
        if (x >= 0 && y >= 0 && x < dw && y < dh)
            dst[(size_t)y * dw + x] = v;
    };
    int32_t space = advance(' ');
    const char *p = desc->firstShown ? desc->firstShown : desc->text;
    int32_t rowY = py;
    // firstShown and firstShownLine must name the same line: p starts at the one while lengths and
    // offsets come from the other.
    for (int32_t l = desc->firstShownLine; l < desc->firstShownLine + desc->shownLines && l < desc->lineCount; l++) {
        int32_t pen = px + desc->lineOffsets[l];
        if (bg)
            for (int32_t yy = rowY; yy < rowY + lineHeight; yy++)
                for (int32_t xx = px; xx < pen; xx++)
                    put(xx, yy, bg);
        // p moves over each character, undrawn ones such as newlines included, and so stands at
        // the next line's start afterwards.
        for (int32_t k = 0; k < desc->lineLengths[l] && *p; k++, p++) {
            unsigned char c = (unsigned char)*p;
            if (c == '\t') {
                int32_t step = desc->tabLength * space;
                if (bg)
                    for (int32_t yy = rowY; yy < rowY + lineHeight; yy++)
                        for (int32_t xx = pen; xx < pen + step; xx++)
                            put(xx, yy, bg);
                pen += step;
                continue;
            }
            if (c < HMUI_FONT_FIRST_CHAR || c > HMUI_FONT_LAST_CHAR)
                continue;
            const HMUIFontChar &g = chars[c - HMUI_FONT_FIRST_CHAR];
            for (int32_t yy = 0; yy < lineHeight; yy++)
                for (int32_t xx = 0; xx < g.width; xx++) {
                    uint16_t v = 0;
                    // A character that did not fit the page has x = -1 and shows only background
                    // over its advance.
                    if (g.x >= 0 && g.x + xx < HMUI_FONT_PAGE && g.y + yy < HMUI_FONT_PAGE)
                        v = src[(size_t)(g.y + yy) * HMUI_FONT_PAGE + g.x + xx];
                    if (v == 0 && !bg)
                        continue;
                    put(pen + xx, rowY + yy, v == 0 ? bg : v);
                }
            pen += g.width;
        }
        if (bg)
            for (int32_t yy = rowY; yy < rowY + lineHeight; yy++)
                for (int32_t xx = pen; xx < px + desc->width; xx++)
                    put(xx, yy, bg);
        rowY += lineHeight;
    }
    // Mirrors the locks above: a shared page is unlocked once.
    texUnlock(pageTexture, 0);
    if (texture != pageTexture)
        texUnlock(texture, 0);
}
