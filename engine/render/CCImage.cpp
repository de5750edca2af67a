// CCImage: decoding into 8-bit RGBA, raw pixels, and saving as PNG or JPEG.
#include "engine/render/CCImage.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <webp/decode.h>

#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCAtomicFile.h"
#include "engine/render/ccImageCodecs.h"
#include "engine/render/ccResourceFiles.h"

namespace engine {
namespace {

// Scales each colour channel by alpha / 255 with rounding. A value of 200 at alpha 128 becomes
// (200 × 128 + 127) / 255 = 100, and fully transparent pixels become 0.
void premultiplyAlpha(unsigned char* pixels, size_t count)
{
    for (size_t i = 0; i < count; ++i, pixels += 4) {
        const unsigned alpha = pixels[3];
        if (alpha == 255)
            continue; // unchanged, and most pixels of most images
        for (int c = 0; c < 3; ++c)
            pixels[c] = static_cast<unsigned char>((pixels[c] * alpha + 127) / 255);
    }
}

// RGB bytes (alpha dropped) or straight RGBA, as the encoders take them.
std::vector<unsigned char> encoderPixels(const unsigned char* rgba, size_t count, bool keepAlpha, bool premultiplied)
{
    // Three or four bytes per pixel, depending on whether alpha is kept.
    std::vector<unsigned char> out(count * (keepAlpha ? 4 : 3));
    unsigned char* dst = out.data();
    for (size_t i = 0; i < count; ++i, rgba += 4) {
        const unsigned alpha = rgba[3];
        for (int c = 0; c < 3; ++c) {
            unsigned value = rgba[c];
            // Only 4-channel output is un-premultiplied; 3-channel output keeps the stored colour
            // values. The reversal rounds to nearest and caps at 255: 100 at alpha 128 gives
            // (25500 + 64) / 128 = 199, and alpha 0 gives 0.
            if (keepAlpha && premultiplied)
                value = alpha ? std::min(255u, (value * 255 + alpha / 2) / alpha) : 0;
            *dst++ = static_cast<unsigned char>(value);
        }
        if (keepAlpha)
            *dst++ = static_cast<unsigned char>(alpha);
    }
    return out;
}

} // namespace

CCImage::CCImage() = default;

CCImage::~CCImage()
{
    delete[] m_pData;
}

void CCImage::adoptPixels(unsigned char* pixels, int width, int height, bool premultiplied)
{
    // Frees any earlier bitmap, so re-initialising an image keeps only the new buffer. The casts
    // below truncate sides above 65535.
    delete[] m_pData;
    m_pData = pixels;
    m_nWidth = static_cast<unsigned short>(width);
    m_nHeight = static_cast<unsigned short>(height);
    m_nBitsPerComponent = 8;
    // Every adopted bitmap is marked as having alpha, JPEG ones included. The premultiplied flag
    // says whether colour is already scaled by alpha.
    m_bHasAlpha = true;
    m_bPreMulti = premultiplied;
}

bool CCImage::initWithImageFile(const char* path, EImageFormat format)
{
    const std::string fullPath = ccFullPathForResource(path);
    return initWithImageFileThreadSafe(fullPath.c_str(), format);
}

bool CCImage::initWithImageFileThreadSafe(const char* path, EImageFormat format)
{
    unsigned long size = 0;
    // The buffer was allocated with new[] and is freed below whatever the decode result.
    unsigned char* bytes = ccReadResourceFile(path, &size);
    if (!bytes) {
        CCLogError("Image: cannot read '%s'", path ? path : "");
        return false;
    }
    // Lengths travel as int from here, so files over 2^31 - 1 bytes are refused. Raw format fails
    // here because width and height are passed as 0.
    const bool ok = size <= 0x7FFFFFFF && initWithImageData(bytes, static_cast<int>(size), format, 0, 0, 8);
    delete[] bytes;
    if (!ok)
        CCLogError("Image: cannot decode '%s'", path);
    return ok;
}

bool CCImage::initWithImageData(void* data, int length, EImageFormat format, int width, int height,
                                int bitsPerComponent)
{
    if (!data || length < 1)
        return false;
    switch (format) {
    case kFmtWebp:
        return decodeWebpData(data, length);
    case kFmtRawData:
        return initWithRawPixels(data, length, width, height, bitsPerComponent);
    default:
        // Every other code, including numbers outside the enumerators, goes to the decoder that
        // sniffs the bytes.
        return decodePlatformData(static_cast<const unsigned char*>(data), length);
    }
}

bool CCImage::initWithRawPixels(const void* data, int length, int width, int height, int bitsPerComponent)
{
    // Sides must fit the unsigned short fields that adoptPixels writes.
    if (width <= 0 || height <= 0 || width > 0xFFFF || height > 0xFFFF)
        return false;
    // Four bytes per pixel whatever bitsPerComponent says, and extra bytes are ignored. For
    // example, 2 x 2 needs 16 bytes.
    const size_t bytes = size_t(width) * size_t(height) * 4;
    if (size_t(length) < bytes)
        return false;
    // Copied, so the caller keeps its own buffer. Allocation failure returns false instead of
    // throwing.
    unsigned char* pixels = new (std::nothrow) unsigned char[bytes];
    if (!pixels)
        return false;
    std::memcpy(pixels, data, bytes);
    // Raw bytes carry no premultiplied flag, so the image's current flag is kept (false on a new
    // image).
    const bool premultiplied = m_bPreMulti;
    adoptPixels(pixels, width, height, premultiplied);
    m_nBitsPerComponent = bitsPerComponent;
    return true;
}

bool CCImage::decodePlatformData(const unsigned char* data, int length)
{
    // Chosen by the bytes' signature, not the format code; anything else, such as TIFF, fails.
    if (ccIsPngData(data, size_t(length)))
        return decodePngData(data, length);
    if (ccIsJpegData(data, size_t(length)))
        return decodeJpegData(data, length);
    return false;
}

bool CCImage::decodePngData(const unsigned char* data, int length)
{
    ccDecodedPixels decoded;
    if (!ccDecodePng(data, size_t(length), &decoded))
        return false;
    // Only PNGs with alpha are premultiplied, and only they are flagged so.
    if (decoded.hasAlpha)
        premultiplyAlpha(decoded.pixels, size_t(decoded.width) * decoded.height);
    adoptPixels(decoded.pixels, decoded.width, decoded.height, decoded.hasAlpha);
    return true;
}

bool CCImage::decodeJpegData(const unsigned char* data, int length)
{
    ccDecodedPixels decoded;
    if (!ccDecodeJpeg(data, size_t(length), &decoded))
        return false;
    adoptPixels(decoded.pixels, decoded.width, decoded.height, false);
    return true;
}

bool CCImage::decodeWebpData(const void* data, int length)
{
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config))
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    if (WebPGetFeatures(bytes, size_t(length), &config.input) != VP8_STATUS_OK)
        return false;
    const int width = config.input.width;
    const int height = config.input.height;
    // Checked before any buffer is allocated, so a header claiming huge dimensions allocates
    // nothing.
    if (!ccImageSizeAcceptable(width, height))
        return false;

    const size_t size = size_t(width) * height * 4;
    unsigned char* pixels = new (std::nothrow) unsigned char[size];
    if (!pixels)
        return false;
    // The decoder writes straight RGBA into the buffer allocated above, one 4-byte pixel after
    // another, a row per stride. MODE_RGBA is not premultiplied, hence false below.
    config.output.colorspace = MODE_RGBA;
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = pixels;
    config.output.u.RGBA.stride = width * 4;
    config.output.u.RGBA.size = size;
    const bool decoded = WebPDecode(bytes, size_t(length), &config) == VP8_STATUS_OK;
    // With external memory, the pixel buffer stays ours, which is why it is deleted on failure.
    WebPFreeDecBuffer(&config.output);
    if (!decoded) {
        delete[] pixels;
        return false;
    }
    adoptPixels(pixels, width, height, false);
    return true;
}

bool CCImage::saveToFile(const char* path, bool toRGB)
{
    if (!path || !m_pData)
        return false;
    const std::string target(path);
    // ".png" anywhere in the path selects PNG, so "shot.png.jpg" is written as PNG.
    const bool png = target.find(".png") != std::string::npos;
    const bool keepAlpha = png && m_bHasAlpha && !toRGB;
    const size_t count = size_t(m_nWidth) * m_nHeight;
    const std::vector<unsigned char> pixels = encoderPixels(m_pData, count, keepAlpha, m_bPreMulti);

    std::vector<unsigned char> encoded;
    const bool ok = png ? ccEncodePng(pixels.data(), m_nWidth, m_nHeight, keepAlpha ? 4 : 3, &encoded)
                        : ccEncodeJpeg(pixels.data(), m_nWidth, m_nHeight, 100, &encoded);
    // An encoding failure skips the write.
    return ok && ccWriteFileAtomically(target, encoded.data(), encoded.size(), 0644);
}

} // namespace engine
