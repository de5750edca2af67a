// Small numeric helpers.
#include "engine/base/ccUtils.h"

#include <climits>
#include <cmath>

#include "engine/base/CCLog.h"

namespace engine {

unsigned int ccNextPowerOfTwo(unsigned int x)
{
    x = x - 1;
    x |= x >> 1;
    x |= x >> 2;
    x |= x >> 4;
    x |= x >> 8;
    x |= x >> 16;
    return x + 1;
}

int ccIntOf(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= INT_MAX)
        return INT_MAX;
    return value <= INT_MIN ? INT_MIN : static_cast<int>(value);
}

bool ccIsFontSize(double size, const char* who)
{
    if (size >= 0 && std::isfinite(size))
        return true;
    // 0/0 in a script is a NaN with its sign bit set, which printf shows as "-nan".
    if (std::isnan(size))
        CCLogError("%s: font size NaN refused: font sizes are finite numbers from 0 up", who);
    else
        CCLogError("%s: font size %g refused: font sizes are finite numbers from 0 up", who, size);
    return false;
}

} // namespace engine
