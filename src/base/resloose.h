// The loose back end (source "resloose"): each name is a file path relative
// to the working directory.  Loading a missing file is fatal, so callers
// probe with looseEntrySize first.
#pragma once
#include <cstdint>

int looseLoad(void **buffer, uint32_t *size, const char *path);
int looseRead(void *buffer, uint32_t *size, const char *path);
// 0 when the file cannot be opened.
int looseEntrySize(uint32_t *size, const char *path);
int resFreeBuffer(void *buffer);
int resNoOp();
