// The binary ".hui" build files and the image catalogue "Icons.hui": the
// records as the reader keeps them, read and written field by field
// (32-bit little-endian integers, zero-terminated names in fixed widths).
// Nothing here needs the toolkit, so the compilers and the fuzz targets
// use it as it stands.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum : int32_t { HMUI_BUILD_VERSION = 1 };

enum : size_t {
    HUI_HEADER_SIZE = 228,
    HUI_WINDOW_RECORD_SIZE = 172,
    HUI_BUTTON_RECORD_SIZE = 144,
    HUI_TEXTBOX_RECORD_SIZE = 220,
    HUI_LISTBOX_RECORD_SIZE = 296,
    HUI_SCROLLBAR_RECORD_SIZE = 148,
    HUI_MENU_RECORD_SIZE = 1272,
    HUI_CATALOG_RECORD_SIZE = 144,
    HUI_CONTROL_TYPES = 6,
    HUI_MAX_LISTBOX_COLUMNS = 20,
};

struct HuiRect {
    int32_t left, top, right, bottom;
};

struct HuiHeader {
    int32_t version;
    int32_t unused1, unused2;
    int32_t x, y, height, width;
    char frame[64];
    HuiRect frameRect;
    uint8_t draggable;
    char title[67];
    int32_t hasControls;
    int32_t count[HUI_CONTROL_TYPES];
    int32_t offset[HUI_CONTROL_TYPES];
};

struct HuiWindowRecord {
    int32_t parentId, id, x, y, height, width;
    char texture[64];
    HuiRect rect;
    uint8_t draggable;
    char title[67];
};

struct HuiButtonRecord {
    int32_t style, x, y;
    HuiRect rect;
    char texture[64];
    HuiRect up, down;
    int32_t parentId, id, value1, value2, repeatInterval;
};

struct HuiTextBoxRecord {
    int32_t x, y;
    HuiRect display;
    uint32_t editColour, textColour;
    char font[64];
    int32_t size;
    uint8_t bold, underline, italic, editable;
    int32_t alignment;
    char texture[64];
    HuiRect background, background2;
    int32_t parentId, id, unused1, unused2;
};

struct HuiListBoxRecord {
    int32_t x, y;
    HuiRect rect;
    uint32_t headerEditColour, cellColour;
    int32_t unused1;
    char font[64];
    int32_t size;
    uint8_t bold, underline, italic, unused2;
    int32_t unused3;
    uint8_t hasHeader;
    char texture[64];
    HuiRect background;
    int32_t columns;
    int32_t widths[HUI_MAX_LISTBOX_COLUMNS];
    int32_t parentId, id, value1, value2;
};

struct HuiScrollBarRecord {
    int32_t orientation, x, y;
    HuiRect rect;
    char texture[64];
    HuiRect track, thumb;
    int32_t parentId, minimum, maximum, id, unused1, unused2;
};

struct HuiMenuRecord {
    int32_t x, y;
    HuiRect frame;
    int32_t unused[3];
    char font[64];
    int32_t size;
    uint8_t bold, underline, italic, stored;
    int32_t alignment;
    char entries[1024];
    char texture[64];
    HuiRect separator, third, fourth;
    int32_t leftMargin, rightMargin, parentId, id, value1, value2;
};

// A whole build file as read.
struct HuiFile {
    HuiHeader header;
    std::vector<HuiWindowRecord> windows;
    std::vector<HuiButtonRecord> buttons;
    std::vector<HuiTextBoxRecord> textBoxes;
    std::vector<HuiListBoxRecord> listBoxes;
    std::vector<HuiScrollBarRecord> scrollBars;
    std::vector<HuiMenuRecord> menus;
};

struct HuiCatalogRecord {
    char name[64];
    HuiRect rect;
    char texture[64];
};

// Reads a build file: false with the reason when the version is not 1, a
// count is negative, a record array lies outside the file or a name is not
// ended inside its width.  Nothing is read past size.
bool huiParse(const uint8_t *data, size_t size, HuiFile *out, const char **reason);
// The file for the records (header counts and offsets are filled in; the
// arrays follow the header in type order).
std::string huiWrite(const HuiFile &file);
size_t huiRecordSize(int type);

// Reads a catalogue: false with the reason when the count is negative, the
// records lie outside the file or a name is not ended inside its width.
bool catalogParse(const uint8_t *data, size_t size, std::vector<HuiCatalogRecord> *out, const char **reason);
std::string catalogWrite(const std::vector<HuiCatalogRecord> &records);
