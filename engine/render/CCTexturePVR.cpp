// CCTexturePVR: PVR header parsing, mipmap level layout and upload. Every level is bounded
// by the bytes really present, and no level shorter than its size reaches GL.
#include "engine/render/CCTexturePVR.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/CCLog.h"
#include "engine/base/ZipUtils.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccImageCodecs.h"
#include "engine/render/ccResourceFiles.h"
#include "engine/runtime/CCConfiguration.h"

namespace engine {
namespace {

// Both container versions are parsed with this header size: V2 looks for its tag at offset 44
// within it, and V3 adds its metadata length, read at offset 48, to it to find the pixel data.
constexpr unsigned int kHeaderSize = 52;

// These names index kFormatTable, so their order must match the order of the table's rows exactly.
enum FormatRow {
    kRowBGRA8888,
    kRowRGBA8888,
    kRowRGBA4444,
    kRowRGBA5551,
    kRowRGB565,
    kRowRGB888,
    kRowA8,
    kRowL8,
    kRowLA88,
    kRowPVRTC2RGB,
    kRowPVRTC2RGBA,
    kRowPVRTC4RGB,
    kRowPVRTC4RGBA,
};

// There is one row per FormatRow. Plain rows carry a GL format and type for glTexImage2D,
// compressed rows only an internal format for glCompressedTexImage2D, and bpp drives both size
// functions below.
const ccPVRTexturePixelFormatInfo kFormatTable[] = {
    {GL_RGBA, GL_BGRA_EXT, GL_UNSIGNED_BYTE, 32, false, true, kCCTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE, 32, false, true, kCCTexture2DPixelFormat_RGBA8888},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 16, false, true, kCCTexture2DPixelFormat_RGBA4444},
    {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1, 16, false, true, kCCTexture2DPixelFormat_RGB5A1},
    {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 16, false, false, kCCTexture2DPixelFormat_RGB565},
    {GL_RGB, GL_RGB, GL_UNSIGNED_BYTE, 24, false, false, kCCTexture2DPixelFormat_RGB888},
    {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, 8, false, false, kCCTexture2DPixelFormat_A8},
    {GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE, 8, false, false, kCCTexture2DPixelFormat_I8},
    {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 16, false, true, kCCTexture2DPixelFormat_AI88},
    {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 2, true, false, kCCTexture2DPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 2, true, true, kCCTexture2DPixelFormat_PVRTC2},
    {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 4, true, false, kCCTexture2DPixelFormat_PVRTC4},
    {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 4, true, true, kCCTexture2DPixelFormat_PVRTC4},
};

// Maps a V2 pixel type, the low byte of the header word at offset 16, to a row of kFormatTable.
struct V2Format
{
    uint32_t pixelType;
    FormatRow row;
};

// Searched in order; the last two only with PVRTC support.
const V2Format kV2Formats[] = {
    {0x1A, kRowBGRA8888}, {0x12, kRowRGBA8888},   {0x10, kRowRGBA4444},   {0x11, kRowRGBA5551},
    {0x13, kRowRGB565},   {0x15, kRowRGB888},     {0x1B, kRowA8},         {0x16, kRowL8},
    {0x17, kRowLA88},     {0x18, kRowPVRTC2RGBA}, {0x19, kRowPVRTC4RGBA},
};
// This many entries are dropped from the end of kV2Formats when the GPU lacks PVRTC support, so
// the compressed entries must stay last.
constexpr int kV2CompressedCount = 2;

// Maps a V3 pixel format, compared as the 8 header bytes at offset 8, to a row of kFormatTable.
struct V3Format
{
    unsigned char code[8]; // channel letters, then bits per channel; or a compressed format number
    FormatRow row;
};

// Searched in order; the last four only with PVRTC support.
const V3Format kV3Formats[] = {
    {{'b', 'g', 'r', 'a', 8, 8, 8, 8}, kRowBGRA8888},
    {{'r', 'g', 'b', 'a', 8, 8, 8, 8}, kRowRGBA8888},
    {{'r', 'g', 'b', 'a', 4, 4, 4, 4}, kRowRGBA4444},
    {{'r', 'g', 'b', 'a', 5, 5, 5, 1}, kRowRGBA5551},
    {{'r', 'g', 'b', 0, 5, 6, 5, 0}, kRowRGB565},
    {{'r', 'g', 'b', 0, 8, 8, 8, 0}, kRowRGB888},
    {{'a', 0, 0, 0, 8, 0, 0, 0}, kRowA8},
    {{'l', 0, 0, 0, 8, 0, 0, 0}, kRowL8},
    {{'l', 'a', 0, 0, 8, 8, 0, 0}, kRowLA88},
    {{0, 0, 0, 0, 0, 0, 0, 0}, kRowPVRTC2RGB},
    {{1, 0, 0, 0, 0, 0, 0, 0}, kRowPVRTC2RGBA},
    {{2, 0, 0, 0, 0, 0, 0, 0}, kRowPVRTC4RGB},
    {{3, 0, 0, 0, 0, 0, 0, 0}, kRowPVRTC4RGBA},
};
// As with kV2CompressedCount, the four compressed V3 entries must stay at the end of kV3Formats
// for this trim to remove exactly them.
constexpr int kV3CompressedCount = 4;

// Reads little-endian whatever the host byte order is; the caller must guarantee four readable
// bytes.
uint32_t readLe32(const unsigned char* p)
{
    return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Zero is excluded explicitly because 0 & (0 - 1) is also 0. For example, 64 passes (64 & 63 == 0)
// and 48 fails (48 & 47 == 32).
bool isPowerOfTwo(uint32_t value)
{
    return value != 0 && (value & (value - 1)) == 0;
}

// Bytes the file gives a level of w x h: blocks of 8 x 4 (PVRTC 2 bpp), 4 x 4 (PVRTC 4 bpp)
// or single pixels, at least 2 blocks each way.
uint64_t levelDataSize(const ccPVRTexturePixelFormatInfo& info, uint32_t w, uint32_t h)
{
    // Worked sizes: a PVRTC 4 bpp 64 x 64 level is 16 x 16 blocks of 16 * 4 / 8 = 8 bytes, 2048
    // bytes; a PVRTC 2 bpp 16 x 16 level is 2 x 4 blocks of 8 bytes, 64 bytes.
    uint64_t blockPixels = 1;
    uint64_t across = w;
    uint64_t down = h;
    if (info.compressed && info.bpp == 2) {
        blockPixels = 32;
        across = w / 8;
        down = h / 4;
    } else if (info.compressed) {
        blockPixels = 16;
        across = w / 4;
        down = h / 4;
    }
    // The floor of 2 applies to plain formats too. A 1 x 1 RGBA8888 level counts as 2 x 2 pixels,
    // 16 bytes, while levelUploadSize asks for only 4.
    across = std::max<uint64_t>(across, 2);
    down = std::max<uint64_t>(down, 2);
    return across * down * (blockPixels * info.bpp / 8);
}

// Bytes GL reads for a level (unpack alignment 1 for plain formats).
uint64_t levelUploadSize(const ccPVRTexturePixelFormatInfo& info, uint32_t w, uint32_t h)
{
    if (info.compressed)
        return levelDataSize(info, w, h);
    // Plain rows are read tightly packed because createTextureLevels sets GL_UNPACK_ALIGNMENT to
    // 1; for example, a 3 x 3 RGB888 level needs 27 bytes.
    return uint64_t(w) * h * info.bpp / 8;
}

// The whole file; CCZ and gzip readers hand out malloc'ed memory, the file reader new[].
struct PVRFileBytes
{
    unsigned char* bytes = nullptr;
    long length = 0;
    // Must match the reader that filled bytes, or the destructor frees with the wrong allocator.
    bool fromCAllocator = false;

    // Frees with the allocator that produced the bytes. Both free and delete[] accept null, so an
    // unread file is fine.
    ~PVRFileBytes()
    {
        if (fromCAllocator)
            std::free(bytes);
        else
            delete[] bytes;
    }
};

void readPVRFile(const char* path, PVRFileBytes* file)
{
    // The reader is chosen by a substring anywhere in the lowercased path, not only by suffix, so
    // "A.CCZ" and "x.gz.pvr" both take a compressed reader.
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.find(".ccz") != std::string::npos) {
        file->fromCAllocator = true;
        file->length = ZipUtils::readCCZFile(path, &file->bytes);
    } else if (lower.find(".gz") != std::string::npos) {
        file->fromCAllocator = true;
        file->length = ZipUtils::readGzipFile(path, &file->bytes);
    } else {
        unsigned long size = 0;
        file->bytes = ccReadResourceFile(path, &size);
        file->length = static_cast<long>(size);
    }
    // A failed read leaves length 0, which makes both unpack calls refuse the data at their
    // header-length check.
    if (!file->bytes || file->length < 0)
        file->length = 0;
}

} // namespace

