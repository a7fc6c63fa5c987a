// The loader's index of asset goal and asset names (see name_index.h):
// an open-addressed table of (hash of the name folded to lower case, row
// id) per table, sized to the rows it holds.
#include "scenario/name_index.h"

#include <cctype>
#include <cstdint>
#include <cstring>

#include "base/textstr.h"
#include "model/asset.h"
#include "model/asset_goal.h"
#include "model/enterprise.h"

namespace {

enum { INDEX_SLOTS_MAX = 8192, INDEX_SLOTS_MIN = 64 };

enum IndexKind { INDEX_GOALS, INDEX_ASSETS, INDEX_KINDS };

struct IndexSlot {
    uint32_t hash;
    int32_t id;   // -1: free
};

struct NameIndex {
    bool built;
    bool full;                // more rows than the slots take: the table answers
    int32_t rows;             // the table's rows and room when built or last told
    int32_t total;
    int32_t used;             // slots taken
    uint32_t mask;            // slots - 1
    IndexSlot slots[INDEX_SLOTS_MAX];
};

bool active = false;
NameIndex indexes[INDEX_KINDS];

// The table's row of that id by name, or null when it does not exist.
const char *RowName(IndexKind kind, int id, unsigned long *capacity)
{
    if (kind == INDEX_GOALS) {
        if (id < 0 || id >= Enterprise.totalAssetGoals || !Enterprise.assetGoals[id].exists)
            return nullptr;
        *capacity = sizeof Enterprise.assetGoals[id].name;
        return Enterprise.assetGoals[id].name;
    }
    if (id < 0 || id >= Enterprise.totalAssets || !Enterprise.assets[id].exists)
        return nullptr;
    *capacity = sizeof Enterprise.assets[id].name;
    return Enterprise.assets[id].name;
}

void TableState(IndexKind kind, int32_t *rows, int32_t *total)
{
    if (kind == INDEX_GOALS) {
        *rows = Enterprise.numAssetGoals;
        *total = Enterprise.totalAssetGoals;
    } else {
        *rows = Enterprise.numAssets;
        *total = Enterprise.totalAssets;
    }
}

int TableFind(IndexKind kind, const char *name)
{
    return kind == INDEX_GOALS ? AssetGoalFind(name) : AssetFind(name);
}

// The hash of the name as textStrCompareNoCase folds it: names equal but
// for case hash alike.
uint32_t FoldedHash(const char *name)
{
    uint32_t h = 2166136261u;
    for (const unsigned char *p = (const unsigned char *)name; *p; p++) {
        h ^= (uint32_t)tolower(*p);
        h *= 16777619u;
    }
    return h;
}

void Insert(NameIndex *x, uint32_t hash, int id)
{
    uint32_t slot = hash & x->mask;
    while (x->slots[slot].id >= 0)
        slot = (slot + 1) & x->mask;
    x->slots[slot].hash = hash;
    x->slots[slot].id = id;
    x->used++;
}

// Room for one more row at three quarters full.
bool HasRoom(const NameIndex *x)
{
    return (uint32_t)(x->used + 1) * 4 <= (x->mask + 1) * 3;
}

void Build(IndexKind kind)
{
    NameIndex *x = &indexes[kind];
    TableState(kind, &x->rows, &x->total);
    x->built = true;
    x->used = 0;
    int32_t named = 0;
    unsigned long capacity = 0;
    for (int id = 0; id < x->total; id++) {
        const char *name = RowName(kind, id, &capacity);
        if (name && name[0])
            named++;
    }
    // Twice the rows and room for as many again named later.
    uint32_t slots = INDEX_SLOTS_MIN;
    while (slots < (uint32_t)named * 4 && slots < INDEX_SLOTS_MAX)
        slots *= 2;
    x->mask = slots - 1;
    x->full = (uint32_t)named * 4 > slots * 3;
    if (x->full)
        return;
    for (uint32_t s = 0; s < slots; s++)
        x->slots[s].id = -1;
    for (int id = 0; id < x->total; id++) {
        const char *name = RowName(kind, id, &capacity);
        if (name && name[0])
            Insert(x, FoldedHash(name), id);
    }
}

bool Current(IndexKind kind)
{
    const NameIndex *x = &indexes[kind];
    int32_t rows, total;
    TableState(kind, &rows, &total);
    return x->built && rows == x->rows && total == x->total;
}

void Named(IndexKind kind, int id)
{
    NameIndex *x = &indexes[kind];
    if (!active || !x->built)
        return;   // the index is made from the names at its first look-up
    int32_t rows, total;
    TableState(kind, &rows, &total);
    // The row the loader has just made (in a free row or at the end), or
    // one it renamed: added to the index; anything else made or deleted in
    // the table since makes it anew. The rows are read through the table
    // by their ids: a block moved by the table's growth changes nothing.
    bool renamed = rows == x->rows && total == x->total;
    bool made = rows == x->rows + 1 && (total == x->total || total == x->total + 1);
    bool follows = renamed || made;
    if (!follows || x->full || !HasRoom(x)) {
        x->built = false;
        return;
    }
    x->rows = rows;
    x->total = total;
    unsigned long capacity = 0;
    const char *name = RowName(kind, id, &capacity);
    if (name && name[0])
        Insert(x, FoldedHash(name), id);
}

int Find(IndexKind kind, const char *name)
{
    if (!active || !name || !name[0])
        return TableFind(kind, name);
    if (!Current(kind))
        Build(kind);
    const NameIndex *x = &indexes[kind];
    if (x->full)
        return TableFind(kind, name);
    unsigned long n = strlen(name);
    uint32_t hash = FoldedHash(name);
    int best = -1;
    unsigned long capacity = 0;
    for (uint32_t slot = hash & x->mask; x->slots[slot].id >= 0; slot = (slot + 1) & x->mask) {
        const IndexSlot &s = x->slots[slot];
        if (s.hash != hash || (best >= 0 && s.id >= best))
            continue;
        const char *row = RowName(kind, s.id, &capacity);
        if (row && textStrEqualsNoCaseInArray(row, capacity, name, n))
            best = s.id;
    }
    // Not in the index: a row named where the loader did not see it.
    return best >= 0 ? best : TableFind(kind, name);
}

}   // namespace

void LoaderNamesBegin()
{
    active = true;
    for (NameIndex &x : indexes)
        x.built = false;
}

void LoaderNamesEnd()
{
    active = false;
    for (NameIndex &x : indexes)
        x.built = false;
}

void LoaderGoalNamed(int id) { Named(INDEX_GOALS, id); }
void LoaderAssetNamed(int id) { Named(INDEX_ASSETS, id); }
int LoaderGoalFind(const char *name) { return Find(INDEX_GOALS, name); }
int LoaderAssetFind(const char *name) { return Find(INDEX_ASSETS, name); }
