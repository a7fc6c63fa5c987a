// The archive back end (source "reshrf"); the file layout is in
// base/hrf_layout.h.
#pragma once
#include <cstdint>

#include "base/hrf_layout.h"

// 1 when the archive opened and every directory entry is sound.
int hrfOpen(const char *path);
int hrfEntrySize(uint32_t *size, const char *name);
// Into the caller's buffer, which holds at least the entry's unpacked size.
int hrfReadEntry(void *buffer, uint32_t *size, const char *name);
int hrfLoadEntry(void **buffer, uint32_t *size, const char *name);
int hrfClose();