CCTexturePVR::CCTexturePVR()
{
    // Zeroes the level array, which has no initializer, so getMipmap on an unloaded texture
    // returns null addresses.
    resetLevels();
}

CCTexturePVR::~CCTexturePVR()
{
    // The GL name is deleted unless keepNameOnRelease(true) handed it to a texture. A name left
    // behind by a failed upload is deleted here as well.
    if (m_uName && !m_bRetainName)
        ccCachedDeleteTexture(m_uName);
}

void CCTexturePVR::resetLevels()
{
    std::memset(m_asMipmaps, 0, sizeof(m_asMipmaps));
    m_uNumberOfMipmaps = 0;
}

bool CCTexturePVR::loadFromFile(const char* path)
{
    // The recorded level addresses point into file, which is freed when this function returns, so
    // the upload has to happen before then.
    PVRFileBytes file;
    if (path)
        readPVRFile(path, &file);

    // All state is reset before parsing, even when path is null, so the unpack calls start from an
    // empty loader.
    resetLevels();
    m_uName = 0;
    m_uWidth = m_uHeight = 0;
    m_pPixelFormatInfo = nullptr;
    m_bHasAlpha = m_bHasPremultipliedAlpha = m_bForcePremultipliedAlpha = m_bRetainName = false;

    const unsigned int length = static_cast<unsigned int>(file.length);
    // V2 is tried first. Its tag sits at offset 44, so a V3 file, tagged at offset 0, fails it and
    // falls through to unpackV3.
    const bool unpacked = unpackV2(file.bytes, length) || unpackV3(file.bytes, length);
    if (!unpacked || !createTextureLevels()) {
        // The loader releases itself on failure. A null path, which leaves the data empty, also
        // ends here.
        release();
        return false;
    }
    return true;
}

