// The image catalogue.
#include "hmui/catalog.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <vector>

#include "base/debug.h"
#include "base/dshash.h"
#include "base/resource.h"
#include "hmui/hui_format.h"
#include "hmui/image.h"
#include "hmui/textbox.h"
#include "hmui/ui_manager.h"
#include "base/fatal.h"

// Turns a catalogue file into a hash table of named texture rectangles and makes their images on
// demand. uiLoadCatalog parses the file into temporary records and copies them into a new table.
// Lookups go through Find, which returns null without a table or a name. catalogFree releases
// images, strings and table, while catalogForget just drops the pointer.
static const char *CATALOG_SOURCE = "catalog";

namespace {

// The name comes first: a key is an entry with only its name set.
struct CatalogEntry {
    char *name;
    HMUIImage *image;
    int32_t left, top, right, bottom;
    char *texture;
    // Counts requests, not references: nothing lowers it, and it does not decide when the image is
    // freed.
    int32_t count;
};

DSHash *catalog = nullptr;

uint32_t EntryHash(const void *data) { return DSHashElfHash(((const CatalogEntry *)data)->name); }

// Names that differ only in case count as equal, so EntryHash has to send both spellings to the
// same bucket.
int EntryCompare(const void *key, const void *data)
{
    return strcasecmp(((const CatalogEntry *)key)->name, ((const CatalogEntry *)data)->name);
}

CatalogEntry *Find(const char *name)
{
    if (!catalog || !name)
        return nullptr;
    CatalogEntry key = {(char *)name, nullptr, 0, 0, 0, 0, nullptr, 0};
    return (CatalogEntry *)DSHashFind(catalog, &key);
}

}  // namespace

void uiLoadCatalog(const char *path)
{
    void *buffer = nullptr;
    uint32_t size = 0;
    if (!resLoad(&buffer, &size, path)) {
        debugPrint("HMUI: Cannot read catalog file: [%s]\n", path);
        FatalError("0", CATALOG_SOURCE, 55);
    }
    std::vector<HuiCatalogRecord> records;
    const char *reason = "";
    if (!catalogParse((const uint8_t *)buffer, size, &records, &reason)) {
        resFree(buffer);
        static char refusal[512];
        snprintf(refusal, sizeof refusal, "HMUI: Bad catalog file: [%s] (%s)\n", path, reason);
        debugPrint("%s", refusal);
        FatalError(refusal, CATALOG_SOURCE, 60);   // the reason reaches crash.txt
    }
    // The records are still read below, so they must not point into this buffer.
    resFree(buffer);
    catalogFree();
    int buckets = DSHashPrimeSize((int)records.size());
    // An empty catalogue still gets one bucket.
    catalog = DSHashCreate(buckets > 0 ? buckets : 1, EntryHash, EntryCompare, uiAlloc, uiFree);
    for (const HuiCatalogRecord &r : records) {
        CatalogEntry *e = (CatalogEntry *)DSHashNewNode(catalog, sizeof(CatalogEntry));
        e->name = uiStrDup(r.name);
        e->image = nullptr;
        e->left = r.rect.left;
        e->top = r.rect.top;
        e->right = r.rect.right;
        e->bottom = r.rect.bottom;
        e->texture = uiStrDup(r.texture);
        e->count = 0;
        // Inserted last, since the hash is taken from the name, which must be set by then.
        DSHashInsert(catalog, e);
    }
}

bool catalogGetEntry(const char *name, PlatRect *rect, char *texture)
{
    CatalogEntry *e = Find(name);
    if (!e)
        return false;
    if (rect)
        uiSetRect(e->left, e->top, e->right, e->bottom, rect);
    // The caller's array must hold HMUI_CATALOG_NAME bytes; a longer name is cut to 63 characters.
    if (texture)
        snprintf(texture, HMUI_CATALOG_NAME, "%s", e->texture ? e->texture : "");
    return true;
}

HMUIImage *catalogGetImage(const char *name)
{
    CatalogEntry *e = Find(name);
    if (!e)
        return nullptr;
    // Later requests get the same object, so a position or tint set by one user shows for the
    // others.
    if (!e->image) {
        e->image = new HMUIImage();
        e->image->init(e->texture, e->left, e->top, e->right, e->bottom, 0, 0);
    }
    e->count++;
    return e->image;
}

int32_t catalogImageCount(const char *name)
{
    CatalogEntry *e = Find(name);
    return e ? e->count : 0;
}

int32_t catalogEntryCount() { return catalog ? catalog->count : 0; }
bool catalogLoaded() { return catalog != nullptr; }

void catalogFree()
{
    if (!catalog)
        return;
    // With the UI disabled nothing is freed; the pointer is simply dropped.
    if (!uiManager.disabled) {
        CatalogEntry *next = nullptr;
        for (CatalogEntry *e = (CatalogEntry *)DSHashFirst(catalog); e; e = next) {
            next = (CatalogEntry *)DSHashNext(catalog, e);   // finds its bucket by the name: before freeing it
            if (e->image) {
                e->image->release();
                delete e->image;
                e->image = nullptr;
            }
            uiFree(e->name);
            uiFree(e->texture);
        }
        DSHashDestroy(catalog);
    }
    catalog = nullptr;
}

void catalogForget() { catalog = nullptr; }
