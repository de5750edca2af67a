// CCTexturePVR: loads a PVR texture file (container versions 2 and 3, optionally wrapped in
// CCZ or gzip), finds its mipmap levels and uploads them into one GL texture, compressed
// (PVRTC, where the GPU supports it) or plain. CCTextureETC: the ETC (.pkm) loader, which
// this platform does not support.
#pragma once

#include <GLES2/gl2.h>

#include "engine/base/CCObject.h"
#include "engine/render/CCTexture2D.h"

namespace engine {

// One row of the PVR format table.
struct ccPVRTexturePixelFormatInfo
{
    GLenum internalFormat;
    GLenum format;
    GLenum type;
    unsigned int bpp;
    bool compressed;
    bool alpha;
    CCTexture2DPixelFormat ccPixelFormat;
};

struct ccPVRMipmap
{
    const unsigned char* address;
    unsigned int len;
};

enum { CC_PVRMIPMAP_MAX = 16 };

class CCTexturePVR : public CCObject
{
public:
    CCTexturePVR();
    ~CCTexturePVR() override;

    // Reads and uploads the file. On false the loader has released itself: the caller must
    // not use or release it afterwards.
    bool loadFromFile(const char* path);

    // Parse a header and record the levels of data (which must outlive the upload).
    bool unpackV2(const unsigned char* data, unsigned int length);
    bool unpackV3(const unsigned char* data, unsigned int length);
    // Uploads the recorded levels; false when a level is shorter than its size or GL fails.
    bool createTextureLevels();

    GLuint getName() const { return m_uName; }
    unsigned int getWidth() const { return m_uWidth; }
    unsigned int getHeight() const { return m_uHeight; }
    bool hasAlpha() const { return m_bHasAlpha; }
    bool hasPremultipliedAlpha() const { return m_bHasPremultipliedAlpha; }
    bool isForcedPremultipliedAlpha() const { return m_bForcePremultipliedAlpha; }
    unsigned int getNumberOfMipmaps() const { return m_uNumberOfMipmaps; }
    CCTexture2DPixelFormat getFormat() const { return m_eFormat; }
    const ccPVRMipmap& getMipmap(unsigned int level) const { return m_asMipmaps[level]; }
    // Keep the GL texture when the loader goes (a texture has taken it over).
    void keepNameOnRelease(bool keep) { m_bRetainName = keep; }

private:
    void resetLevels();
    // Records the levels found in data, each capped at what remains: fixedCount levels, or
    // with 0 as many as the data holds. False for no level or more than the array holds.
    bool recordLevels(const unsigned char* data, unsigned long dataLength, unsigned int fixedCount);

    ccPVRMipmap m_asMipmaps[CC_PVRMIPMAP_MAX];
    unsigned int m_uNumberOfMipmaps = 0;
    unsigned int m_uWidth = 0;
    unsigned int m_uHeight = 0;
    GLuint m_uName = 0;
    bool m_bHasAlpha = false;
    bool m_bHasPremultipliedAlpha = false;
    bool m_bForcePremultipliedAlpha = false;
    bool m_bRetainName = false;
    CCTexture2DPixelFormat m_eFormat = kCCTexture2DPixelFormat_RGBA8888;
    const ccPVRTexturePixelFormatInfo* m_pPixelFormatInfo = nullptr;
};

}  // namespace engine