bool CCTexturePVR::recordLevels(const unsigned char* data, unsigned long dataLength, unsigned int fixedCount)
{
    // Dimensions halve with a floor of 1, in step with createTextureLevels, which walks the same
    // sizes to check each level.
    uint32_t w = m_uWidth;
    uint32_t h = m_uHeight;
    unsigned long offset = 0;
    resetLevels();
    // With fixedCount set, levels are still recorded after the data runs out, with length 0, and
    // createTextureLevels then refuses them. Otherwise each level takes at least 4 bytes while
    // data remains, so the loop always ends.
    while (fixedCount ? m_uNumberOfMipmaps < fixedCount : offset < dataLength) {
        // A level past CC_PVRMIPMAP_MAX is refused rather than written beyond the array.
        if (m_uNumberOfMipmaps == CC_PVRMIPMAP_MAX)
            return false;
        // Worked example: RGBA8888 at 4 x 4 with 100 bytes records 64, 16, 16 and then the 4 bytes
        // that remain, four levels in all.
        const uint64_t size = std::min<uint64_t>(levelDataSize(*m_pPixelFormatInfo, w, h), dataLength - offset);
        m_asMipmaps[m_uNumberOfMipmaps].address = data + offset;
        m_asMipmaps[m_uNumberOfMipmaps].len = static_cast<unsigned int>(size);
        ++m_uNumberOfMipmaps;
        offset += size;
        w = std::max<uint32_t>(w / 2, 1);
        h = std::max<uint32_t>(h / 2, 1);
    }
    return m_uNumberOfMipmaps > 0;
}

