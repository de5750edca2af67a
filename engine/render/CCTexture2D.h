// CCTexture2D: one GL texture object and what drawing code needs to know about it (pixel
// format, allocated and content size, texture-coordinate bounds, premultiplied alpha,
// mipmaps, the program that draws it). Made from raw pixels, a CCImage or a PVR file.
#pragma once

#include <GLES2/gl2.h>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"

namespace engine {

class CCGLProgram;
class CCImage;
struct ccFontDefinition;

// Int-sized, so that any number a script passes is a value of the type (and answered as
// an unknown format) rather than undefined.
typedef enum : int {
    kCCTexture2DPixelFormat_RGBA8888 = 0,
    kCCTexture2DPixelFormat_RGB888,
    kCCTexture2DPixelFormat_RGB565,
    kCCTexture2DPixelFormat_A8,
    kCCTexture2DPixelFormat_I8,
    kCCTexture2DPixelFormat_AI88,
    kCCTexture2DPixelFormat_RGBA4444,
    kCCTexture2DPixelFormat_RGB5A1,
    kCCTexture2DPixelFormat_PVRTC4,
    kCCTexture2DPixelFormat_PVRTC2,

    kCCTexture2DPixelFormat_Default = kCCTexture2DPixelFormat_RGBA8888,
} CCTexture2DPixelFormat;

// Filtering and wrapping, GL enumeration values.
struct ccTexParams
{
    GLuint minFilter;
    GLuint magFilter;
    GLuint wrapS;
    GLuint wrapT;
};

class CCTexture2D : public CCObject
{
public:
    CCTexture2D();
    ~CCTexture2D() override;

    virtual CCTexture2DPixelFormat getPixelFormat() { return m_ePixelFormat; }
    virtual unsigned int getPixelsWide() { return m_uPixelsWide; }
    virtual unsigned int getPixelsHigh() { return m_uPixelsHigh; }
    virtual GLuint getName() { return m_uName; }
    virtual GLfloat getMaxS() { return m_fMaxS; }
    virtual void setMaxS(GLfloat maxS) { m_fMaxS = maxS; }
    virtual GLfloat getMaxT() { return m_fMaxT; }
    virtual void setMaxT(GLfloat maxT) { m_fMaxT = maxT; }
    // In points: the content size divided by the director's content scale factor.
    virtual CCSize getContentSize();
    virtual CCGLProgram* getShaderProgram() { return m_pShaderProgram; }
    virtual void setShaderProgram(CCGLProgram* program);

    // Uploads w x h pixels in the given format (the caller's buffer must hold them; null
    // leaves the texture's content undefined). contentSize is in pixels. Always true.
    bool initWithPixelData(const void* pixels, CCTexture2DPixelFormat format, unsigned int pixelsWide,
                           unsigned int pixelsHigh, const CCSize& contentSize);
    // False for a null image or one larger than the GPU's maximum texture size.
    bool initFromImage(CCImage* image);
    // Text rendered into the texture. Horizontal and vertical alignments are the label codes
    // (kCCTextAlignment..., kCCVerticalTextAlignment...); false for an unknown vertical code
    // or text that cannot be rendered (empty text, no font).
    bool initWithText(const char* text, const char* fontName, float fontSize);
    bool initWithText(const char* text, const char* fontName, float fontSize, const CCSize& dimensions,
                      int hAlignment, int vAlignment);
    bool initWithText(const char* text, const ccFontDefinition& definition);
    bool initFromPVRFile(const char* file);
    // ETC textures are not supported on this platform: always false.
    bool initFromETCFile(const char* file);

    void drawAtPoint(const CCPoint& point);
    void drawInRect(const CCRect& rect);

    // The texture must be a power of two in both dimensions.
    void generateMipmap();
    bool hasMipmaps() const { return m_bHasMipmaps; }
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }

    void setTexParameters(const ccTexParams& params);
    void setAliasTexParameters();
    void setAntiAliasTexParameters();

    CCSize getContentSizeInPixels() const { return m_tContentSize; }

    // Name of the texture's pixel format, or null for an unknown code.
    const char* stringForFormat() const;
    unsigned int bitsPerPixelForFormat() const;
    // 0xFFFFFFFF for an unknown code.
    static unsigned int bitsPerPixelForFormat(CCTexture2DPixelFormat format);

    // Format used for images with alpha (every decoded image). Initially RGBA8888.
    static void setDefaultAlphaPixelFormat(CCTexture2DPixelFormat format);
    static CCTexture2DPixelFormat defaultAlphaPixelFormat();
    // Whether textures made from PVR files count as premultiplied. Initially false.
    static void setPVRHasPremultipliedAlpha(bool premultiplied);

    const void* keepData(const void* data, unsigned int length) { return data; }
    void releaseData(void* data);

protected:
    bool uploadImagePixels(CCImage* image, unsigned int width, unsigned int height);

    CCTexture2DPixelFormat m_ePixelFormat = kCCTexture2DPixelFormat_RGBA8888;
    unsigned int m_uPixelsWide = 0;
    unsigned int m_uPixelsHigh = 0;
    GLuint m_uName = 0;
    GLfloat m_fMaxS = 0;
    GLfloat m_fMaxT = 0;
    CCSize m_tContentSize;
    bool m_bHasPremultipliedAlpha = false;
    bool m_bHasMipmaps = false;
    CCGLProgram* m_pShaderProgram = nullptr;
};

}  // namespace engine
