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

int ccIntOf(float value)
{
    if (std::isnan(value))
        return 0;
    // Floats next to the ends of the int range: INT_MAX itself is not one.
    if (value >= 2147483648.0f)
        return INT_MAX;
    if (value <= -2147483648.0f)
        return INT_MIN;
    return static_cast<int>(value);
}

} // namespace engine
