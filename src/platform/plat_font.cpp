// GDI-shaped fonts over FreeType with the DejaVu faces.
#include "platform/plat_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

// One opened face with the sizes worked out when it was made. The font owns the face, and
// PlatDeleteFont gives both back. The two glyph flags are set only where FindFaceFile had to
// settle for a plainer file.
struct PlatFont {
    FT_Face face;
    bool emboldenGlyphs;     // bold asked for, but the face file is not bold
    bool slantGlyphs;        // italic asked for, but the face file is upright
    bool underline;
    int ascent;              // pixels above the baseline
    int cellHeight;          // ascent + descent
    int underlinePos;        // rows below the baseline
    int underlineThickness;
    char file[512];
};

static FT_Library ftLibrary = nullptr;
// Why the last PlatCreateFont gave null: the face file and the reason.
static char lastProblem[640];

int PlatMulDiv(int a, int b, int c)
{
    if (c == 0)
        return -1;
    // The product is formed in 64 bits so that it cannot overflow. The remainder has the product's
    // sign, so its size is compared: 5 * 1 / 2 gives 2 remainder 1 and becomes 3, and -5 * 1 / 2
    // becomes -3.
    long long p = (long long)a * b;
    long long q = p / c, r = p % c;
    // round half away from zero
    if (2 * llabs(r) >= llabs((long long)c))
        q += ((p < 0) != (c < 0)) ? -1 : 1;
    return (int)q;
}

// 12 points give -16 and 10 points give -13 (13.33 rounded).
int PlatFontHeightForPoints(int points) { return -PlatMulDiv(points, 96, 72); }

enum FontFamily { FAMILY_SANS, FAMILY_MONO, FAMILY_SERIF };

// Whole names are compared without regard to case; a null or unlisted name gives the sans family.
static FontFamily FamilyOf(const char *name)
{
    static const char *mono[] = {"Courier New", "Courier", "Lucida Console", "Consolas", "Fixedsys",
                                 "Terminal", "Monospace"};
    static const char *serif[] = {"Times New Roman", "Times", "Georgia", "Garamond", "Book Antiqua",
                                  "Palatino Linotype", "Serif", "MS Serif", "Century Schoolbook"};
    if (!name)
        return FAMILY_SANS;
    for (const char *m : mono)
        if (strcasecmp(name, m) == 0)
            return FAMILY_MONO;
    for (const char *s : serif)
        if (strcasecmp(name, s) == 0)
            return FAMILY_SERIF;
    return FAMILY_SANS;
}

static const char *FontFolder()
{
    const char *dir = getenv("OV_FONT_DIR");
    return dir && dir[0] ? dir : "/usr/share/fonts/truetype/dejavu";
}

static bool FileExists(const char *path)
{
    FILE *f = fopen(path, "rb");
    if (!f)
        return false;
    fclose(f);
    return true;
}

// The face file for a family and style: the styled file when it exists,
// else the regular one (the style is then synthesised).
static bool FindFaceFile(FontFamily family, bool bold, bool italic, char *out, size_t size, bool *gotBold,
                         bool *gotItalic)
{
    const char *base = family == FAMILY_MONO ? "DejaVuSansMono"
                     : family == FAMILY_SERIF ? "DejaVuSerifCondensed"
                                              : "DejaVuSansCondensed";
    const char *slant = family == FAMILY_SERIF ? "Italic" : "Oblique";
    char style[32];
    // Bold is given up last, so a missing bold italic file falls back to bold before italic. The
    // last try is the regular file, and its path stays in out on failure, where PlatCreateFont
    // puts it into its message.
    struct { bool b, i; } tries[4] = {{bold, italic}, {bold, false}, {false, italic}, {false, false}};
    for (auto &t : tries) {
        if (t.b && t.i)
            snprintf(style, sizeof style, "-Bold%s", slant);
        else if (t.b)
            snprintf(style, sizeof style, "-Bold");
        else if (t.i)
            snprintf(style, sizeof style, "-%s", slant);
        else
            style[0] = 0;
        snprintf(out, size, "%s/%s%s.ttf", FontFolder(), base, style);
        if (FileExists(out)) {
            *gotBold = t.b;
            *gotItalic = t.i;
            return true;
        }
    }
    return false;
}

