// The fields of every record of the ".hui" build files and of the image
// catalogue, one table per record kind.  The reader and the writer
// (hui_format.cpp) and huic's text compiler and dump walk the same tables:
// a row says where the field lies in the file's record and how wide it is,
// where it lies in the record's struct, and how huic's text form spells it.
// Rows stand in the text form's order (the order huic's dump writes keys);
// the file's order is given by each row's offset, and the rows of a table
// cover its record exactly, once each byte (checked below).
#pragma once
#include <cstddef>
#include <cstdint>

#include "hmui/hui_format.h"

// How a field is stored in the file.
enum HuiFieldKind : uint8_t {
    HUI_FIELD_INT,    // a 32-bit integer (signed, or a colour)
    HUI_FIELD_BYTE,   // one byte
    HUI_FIELD_NAME,   // a zero-terminated name in `count` bytes
    HUI_FIELD_INTS,   // `count` 32-bit integers in a row (a rectangle: 4)
    HUI_FIELD_PAD,    // `count` bytes that hold nothing: written 0, not read
};

// How huic's text form spells a field.
enum HuiTextForm : uint8_t {
    HUI_TEXT_NONE,     // not in the text: the compiler leaves it 0, the dump ignores it
    HUI_TEXT_ID,       // the record's id, the word after the record's kind
    HUI_TEXT_INT,      // key=N within lo..hi; left out: fallback, which the dump leaves out
    HUI_TEXT_COLOUR,   // key=0xAARRGGBB; left out: 0
    HUI_TEXT_STRING,   // key="text" (\n, \" and \\ inside); left out: empty
    HUI_TEXT_RECT,     // key=L,T,R,B; left out: 0,0,0,0
    HUI_TEXT_IMAGE,    // the texture: img=ENTRY, or tex="FILE" with src=L,T,R,B for
                       // the rectangle of the next row
    HUI_TEXT_SOURCE,   // the image's rectangle, the row after the image's
    HUI_TEXT_PART,     // a further rectangle of the record's texture: an entry
                       // of the same texture or L,T,R,B
    HUI_TEXT_SPECIAL,  // a key with rules of its own, kept beside the table in
                       // huic (a button's rect, a list's cols, the header's controls)
};

struct HuiField {
    const char *key;     // the text form's key; null when it has none
    uint16_t at;         // offset in the file's record
    uint8_t kind;        // HuiFieldKind
    uint16_t count;      // bytes of a name or a pad, integers of HUI_FIELD_INTS
    uint16_t member;     // offset in the record's struct
    uint8_t text;        // HuiTextForm
    int32_t lo, hi;      // HUI_TEXT_INT: the values the text may give
    int32_t fallback;    // HUI_TEXT_INT: the value of a key left out
};

// The bytes a field takes in the file.
constexpr size_t HuiFieldWidth(const HuiField &f)
{
    switch (f.kind) {
    case HUI_FIELD_INT: return 4;
    case HUI_FIELD_BYTE: return 1;
    case HUI_FIELD_INTS: return 4 * (size_t)f.count;
    default: return f.count;
    }
}

struct HuiRecordLayout {
    const char *word;         // the text form's record word ("window", ...)
    size_t size;              // bytes of one record in the file
    size_t structSize;        // bytes of the record's struct
    const HuiField *fields;
    size_t count;
};

