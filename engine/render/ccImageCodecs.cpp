// libpng and libjpeg glue. Both libraries report errors by long-jumping out of the failing
// call, so every function below keeps only plain data alive across its setjmp.
#include "engine/render/ccImageCodecs.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <jpeglib.h>
#include <png.h>
#include <webp/decode.h>

namespace engine {

namespace {

// Decoders run on loader threads too.
std::atomic<int> s_imageSideLimit{kDefaultImageSideLimit};

// Combines bytes most significant first: the bytes 0x01 0x2C give 300. Used for the 2-byte JPEG
// fields and the 4-byte PNG IHDR fields.
long readBigEndian(const unsigned char* p, int bytes)
{
    long value = 0;
    for (int i = 0; i < bytes; ++i)
        value = value << 8 | p[i];
    return value;
}

// The frame header of a JPEG: the markers before it are walked by their lengths.
bool declaredJpegSize(const unsigned char* data, size_t length, long* width, long* height)
{
    // Starts after the two-byte start-of-image marker FF D8, which ccIsJpegData has already
    // matched on every call in this file.
    size_t at = 2;
    // Each step needs the marker pair and its two-byte length inside the data; data that ends
    // before a frame header yields false.
    while (at + 4 <= length) {
        // Every segment begins with 0xFF; any other byte means the walk lost its place, so no size
        // is claimed.
        if (data[at] != 0xFF)
            return false;
        const unsigned char marker = data[at + 1];
        // A second 0xFF is padding: moving one byte re-reads it as the first byte of the real
        // marker.
        if (marker == 0xFF) {
            ++at; // fill byte
            continue;
        }
        // 0x01 and the restart markers 0xD0 to 0xD7 stand alone, two bytes with no length field.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            at += 2; // no length follows
            continue;
        }
        if (marker == 0xDA || marker == 0xD9)
            return false; // the scan began without a frame header
        // Start-of-frame markers are 0xC0 to 0xCF except 0xC4, 0xC8 and 0xCC, which share that
        // range but carry other segments.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
            // After the marker come length (2), precision (1), height (2) and width (2), so height
            // sits at +5 and width at +7, and nine bytes from the 0xFF must be present.
            if (at + 9 > length)
                return false;
            *height = readBigEndian(data + at + 5, 2);
            *width = readBigEndian(data + at + 7, 2);
            return true;
        }
        // The length counts its own two bytes but not the marker: a segment of length 16 at offset
        // 2 moves the walk to 20.
        at += 2 + size_t(readBigEndian(data + at + 2, 2));
    }
    return false;
}

} // namespace

void ccSetImageSideLimit(int side)
{
    // A non-positive side restores the default instead of making every image unacceptable.
    s_imageSideLimit = side > 0 ? side : kDefaultImageSideLimit;
}

bool ccImageSizeAcceptable(long width, long height)
{
    const long maxPixels = 1L << 26;
    // A side limit above 0xFFFF still refuses wider images: a 70000-pixel side fails even when the
    // GL context allows it.
    const long side = std::min<long>(s_imageSideLimit, 0xFFFF);
    // With both sides at the 8192 default the product is exactly 2^26, so the pixel cap only
    // refuses images once the side limit is raised above that.
    return width > 0 && height > 0 && width <= side && height <= side && width * height <= maxPixels;
}

bool ccDeclaredImageSize(const unsigned char* data, size_t length, long* width, long* height)
{
    // Checked before the signature tests, which read the bytes.
    if (!data)
        return false;
    if (ccIsPngData(data, length)) {
        // The first PNG chunk must be IHDR: 8-byte signature, chunk length, type at 12, width at
        // 16 and height at 20, so 24 bytes are needed.
        if (length < 24 || std::memcmp(data + 12, "IHDR", 4) != 0)
            return false;
        *width = readBigEndian(data + 16, 4);
        *height = readBigEndian(data + 20, 4);
        return true;
    }
    // JPEG needs a walk because its frame header may follow any number of other segments.
    if (ccIsJpegData(data, length))
        return declaredJpegSize(data, length, width, height);
    int webpWidth = 0;
    int webpHeight = 0;
    // Anything that is neither PNG nor JPEG goes to libwebp's header parser, which returns false
    // for bytes that are no WebP file.
    if (!WebPGetInfo(data, length, &webpWidth, &webpHeight))
        return false;
    *width = webpWidth;
    *height = webpHeight;
    return true;
}

