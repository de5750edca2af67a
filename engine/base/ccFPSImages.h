// Size of the embedded frame-rate digit image that the director's statistics display loads.
#pragma once

namespace engine {

unsigned int ccFpsImagesLength();

} // namespace engine