bool CCTexturePVR::unpackV2(const unsigned char* data, unsigned int length)
{
    // V2 files carry the tag "PVR!" at offset 44 rather than at the start.
    if (!data || length < kHeaderSize || std::memcmp(data + 44, "PVR!", 4) != 0)
        return false;
    CCConfiguration* configuration = CCConfiguration::sharedInstance();
    // In the V2 header, height comes before width.
    const uint32_t height = readLe32(data + 4);
    const uint32_t width = readLe32(data + 8);
    if (!ccImageSizeAcceptable(width, height))
        return false;
    // Only the V2 path checks power-of-two sizes against the device's NPOT support.
    if (!configuration->hasNPOTSupport() && (!isPowerOfTwo(width) || !isPowerOfTwo(height)))
        return false;

    // Only the low byte identifies the format; the upper bytes of this word are ignored.
    const uint32_t pixelType = readLe32(data + 16) & 0xFF;
    const int searched =
        int(sizeof(kV2Formats) / sizeof(kV2Formats[0])) - (configuration->hasPVRTCSupport() ? 0 : kV2CompressedCount);
    const V2Format* found = nullptr;
    for (int i = 0; i < searched && !found; ++i) {
        if (kV2Formats[i].pixelType == pixelType)
            found = &kV2Formats[i];
    }
    if (!found)
        return false;
    // The BGRA8888 entry is matched before this check, so such a file on a device without BGRA
    // support is refused outright rather than read as some other format.
    if (found->row == kRowBGRA8888 && !configuration->hasBGRA8888Support())
        return false;

    m_pPixelFormatInfo = &kFormatTable[found->row];
    m_uWidth = width;
    m_uHeight = height;
    // Alpha comes from the header word at offset 40 being non-zero, not from the format row.
    m_bHasAlpha = readLe32(data + 40) != 0;
    m_eFormat = m_pPixelFormatInfo->ccPixelFormat;
    // The declared data length is capped at the bytes that follow the header, so a header that
    // claims more cannot make a level reach past the file.
    const unsigned long dataLength = std::min<unsigned long>(readLe32(data + 20), length - kHeaderSize);
    // Levels follow from the data length; more than the level array holds is refused.
    return recordLevels(data + kHeaderSize, dataLength, 0);
}

