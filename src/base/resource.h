// The resource manager (source "res"): game data read by name through one
// of two back ends, the archive ("demo.HRF", reshrf.h) or loose files
// (resloose.h).  Every loaded buffer comes from the pool "Resource Manager"
// and belongs to the caller, who gives it back with resFree.
#pragma once
#include <cstddef>
#include <cstdint>

#define HM_RES_LOOSE_DIRECTORY 0
#define HM_RES_HRF_DIRECTORY 1
#define HM_MAX_ARCHIVE_LENGTH 255

// One back end; every operation answers 1 for success, 0 for failure.
struct ResBackend {
    int (*open)(const char *path);
    int (*load)(void **buffer, uint32_t *size, const char *name);
    int (*read)(void *buffer, uint32_t *size, const char *name);
    int (*size)(uint32_t *size, const char *name);
    int (*free)(void *buffer);
    int (*close)();
};

extern bool _hmDirectoryLoaded;
extern int32_t _hmResPool;

// Selects the back end, creates the pool and opens path; answers the back
// end's open result (the manager counts as loaded either way).  A second
// call is fatal.
int resInit(const char *path, int resType);
// The whole entry in a new buffer; 1, or 0 (outputs untouched) when absent.
int resLoad(void **buffer, uint32_t *size, const char *name);
int resFree(void *buffer);
void *resAlloc(size_t size);
// Closes the back end and forgets it, so that resInit may run again.
void resShutdown();
