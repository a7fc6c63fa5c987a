// Stacks of free integer ids from which banks hand out handles (source
// "idstack"); memory from the pool "IDStack Pool".
#pragma once
#include <cstdint>

#define IDSTACK_EMPTY (-128)
#define IDSTACK_NAME_SIZE 32

struct IDStack {
    char name[IDSTACK_NAME_SIZE];   // for debugging only
    int32_t count;                  // ids on the stack
    int32_t totalIds;               // capacity
    int32_t top;                    // index of the top id, -1 when empty
    int32_t *ids;
};

extern int32_t _IDStackPoolId;

void IDStackPoolInit();
IDStack *IDStackCreate(int32_t totalIds, const char *name);
void IDStackDestroy(IDStack *stack);
// A full stack grows by one slot first.
void IDStackPush(IDStack *stack, int32_t id);
// IDSTACK_EMPTY when empty.
int32_t IDStackPop(IDStack *stack);
int32_t IDStackPeek(IDStack *stack);
void IDStackGrow(IDStack *stack, int32_t sizeIncrease);