bool CCTexturePVR::unpackV3(const unsigned char* data, unsigned int length)
{
    // A V3 file starts with 'P', 'V', 'R' and the byte 3, compared as raw bytes.
    static const unsigned char kVersion3[4] = {'P', 'V', 'R', 3};
    if (!data || length < kHeaderSize || std::memcmp(data, kVersion3, 4) != 0)
        return false;
    CCConfiguration* configuration = CCConfiguration::sharedInstance();
    const int searched =
        int(sizeof(kV3Formats) / sizeof(kV3Formats[0])) - (configuration->hasPVRTCSupport() ? 0 : kV3CompressedCount);
    const V3Format* found = nullptr;
    for (int i = 0; i < searched && !found; ++i) {
        if (std::memcmp(kV3Formats[i].code, data + 8, 8) == 0)
            found = &kV3Formats[i];
    }
    if (!found)
        return false;
    if (found->row == kRowBGRA8888 && !configuration->hasBGRA8888Support())
        return false;

    m_pPixelFormatInfo = &kFormatTable[found->row];
    m_bHasAlpha = m_pPixelFormatInfo->alpha;
    // V3 always reports forced premultiplied alpha. Bit 0x2 of the word at offset 4 says whether
    // the data is already premultiplied.
    m_bForcePremultipliedAlpha = true;
    m_bHasPremultipliedAlpha = (readLe32(data + 4) & 0x2) != 0;
    m_eFormat = m_pPixelFormatInfo->ccPixelFormat;
    // As in V2, height is stored before width.
    m_uHeight = readLe32(data + 24);
    m_uWidth = readLe32(data + 28);
    if (!ccImageSizeAcceptable(m_uWidth, m_uHeight))
        return false;
    const uint32_t levels = readLe32(data + 44);
    // Computed in 64 bits so a metadata length near 2^32 cannot wrap around and slip past the
    // comparison with length.
    const uint64_t dataStart = uint64_t(kHeaderSize) + readLe32(data + 48);
    // Here the level count comes from the header, so it is checked against the array before
    // recordLevels uses it as fixedCount.
    if (levels == 0 || levels > CC_PVRMIPMAP_MAX || dataStart > length)
        return false;
    return recordLevels(data + dataStart, length - static_cast<unsigned long>(dataStart), levels);
}

bool CCTexturePVR::createTextureLevels()
{
    // Nothing is uploaded for a loader that has recorded no levels or no format.
    if (m_uNumberOfMipmaps == 0 || !m_pPixelFormatInfo)
        return false;
    const ccPVRTexturePixelFormatInfo& info = *m_pPixelFormatInfo;
    // Repeats the PVRTC support check made at unpack time, so a direct call cannot send compressed
    // data to a GPU that lacks it.
    if (info.compressed && !CCConfiguration::sharedInstance()->hasPVRTCSupport())
        return false;

    if (m_uName)
        ccCachedDeleteTexture(m_uName);
    // Alignment 1 makes GL read plain rows of any width tightly packed, which matches
    // levelUploadSize.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glGenTextures(1, &m_uName);
    ccCachedBindTexture(m_uName);
    // A mipmap minification filter with a single level would leave the texture incomplete, so a
    // one-level texture uses GL_LINEAR.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    m_uNumberOfMipmaps == 1 ? GL_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Drains earlier GL errors so that the check after each upload reports only that upload's
    // failure.
    while (glGetError() != GL_NO_ERROR) {
    }

    uint32_t w = m_uWidth;
    uint32_t h = m_uHeight;
    for (unsigned int level = 0; level < m_uNumberOfMipmaps; ++level) {
        const ccPVRMipmap& mipmap = m_asMipmaps[level];
        // Recorded lengths were capped at the bytes present, so a truncated file is caught here
        // before GL reads past it. A 1 x 1 RGBA8888 level holding 4 bytes passes.
        if (mipmap.len < levelUploadSize(info, w, h)) {
            CCLogError("PVR: level %u of %ux%u holds %u bytes, fewer than it needs", level, w, h, mipmap.len);
            // On failure the texture stays bound and its name stays in m_uName, where the
            // destructor deletes it.
            return false;
        }
        if (info.compressed) {
            glCompressedTexImage2D(GL_TEXTURE_2D, GLint(level), info.internalFormat, GLsizei(w), GLsizei(h), 0,
                                   GLsizei(mipmap.len), mipmap.address);
        } else {
            glTexImage2D(GL_TEXTURE_2D, GLint(level), GLint(info.internalFormat), GLsizei(w), GLsizei(h), 0,
                         info.format, info.type, mipmap.address);
        }
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR) {
            CCLogError("PVR: GL error 0x%x uploading level %u", error, level);
            return false;
        }
        // Halves exactly as recordLevels did, so each level is checked and uploaded at the size it
        // was recorded with.
        w = std::max<uint32_t>(w / 2, 1);
        h = std::max<uint32_t>(h / 2, 1);
    }
    return true;
}

} // namespace engine