bool ccIsPngData(const unsigned char* data, size_t length)
{
    // Shorter data is refused before png_sig_cmp reads the full 8-byte signature.
    return length >= 8 && png_sig_cmp(data, 0, 8) == 0;
}

bool ccIsJpegData(const unsigned char* data, size_t length)
{
    // The start-of-image marker FF D8 followed by the 0xFF of the next marker.
    return length >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}

// ---- PNG ------------------------------------------------------------------------------------

namespace {

// Cursor over the in-memory PNG handed to libpng as its io pointer; pngRead keeps offset within
// length.
struct PngMemoryReader
{
    const unsigned char* data;
    size_t length;
    size_t offset;
};

void pngRead(png_structp png, png_bytep out, png_size_t count)
{
    auto* reader = static_cast<PngMemoryReader*>(png_get_io_ptr(png));
    // Written as a subtraction so it cannot overflow; a read past the end becomes a libpng error,
    // which long-jumps back to ccDecodePng's setjmp.
    if (count > reader->length - reader->offset)
        png_error(png, "read past end of data");
    std::memcpy(out, reader->data + reader->offset, count);
    reader->offset += count;
}

// Replaces libpng's default handler so that every error silently returns to the caller's setjmp.
void pngError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

// Asks libpng for 8-bit RGBA whatever the file stores.
void pngRequestRgba(png_structp png, png_infop info)
{
    // Read before the transforms, since png_read_update_info changes what this call reports.
    const int colorType = png_get_color_type(png, info);
    // Expands palettes to RGB, low-bit grey to 8 bits and a tRNS chunk to an alpha channel.
    png_set_expand(png);
    png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    // Files with neither an alpha channel nor tRNS get an opaque alpha byte after RGB, so each row
    // is width x 4 bytes.
    if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    // Lets png_read_image deinterlace Adam7 files itself.
    png_set_interlace_handling(png);
    // Must come last so that info reports the transformed layout checked in ccDecodePng.
    png_read_update_info(png, info);
}

} // namespace

bool ccDecodePng(const unsigned char* data, size_t length, ccDecodedPixels* out)
{
    if (!ccIsPngData(data, length))
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    PngMemoryReader reader{data, length, 0};
    // volatile because these change after setjmp and are read in its failure branch, where a plain
    // local's value would be indeterminate after the long jump.
    unsigned char* volatile pixels = nullptr;
    png_bytep* volatile rows = nullptr;

    // setjmp returns nonzero when a later libpng call or png_error long-jumps back, so all failure
    // cleanup happens here; info may be null when its creation failed.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        delete[] pixels;
        delete[] rows;
        return false;
    }
    png_set_read_fn(png, &reader, pngRead);
    png_read_info(png, info);

    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    // Checked on the header's size before any pixel buffer is allocated.
    if (!ccImageSizeAcceptable(width, height))
        png_error(png, "image too large");
    const int colorType = png_get_color_type(png, info);
    // Taken before pngRequestRgba, whose opaque filler would otherwise make every image report
    // alpha.
    const bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    pngRequestRgba(png, info);
    // Guards the buffer arithmetic below: the transforms must yield exactly four bytes per pixel.
    if (png_get_rowbytes(png, info) != width * 4)
        png_error(png, "unexpected row layout");

    // nothrow, so an allocation failure takes the png_error path and its cleanup instead of
    // throwing.
    pixels = new (std::nothrow) unsigned char[size_t(width) * height * 4];
    rows = new (std::nothrow) png_bytep[height];
    if (!pixels || !rows)
        png_error(png, "out of memory");
    for (png_uint_32 y = 0; y < height; ++y)
        rows[y] = pixels + size_t(y) * width * 4;
    png_read_image(png, rows);

    // The row table is needed only while reading; the pixels pass to the caller.
    png_destroy_read_struct(&png, &info, nullptr);
    delete[] rows;
    out->pixels = pixels;
    out->width = static_cast<int>(width);
    out->height = static_cast<int>(height);
    out->hasAlpha = hasAlpha;
    return true;
}

namespace {

// Appends each chunk of encoded bytes libpng emits to the caller's vector.
void pngWriteToVector(png_structp png, png_bytep data, png_size_t count)
{
    auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + count);
}

// Nothing is buffered, so there is nothing to flush.
void pngFlush(png_structp) {}

} // namespace