// Row makers, one a text form.
constexpr HuiField HuiNumber(const char *key, uint16_t at, size_t member, int32_t lo = INT32_MIN,
                             int32_t hi = INT32_MAX, int32_t fallback = 0)
{
    return {key, at, HUI_FIELD_INT, 0, (uint16_t)member, HUI_TEXT_INT, lo, hi, fallback};
}
constexpr HuiField HuiFlag(const char *key, uint16_t at, size_t member)
{
    return {key, at, HUI_FIELD_BYTE, 0, (uint16_t)member, HUI_TEXT_INT, 0, 1, 0};
}
constexpr HuiField HuiColour(const char *key, uint16_t at, size_t member)
{
    return {key, at, HUI_FIELD_INT, 0, (uint16_t)member, HUI_TEXT_COLOUR, 0, 0, 0};
}
constexpr HuiField HuiString(const char *key, uint16_t at, uint16_t width, size_t member)
{
    return {key, at, HUI_FIELD_NAME, width, (uint16_t)member, HUI_TEXT_STRING, 0, 0, 0};
}
constexpr HuiField HuiRectangle(const char *key, uint16_t at, size_t member, uint8_t text = HUI_TEXT_RECT)
{
    return {key, at, HUI_FIELD_INTS, 4, (uint16_t)member, text, 0, 0, 0};
}
constexpr HuiField HuiImage(uint16_t at, size_t member)
{
    return {"img", at, HUI_FIELD_NAME, 64, (uint16_t)member, HUI_TEXT_IMAGE, 0, 0, 0};
}
constexpr HuiField HuiSource(uint16_t at, size_t member) { return HuiRectangle("src", at, member, HUI_TEXT_SOURCE); }
constexpr HuiField HuiPart(const char *key, uint16_t at, size_t member)
{
    return HuiRectangle(key, at, member, HUI_TEXT_PART);
}
constexpr HuiField HuiId(uint16_t at, size_t member)
{
    return {nullptr, at, HUI_FIELD_INT, 0, (uint16_t)member, HUI_TEXT_ID, 0, 0, 0};
}
// Kept in the file, not in the text.
constexpr HuiField HuiStored(uint16_t at, uint8_t kind, uint16_t count, size_t member)
{
    return {nullptr, at, kind, count, (uint16_t)member, HUI_TEXT_NONE, 0, 0, 0};
}
constexpr HuiField HuiPad(uint16_t at, uint16_t bytes)
{
    return {nullptr, at, HUI_FIELD_PAD, bytes, 0, HUI_TEXT_NONE, 0, 0, 0};
}

// ---- the build file's header (228 bytes)

inline constexpr HuiField huiHeaderFields[] = {
    HuiNumber("x", 12, offsetof(HuiHeader, x)),
    HuiNumber("y", 16, offsetof(HuiHeader, y)),
    HuiNumber("w", 24, offsetof(HuiHeader, width)),
    HuiNumber("h", 20, offsetof(HuiHeader, height)),
    HuiImage(28, offsetof(HuiHeader, frame)),
    HuiSource(92, offsetof(HuiHeader, frameRect)),
    HuiFlag("drag", 108, offsetof(HuiHeader, draggable)),
    HuiString("title", 109, 67, offsetof(HuiHeader, title)),
    // 0 or 1; left out: 1 when the file has records
    {"controls", 176, HUI_FIELD_INT, 0, offsetof(HuiHeader, hasControls), HUI_TEXT_SPECIAL, 0, 0, 0},
    HuiStored(0, HUI_FIELD_INT, 0, offsetof(HuiHeader, version)),
    HuiStored(4, HUI_FIELD_INT, 0, offsetof(HuiHeader, unused1)),
    HuiStored(8, HUI_FIELD_INT, 0, offsetof(HuiHeader, unused2)),
    // the count and the first record's offset of each control type
    HuiStored(180, HUI_FIELD_INT, 0, offsetof(HuiHeader, count) + 0 * 4),
    HuiStored(184, HUI_FIELD_INT, 0, offsetof(HuiHeader, offset) + 0 * 4),
    HuiStored(188, HUI_FIELD_INT, 0, offsetof(HuiHeader, count) + 1 * 4),
    HuiStored(192, HUI_FIELD_INT, 0, offsetof(HuiHeader, offset) + 1 * 4),
    HuiStored(196, HUI_FIELD_INT, 0, offsetof(HuiHeader, count) + 2 * 4),
    HuiStored(200, HUI_FIELD_INT, 0, offsetof(HuiHeader, offset) + 2 * 4),
    HuiStored(204, HUI_FIELD_INT, 0, offsetof(HuiHeader, count) + 3 * 4),
    HuiStored(208, HUI_FIELD_INT, 0, offsetof(HuiHeader, offset) + 3 * 4),
    HuiStored(212, HUI_FIELD_INT, 0, offsetof(HuiHeader, count) + 4 * 4),
    HuiStored(216, HUI_FIELD_INT, 0, offsetof(HuiHeader, offset) + 4 * 4),
    HuiStored(220, HUI_FIELD_INT, 0, offsetof(HuiHeader, count) + 5 * 4),
    HuiStored(224, HUI_FIELD_INT, 0, offsetof(HuiHeader, offset) + 5 * 4),
};

// ---- the control records; a parent id of -1 (left out) is the file's own window

