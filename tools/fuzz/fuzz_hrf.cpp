// Fuzz target: the archive reader.  Each input is written out as an archive
// file, opened, and every entry of its directory is sized and loaded.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

#include "base/mem.h"
#include "base/reshrf.h"
#include "base/resource.h"

static char archivePath[64];

static uint32_t Get32(const uint8_t *p)
{
    return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (!archivePath[0]) {
        snprintf(archivePath, sizeof archivePath, "/tmp/ovfuzz-%d.HRF", (int)getpid());
        memInit(10);
        resInit("/nonexistent/none.HRF", HM_RES_HRF_DIRECTORY);
    }
    FILE *f = fopen(archivePath, "wb");
    if (!f)
        abort();
    fwrite(data, 1, size, f);
    fclose(f);

    if (hrfOpen(archivePath) == 1) {
        // The directory passed the open checks, so its layout can be read.
        uint32_t entries = Get32(data + size - 16 + 4);
        uint32_t directory = Get32(data + size - 16 + 12);
        for (uint32_t i = 0; i < entries && i < 64; i++) {
            const char *name = reinterpret_cast<const char *>(data + directory + (size_t)i * 276);
            uint32_t unpacked = 0;
            if (!hrfEntrySize(&unpacked, name))
                continue;   // a name with lower-case letters is never found
            void *buffer = nullptr;
            uint32_t got = 0;
            if (resLoad(&buffer, &got, name)) {
                if (got != unpacked)
                    abort();
                resFree(buffer);
            }
        }
        hrfClose();
    }
    unlink(archivePath);
    return 0;
}
