// CCTexture2D: uploads, pixel-format conversion, parameters and the texture's own drawing.
#include "engine/render/CCTexture2D.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/render/CCGLProgram.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTextureETC.h"
#include "engine/render/CCTexturePVR.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccPixelConversion.h"
#include "engine/runtime/CCConfiguration.h"
#include "engine/runtime/CCDirector.h"

namespace engine {
namespace {

// Images with alpha upload in this format; changing it through setDefaultAlphaPixelFormat affects
// later uploads only, not textures already made.
CCTexture2DPixelFormat s_defaultAlphaPixelFormat = kCCTexture2DPixelFormat_Default;
// Copied into each texture initFromPVRFile loads; changing it later leaves loaded textures as they
// are.
bool s_pvrHasPremultipliedAlpha = false;

// One glTexImage2D format and type pair; the format also serves as the internal format.
struct UploadFormat
{
    GLenum format;
    GLenum type;
};

// GL format and type of the uploadable formats (codes 0 to 7).
const UploadFormat kUploadFormats[] = {
    {GL_RGBA, GL_UNSIGNED_BYTE},            {GL_RGB, GL_UNSIGNED_BYTE},
    {GL_RGB, GL_UNSIGNED_SHORT_5_6_5},      {GL_ALPHA, GL_UNSIGNED_BYTE},
    {GL_LUMINANCE, GL_UNSIGNED_BYTE},       {GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE},
    {GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4},   {GL_RGBA, GL_UNSIGNED_SHORT_5_5_5_1},
};

// Both tables are indexed by pixel-format code and hold ten entries, two more than kUploadFormats,
// so the last two codes have a name and a bit count but no upload entry.
const char* const kFormatNames[] = {"RGBA8888", "RGB888",   "RGB565", "A8",     "I8",
                                    "AI88",     "RGBA4444", "RGB5A1", "PVRTC4", "PVRTC2"};
// initWithPixelData sizes RGB888 rows with 24 bits per pixel, not the 32 listed here.
const unsigned int kFormatBits[] = {32, 32, 16, 8, 8, 16, 16, 16, 4, 2};
// Bounds for stringForFormat and bitsPerPixelForFormat, taken from kFormatBits (10).
constexpr int kFormatCount = sizeof(kFormatBits) / sizeof(kFormatBits[0]);

// The largest of 8, 4, 2 and 1 that divides a row, so GL expects no padding between rows. Example:
// 30 RGB888 pixels make 90 bytes, which gives 2.
GLint unpackAlignment(unsigned int rowBytes)
{
    if (rowBytes % 8 == 0)
        return 8;
    if (rowBytes % 4 == 0)
        return 4;
    if (rowBytes % 2 == 0)
        return 2;
    return 1;
}

// Draws the texture's content over four corners given as x, y pairs (bl, br, tl, tr).
void drawCorners(CCTexture2D* texture, const GLfloat vertices[8])
{
    // The content covers only the fraction maxS by maxT of the texture. Bottom corners take t =
    // maxT and top corners t = 0, so the first uploaded row shows at the top.
    const GLfloat maxS = texture->getMaxS();
    const GLfloat maxT = texture->getMaxT();
    const GLfloat coordinates[] = {0.0f, maxT, maxS, maxT, 0.0f, 0.0f, maxS, 0.0f};
    CCGLProgram* program = texture->getShaderProgram();
    // With no program the call draws nothing and reports nothing.
    if (!program)
        return;
    // Attributes, program, uniforms and texture are all set before the pointers and the draw that
    // use them.
    ccCachedEnableVertexAttribs(kCCVertexAttribFlag_Position | kCCVertexAttribFlag_TexCoords);
    program->activate();
    program->applyBuiltinUniforms();
    ccCachedBindTexture(texture->getName());
    // Packed x, y pairs in strip order bl, br, tl, tr, which form two triangles.
    glVertexAttribPointer(kCCVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, vertices);
    glVertexAttribPointer(kCCVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, 0, coordinates);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    CC_INCREMENT_GL_DRAWS(1);
}

}  // namespace

CCTexture2D::CCTexture2D() = default;

// Drops the program reference setShaderProgram took and deletes the GL texture through the state
// cache.
CCTexture2D::~CCTexture2D()
{
    if (m_pShaderProgram)
        m_pShaderProgram->release();
    if (m_uName)
        ccCachedDeleteTexture(m_uName);
}

// The stored size is in pixels; dividing by the director's scale gives points, so 200x100 at scale
// 2 becomes 100x50.
CCSize CCTexture2D::getContentSize()
{
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    return CCSize(m_tContentSize.width / scale, m_tContentSize.height / scale);
}

// Retaining before releasing keeps a program alive when the same one is set again.
void CCTexture2D::setShaderProgram(CCGLProgram* program)
{
    if (program)
        program->retain();
    if (m_pShaderProgram)
        m_pShaderProgram->release();
    m_pShaderProgram = program;
}

// Replaces any earlier GL texture and sets linear filtering with edge clamping. Only codes
// RGBA8888 through RGB5A1 are uploaded; other formats get a name but no image. It returns true in
// every case.
bool CCTexture2D::initWithPixelData(const void* pixels, CCTexture2DPixelFormat format, unsigned int pixelsWide,
                                    unsigned int pixelsHigh, const CCSize& contentSize)
{
    const unsigned int bitsPerPixel =
        format == kCCTexture2DPixelFormat_RGB888 ? 24 : bitsPerPixelForFormat(format);
    // The multiply is done in 64 bits so wide rows do not overflow before the division. Example:
    // 100 RGB565 pixels give 1600 / 8 = 200 bytes, so the alignment is 8.
    const unsigned int rowBytes = static_cast<unsigned int>((uint64_t(pixelsWide) * bitsPerPixel) / 8);
    // This must be set before glTexImage2D reads the rows.
    glPixelStorei(GL_UNPACK_ALIGNMENT, unpackAlignment(rowBytes));

    if (m_uName)
        ccCachedDeleteTexture(m_uName);
    glGenTextures(1, &m_uName);
    ccCachedBindTexture(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);

    if (format >= kCCTexture2DPixelFormat_RGBA8888 && format <= kCCTexture2DPixelFormat_RGB5A1) {
        const UploadFormat& upload = kUploadFormats[format];
        glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(upload.format), static_cast<GLsizei>(pixelsWide),
                     static_cast<GLsizei>(pixelsHigh), 0, upload.format, upload.type, pixels);
    }

