// The combination of a condition list's slot values: strictly left to
// right, no precedence, the parentheses as the slots' depths give them.
// A slot's depth is the running count of "(" minus ")" after its token, so
// a rise before a slot opens groups and a fall after it closes them.  The
// value type is bool for the game, or a mask of truth assignments.
#pragma once
#include <cstdint>

#include "triggers/trigger_tables.h"

inline bool ListNot(bool v) { return !v; }
inline uint64_t ListNot(uint64_t v) { return ~v; }

template <typename V> V ListCombine(V v, int connective, V x)
{
    switch (connective) {
    case CONNECTIVE_OR: return v | x;
    case CONNECTIVE_AND_NOT: return v & ListNot(x);
    case CONNECTIVE_OR_NOT: return v | ListNot(x);
    default: return v & x;
    }
}

template <typename V> V EvalSlotValues(const V *truth, const ConditionSlot *slots, int n)
{
    struct Frame {
        bool has;       // a value precedes the group
        V value;
        int connective; // joins the group to that value; -1 a group that opens a group
    };
    Frame stack[MAX_CONDITION_SLOTS * MAX_CONDITION_DEPTH + 1];
    const int capacity = (int)(sizeof stack / sizeof stack[0]);
    int sp = 0;
    bool has = false;
    V value = V();
    int previous = 0;
    auto close = [&]() {
        Frame f = stack[--sp];
        if (f.has)
            value = ListCombine(f.value, f.connective, value);
        else if (f.connective == CONNECTIVE_AND_NOT)
            value = ListNot(value);   // a leading "not" before the group
        has = true;
    };
    for (int i = 0; i < n; i++) {
        int delta = slots[i].depth - previous;
        V x = truth[i];
        int connective = slots[i].connective;
        if (delta > 0) {
            if (sp < capacity)
                stack[sp++] = {has, value, connective};
            for (int k = 1; k < delta && sp < capacity; k++)
                stack[sp++] = {false, V(), -1};
            has = true;
            value = x;
        } else if (!has) {
            value = connective == CONNECTIVE_AND_NOT ? ListNot(x) : x;
            has = true;
        } else {
            value = ListCombine(value, connective, x);
        }
        for (int k = 0; k < -delta && sp > 0; k++)
            close();
        previous = slots[i].depth;
    }
    while (sp > 0)
        close();
    return has ? value : V();
}
