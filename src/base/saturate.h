// Number conversions that stay inside their type: a value read from a
// scenario may be far beyond what a count of minutes can hold, or no
// number at all.
#pragma once
#include <cstdint>

// The whole part of v, held to the range of int32_t; not a number is 0.
inline int32_t SaturateToInt32(double v)
{
    if (!(v == v))
        return 0;
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return (int32_t)v;
}

// v held to the range of int32_t.
inline int32_t SaturateToInt32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : (int32_t)v;
}
