// The resource manager: one table of back ends, one selected row.
#include "base/resource.h"

#include "base/check.h"
#include "base/mem.h"
#include "base/reshrf.h"
#include "base/resloose.h"

// Routes loads and frees through one selected row of function pointers, so callers need not know
// which back end holds the data. resInit picks the row and makes the pool that resAlloc draws on.
// Before that, and again after resShutdown, loads and frees answer 0.
bool _hmDirectoryLoaded = false;
int32_t _hmResPool = HM_MEM_INVALID_POOL_ID;

static const char *RES = "res";

static int LooseOpen(const char *) { return resNoOp(); }

// resType is the index: loose files are row 0, the archive row 1.
static const ResBackend backends[2] = {
    {LooseOpen, looseLoad, looseRead, looseEntrySize, resFreeBuffer, resNoOp},
    {hrfOpen, hrfLoadEntry, hrfReadEntry, hrfEntrySize, resFreeBuffer, hrfClose},
};

static const ResBackend *selected = nullptr;

int resInit(const char *path, int resType)
{
    OV_CHECK(_hmDirectoryLoaded == false, "_hmDirectoryLoaded == FALSE", RES, 111);
    OV_CHECK((resType == HM_RES_LOOSE_DIRECTORY) || (resType == HM_RES_HRF_DIRECTORY),
             "(resType == HM_RES_LOOSE_DIRECTORY) || (resType == HM_RES_HRF_DIRECTORY)", RES, 114);
    selected = &backends[resType];
    // The pool must exist before open, because opening the archive already allocates through
    // resAlloc.
    _hmResPool = memCreatePool("Resource Manager");
    int result = selected->open(path);
    _hmDirectoryLoaded = true;
    return result;
}

int resLoad(void **buffer, uint32_t *size, const char *name)
{
    if (!selected || !name)
        return 0;
    return selected->load(buffer, size, name);
}

int resFree(void *buffer)
{
    if (!selected || !buffer)
        return 0;
    return selected->free(buffer);
}

void *resAlloc(size_t size)
{
    return memAlloc(_hmResPool, size);
}

void resShutdown()
{
    // Close comes before the pool is destroyed: the archive's close still frees its own blocks
    // from that pool.
    if (selected)
        selected->close();
    if (_hmResPool >= 0 && _hmMemInited)
        memDestroyPool(_hmResPool);
    _hmResPool = HM_MEM_INVALID_POOL_ID;
    selected = nullptr;
    _hmDirectoryLoaded = false;
}
