// The archive back end (source "reshrf").  File layout, integers unsigned
// 32-bit little-endian:
//   entry data, one block per entry (stored bytes, or an imploded stream);
//   the directory: 276-byte entries {name[256] upper case, zero-terminated;
//     data offset; stored size; unpacked size; method u16 (1 imploded,
//     anything else stored); 6 reserved bytes};
//   a 16-byte trailer at the very end {hash buckets, entries, largest
//     stored size, directory offset}.
#pragma once
#include <cstdint>

#define HRF_NAME_SIZE 256
#define HRF_DIR_ENTRY_SIZE 276
#define HRF_TRAILER_SIZE 16
#define HRF_METHOD_IMPLODE 1

// 1 when the archive opened and every directory entry is sound.
int hrfOpen(const char *path);
int hrfEntrySize(uint32_t *size, const char *name);
// Into the caller's buffer, which holds at least the entry's unpacked size.
int hrfReadEntry(void *buffer, uint32_t *size, const char *name);
int hrfLoadEntry(void **buffer, uint32_t *size, const char *name);
int hrfClose();