bool ccEncodePng(const unsigned char* pixels, int width, int height, int channels, std::vector<unsigned char>* out)
{
    if (!pixels || width <= 0 || height <= 0 || (channels != 3 && channels != 4))
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngError, pngWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    out->clear();
    png_set_write_fn(png, out, pngWriteToVector, pngFlush);
    png_set_IHDR(png, info, width, height, 8, channels == 4 ? PNG_COLOR_TYPE_RGBA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are read tightly packed, width x channels bytes apart, top row first.
    const size_t stride = size_t(width) * channels;
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels + stride * y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

// ---- JPEG -----------------------------------------------------------------------------------

namespace {

// base must come first: libjpeg knows only info->err as a jpeg_error_mgr pointer, and
// jpegErrorExit casts it back to the whole struct to reach jump.
struct JpegErrorManager
{
    jpeg_error_mgr base;
    jmp_buf jump;
};

void jpegErrorExit(j_common_ptr info)
{
    // error_exit must not return; jumping to the caller's setjmp replaces the default of ending
    // the process.
    longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

void jpegSilentMessage(j_common_ptr) {}

void jpegInstallErrors(JpegErrorManager* errors)
{
    // Fills in the default handlers first so the two overrides below are not overwritten.
    jpeg_std_error(&errors->base);
    errors->base.error_exit = jpegErrorExit;
    errors->base.output_message = jpegSilentMessage;
}

} // namespace

bool ccDecodeJpeg(const unsigned char* data, size_t length, ccDecodedPixels* out)
{
    if (!ccIsJpegData(data, length))
        return false;
    jpeg_decompress_struct info;
    JpegErrorManager errors;
    // info.err must be set before jpeg_create_decompress, which can already report errors through
    // it.
    info.err = &errors.base;
    jpegInstallErrors(&errors);
    unsigned char* volatile pixels = nullptr;
    // Reached again by jpegErrorExit and the explicit long jumps below; jpeg_destroy_decompress
    // frees what libjpeg allocated so far.
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        delete[] pixels;
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(length));
    // With TRUE, a stream of tables without an image is an error.
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK)
        longjmp(errors.jump, 1);
    if (!ccImageSizeAcceptable(info.image_width, info.image_height))
        longjmp(errors.jump, 1);
    // A libjpeg-turbo colour space that writes four bytes per pixel, the fourth opaque.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    // Guards the four-byte stride below.
    if (info.output_components != 4)
        longjmp(errors.jump, 1);

    const size_t stride = size_t(info.output_width) * 4;
    pixels = new (std::nothrow) unsigned char[stride * info.output_height];
    if (!pixels)
        longjmp(errors.jump, 1);
    // One scanline per call, top row first; output_scanline advances with each read.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = pixels + stride * info.output_scanline;
        if (jpeg_read_scanlines(&info, &row, 1) != 1)
            longjmp(errors.jump, 1);
    }
    out->pixels = pixels;
    out->width = static_cast<int>(info.output_width);
    out->height = static_cast<int>(info.output_height);
    // JPEG carries no alpha.
    out->hasAlpha = false;
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

bool ccEncodeJpeg(const unsigned char* pixels, int width, int height, int quality, std::vector<unsigned char>* out)
{
    if (!pixels || width <= 0 || height <= 0)
        return false;
    jpeg_compress_struct info;
    JpegErrorManager errors;
    info.err = &errors.base;
    jpegInstallErrors(&errors);
    // Filled by libjpeg through their addresses, so they live in memory across the long jump.
    unsigned char* memory = nullptr;
    unsigned long memorySize = 0;
    if (setjmp(errors.jump)) {
        jpeg_destroy_compress(&info);
        std::free(memory);
        return false;
    }
    jpeg_create_compress(&info);
    // libjpeg allocates and grows this buffer itself with malloc, hence the std::free.
    jpeg_mem_dest(&info, &memory, &memorySize);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    // The input is always 3-byte RGB, whatever the caller's pixels hold.
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // jpeg_set_defaults reads in_color_space, so the input description must be set first.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    const size_t stride = size_t(width) * 3;
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(pixels + stride * info.next_scanline);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    // memory and memorySize are final only after jpeg_finish_compress.
    out->assign(memory, memory + memorySize);
    jpeg_destroy_compress(&info);
    std::free(memory);
    return true;
}

} // namespace engine
