// The resource archive's file layout, the one description that the game's
// reader, the packer and the lister share:
//   entry data, one block per entry (stored bytes, or an imploded stream);
//   the directory: one 276-byte record per entry (the fields below, then 6
//     reserved zero bytes);
//   a 16-byte trailer at the very end.
// Integers are unsigned little-endian.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>

enum {
    HRF_NAME_SIZE = 256,
    HRF_DIR_ENTRY_SIZE = 276,
    HRF_TRAILER_SIZE = 16,
    HRF_METHOD_STORED = 0,   // any method but the imploded one reads as stored
    HRF_METHOD_IMPLODE = 1,
    // An imploded stream cannot unpack to more than about 189 bytes for each
    // of its bytes (a 518-byte copy costs at least 22 bits).
    HRF_MAX_IMPLODE_RATIO = 190,
};

// A directory record as numbers; the name comes first, so that a hash table
// of entries can compare a key string and an entry alike.
struct HrfEntryFields {
    char name[HRF_NAME_SIZE];   // upper case, zero-terminated
    uint32_t offset;            // of the entry's data block
    uint32_t storedSize;
    uint32_t unpackedSize;
    uint16_t method;
};

struct HrfTrailerFields {
    uint32_t buckets;     // of the reader's name table
    uint32_t entries;
    uint32_t largest;     // stored size of the largest entry
    uint32_t directory;   // offset of the first directory record
};

// One field of a record: its name, where it starts in the record, its width
// in bytes (2 or 4: an integer; otherwise bytes copied as they are) and
// where it sits in the record's struct.
struct HrfField {
    const char *name;
    uint16_t at;
    uint16_t width;
    size_t member;
};

inline constexpr HrfField hrfEntryFieldTable[] = {
    {"name", 0, HRF_NAME_SIZE, offsetof(HrfEntryFields, name)},
    {"offset", 256, 4, offsetof(HrfEntryFields, offset)},
    {"stored", 260, 4, offsetof(HrfEntryFields, storedSize)},
    {"unpacked", 264, 4, offsetof(HrfEntryFields, unpackedSize)},
    {"method", 268, 2, offsetof(HrfEntryFields, method)},
};

inline constexpr HrfField hrfTrailerFieldTable[] = {
    {"buckets", 0, 4, offsetof(HrfTrailerFields, buckets)},
    {"entries", 4, 4, offsetof(HrfTrailerFields, entries)},
    {"largest", 8, 4, offsetof(HrfTrailerFields, largest)},
    {"directory", 12, 4, offsetof(HrfTrailerFields, directory)},
};

// Fills a record's struct from its bytes.
template <size_t N>
inline void HrfDecode(const HrfField (&table)[N], const uint8_t *raw, void *fields)
{
    uint8_t *out = static_cast<uint8_t *>(fields);
    for (const HrfField &f : table) {
        const uint8_t *p = raw + f.at;
        if (f.width == 4) {
            uint32_t v = (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
            memcpy(out + f.member, &v, sizeof v);
        } else if (f.width == 2) {
            uint16_t v = (uint16_t)(p[0] | (p[1] << 8));
            memcpy(out + f.member, &v, sizeof v);
        } else {
            memcpy(out + f.member, p, f.width);
        }
    }
}

// Writes a record's struct into its bytes; bytes of no field are left as
// they are (the caller clears the record first).
template <size_t N>
inline void HrfEncode(const HrfField (&table)[N], const void *fields, uint8_t *raw)
{
    const uint8_t *in = static_cast<const uint8_t *>(fields);
    for (const HrfField &f : table) {
        uint8_t *p = raw + f.at;
        if (f.width == 4 || f.width == 2) {
            uint32_t v = 0;
            if (f.width == 4) {
                memcpy(&v, in + f.member, 4);
            } else {
                uint16_t h;
                memcpy(&h, in + f.member, 2);
                v = h;
            }
            for (int i = 0; i < f.width; i++)
                p[i] = (uint8_t)(v >> (8 * i));
        } else {
            memcpy(p, in + f.member, f.width);
        }
    }
}

static_assert(268 + 2 + 6 == HRF_DIR_ENTRY_SIZE, "a directory record ends with 6 reserved bytes");
static_assert(12 + 4 == HRF_TRAILER_SIZE, "the trailer is four integers");
