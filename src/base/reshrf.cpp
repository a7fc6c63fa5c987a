// The archive back end: the directory is read once into a hash table keyed
// by the upper-case name; one shared buffer of the largest stored size
// serves every read, so reads are not reentrant.
#include "base/reshrf.h"

#include <cstdio>
#include <cstring>

#include "base/check.h"
#include "base/debug.h"
#include "base/dshash.h"
#include "base/explode.h"
#include "base/mem.h"
#include "base/resource.h"
#include "base/textstr.h"

static const char *RESHRF = "reshrf";

// A bucket count beyond this is a damaged trailer, not a real table.
#define HRF_MAX_BUCKETS (1 << 20)

// The in-memory directory entry is the record as read.
typedef HrfEntryFields HrfDirEntry;

static FILE *hrfFile = nullptr;
static DSHash *hrfNames = nullptr;
static uint8_t *hrfReadBuffer = nullptr;
static uint32_t hrfReadBufferSize = 0;

static uint32_t HashName(const void *keyOrEntry)
{
    return DSHashElfHash(static_cast<const char *>(keyOrEntry));
}

static int CompareName(const void *key, const void *entry)
{
    return strcmp(static_cast<const char *>(key), static_cast<const HrfDirEntry *>(entry)->name);
}

static void PoolFree(void *address)
{
    memFree(address);
}

static void Release()
{
    if (hrfNames)
        DSHashDestroy(hrfNames);
    hrfNames = nullptr;
    if (hrfReadBuffer)
        memFree(hrfReadBuffer);
    hrfReadBuffer = nullptr;
    hrfReadBufferSize = 0;
    if (hrfFile)
        fclose(hrfFile);
    hrfFile = nullptr;
}

static bool Fail(const char *path, const char *why)
{
    debugPrint("Archive %s: %s\n", path, why);
    Release();
    return false;
}

// Reads the trailer and every directory entry; false (all released) when
// any of it is missing or inconsistent with the file.
static bool ReadDirectory(const char *path)
{
    if (fseek(hrfFile, 0, SEEK_END) != 0)
        return Fail(path, "cannot seek");
    long end = ftell(hrfFile);
    if (end < HRF_TRAILER_SIZE)
        return Fail(path, "too short for a trailer");
    uint64_t fileSize = (uint64_t)end;
    uint8_t trailer[HRF_TRAILER_SIZE];
    if (fseek(hrfFile, end - HRF_TRAILER_SIZE, SEEK_SET) != 0
        || fread(trailer, 1, sizeof trailer, hrfFile) != sizeof trailer)
        return Fail(path, "cannot read the trailer");
    HrfTrailerFields t;
    HrfDecode(hrfTrailerFieldTable, trailer, &t);
    uint32_t buckets = t.buckets, entries = t.entries, largest = t.largest, directory = t.directory;
    if (buckets > HRF_MAX_BUCKETS)
        return Fail(path, "bad bucket count");
    // The directory ends where the trailer begins: a file cut short anywhere
    // (whose last 16 bytes are then something else) fails here.
    if ((uint64_t)directory + (uint64_t)entries * HRF_DIR_ENTRY_SIZE != fileSize - HRF_TRAILER_SIZE)
        return Fail(path, "directory does not end at the trailer");
    if (largest > fileSize)
        return Fail(path, "read buffer larger than the file");

    hrfReadBuffer = static_cast<uint8_t *>(resAlloc(largest));
    hrfReadBufferSize = largest;
    hrfNames = DSHashCreate((int32_t)buckets, HashName, CompareName, resAlloc, PoolFree);
    if (fseek(hrfFile, (long)directory, SEEK_SET) != 0)
        return Fail(path, "cannot seek to the directory");
    for (uint32_t i = 0; i < entries; i++) {
        uint8_t raw[HRF_DIR_ENTRY_SIZE];
        if (fread(raw, 1, sizeof raw, hrfFile) != sizeof raw)
            return Fail(path, "short directory");
        if (!memchr(raw, '\0', HRF_NAME_SIZE))
            return Fail(path, "entry name not terminated");
        HrfDirEntry *entry = static_cast<HrfDirEntry *>(DSHashNewNode(hrfNames, sizeof(HrfDirEntry)));
        HrfDecode(hrfEntryFieldTable, raw, entry);
        bool sound = (uint64_t)entry->offset + entry->storedSize <= fileSize
                     && entry->storedSize <= largest
                     && (entry->method == HRF_METHOD_IMPLODE
                             ? (uint64_t)entry->unpackedSize <= (uint64_t)entry->storedSize * HRF_MAX_IMPLODE_RATIO
                             : entry->unpackedSize == entry->storedSize);
        if (!sound) {
            DSHashFreeNode(hrfNames, entry);
            return Fail(path, "entry inconsistent with the file");
        }
        DSHashInsert(hrfNames, entry);
    }
    return true;
}

