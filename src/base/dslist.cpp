// Intrusive doubly linked lists: the link sits right in front of the data.
#include "base/dslist.h"

#include <cstring>

#include "base/check.h"
#include "base/mem.h"

// Keeps lists whose link struct lies directly in front of the caller's bytes, so callers handle
// only data addresses and LinkOf and DataOf convert between the two. Allocating or freeing a node
// is separate from linking or unlinking it: the former go through the allocator callbacks, the
// latter change pointers and the count. Appending and sorted insertion share LinkBefore, while the
// other linking functions patch the neighbours themselves; first, last and count have to change
// together. A node has to be allocated with room for its link before it is linked, and unlinked
// before it is freed singly.
static const char *DSLIST = "DSList";

// There is no null test here: null would turn into a bogus address just below zero, so callers
// test first.
static DSListNode *LinkOf(void *data)
{
    return reinterpret_cast<DSListNode *>(static_cast<char *>(data) - sizeof(DSListNode));
}

// Null stays null, which lets a null next or prev at a list's end reach the caller as null data
// and not as a small invalid address.
static void *DataOf(DSListNode *node)
{
    return node ? reinterpret_cast<char *>(node) + sizeof(DSListNode) : nullptr;
}

DSList *DSListCreate(DSAllocFn alloc, DSFreeFn freeFn)
{
    // Without an alloc the given freeFn is dropped too, because memory from the default pool has
    // to go back to that pool.
    if (!alloc) {
        alloc = memDefaultAlloc;
        freeFn = memDefaultFree;
    }
    if (!freeFn)
        freeFn = memDefaultFree;
    DSList *list = static_cast<DSList *>(alloc(sizeof(DSList)));
    OV_CHECK(list != nullptr, "list != NULL", DSLIST, 77);
    list->first = nullptr;
    list->last = nullptr;
    list->count = 0;
    list->alloc = alloc;
    list->free = freeFn;
    return list;
}

void DSListReset(DSList *list)
{
    OV_CHECK(list != nullptr, "list != NULL", DSLIST, 97);
    // alloc and free are kept, so the list can be filled again at once; the forgotten nodes remain
    // the caller's to release.
    list->first = nullptr;
    list->last = nullptr;
    list->count = 0;
}

void *DSListAllocNode(DSAllocFn alloc, size_t size)
{
    if (!alloc)
        alloc = memDefaultAlloc;
    DSListNode *node = static_cast<DSListNode *>(alloc(sizeof(DSListNode) + size));
    OV_CHECK(node != nullptr, "node != NULL", DSLIST, 166);
    // DSListUnlink takes two null links as the mark of a node that is alone or on no list, so a
    // new node starts that way.
    node->next = nullptr;
    node->prev = nullptr;
    return DataOf(node);
}

// Frees from the link, where the allocated block starts. It does not unlink: freeing a node that
// is still linked leaves its neighbours pointing at released memory.
int DSListReleaseNode(DSFreeFn freeFn, void *data)
{
    OV_CHECK(data != nullptr, "node != NULL", DSLIST, 183);
    (freeFn ? freeFn : memDefaultFree)(LinkOf(data));
    return 0;
}

void *DSListNewNode(DSList *list, size_t size)
{
    OV_CHECK(list != nullptr, "list != NULL", DSLIST, 207);
    return DSListAllocNode(list->alloc, size);
}

int DSListFreeNode(DSList *list, void *data)
{
    OV_CHECK(list != nullptr, "list != NULL", DSLIST, 238);
    return DSListReleaseNode(list->free, data);
}

void *DSListNewNodeCopy(DSList *list, const void *bytes, size_t size)
{
    OV_CHECK(list != nullptr, "list != NULL", DSLIST, 266);
    void *data = DSListAllocNode(list->alloc, size);
    if (bytes && size)
        memcpy(data, bytes, size);
    return data;
}

void *DSListFirst(DSList *list)
{
    if (!list)
        return nullptr;
    return DataOf(list->first);
}

void *DSListLast(DSList *list)
{
    // The end is found by walking from first and not read from last, so the cost grows with the
    // list.
    if (!list || !list->first)
        return nullptr;
    DSListNode *node = list->first;
    while (node->next)
        node = node->next;
    return DataOf(node);
}

void *DSListNext(void *data)
{
    return data ? DataOf(LinkOf(data)->next) : nullptr;
}

void *DSListPrev(void *data)
{
    return data ? DataOf(LinkOf(data)->prev) : nullptr;
}

void *DSListFind(DSList *list, const void *key, DSCompareFn compare)
{
    OV_CHECK(list != nullptr, "list != NULL", DSLIST, 408);
    for (DSListNode *node = list->first; node; node = node->next) {
        // The key is the first argument here, whereas DSListInsertSorted passes the existing data
        // first; a compare that treats its sides differently has to allow for that.
        if (compare(key, DataOf(node)) == 0)
            return DataOf(node);
    }
    return nullptr;
}

void *DSListPushFront(DSList *list, void *data)
{
    // A list made here could never reach the caller.
    OV_CHECK(list != nullptr, "list != NULL", DSLIST, 434);
    OV_CHECK(data != nullptr, "node != NULL", DSLIST, 435);
    DSListNode *node = LinkOf(data);
    node->prev = nullptr;
    node->next = list->first;
    if (list->first)
        list->first->prev = node;
    else
        list->last = node;
    list->first = node;
    list->count++;
    return data;
}

