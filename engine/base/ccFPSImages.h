// Size of the embedded frame-rate digit image that the director's statistics display loads.
#pragma once

namespace engine {

// The image itself (PNG bytes), ccFpsImagesLength() long.
extern const unsigned char cc_fps_images_png[];
unsigned int ccFpsImagesLength();

} // namespace engine