int hrfOpen(const char *filename)
{
    OV_CHECK(strlen(filename) < HM_MAX_ARCHIVE_LENGTH, "strlen(filename) < HM_MAX_ARCHIVE_LENGTH", RESHRF, 146);
    Release();
    // The archive is opened by its exact name, not through the platform's
    // look-up without regard to case: "demo.hrf" is no "demo.HRF".
    hrfFile = fopen(filename, "rb");
    if (!hrfFile)
        return 0;
    return ReadDirectory(filename) ? 1 : 0;
}

static HrfDirEntry *Lookup(const char *name)
{
    if (!hrfNames || !name)
        return nullptr;
    char key[HRF_NAME_SIZE];
    size_t length = strnlen(name, HRF_NAME_SIZE);
    if (length == HRF_NAME_SIZE)
        return nullptr;
    memcpy(key, name, length + 1);
    textStrToUpper(key);
    return static_cast<HrfDirEntry *>(DSHashFind(hrfNames, key));
}

int hrfEntrySize(uint32_t *size, const char *name)
{
    HrfDirEntry *entry = Lookup(name);
    if (!entry)
        return 0;
    *size = entry->unpackedSize;
    return 1;
}

namespace {
// The decoder's two ends: the stored bytes in the shared buffer, and the
// caller's buffer, which takes no more than the unpacked size.
struct HrfStreams {
    const uint8_t *in;
    uint32_t inLeft;
    uint8_t *out;
    uint32_t outSize;
    uint32_t written;
};
}

static uint32_t HrfInput(uint8_t *buf, uint32_t size, void *param)
{
    HrfStreams *s = static_cast<HrfStreams *>(param);
    uint32_t n = size < s->inLeft ? size : s->inLeft;
    memcpy(buf, s->in, n);
    s->in += n;
    s->inLeft -= n;
    return n;
}

static bool HrfOutput(const uint8_t *buf, uint32_t size, void *param)
{
    HrfStreams *s = static_cast<HrfStreams *>(param);
    if (size > s->outSize - s->written)
        return false;
    memcpy(s->out + s->written, buf, size);
    s->written += size;
    return true;
}

int hrfReadEntry(void *buffer, uint32_t *size, const char *name)
{
    HrfDirEntry *dirEntry = Lookup(name);
    if (!dirEntry)
        return 0;
    size_t bytesRead = 0;
    if (fseek(hrfFile, (long)dirEntry->offset, SEEK_SET) == 0)
        bytesRead = fread(hrfReadBuffer, 1, dirEntry->storedSize, hrfFile);
    OV_CHECK(bytesRead == dirEntry->storedSize, "bytesRead == dirEntry->storedSize", RESHRF, 220);
    if (dirEntry->method == HRF_METHOD_IMPLODE) {
        HrfStreams streams = {hrfReadBuffer, dirEntry->storedSize, static_cast<uint8_t *>(buffer),
                              dirEntry->unpackedSize, 0};
        if (explode(HrfInput, HrfOutput, &streams) != EXPLODE_OK || streams.written != dirEntry->unpackedSize) {
            debugPrint("Archive entry %s does not unpack to %u bytes\n", dirEntry->name, dirEntry->unpackedSize);
            return 0;
        }
    } else {
        memcpy(buffer, hrfReadBuffer, dirEntry->unpackedSize);
    }
    *size = dirEntry->unpackedSize;
    return 1;
}

int hrfLoadEntry(void **buffer, uint32_t *size, const char *name)
{
    uint32_t unpacked;
    if (!hrfEntrySize(&unpacked, name))
        return 0;
    void *data = resAlloc(unpacked);
    uint32_t got;
    if (!hrfReadEntry(data, &got, name)) {
        memFree(data);
        return 0;
    }
    *buffer = data;
    *size = got;
    return 1;
}

int hrfClose()
{
    Release();
    return 1;
}