inline constexpr HuiField huiWindowFields[] = {
    HuiId(4, offsetof(HuiWindowRecord, id)),
    HuiNumber("parent", 0, offsetof(HuiWindowRecord, parentId), INT32_MIN, INT32_MAX, -1),
    HuiNumber("x", 8, offsetof(HuiWindowRecord, x)),
    HuiNumber("y", 12, offsetof(HuiWindowRecord, y)),
    HuiNumber("w", 20, offsetof(HuiWindowRecord, width)),
    HuiNumber("h", 16, offsetof(HuiWindowRecord, height)),
    HuiImage(24, offsetof(HuiWindowRecord, texture)),
    HuiSource(88, offsetof(HuiWindowRecord, rect)),
    HuiFlag("drag", 104, offsetof(HuiWindowRecord, draggable)),
    HuiString("title", 105, 67, offsetof(HuiWindowRecord, title)),
};

inline constexpr HuiField huiButtonFields[] = {
    HuiId(128, offsetof(HuiButtonRecord, id)),
    HuiNumber("parent", 124, offsetof(HuiButtonRecord, parentId), INT32_MIN, INT32_MAX, -1),
    HuiNumber("style", 0, offsetof(HuiButtonRecord, style), 1, 3),
    HuiNumber("x", 4, offsetof(HuiButtonRecord, x)),
    HuiNumber("y", 8, offsetof(HuiButtonRecord, y)),
    // the up rectangle unless given; the dump leaves it out when it is
    HuiRectangle("rect", 12, offsetof(HuiButtonRecord, rect), HUI_TEXT_SPECIAL),
    HuiImage(28, offsetof(HuiButtonRecord, texture)),
    HuiSource(92, offsetof(HuiButtonRecord, up)),
    HuiPart("down", 108, offsetof(HuiButtonRecord, down)),
    HuiNumber("repeat", 140, offsetof(HuiButtonRecord, repeatInterval), 0),
    HuiStored(132, HUI_FIELD_INT, 0, offsetof(HuiButtonRecord, value1)),
    HuiStored(136, HUI_FIELD_INT, 0, offsetof(HuiButtonRecord, value2)),
};

inline constexpr HuiField huiTextBoxFields[] = {
    HuiId(208, offsetof(HuiTextBoxRecord, id)),
    HuiNumber("parent", 204, offsetof(HuiTextBoxRecord, parentId), INT32_MIN, INT32_MAX, -1),
    HuiNumber("x", 0, offsetof(HuiTextBoxRecord, x)),
    HuiNumber("y", 4, offsetof(HuiTextBoxRecord, y)),
    HuiRectangle("rect", 8, offsetof(HuiTextBoxRecord, display)),
    HuiColour("edit", 24, offsetof(HuiTextBoxRecord, editColour)),
    HuiColour("colour", 28, offsetof(HuiTextBoxRecord, textColour)),
    HuiString("font", 32, 64, offsetof(HuiTextBoxRecord, font)),
    HuiNumber("size", 96, offsetof(HuiTextBoxRecord, size), 1, 200),
    HuiFlag("bold", 100, offsetof(HuiTextBoxRecord, bold)),
    HuiFlag("underline", 101, offsetof(HuiTextBoxRecord, underline)),
    HuiFlag("italic", 102, offsetof(HuiTextBoxRecord, italic)),
    HuiFlag("editable", 103, offsetof(HuiTextBoxRecord, editable)),
    HuiNumber("align", 104, offsetof(HuiTextBoxRecord, alignment), 0, 3),
    HuiImage(108, offsetof(HuiTextBoxRecord, texture)),
    HuiSource(172, offsetof(HuiTextBoxRecord, background)),
    HuiPart("src2", 188, offsetof(HuiTextBoxRecord, background2)),
    HuiStored(212, HUI_FIELD_INT, 0, offsetof(HuiTextBoxRecord, unused1)),
    HuiStored(216, HUI_FIELD_INT, 0, offsetof(HuiTextBoxRecord, unused2)),
};

