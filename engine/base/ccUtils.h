// Small numeric helpers.
#pragma once

namespace engine {

// The smallest power of two >= x; 0 gives 0 and 1 gives 1.
unsigned int ccNextPowerOfTwo(unsigned int x);

} // namespace engine
