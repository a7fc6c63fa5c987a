// libFuzzer target: the image catalogue reader.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "hmui/hui_format.h"

// Checks that refused catalogue bytes come with a reason, and that accepted ones give terminated
// names and write back at the expected length.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::vector<HuiCatalogRecord> records;
    const char *why = nullptr;
    if (!catalogParse(data, size, &records, &why)) {
        if (!why)
            __builtin_trap();
        return 0;
    }
    // Four bytes precede the records, so two records need at least 4 + 2 * HUI_CATALOG_RECORD_SIZE
    // bytes of input.
    if (4 + records.size() * HUI_CATALOG_RECORD_SIZE > size)
        __builtin_trap();
    for (const HuiCatalogRecord &r : records)
        if (strnlen(r.name, 64) == 64 || strnlen(r.texture, 64) == 64)
            __builtin_trap();
    std::string again = catalogWrite(records);
    if (again.size() != 4 + records.size() * HUI_CATALOG_RECORD_SIZE)
        __builtin_trap();
    return 0;
}