    m_tContentSize = contentSize;
    m_uPixelsWide = pixelsWide;
    m_uPixelsHigh = pixelsHigh;
    m_ePixelFormat = format;
    // The share of the texture the content covers: content 100 wide in 128 pixels gives 0.78125. A
    // zero side gives 0 instead of dividing by zero.
    m_fMaxS = pixelsWide ? contentSize.width / pixelsWide : 0.0f;
    m_fMaxT = pixelsHigh ? contentSize.height / pixelsHigh : 0.0f;
    // uploadImagePixels overwrites this flag after the call.
    m_bHasPremultipliedAlpha = false;
    m_bHasMipmaps = false;
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    return true;
}

// Returns false for a missing image, missing data, or a side larger than the configured maximum
// texture size.
bool CCTexture2D::initFromImage(CCImage* image)
{
    if (!image || !image->getData())
        return false;
    const unsigned int width = image->getWidth();
    const unsigned int height = image->getHeight();
    const unsigned int maxSize = static_cast<unsigned int>(CCConfiguration::sharedInstance()->maxTextureSize());
    if (width > maxSize || height > maxSize)
        return false;
    return uploadImagePixels(image, width, height);
}

// Images with alpha take the default alpha format. Images without alpha take RGB888 at 8 or more
// bits per component, otherwise RGB565.
bool CCTexture2D::uploadImagePixels(CCImage* image, unsigned int width, unsigned int height)
{
    CCTexture2DPixelFormat format = s_defaultAlphaPixelFormat;
    if (!image->hasAlpha())
        format = image->getBitsPerComponent() >= 8 ? kCCTexture2DPixelFormat_RGB888 : kCCTexture2DPixelFormat_RGB565;

    const CCSize contentSize(static_cast<float>(width), static_cast<float>(height));
    // Only images with alpha are converted, and their data is read as RGBA8888. The converted
    // buffer lives until the upload in this block is done.
    if (image->hasAlpha() && ccPixelFormatNeedsConversion(format)) {
        const std::vector<unsigned char> converted =
            ccConvertPixelsFromRGBA8888(image->getData(), size_t(width) * height, format);
        initWithPixelData(converted.data(), format, width, height, contentSize);
    } else {
        initWithPixelData(image->getData(), format, width, height, contentSize);
    }
    // Returns true even when the format was not uploaded.
    m_bHasPremultipliedAlpha = image->isPremultipliedAlpha();
    return true;
}

