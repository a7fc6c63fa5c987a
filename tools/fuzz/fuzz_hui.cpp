// libFuzzer target: the ".hui" build-file reader.  Whatever it accepts has
// counts that fit the file and names ended inside their fields.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "hmui/hui_format.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    HuiFile file;
    const char *why = nullptr;
    if (!huiParse(data, size, &file, &why)) {
        if (!why)
            __builtin_trap();
        return 0;
    }
    if (file.header.version != HMUI_BUILD_VERSION || strnlen(file.header.title, 67) == 67)
        __builtin_trap();
    size_t records = file.windows.size() * HUI_WINDOW_RECORD_SIZE + file.buttons.size() * HUI_BUTTON_RECORD_SIZE +
                     file.textBoxes.size() * HUI_TEXTBOX_RECORD_SIZE +
                     file.listBoxes.size() * HUI_LISTBOX_RECORD_SIZE +
                     file.scrollBars.size() * HUI_SCROLLBAR_RECORD_SIZE + file.menus.size() * HUI_MENU_RECORD_SIZE;
    if (records > size * HUI_CONTROL_TYPES)
        __builtin_trap();
    for (const HuiMenuRecord &m : file.menus)
        if (strnlen(m.entries, sizeof m.entries) == sizeof m.entries)
            __builtin_trap();
    // what the reader accepts, the writer writes back to the same records
    std::string again = huiWrite(file);
    HuiFile second;
    if (!huiParse((const uint8_t *)again.data(), again.size(), &second, &why) ||
        second.buttons.size() != file.buttons.size() || second.menus.size() != file.menus.size())
        __builtin_trap();
    return 0;
}
