// Blocks of whole pages from the system: anonymous private mappings, grown
// by moving their pages, never by copying them.
#include "platform/plat_pages.h"

#include <sys/mman.h>
#include <unistd.h>

size_t PlatPagesRound(size_t bytes)
{
    static const size_t page = (size_t)sysconf(_SC_PAGESIZE);
    if (bytes == 0)
        bytes = 1;
    return (bytes + page - 1) / page * page;
}

void *PlatPagesMap(size_t bytes)
{
    void *block = mmap(nullptr, PlatPagesRound(bytes), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return block == MAP_FAILED ? nullptr : block;
}

void *PlatPagesResize(void *block, size_t oldBytes, size_t newBytes)
{
    void *moved = mremap(block, PlatPagesRound(oldBytes), PlatPagesRound(newBytes), MREMAP_MAYMOVE);
    return moved == MAP_FAILED ? nullptr : moved;
}

void PlatPagesUnmap(void *block, size_t bytes)
{
    if (block)
        munmap(block, PlatPagesRound(bytes));
}