bool CCTexture2D::initFromPVRFile(const char* file)
{
    CCTexturePVR* pvr = new CCTexturePVR();
    // On failure this texture keeps its earlier name and fields.
    if (!pvr->loadFromFile(file))
        return false;  // the loader has released itself
    // Keeps the GL texture alive when pvr is released below; this texture now owns it and deletes
    // it in its destructor.
    pvr->keepNameOnRelease(true);
    if (m_uName)
        ccCachedDeleteTexture(m_uName);
    m_uName = pvr->getName();
    m_fMaxS = 1.0f;
    m_fMaxT = 1.0f;
    m_uPixelsWide = pvr->getWidth();
    m_uPixelsHigh = pvr->getHeight();
    m_tContentSize = CCSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
    m_bHasPremultipliedAlpha = s_pvrHasPremultipliedAlpha;
    m_ePixelFormat = pvr->getFormat();
    // More than one level makes setAliasTexParameters and setAntiAliasTexParameters pick mipmap
    // min filters.
    m_bHasMipmaps = pvr->getNumberOfMipmaps() > 1;
    pvr->release();
    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    return true;
}

bool CCTexture2D::initFromETCFile(const char* file)
{
    CCTextureETC* etc = new CCTextureETC();
    const bool loaded = etc->loadFromFile(file);
    if (loaded) {
        // Takes the loader's name. The pixel format, mipmap flag and shader program are not set on
        // this path.
        m_uName = etc->getName();
        m_fMaxS = 1.0f;
        m_fMaxT = 1.0f;
        m_uPixelsWide = etc->getWidth();
        m_uPixelsHigh = etc->getHeight();
        m_tContentSize = CCSize(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh));
        m_bHasPremultipliedAlpha = true;
    }
    // The loader is released on both outcomes; the result only reports whether it loaded.
    etc->release();
    return loaded;
}

void CCTexture2D::drawAtPoint(const CCPoint& point)
{
    // Pixels times maxS is the content's pixel width, for example 128 × 0.78125 = 100.
    const GLfloat width = m_uPixelsWide * m_fMaxS;
    const GLfloat height = m_uPixelsHigh * m_fMaxT;
    const GLfloat vertices[] = {point.x,         point.y,          point.x + width, point.y,
                                point.x,         point.y + height, point.x + width, point.y + height};
    drawCorners(this, vertices);
}

void CCTexture2D::drawInRect(const CCRect& rect)
{
    const GLfloat left = rect.origin.x;
    const GLfloat bottom = rect.origin.y;
    const GLfloat right = left + rect.size.width;
    const GLfloat top = bottom + rect.size.height;
    const GLfloat vertices[] = {left, bottom, right, bottom, left, top, right, top};
    drawCorners(this, vertices);
}

// The flag makes later alias and anti-alias settings use mipmap min filters.
void CCTexture2D::generateMipmap()
{
    ccCachedBindTexture(m_uName);
    glGenerateMipmap(GL_TEXTURE_2D);
    m_bHasMipmaps = true;
}

void CCTexture2D::setTexParameters(const ccTexParams& params)
{
    ccCachedBindTexture(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(params.minFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, static_cast<GLint>(params.magFilter));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(params.wrapS));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(params.wrapT));
}

void CCTexture2D::setAliasTexParameters()
{
    ccCachedBindTexture(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_bHasMipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void CCTexture2D::setAntiAliasTexParameters()
{
    ccCachedBindTexture(m_uName);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, m_bHasMipmaps ? GL_LINEAR_MIPMAP_NEAREST : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// Null for a code outside the table.
const char* CCTexture2D::stringForFormat() const
{
    if (m_ePixelFormat < 0 || m_ePixelFormat >= kFormatCount)
        return nullptr;
    return kFormatNames[m_ePixelFormat];
}

unsigned int CCTexture2D::bitsPerPixelForFormat() const
{
    return bitsPerPixelForFormat(m_ePixelFormat);
}

unsigned int CCTexture2D::bitsPerPixelForFormat(CCTexture2DPixelFormat format)
{
    // Unknown codes give 0xFFFFFFFF rather than a bit count.
    if (format < 0 || format >= kFormatCount)
        return 0xFFFFFFFFu;
    return kFormatBits[format];
}

void CCTexture2D::setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format)
{
    s_defaultAlphaPixelFormat = format;
}

CCTexture2DPixelFormat CCTexture2D::defaultAlphaPixelFormat()
{
    return s_defaultAlphaPixelFormat;
}

void CCTexture2D::setPVRHasPremultipliedAlpha(bool premultiplied)
{
    s_pvrHasPremultipliedAlpha = premultiplied;
}

// Uses free, so the data must come from the malloc family.
void CCTexture2D::releaseData(void* data)
{
    std::free(data);
}

}  // namespace engine
