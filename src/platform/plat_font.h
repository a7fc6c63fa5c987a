// GDI-shaped fonts over FreeType: a face by its Windows name, measured and
// drawn white on black into 32-bit pages, as GDI's CreateFont,
// GetTextExtentPoint32 and an opaque TextOut would.  Windows names map to
// DejaVu families: "Courier New" (and other fixed-pitch names) to DejaVu
// Sans Mono, "Times New Roman" (and other serif names) to DejaVu Serif
// Condensed, "Arial" and every other name to DejaVu Sans Condensed.  The
// folder is OV_FONT_DIR when set, else the system's DejaVu folder.
#pragma once
#include <cstdint>

struct PlatFont;

// MulDiv: a * b / c rounded to the nearest integer (halves away from 0);
// -1 when c is 0.
int PlatMulDiv(int a, int b, int c);
// The height CreateFont takes for a size in points at 96 pixels an inch:
// -MulDiv(points, 96, 72) (a negative height is the character height).
int PlatFontHeightForPoints(int points);

// CreateFont: height as GDI takes it (negative: character height in pixels;
// positive: cell height; 0: a default of 16), weight 400 normal, 700 bold
// (600 and above count as bold), italic and underline.  Null when no face
// file can be opened.
PlatFont *PlatCreateFont(int height, int weight, bool italic, bool underline, const char *faceName);
void PlatDeleteFont(PlatFont *font);
// Why the last PlatCreateFont gave null: the face file and the reason
// ("... is missing", "... is cut or not a font file"); "" after a success.
const char *PlatFontLastProblem();
// The face file the font was made from.
const char *PlatFontFile(const PlatFont *font);
// GetTextExtentPoint32 of one character (Latin-1 code): the advance and the
// cell height (ascent + descent).
bool PlatFontCharExtent(PlatFont *font, unsigned char ch, int *width, int *height);
// The same for a text: the sum of the advances and the cell height.
bool PlatFontTextExtent(PlatFont *font, const char *text, int *width, int *height);
// An opaque TextOut of one character with its top-left at (x, y): the cell
// (advance x cell height) is painted black, then the glyph white, its grey
// levels antialiased in every channel (0x00GGGGGG).  The glyph is cut to
// its cell and the cell to the page; pixels are top-down rows of pageWidth.
void PlatFontDrawChar(PlatFont *font, uint32_t *pixels, int pageWidth, int pageHeight, int x, int y,
                      unsigned char ch);
