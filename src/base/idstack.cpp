// Stacks of free ids.
#include "base/idstack.h"

#include <cstring>

#include "base/check.h"
#include "base/mem.h"

// Last-in, first-out stacks of integer ids, each a record and a separate array from one shared
// pool. IDStackPoolInit must run before the first stack is made, since both allocations use its
// pool id. Push, pop and peek all work at top, which moves in step with count, so top is count -
// 1.
int32_t _IDStackPoolId = HM_MEM_INVALID_POOL_ID;

static const char *IDSTACK = "idstack";

void IDStackPoolInit()
{
    _IDStackPoolId = memCreatePool("IDStack Pool");
}

IDStack *IDStackCreate(int32_t totalIds, const char *name)
{
    OV_CHECK(totalIds > 0, "totalIds > 0", IDSTACK, 76);
    IDStack *stack = static_cast<IDStack *>(memAlloc(_IDStackPoolId, sizeof(IDStack)));
    // The zero fill ends the name even when the copy below is cut.
    memset(stack->name, 0, sizeof stack->name);
    if (name)
        strncpy(stack->name, name, sizeof stack->name - 1);
    stack->count = 0;
    stack->totalIds = totalIds;
    stack->top = -1;
    stack->ids = static_cast<int32_t *>(memAlloc(_IDStackPoolId, sizeof(int32_t) * (size_t)totalIds));
    return stack;
}

void IDStackDestroy(IDStack *stack)
{
    if (!stack)
        return;
    memFree(stack->ids);
    memFree(stack);
}

void IDStackGrow(IDStack *stack, int32_t sizeIncrease)
{
    OV_CHECK(sizeIncrease > 0, "sizeIncrease > 0", IDSTACK, 164);
    stack->totalIds += sizeIncrease;
    stack->ids = static_cast<int32_t *>(
        memRealloc(stack->ids, _IDStackPoolId, sizeof(int32_t) * (size_t)stack->totalIds));
}

void IDStackPush(IDStack *stack, int32_t id)
{
    // With totalIds 4 and count 4 the array grows to 5 and the id goes into ids[4].
    if (stack->count >= stack->totalIds)
        IDStackGrow(stack, 1);
    stack->top++;
    stack->ids[stack->top] = id;
    stack->count++;
}

int32_t IDStackPop(IDStack *stack)
{
    if (stack->count <= 0)
        return IDSTACK_EMPTY;
    int32_t id = stack->ids[stack->top];
    stack->top--;
    stack->count--;
    return id;
}

int32_t IDStackPeek(IDStack *stack)
{
    if (stack->count <= 0)
        return IDSTACK_EMPTY;
    return stack->ids[stack->top];
}
