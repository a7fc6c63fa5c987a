// The loose back end: names are file paths opened relative to the working
// directory.
#include "base/resloose.h"

#include <cstdio>

#include "base/check.h"
#include "base/mem.h"
#include "base/resource.h"
#include "platform/plat_file.h"

// Serves game data straight from disk files, opening and closing the file within each call, so no
// handle is kept between calls. Load and read follow one path: open, measure, read the whole file,
// and answer 1 only when every byte arrived. Loaded buffers come from resAlloc and go back through
// resFreeBuffer.
static const char *RESLOOSE = "resloose";

static long FileSize(FILE *fp)
{
    // -1 stands for a failed seek or tell; like an empty file's 0, it fails the callers' check for
    // a length above 0.
    long size = -1;
    if (fseek(fp, 0, SEEK_END) == 0)
        size = ftell(fp);
    // Back to the start, since looseLoad and looseRead go on to read from this same handle.
    fseek(fp, 0, SEEK_SET);
    return size;
}

int looseLoad(void **buffer, uint32_t *size, const char *path)
{
    FILE *fp = PlatFileOpen(path, "rb");
    OV_CHECK(fp != NULL, "fp != NULL", RESLOOSE, 54);
    long length = FileSize(fp);
    OV_CHECK(length > 0, "size > 0", RESLOOSE, 29);
    void *data = resAlloc((size_t)length);
    size_t got = fread(data, 1, (size_t)length, fp);
    fclose(fp);
    if (got != (size_t)length) {
        memFree(data);
        *buffer = nullptr;
        *size = 0;
        return 0;
    }
    *buffer = data;
    *size = (uint32_t)length;
    return 1;
}

int looseRead(void *buffer, uint32_t *size, const char *path)
{
    FILE *fp = PlatFileOpen(path, "rb");
    OV_CHECK(fp != NULL, "fp != NULL", RESLOOSE, 83);
    long length = FileSize(fp);
    OV_CHECK(length > 0, "size > 0", RESLOOSE, 29);
    size_t got = fread(buffer, 1, (size_t)length, fp);
    fclose(fp);
    if (got != (size_t)length) {
        *size = 0;
        return 0;
    }
    *size = (uint32_t)length;
    return 1;
}

int looseEntrySize(uint32_t *size, const char *path)
{
    FILE *fp = PlatFileOpen(path, "rb");
    if (!fp)
        return 0;
    long length = FileSize(fp);
    fclose(fp);
    OV_CHECK(length > 0, "size > 0", RESLOOSE, 29);
    *size = (uint32_t)length;
    return 1;
}

int resFreeBuffer(void *buffer)
{
    memFree(buffer);
    return 1;
}

int resNoOp()
{
    return 1;
}