inline constexpr HuiField huiListBoxFields[] = {
    HuiId(284, offsetof(HuiListBoxRecord, id)),
    HuiNumber("parent", 280, offsetof(HuiListBoxRecord, parentId), INT32_MIN, INT32_MAX, -1),
    HuiNumber("x", 0, offsetof(HuiListBoxRecord, x)),
    HuiNumber("y", 4, offsetof(HuiListBoxRecord, y)),
    HuiRectangle("rect", 8, offsetof(HuiListBoxRecord, rect)),
    HuiColour("headedit", 24, offsetof(HuiListBoxRecord, headerEditColour)),
    HuiColour("colour", 28, offsetof(HuiListBoxRecord, cellColour)),
    HuiString("font", 36, 64, offsetof(HuiListBoxRecord, font)),
    HuiNumber("size", 100, offsetof(HuiListBoxRecord, size), 1, 200),
    HuiFlag("bold", 104, offsetof(HuiListBoxRecord, bold)),
    HuiFlag("underline", 105, offsetof(HuiListBoxRecord, underline)),
    HuiFlag("italic", 106, offsetof(HuiListBoxRecord, italic)),
    HuiFlag("header", 112, offsetof(HuiListBoxRecord, hasHeader)),
    HuiImage(113, offsetof(HuiListBoxRecord, texture)),
    HuiSource(180, offsetof(HuiListBoxRecord, background)),
    // the widths W,... of the columns; their number is the next row
    {"cols", 200, HUI_FIELD_INTS, HUI_MAX_LISTBOX_COLUMNS, offsetof(HuiListBoxRecord, widths), HUI_TEXT_SPECIAL, 0, 0,
     0},
    HuiStored(196, HUI_FIELD_INT, 0, offsetof(HuiListBoxRecord, columns)),
    HuiStored(32, HUI_FIELD_INT, 0, offsetof(HuiListBoxRecord, unused1)),
    HuiStored(107, HUI_FIELD_BYTE, 0, offsetof(HuiListBoxRecord, unused2)),
    HuiStored(108, HUI_FIELD_INT, 0, offsetof(HuiListBoxRecord, unused3)),
    HuiPad(177, 3),
    HuiStored(288, HUI_FIELD_INT, 0, offsetof(HuiListBoxRecord, value1)),
    HuiStored(292, HUI_FIELD_INT, 0, offsetof(HuiListBoxRecord, value2)),
};

inline constexpr HuiField huiScrollBarFields[] = {
    HuiId(136, offsetof(HuiScrollBarRecord, id)),
    HuiNumber("parent", 124, offsetof(HuiScrollBarRecord, parentId), INT32_MIN, INT32_MAX, -1),
    HuiNumber("orient", 0, offsetof(HuiScrollBarRecord, orientation), 0, 1),
    HuiNumber("x", 4, offsetof(HuiScrollBarRecord, x)),
    HuiNumber("y", 8, offsetof(HuiScrollBarRecord, y)),
    HuiRectangle("rect", 12, offsetof(HuiScrollBarRecord, rect)),
    HuiImage(28, offsetof(HuiScrollBarRecord, texture)),
    HuiSource(92, offsetof(HuiScrollBarRecord, track)),
    HuiPart("thumb", 108, offsetof(HuiScrollBarRecord, thumb)),
    HuiNumber("min", 128, offsetof(HuiScrollBarRecord, minimum)),
    HuiNumber("max", 132, offsetof(HuiScrollBarRecord, maximum)),
    HuiStored(140, HUI_FIELD_INT, 0, offsetof(HuiScrollBarRecord, unused1)),
    HuiStored(144, HUI_FIELD_INT, 0, offsetof(HuiScrollBarRecord, unused2)),
};

inline constexpr HuiField huiMenuFields[] = {
    HuiId(1260, offsetof(HuiMenuRecord, id)),
    HuiNumber("parent", 1256, offsetof(HuiMenuRecord, parentId), INT32_MIN, INT32_MAX, -1),
    HuiNumber("x", 0, offsetof(HuiMenuRecord, x)),
    HuiNumber("y", 4, offsetof(HuiMenuRecord, y)),
    // the texture lies far behind its frame rectangle
    HuiImage(1136, offsetof(HuiMenuRecord, texture)),
    HuiSource(8, offsetof(HuiMenuRecord, frame)),
    HuiString("font", 36, 64, offsetof(HuiMenuRecord, font)),
    HuiNumber("size", 100, offsetof(HuiMenuRecord, size), 1, 200),
    HuiFlag("bold", 104, offsetof(HuiMenuRecord, bold)),
    HuiFlag("underline", 105, offsetof(HuiMenuRecord, underline)),
    HuiFlag("italic", 106, offsetof(HuiMenuRecord, italic)),
    HuiNumber("align", 108, offsetof(HuiMenuRecord, alignment), 0, 3),
    HuiString("entries", 112, 1024, offsetof(HuiMenuRecord, entries)),
    HuiPart("sep", 1200, offsetof(HuiMenuRecord, separator)),
    HuiPart("src3", 1216, offsetof(HuiMenuRecord, third)),
    HuiPart("src4", 1232, offsetof(HuiMenuRecord, fourth)),
    HuiNumber("lmargin", 1248, offsetof(HuiMenuRecord, leftMargin), 0),
    HuiNumber("rmargin", 1252, offsetof(HuiMenuRecord, rightMargin), 0),
    HuiStored(24, HUI_FIELD_INTS, 3, offsetof(HuiMenuRecord, unused)),
    HuiStored(107, HUI_FIELD_BYTE, 0, offsetof(HuiMenuRecord, stored)),
    HuiStored(1264, HUI_FIELD_INT, 0, offsetof(HuiMenuRecord, value1)),
    HuiStored(1268, HUI_FIELD_INT, 0, offsetof(HuiMenuRecord, value2)),
};