// FreeType measures in 64ths of a pixel; adding 32 rounds to the nearest: 95 gives 1 and 96 gives
// 2.
static int RoundPixels(FT_Pos v) { return (int)((v + 32) >> 6); }

PlatFont *PlatCreateFont(int height, int weight, bool italic, bool underline, const char *faceName)
{
    lastProblem[0] = '\0';
    if (!ftLibrary && FT_Init_FreeType(&ftLibrary) != 0) {
        // Left null so that the next call tries to start the library again. Once started it is
        // kept and shared by all fonts.
        ftLibrary = nullptr;
        snprintf(lastProblem, sizeof lastProblem, "the font library FreeType cannot start");
        return nullptr;
    }
    bool bold = weight >= 600;
    char path[512];
    bool gotBold = false, gotItalic = false;
    if (!FindFaceFile(FamilyOf(faceName), bold, italic, path, sizeof path, &gotBold, &gotItalic)) {
        // Every style falls back to the regular face: that one is missing.
        snprintf(lastProblem, sizeof lastProblem, "%s is missing (no face file for %s)", path,
                 faceName ? faceName : "");
        return nullptr;
    }
    FT_Face face;
    if (FT_Error error = FT_New_Face(ftLibrary, path, 0, &face)) {
        snprintf(lastProblem, sizeof lastProblem, "%s is cut or not a font file (FreeType error %d)", path,
                 (int)error);
        return nullptr;
    }
    PlatFont *font = (PlatFont *)calloc(1, sizeof(PlatFont));
    font->face = face;
    font->emboldenGlyphs = bold && !gotBold;
    font->slantGlyphs = italic && !gotItalic;
    font->underline = underline;
    snprintf(font->file, sizeof font->file, "%s", path);

    // GDI: a negative height is the em (character) height; a positive one
    // the cell height, ascent + descent.
    int em = height < 0 ? -height : height;
    if (height == 0)
        em = 16;
    if (height > 0) {
        // The em is worked back from the cell in the face's own units. If ascender minus descender
        // were 1.25 em, a cell height of 20 would give an em of 16.
        double cell = (double)(face->ascender - face->descender) / face->units_per_EM;
        em = (int)lround(height / cell);
        if (em < 1)
            em = 1;
    }
    FT_Set_Pixel_Sizes(face, 0, (FT_UInt)em);
    font->ascent = RoundPixels(face->size->metrics.ascender);
    // FreeType's descender is negative below the baseline, so it is negated before it is added to
    // the ascent.
    int descent = -RoundPixels(face->size->metrics.descender);
    font->cellHeight = font->ascent + descent;
    // The face gives the underline position as negative below the baseline, in font units; it is
    // scaled to the em and turned into rows downwards. The position and the thickness are both
    // held to at least 1.
    font->underlinePos = (int)lround(-(double)face->underline_position * em / face->units_per_EM);
    font->underlineThickness = (int)lround((double)face->underline_thickness * em / face->units_per_EM);
    if (font->underlinePos < 1)
        font->underlinePos = 1;
    if (font->underlineThickness < 1)
        font->underlineThickness = 1;
    return font;
}

const char *PlatFontLastProblem() { return lastProblem; }

void PlatDeleteFont(PlatFont *font)
{
    if (!font)
        return;
    FT_Done_Face(font->face);
    free(font);
}

const char *PlatFontFile(const PlatFont *font) { return font ? font->file : ""; }

