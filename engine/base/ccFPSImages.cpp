// Size of the embedded frame-rate digit image.
#include "engine/base/ccFPSImages.h"

namespace engine {

unsigned int ccFpsImagesLength()
{
    return 6953;
}

} // namespace engine
