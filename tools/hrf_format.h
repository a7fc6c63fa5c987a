// The archive layout shared by the packer and the lister (tool code).
// Entry data blocks, then the directory of 276-byte entries {name[256]
// upper case and zero-terminated, data offset, stored size, unpacked size,
// method u16 (1 imploded, else stored), 6 reserved bytes}, then the 16-byte
// trailer {hash buckets, entries, largest stored size, directory offset};
// every integer little-endian.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum {
    HRF_TOOL_NAME_SIZE = 256,
    HRF_TOOL_ENTRY_SIZE = 276,
    HRF_TOOL_TRAILER_SIZE = 16,
    HRF_TOOL_METHOD_STORED = 0,
    HRF_TOOL_METHOD_IMPLODE = 1,
    HRF_TOOL_MAX_IMPLODE_RATIO = 190,   // the most an imploded byte unpacks to, as the game reads it
};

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

inline uint32_t HrfGet32(const uint8_t *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

inline void HrfPut32(std::vector<uint8_t> &out, uint32_t v)
{
    for (int i = 0; i < 4; i++)
        out.push_back((uint8_t)(v >> (8 * i)));
}

inline void HrfPut16(std::vector<uint8_t> &out, uint16_t v)
{
    out.push_back((uint8_t)v);
    out.push_back((uint8_t)(v >> 8));
}
