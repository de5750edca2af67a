// Conversion of 8-bit RGBA pixels into the packed texture formats.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/render/CCTexture2D.h"

namespace engine {

// True when pixels of that format are made from RGBA by repacking; the others upload the
// RGBA bytes as they are.
bool ccPixelFormatNeedsConversion(CCTexture2DPixelFormat format);

// Repacks count RGBA pixels into format (16-bit results in the machine's byte order).
std::vector<unsigned char> ccConvertPixelsFromRGBA8888(const unsigned char* rgba, size_t count,
                                                       CCTexture2DPixelFormat format);

}  // namespace engine
