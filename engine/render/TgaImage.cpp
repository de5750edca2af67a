// The TGA reader. Every count read from the file is checked against the real data length
// before it is used.
#include "engine/render/TgaImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/render/ccImageCodecs.h"
#include "engine/render/ccResourceFiles.h"

namespace engine {
namespace {

// This is the fixed part of a TGA header; the identification field and the colour map follow it.
constexpr unsigned long kHeaderSize = 18;

// Holds the file bytes and the pixel-data offset that readTgaHeader computed, for the two pixel
// readers.
struct TgaSource
{
    const unsigned char* data;
    unsigned long length;
    unsigned long offset; // first byte of pixel data
};

unsigned readLe16(const unsigned char* p)
{
    // Reads little-endian whatever the host byte order is.
    return p[0] | (p[1] << 8);
}

// Fills type, size, depth and flipped; returns where the pixel data starts, after the
// identification field and any colour map, or 0 when the header is unusable.
unsigned long readTgaHeader(const unsigned char* data, unsigned long length, TgaImage* image)
{
    if (length < kHeaderSize) {
        image->status = kTgaErrorHeader;
        return 0;
    }
    // The header supplies the type at byte 2, width and height at bytes 12 and 14, depth at byte
    // 16, and bit 0x20 of byte 17 as the flipped flag.
    image->type = data[2];
    image->width = static_cast<short>(readLe16(data + 12));
    image->height = static_cast<short>(readLe16(data + 14));
    image->pixelDepth = data[16];
    image->flipped = (data[17] & 0x20) ? 1 : 0;

    const unsigned long idLength = data[0];
    // Colour map bytes are entry count times bytes per entry, rounded up, so 256 entries of 24
    // bits take 768 bytes. A map is counted only when byte 1 is 1.
    const unsigned long colourMapBytes = data[1] == 1 ? readLe16(data + 5) * ((data[7] + 7UL) / 8) : 0;
    // This is never 0, since the header alone is 18 bytes, which leaves 0 free to signal failure.
    return kHeaderSize + idLength + colourMapBytes;
}

bool supportedDepth(unsigned depth)
{
    return depth == 8 || depth == 16 || depth == 24 || depth == 32;
}

// Copies one stored pixel, turning B, G, R(, A) into R, G, B(, A) for 24 and 32 bits.
void copyPixel(unsigned char* dst, const unsigned char* src, unsigned bytesPerPixel)
{
    // 8- and 16-bit pixels are copied unchanged. For wider pixels, stored bytes 10, 20, 30 come
    // out as 30, 20, 10.
    std::memcpy(dst, src, bytesPerPixel);
    if (bytesPerPixel >= 3) {
        dst[0] = src[2];
        dst[2] = src[0];
    }
}

void readTgaPixels(const TgaSource& source, TgaImage* image, unsigned long pixels, unsigned bytesPerPixel)
{
    const unsigned long size = pixels * bytesPerPixel;
    // The offset is compared first so the subtraction cannot wrap when the identification field or
    // colour map reaches past the end.
    if (source.offset > source.length || source.length - source.offset < size) {
        image->status = kTgaErrorPixelData;
        return;
    }
    const unsigned char* src = source.data + source.offset;
    for (unsigned long i = 0; i < pixels; ++i)
        copyPixel(image->imageData + i * bytesPerPixel, src + i * bytesPerPixel, bytesPerPixel);
}

// Decodes packets until every pixel is set or the data ends; pixels not reached stay zero.
void readTgaRlePixels(const TgaSource& source, TgaImage* image, unsigned long pixels, unsigned bytesPerPixel)
{
    unsigned long in = source.offset;
    unsigned long done = 0;
    while (done < pixels && in < source.length) {
        // The high bit marks a repeat packet and the low 7 bits hold the count minus one, so 0x83
        // repeats one pixel 4 times and 0x02 carries 3 raw pixels.
        const unsigned char packet = source.data[in++];
        const bool repeat = (packet & 0x80) != 0;
        // Capped at the pixels still missing, so a packet that runs past the image never writes
        // outside imageData.
        const unsigned long count = std::min<unsigned long>((packet & 0x7F) + 1UL, pixels - done);
        for (unsigned long i = 0; i < count; ++i) {
            unsigned char* dst = image->imageData + (done + i) * bytesPerPixel;
            // A repeat packet reads its pixel once and copies it forward from the previous slot.
            if (repeat && i > 0) {
                std::memcpy(dst, dst - bytesPerPixel, bytesPerPixel);
                continue;
            }
            // Truncated data stops decoding here, and the status stays OK.
            if (source.length - in < bytesPerPixel)
                return;
            copyPixel(dst, source.data + in, bytesPerPixel);
            in += bytesPerPixel;
        }
        done += count;
    }
}

void flipTgaRows(TgaImage* image, unsigned bytesPerPixel)
{
    // Row y swaps with row height - 1 - y: with height 5, rows 0 and 4 and rows 1 and 3 swap, and
    // row 2 stays.
    const size_t rowSize = size_t(image->width) * bytesPerPixel;
    unsigned char* scratch = static_cast<unsigned char*>(std::malloc(rowSize));
    if (!scratch) {
        image->status = kTgaErrorHeader;
        return;
    }
    for (int y = 0; y < image->height / 2; ++y) {
        unsigned char* top = image->imageData + size_t(y) * rowSize;
        unsigned char* bottom = image->imageData + size_t(image->height - 1 - y) * rowSize;
        std::memcpy(scratch, top, rowSize);
        std::memcpy(top, bottom, rowSize);
        std::memcpy(bottom, scratch, rowSize);
    }
    std::free(scratch);
    // Cleared so that callers see the rows already reordered.
    image->flipped = 0;
}

void decodeTga(const unsigned char* data, unsigned long length, TgaImage* image)
{
    const unsigned long offset = readTgaHeader(data, length, image);
    if (offset == 0)
        return;
    // Indexed images get their own status, separate from other unsupported types.
    if (image->type == 1) {
        image->status = kTgaErrorIndexed;
        return;
    }
    if (image->type != 2 && image->type != 3 && image->type != 10) {
        image->status = kTgaErrorUnsupported;
        return;
    }
    if (!supportedDepth(image->pixelDepth)) {
        image->status = kTgaErrorUnsupported;
        return;
    }
    if (!ccImageSizeAcceptable(image->width, image->height)) {
        image->status = kTgaErrorHeader;
        return;
    }
    const unsigned long pixels = static_cast<unsigned long>(image->width) * image->height;
    const unsigned bytesPerPixel = image->pixelDepth / 8;
    // calloc zeroes the buffer, which is what leaves unreached RLE pixels at zero.
    image->imageData = static_cast<unsigned char*>(std::calloc(pixels, bytesPerPixel));
    if (!image->imageData) {
        image->status = kTgaErrorHeader;
        return;
    }
    const TgaSource source{data, length, offset};
    // Set before reading so a reader can overwrite it with an error; rows are flipped only when it
    // survives.
    image->status = kTgaOk;
    if (image->type == 10)
        readTgaRlePixels(source, image, pixels, bytesPerPixel);
    else
        readTgaPixels(source, image, pixels, bytesPerPixel);
    if (image->status == kTgaOk && image->flipped)
        flipTgaRows(image, bytesPerPixel);
}

} // namespace

TgaImage* loadTgaImageFromData(const unsigned char* data, unsigned long length)
{
    // Zeroed so that imageData stays null when decoding stops early, which destroyTgaImage can
    // free.
    TgaImage* image = static_cast<TgaImage*>(std::calloc(1, sizeof(TgaImage)));
    if (!image)
        return nullptr;
    // Null data is treated as empty and ends with a header error. The image is returned even on
    // failure, so callers must check status.
    decodeTga(data, data ? length : 0, image);
    return image;
}

TgaImage* loadTgaImage(const char* fileName)
{
    unsigned long size = 0;
    unsigned char* bytes = ccReadResourceFile(fileName, &size);
    // Null is returned only when the file cannot be read or the image allocation fails.
    if (!bytes)
        return nullptr;
    TgaImage* image = loadTgaImageFromData(bytes, size);
    // The file bytes are released with delete[], as the resource reader allocates with new[]; the
    // decoded image holds its own copy of the pixels.
    delete[] bytes;
    return image;
}

void destroyTgaImage(TgaImage* image)
{
    if (!image)
        return;
    // Both blocks came from calloc, so free releases them; a null image is ignored.
    std::free(image->imageData);
    std::free(image);
}

} // namespace engine
