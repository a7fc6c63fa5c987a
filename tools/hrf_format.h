// The archive as the packer and the lister hold it (tool code); the file
// layout itself is the game's, in base/hrf_layout.h.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/hrf_layout.h"

struct HrfToolEntry {
    std::string name;
    uint32_t offset = 0;
    uint32_t storedSize = 0;
    uint32_t unpackedSize = 0;
    uint16_t method = 0;
};

struct HrfToolArchive {
    uint32_t buckets = 0;
    uint32_t largest = 0;
    uint32_t directory = 0;
    std::vector<HrfToolEntry> entries;
    std::vector<uint8_t> bytes;     // the whole file
};