// Links node in front of before, or at the end behind last when before is
// null (last is null for an empty list).
static void LinkBefore(DSList *list, DSListNode *node, DSListNode *before, DSListNode *last)
{
    // last needs no change in this branch, since before stays behind the new node. before->prev is
    // read for the links on the left before it is overwritten.
    if (before) {
        node->next = before;
        node->prev = before->prev;
        if (before->prev)
            before->prev->next = node;
        else
            list->first = node;
        before->prev = node;
    } else {
        node->next = nullptr;
        node->prev = last;
        if (last)
            last->next = node;
        else
            list->first = node;
        list->last = node;
    }
    list->count++;
}

DSList *DSListAppend(DSList *list, void *data)
{
    // The caller has to keep the returned pointer: it is the only way to reach a list created
    // here.
    if (!list)
        list = DSListCreate(nullptr, nullptr);
    if (!data)
        return list;
    // A list whose first node was dropped by hand is empty, whatever its
    // end says.
    LinkBefore(list, LinkOf(data), nullptr, list->first ? list->last : nullptr);
    return list;
}

DSList *DSListInsertSorted(DSList *list, void *data, DSCompareFn compare)
{
    if (!data)
        return nullptr;
    if (!list)
        list = DSListCreate(nullptr, nullptr);
    // Trails the walk by one node, so when the loop runs out it is the end node. Inserting 3 into
    // 1, 3 passes the 1 and links before the old 3, giving 1, new 3, old 3.
    DSListNode *last = nullptr;
    for (DSListNode *node = list->first; node; node = node->next) {
        // Any negative answer means "existing sorts before the new one":
        // compares such as strcmp answer other values than -1.
        if (compare(DataOf(node), data) >= 0) {
            LinkBefore(list, LinkOf(data), node, nullptr);
            return list;
        }
        last = node;
    }
    LinkBefore(list, LinkOf(data), nullptr, last);
    return list;
}

int DSListUnlink(DSList *list, void *data)
{
    if (!data)
        return 0;
    OV_CHECK(list != nullptr, "list != NULL", DSLIST, 727);
    DSListNode *dead = LinkOf(data);
    // Two null links are valid only for the sole node. On a longer list they mean the node is not
    // linked, for instance because it was already unlinked.
    OV_CHECK(!((dead->next == NULL) && (dead->prev == NULL)) || (list->count == 1),
             "!((dead->next == NULL) && (dead->prev == NULL)) || (list->count == 1)", DSLIST, 728);
    OV_CHECK(list->count > 0, "list->count > 0", DSLIST, 729);
    // For B in A, B, C this makes A->next C, and the next step makes C->prev A; a missing
    // neighbour means that an end of the list moves instead.
    if (dead->prev)
        dead->prev->next = dead->next;
    else
        list->first = dead->next;
    if (dead->next)
        dead->next->prev = dead->prev;
    else if (list->last == dead)
        list->last = dead->prev;
    dead->next = nullptr;
    dead->prev = nullptr;
    list->count--;
    return 1;
}

void DSListReplace(DSList *list, void *old, void *data)
{
    OV_CHECK(list != nullptr, "list != NULL", DSLIST, 727);
    OV_CHECK(old != nullptr && data != nullptr, "node != NULL", DSLIST, 728);
    DSListNode *gone = LinkOf(old), *node = LinkOf(data);
    // The new node takes over both links, so the count stays the same. Its own old links are
    // overwritten unread, so it must not be on a list at this point.
    node->prev = gone->prev;
    node->next = gone->next;
    if (gone->prev)
        gone->prev->next = node;
    else
        list->first = node;
    if (gone->next)
        gone->next->prev = node;
    else if (list->last == gone)
        list->last = node;
    gone->next = nullptr;
    gone->prev = nullptr;
}

int DSListForEach(DSList *list, DSListForEachFn fn, void *user)
{
    OV_CHECK(list != nullptr, "list != NULL", DSLIST, 807);
    DSListNode *node = list->first;
    while (node) {
        DSListNode *next = node->next;
        int result = fn(DataOf(node), user);
        if (result)
            return result;
        node = next;
    }
    return 0;
}

int DSListCount(DSList *list)
{
    return list ? list->count : -10;
}

void *DSListNth(DSList *list, int n)
{
    OV_CHECK(list != nullptr, "list != NULL", DSLIST, 373);
    OV_CHECK(n > 0, "n > 0", DSLIST, 374);
    DSListNode *node = list->first;
    // Takes n - 1 steps: n = 1 gives the first node, n = 3 follows next twice.
    for (int i = 1; node && i < n; i++)
        node = node->next;
    return DataOf(node);
}

void DSListRemoveAll(DSList *list)
{
    if (!list)
        return;
    DSListNode *node = list->first;
    while (node) {
        // Read before the free, because the link lies inside the block being released.
        DSListNode *next = node->next;
        list->free(node);
        node = next;
    }
    list->first = nullptr;
    list->last = nullptr;
    list->count = 0;
}

int DSListDestroy(DSList *list)
{
    if (!list)
        return 0;
    // The nodes go first, as their removal still reads first and free from the list record.
    DSListRemoveAll(list);
    list->free(list);
    return 0;
}
