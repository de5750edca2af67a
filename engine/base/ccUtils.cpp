// Small numeric helpers.
#include "engine/base/ccUtils.h"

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

} // namespace engine