// ---- the catalogue's record (144 bytes); not in huic's text

inline constexpr HuiField huiCatalogFields[] = {
    HuiStored(0, HUI_FIELD_NAME, 64, offsetof(HuiCatalogRecord, name)),
    HuiStored(64, HUI_FIELD_INTS, 4, offsetof(HuiCatalogRecord, rect)),
    HuiStored(80, HUI_FIELD_NAME, 64, offsetof(HuiCatalogRecord, texture)),
};

#define HUI_LAYOUT(word, size, record, fields) {word, size, sizeof(record), fields, sizeof fields / sizeof fields[0]}

inline constexpr HuiRecordLayout huiHeaderLayout = HUI_LAYOUT("header", HUI_HEADER_SIZE, HuiHeader, huiHeaderFields);
inline constexpr HuiRecordLayout huiCatalogLayout =
    HUI_LAYOUT("catalog", HUI_CATALOG_RECORD_SIZE, HuiCatalogRecord, huiCatalogFields);
// By control type (HMUI_CONTROL_WINDOW_TYPE 0 .. HMUI_CONTROL_MENU_TYPE 5).
inline constexpr HuiRecordLayout huiControlLayouts[HUI_CONTROL_TYPES] = {
    HUI_LAYOUT("window", HUI_WINDOW_RECORD_SIZE, HuiWindowRecord, huiWindowFields),
    HUI_LAYOUT("button", HUI_BUTTON_RECORD_SIZE, HuiButtonRecord, huiButtonFields),
    HUI_LAYOUT("textbox", HUI_TEXTBOX_RECORD_SIZE, HuiTextBoxRecord, huiTextBoxFields),
    HUI_LAYOUT("listbox", HUI_LISTBOX_RECORD_SIZE, HuiListBoxRecord, huiListBoxFields),
    HUI_LAYOUT("scrollbar", HUI_SCROLLBAR_RECORD_SIZE, HuiScrollBarRecord, huiScrollBarFields),
    HUI_LAYOUT("menu", HUI_MENU_RECORD_SIZE, HuiMenuRecord, huiMenuFields),
};

#undef HUI_LAYOUT

// True when the rows cover the record's bytes exactly once each and every
// field lies inside the record's struct.
constexpr bool HuiFieldsCoverRecord(const HuiRecordLayout &layout)
{
    size_t covered = 0;
    for (size_t i = 0; i < layout.count; i++) {
        const HuiField &a = layout.fields[i];
        if (a.at + HuiFieldWidth(a) > layout.size)
            return false;
        if (a.kind != HUI_FIELD_PAD && a.member + HuiFieldWidth(a) > layout.structSize)
            return false;
        for (size_t j = i + 1; j < layout.count; j++) {
            const HuiField &b = layout.fields[j];
            if (a.at < b.at + HuiFieldWidth(b) && b.at < a.at + HuiFieldWidth(a))
                return false;
        }
        covered += HuiFieldWidth(a);
    }
    return covered == layout.size;
}

static_assert(HuiFieldsCoverRecord(huiHeaderLayout), "header fields");
static_assert(HuiFieldsCoverRecord(huiCatalogLayout), "catalogue fields");
static_assert(HuiFieldsCoverRecord(huiControlLayouts[0]), "window fields");
static_assert(HuiFieldsCoverRecord(huiControlLayouts[1]), "button fields");
static_assert(HuiFieldsCoverRecord(huiControlLayouts[2]), "text box fields");
static_assert(HuiFieldsCoverRecord(huiControlLayouts[3]), "list box fields");
static_assert(HuiFieldsCoverRecord(huiControlLayouts[4]), "scroll bar fields");
static_assert(HuiFieldsCoverRecord(huiControlLayouts[5]), "menu fields");