static bool LoadGlyph(PlatFont *font, unsigned char ch, bool render)
{
    // The glyph goes into the face's single slot, which the next load overwrites, so callers read
    // it at once. Slanting and emboldening come before rendering because they work on the outline.
    // Measuring and drawing both pass through here, so they see the same advance.
    FT_UInt index = FT_Get_Char_Index(font->face, ch);   // Latin-1 is the first 256 of Unicode
    if (FT_Load_Glyph(font->face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0)
        return false;
    FT_GlyphSlot slot = font->face->glyph;
    if (font->slantGlyphs && slot->format == FT_GLYPH_FORMAT_OUTLINE)
        FT_GlyphSlot_Oblique(slot);
    if (font->emboldenGlyphs)
        FT_GlyphSlot_Embolden(slot);
    if (render && slot->format != FT_GLYPH_FORMAT_BITMAP &&
        FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
        return false;
    return true;
}

static int Advance(PlatFont *font)
{
    // Reads the slot, so LoadGlyph must have succeeded for the wanted character just before.
    return RoundPixels(font->face->glyph->advance.x);
}

bool PlatFontCharExtent(PlatFont *font, unsigned char ch, int *width, int *height)
{
    if (!font || !LoadGlyph(font, ch, false))
        return false;
    if (width)
        *width = Advance(font);
    if (height)
        *height = font->cellHeight;
    return true;
}

bool PlatFontTextExtent(PlatFont *font, const char *text, int *width, int *height)
{
    if (!font)
        return false;
    // Each advance is already rounded to whole pixels, so the sum matches drawing character by
    // character. An empty or null text gives width 0 and the normal cell height.
    int w = 0;
    for (const unsigned char *p = (const unsigned char *)(text ? text : ""); *p; p++) {
        int cw = 0;
        if (!PlatFontCharExtent(font, *p, &cw, nullptr))
            return false;
        w += cw;
    }
    if (width)
        *width = w;
    if (height)
        *height = font->cellHeight;
    return true;
}

void PlatFontDrawChar(PlatFont *font, uint32_t *pixels, int pageWidth, int pageHeight, int x, int y,
                      unsigned char ch)
{
    if (!font || !pixels || !LoadGlyph(font, ch, true))
        return;
    FT_GlyphSlot slot = font->face->glyph;
    int advance = Advance(font);
    // The cell is cut to the page once, and the fill, the glyph and the underline all test against
    // these bounds, so no write lands outside the page.
    int cellLeft = x, cellTop = y, cellRight = x + advance, cellBottom = y + font->cellHeight;
    if (cellLeft < 0) cellLeft = 0;
    if (cellTop < 0) cellTop = 0;
    if (cellRight > pageWidth) cellRight = pageWidth;
    if (cellBottom > pageHeight) cellBottom = pageHeight;
    for (int py = cellTop; py < cellBottom; py++)
        for (int px = cellLeft; px < cellRight; px++)
            pixels[py * pageWidth + px] = 0;

    const FT_Bitmap &bm = slot->bitmap;
    int originX = x + slot->bitmap_left;
    // y + ascent is the baseline, and bitmap_top counts rows up from it to the bitmap's first row:
    // y 10, ascent 12 and bitmap_top 9 start the glyph at row 13.
    int originY = y + font->ascent - slot->bitmap_top;
    for (unsigned row = 0; row < bm.rows; row++) {
        int py = originY + (int)row;
        if (py < cellTop || py >= cellBottom)
            continue;
        for (unsigned col = 0; col < bm.width; col++) {
            int px = originX + (int)col;
            if (px < cellLeft || px >= cellRight)
                continue;
            unsigned g;
            // A one-bit bitmap packs eight pixels to a byte, the leftmost in the highest bit;
            // otherwise there is one grey byte for each pixel.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                g = (bm.buffer[row * bm.pitch + col / 8] >> (7 - col % 8)) & 1 ? 255 : 0;
            else
                g = bm.buffer[row * bm.pitch + col];
            uint32_t old = pixels[py * pageWidth + px] & 0xFF;
            if (g > old)
                pixels[py * pageWidth + px] = g | (g << 8) | (g << 16);
        }
    }
    if (font->underline) {
        // The thickness is centred on the underline position: y 0, ascent 12, position 2 and
        // thickness 2 fill rows 13 and 14. Rows below the cell are left out.
        int top = y + font->ascent + font->underlinePos - font->underlineThickness / 2;
        for (int py = top; py < top + font->underlineThickness; py++) {
            if (py < cellTop || py >= cellBottom)
                continue;
            for (int px = cellLeft; px < cellRight; px++)
                pixels[py * pageWidth + px] = 0x00FFFFFF;
        }
    }
}
