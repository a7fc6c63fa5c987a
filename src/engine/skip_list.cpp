/*
 * Stores records in ascending key order on linked levels, where level 0 links every node and the
 * higher levels hold fewer. Search walks from the top level down, and insert and remove use the
 * predecessors it collects to splice a node in or out. A key occurs once. Keys must not be NaN,
 * which compares false with everything and would break the order.
 */
#include "engine/skip_list.h"

#include <cstdio>
#include <cstring>

#include "engine/gfx_utils.h"

// Puts node, links and payload into one block, so a single gfxFree releases all three. The links
// need clearing because gfxAlloc fills with 0xDD.
static skipListNode *NewNode(int level, size_t size)
{
    size_t links = sizeof(skipListNode *) * (size_t)(level + 1);
    skipListNode *n = (skipListNode *)gfxAlloc(sizeof(skipListNode) + links + size);
    if (!n)
        return nullptr;
    n->forward = (skipListNode **)(n + 1);
    for (int i = 0; i <= level; i++)
        n->forward[i] = nullptr;
    n->data = size ? (char *)n->forward + links : nullptr;
    return n;
}

skipList *skipListCreate(int expectedCount, const char *name)
{
    int levels = 1;
    // For 100 expected nodes levels becomes 7, as 2^7 = 128, and topLevel 6. The count only sizes
    // the levels; more nodes still fit.
    if (expectedCount >= 3) {
        levels = 0;
        while ((1LL << levels) < (long long)expectedCount)
            levels++;
    }
    if (levels > SKIPLIST_MAX_LEVELS)
        return nullptr;
    skipList *list = (skipList *)gfxAlloc(sizeof(skipList));
    if (!list)
        return nullptr;
    snprintf(list->name, sizeof list->name, "%s", name ? name : "");
    list->topLevel = levels - 1;
    list->header = NewNode(list->topLevel, 0);
    if (!list->header) {
        gfxFree(list);
        return nullptr;
    }
    list->header->key = -1.0f;
    return list;
}

// Walks the search path; update[l] is the node whose link on level l
// precedes the key.  Returns the node with the key, or none.
static skipListNode *Search(skipList *list, float key, skipListNode **update, int *highest)
{
    skipListNode *x = list->header, *found = nullptr;
    if (highest)
        *highest = -1;
    // x stops before a matching node instead of stepping onto it, so the walk meets the match
    // again on each lower level and update gets its predecessor there too.
    for (int l = list->topLevel; l >= 0; l--) {
        while (x->forward[l] && x->forward[l]->key < key)
            x = x->forward[l];
        if (x->forward[l] && x->forward[l]->key == key) {
            found = x->forward[l];
            if (highest && *highest < 0)
                *highest = l;
        }
        if (update)
            update[l] = x;
    }
    return found;
}

skipListNode *skipListInsert(skipList *list, float key, const void *data, size_t size)
{
    if (!list || !data)
        return nullptr;
    skipListNode *update[SKIPLIST_MAX_LEVELS];
    skipListNode *existing = Search(list, key, update, nullptr);
    if (existing)
        return existing;
    int level = 0;
    // About one node in 4 reaches level 1 and one in 16 level 2, capped at topLevel. Each test
    // draws from the shared generator, so an insert moves its sequence on.
    while (gfxRandomFloat(1.0f) < 0.25f && level < list->topLevel)
        level++;
    skipListNode *n = NewNode(level, size);
    if (!n)
        return nullptr;
    for (int l = 0; l <= level; l++) {
        n->forward[l] = update[l]->forward[l];
        update[l]->forward[l] = n;
    }
    n->key = key;
    if (size)
        memcpy(n->data, data, size);
    return n;
}

// Null means a missing key or a node stored with size 0.
void *skipListFind(skipList *list, float key)
{
    if (!list)
        return nullptr;
    skipListNode *n = Search(list, key, nullptr, nullptr);
    return n ? n->data : nullptr;
}

bool skipListRemove(skipList *list, float key)
{
    if (!list)
        return false;
    skipListNode *update[SKIPLIST_MAX_LEVELS];
    int highest;
    skipListNode *n = Search(list, key, update, &highest);
    if (!n)
        return false;
    for (int l = 0; l <= highest; l++)
        if (update[l]->forward[l] == n)
            update[l]->forward[l] = n->forward[l];
    gfxFree(n);
    return true;
}

bool skipListDestroy(skipList *list)
{
    if (!list)
        return false;
    skipListNode *n = list->header;
    while (n) {
        // Read before the free, since the links lie inside the node's block.
        skipListNode *next = n->forward[0];
        gfxFree(n);
        n = next;
    }
    gfxFree(list);
    return true;
}

skipListNode *skipListFirst(skipList *list) { return list ? list->header->forward[0] : nullptr; }
skipListNode *skipListNext(skipListNode *node) { return node ? node->forward[0] : nullptr; }
