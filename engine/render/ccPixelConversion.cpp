// RGBA8888 to RGB565, RGBA4444, RGB5A1, A8 and RGB888.
#include "engine/render/ccPixelConversion.h"

#include <cstdint>
#include <cstring>

namespace engine {
namespace {

// Keeps the top 5, 6 and 5 bits of R, G and B: (255, 128, 0) gives 31<<11 | 32<<5 | 0 = 0xFC00.
uint16_t toRGB565(const unsigned char* p)
{
    return static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 2) << 5) | (p[2] >> 3));
}

// Top 4 bits of each channel, R in the highest nibble and A in the lowest.
uint16_t toRGBA4444(const unsigned char* p)
{
    return static_cast<uint16_t>(((p[0] >> 4) << 12) | ((p[1] >> 4) << 8) | ((p[2] >> 4) << 4) | (p[3] >> 4));
}

// Five bits each of R, G and B, then the alpha's top bit as bit 0, so alpha 128 or more is opaque
// and 127 or less transparent.
uint16_t toRGB5A1(const unsigned char* p)
{
    return static_cast<uint16_t>(((p[0] >> 3) << 11) | ((p[1] >> 3) << 6) | ((p[2] >> 3) << 1) | (p[3] >> 7));
}

template <uint16_t (*Pack)(const unsigned char*)>
void pack16(const unsigned char* rgba, size_t count, unsigned char* out)
{
    // memcpy needs no 2-byte alignment of out, and stores the value in the machine's byte order.
    for (size_t i = 0; i < count; ++i, rgba += 4, out += 2) {
        const uint16_t value = Pack(rgba);
        std::memcpy(out, &value, 2);
    }
}

}  // namespace

bool ccPixelFormatNeedsConversion(CCTexture2DPixelFormat format)
{
    switch (format) {
    case kCCTexture2DPixelFormat_RGB565:
    case kCCTexture2DPixelFormat_RGBA4444:
    case kCCTexture2DPixelFormat_RGB5A1:
    case kCCTexture2DPixelFormat_A8:
    case kCCTexture2DPixelFormat_RGB888:
        return true;
    default:
        return false;
    }
}

std::vector<unsigned char> ccConvertPixelsFromRGBA8888(const unsigned char* rgba, size_t count,
                                                       CCTexture2DPixelFormat format)
{
    std::vector<unsigned char> out;
    switch (format) {
    case kCCTexture2DPixelFormat_RGB565:
        out.resize(count * 2);
        pack16<toRGB565>(rgba, count, out.data());
        break;
    case kCCTexture2DPixelFormat_RGBA4444:
        out.resize(count * 2);
        pack16<toRGBA4444>(rgba, count, out.data());
        break;
    case kCCTexture2DPixelFormat_RGB5A1:
        out.resize(count * 2);
        pack16<toRGB5A1>(rgba, count, out.data());
        break;
    case kCCTexture2DPixelFormat_A8:
        out.resize(count);
        for (size_t i = 0; i < count; ++i)
            out[i] = rgba[i * 4 + 3];
        break;
    case kCCTexture2DPixelFormat_RGB888:
        out.resize(count * 3);
        // The first three bytes of each pixel, dropping alpha.
        for (size_t i = 0; i < count; ++i)
            std::memcpy(&out[i * 3], rgba + i * 4, 3);
        break;
    default:
        // Any other format gets the RGBA bytes unchanged, 4 per pixel.
        out.assign(rgba, rgba + count * 4);
        break;
    }
    return out;
}

}  // namespace engine
