// Small numeric helpers.
#include "engine/base/ccUtils.h"

#include <climits>
#include <cmath>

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

} // namespace engine
