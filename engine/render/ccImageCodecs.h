// PNG and JPEG decoding and encoding for CCImage (libpng, libjpeg). Decoders produce
// straight (not premultiplied) 8-bit RGBA, top row first.
#pragma once

#include <cstddef>
#include <vector>

namespace engine {

struct ccDecodedPixels
{
    unsigned char* pixels = nullptr; // new[] array of width x height x 4 bytes, owned by the caller
    int width = 0;
    int height = 0;
    bool hasAlpha = false; // the encoded image carries alpha (an alpha channel or transparency chunk)
};

// The longest image side the decoders accept: the GL context's largest texture once the
// configuration has read it, kDefaultImageSideLimit before. An image that cannot become a
// texture is refused on its header's word, before any pixel is decoded.
constexpr int kDefaultImageSideLimit = 8192;
void ccSetImageSideLimit(int side);

// Largest image the decoders accept: each side within the image side limit (and the image's
// 16-bit fields), and the pixel count at most 2^26 (256 MiB of RGBA), whatever a header claims.
bool ccImageSizeAcceptable(long width, long height);

// The size a PNG, JPEG or WebP header declares; false when the bytes begin no such header.
bool ccDeclaredImageSize(const unsigned char* data, size_t length, long* width, long* height);

bool ccIsPngData(const unsigned char* data, size_t length);
bool ccIsJpegData(const unsigned char* data, size_t length);

bool ccDecodePng(const unsigned char* data, size_t length, ccDecodedPixels* out);
bool ccDecodeJpeg(const unsigned char* data, size_t length, ccDecodedPixels* out);

// channels: 3 (RGB) or 4 (RGBA, straight alpha).
bool ccEncodePng(const unsigned char* pixels, int width, int height, int channels, std::vector<unsigned char>* out);
// RGB pixels, 3 bytes each.
bool ccEncodeJpeg(const unsigned char* pixels, int width, int height, int quality, std::vector<unsigned char>* out);

} // namespace engine
