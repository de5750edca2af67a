// CCRenderTexture: framebuffer set-up, capture, clears and read-back.
#include "engine/render/CCRenderTexture.h"

#include <GLES2/gl2ext.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/base/CCLog.h"
#include "engine/base/ccUtils.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCSprite.h"
#include "engine/runtime/CCConfiguration.h"
#include "engine/runtime/CCDirector.h"
#include "host/MatrixKit.h"

namespace engine {

namespace {

// What a begin found in force, and whose capture it opened.
struct Capture
{
    // The texture whose begin pushed this entry; null once that texture is destroyed.
    const CCRenderTexture* owner;
    // The framebuffer bound before the begin, bound again when the capture closes.
    GLint framebuffer;
    // The viewport before the begin, restored together with the framebuffer.
    GLint viewport[4];
};

std::vector<Capture>& openCaptures()
{
    // One stack is shared by every render texture, so nested begins on different textures close in
    // order.
    static std::vector<Capture> captures;
    return captures;
}

} // namespace

CCRenderTexture::~CCRenderTexture()
{
    // Captures left open stay on the stack (the next frame closes them) but are no one's.
    for (Capture& capture : openCaptures()) {
        if (capture.owner == this)
            capture.owner = nullptr;
    }
    if (m_pSprite)
        m_pSprite->release();
    if (m_pTexture)
        m_pTexture->release();
    if (m_uFBO)
        glDeleteFramebuffers(1, &m_uFBO);
    if (m_uDepthRenderBuffer)
        glDeleteRenderbuffers(1, &m_uDepthRenderBuffer);
}

CCRenderTexture* CCRenderTexture::create(int w, int h)
{
    return create(w, h, kCCTexture2DPixelFormat_RGBA8888, 0);
}

CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat format)
{
    return create(w, h, format, 0);
}

CCRenderTexture* CCRenderTexture::create(int w, int h, CCTexture2DPixelFormat format, GLuint depthStencilFormat)
{
    CCRenderTexture* node = new CCRenderTexture();
    if (!node->initWithPixelSize(w, h, format, depthStencilFormat)) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

bool CCRenderTexture::initWithPixelSize(int w, int h, CCTexture2DPixelFormat format, GLuint depthStencilFormat)
{
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    CCConfiguration* configuration = CCConfiguration::sharedInstance();
    const int limit = configuration->maxTextureSize();
    // Sizes in pixels, saturated before conversion: a script may ask for any size.
    const auto toPixels = [scale](int points) {
        // INT_MAX points at scale 2 gives INT_MAX, not a wrapped value.
        const double pixels = double(points) * scale;
        return pixels >= double(INT_MAX) ? INT_MAX : pixels <= double(INT_MIN) ? INT_MIN : static_cast<int>(pixels);
    };
    const int pixelsWide = toPixels(w);
    const int pixelsHigh = toPixels(h);
    // Only formats in this range of the enum can back the framebuffer; others are refused with a
    // log line.
    if (format < kCCTexture2DPixelFormat_RGBA8888 || format > kCCTexture2DPixelFormat_RGB5A1) {
        CCLogError("RenderTexture: pixel format %d cannot be drawn into", int(format));
        return false;
    }
    // A configured limit of zero or below skips the upper bound check.
    if (pixelsWide <= 0 || pixelsHigh <= 0 || (limit > 0 && (pixelsWide > limit || pixelsHigh > limit))) {
        CCLogError("RenderTexture: size %d x %d pixels is outside 1 … %d", pixelsWide, pixelsHigh, limit);
        return false;
    }
    unsigned int textureWide = unsigned(pixelsWide), textureHigh = unsigned(pixelsHigh);
    // Without non-power-of-two support the storage is rounded up on each axis while the content
    // size stays the requested pixels, so 300 x 200 is stored as 512 x 256.
    if (!configuration->hasNPOTSupport()) {
        textureWide = ccNextPowerOfTwo(textureWide);
        textureHigh = ccNextPowerOfTwo(textureHigh);
        if (limit > 0 && (textureWide > unsigned(limit) || textureHigh > unsigned(limit)))
            return false;
    }
    // Four bytes per pixel at the stored size, all zero, so the texture starts cleared.
    void* zeros = std::calloc(size_t(textureWide) * textureHigh, 4);
    if (!zeros)
        return false;

    // The bindings in force are saved and put back after set-up, so creating a render texture does
    // not redirect drawing already under way.
    GLint oldFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFramebuffer);
    m_ePixelFormat = format;
    m_pTexture = new CCTexture2D();
    m_pTexture->initWithPixelData(zeros, format, textureWide, textureHigh,
                                  CCSize(float(pixelsWide), float(pixelsHigh)));
    std::free(zeros);

    GLint oldRenderBuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRenderBuffer);
    glGenFramebuffers(1, &m_uFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_pTexture->getName(), 0);
    if (depthStencilFormat != 0) {
        glGenRenderbuffers(1, &m_uDepthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderBuffer);
        // The depth buffer matches the stored texture size, not the content size.
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, GLsizei(textureWide), GLsizei(textureHigh));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
        // Only the packed depth-stencil format is also attached as the stencil buffer.
        if (depthStencilFormat == GL_DEPTH24_STENCIL8_OES)
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
    }
    // An incomplete framebuffer would capture nothing while every call seemed to work.
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindRenderbuffer(GL_RENDERBUFFER, GLuint(oldRenderBuffer));
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(oldFramebuffer));
    // On failure the texture and framebuffer stay in the members and are freed by the destructor
    // when create deletes the node.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        CCLogError("RenderTexture: framebuffer incomplete (0x%x)", status);
        return false;
    }

    m_pTexture->setAliasTexParameters();
    setSprite(CCSprite::createWithTexture(m_pTexture));
    m_pSprite->setScaleY(-1); // framebuffer rows run bottom-up
    // Blending with ONE rather than SRC_ALPHA treats the captured colours as already multiplied by
    // alpha.
    m_pSprite->setBlendFunc(ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
    addChild(m_pSprite);
    return true;
}

void CCRenderTexture::setSprite(CCSprite* sprite)
{
    // A sprite that linkNode refuses is not taken, and the current one stays.
    if (sprite == m_pSprite || !linkNode(m_pSprite, sprite, "RenderTexture: the sprite"))
        return;
    if (sprite)
        sprite->retain();
    if (m_pSprite)
        m_pSprite->release();
    m_pSprite = sprite;
}

void CCRenderTexture::begin()
{
    // Each begin pushes one capture entry and one matrix on each of the two matrix stacks;
    // closeCapturesFrom pops the same amounts per closed capture.
    Capture capture{this, 0, {}};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &capture.framebuffer);
    glGetIntegerv(GL_VIEWPORT, capture.viewport);
    openCaptures().push_back(capture);

    kmGLMatrixMode(host::KM_GL_PROJECTION);
    kmGLPushMatrix();
    kmGLMatrixMode(host::KM_GL_MODELVIEW);
    kmGLPushMatrix();

    CCDirector* director = CCDirector::sharedDirector();
    // The director's projection is applied again to the pushed projection matrix before the ortho
    // multiply below.
    director->setProjection(director->getProjection());

    const CCSize textureSize = m_pTexture->getContentSizeInPixels();
    const CCSize windowSize = director->getWinSizeInPixels();
    // The ortho bounds scale the director's clip space by window size over texture size, keeping
    // one scene pixel per texture pixel. For a window 960 wide and a texture 480 wide, the ratio
    // is 2 and the bounds are -0.5 … 0.5, so clip x is doubled.
    const float widthRatio = windowSize.width / textureSize.width;
    const float heightRatio = windowSize.height / textureSize.height;
    glViewport(0, 0, GLsizei(textureSize.width), GLsizei(textureSize.height));
    kmMat4 ortho;
    host::kmMat4OrthographicProjection(&ortho, -1.0f / widthRatio, 1.0f / widthRatio, -1.0f / heightRatio,
                                       1.0f / heightRatio, -1, 1);
    kmGLMultMatrix(&ortho);

    // The framebuffer is bound last, after the old binding was read into the capture.
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
}

void CCRenderTexture::end()
{
    std::vector<Capture>& captures = openCaptures();
    // Searching from the top finds this texture's latest capture; any captures opened after it, by
    // any texture, are closed with it.
    for (size_t i = captures.size(); i-- > 0;) {
        if (captures[i].owner == this) {
            closeCapturesFrom(i);
            return;
        }
    }
    CCLogError("RenderTexture: end without an open capture of this texture; nothing to end");
}

bool CCRenderTexture::closeOpenCaptures()
{
    // Closes every open capture, back to the state before the first begin; returns false when none
    // was open.
    if (openCaptures().empty())
        return false;
    closeCapturesFrom(0);
    return true;
}

void CCRenderTexture::closeCapturesFrom(size_t index)
{
    std::vector<Capture>& captures = openCaptures();
    // The capture at index holds the state from before its begin, so that state is restored, after
    // one projection pop and one modelview pop per closed capture.
    const Capture restored = captures[index];
    for (size_t i = captures.size(); i > index; --i) {
        kmGLMatrixMode(host::KM_GL_PROJECTION);
        kmGLPopMatrix();
        kmGLMatrixMode(host::KM_GL_MODELVIEW);
        kmGLPopMatrix();
    }
    captures.resize(index);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(restored.framebuffer));
    glViewport(restored.viewport[0], restored.viewport[1], restored.viewport[2], restored.viewport[3]);
}

void CCRenderTexture::clearBuffers(GLbitfield buffers, float r, float g, float b, float a, float depthValue,
                                   int stencilValue)
{
    // Only the clear values of the buffers being cleared are read and put back, so other code's
    // clear settings survive.
    GLfloat oldColor[4] = {};
    GLfloat oldDepth = 0;
    GLint oldStencil = 0;
    if (buffers & GL_COLOR_BUFFER_BIT) {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
        glClearColor(r, g, b, a);
    }
    if (buffers & GL_DEPTH_BUFFER_BIT) {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
        glClearDepthf(depthValue);
    }
    if (buffers & GL_STENCIL_BUFFER_BIT) {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
        glClearStencil(stencilValue);
    }
    glClear(buffers);
    if (buffers & GL_COLOR_BUFFER_BIT)
        glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    if (buffers & GL_DEPTH_BUFFER_BIT)
        glClearDepthf(oldDepth);
    if (buffers & GL_STENCIL_BUFFER_BIT)
        glClearStencil(oldStencil);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a)
{
    begin();
    clearBuffers(GL_COLOR_BUFFER_BIT, r, g, b, a, 0, 0);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue)
{
    begin();
    clearBuffers(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT, r, g, b, a, depthValue, 0);
}

void CCRenderTexture::beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue)
{
    begin();
    clearBuffers(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, r, g, b, a, depthValue,
                 stencilValue);
}

void CCRenderTexture::clear(float r, float g, float b, float a)
{
    // Opens and closes a capture of its own around the clear.
    beginWithClear(r, g, b, a);
    end();
}

void CCRenderTexture::clearDepth(float depthValue)
{
    begin();
    clearBuffers(GL_DEPTH_BUFFER_BIT, 0, 0, 0, 0, depthValue, 0);
    end();
}

void CCRenderTexture::clearStencil(int stencilValue)
{
    // No begin or end here: the stencil of whatever framebuffer is bound is cleared.
    clearBuffers(GL_STENCIL_BUFFER_BIT, 0, 0, 0, 0, 0, stencilValue);
}

CCImage* CCRenderTexture::newCCImage(bool flipImage)
{
    if (!m_pTexture)
        return nullptr;
    const CCSize size = m_pTexture->getContentSizeInPixels();
    const int width = static_cast<int>(size.width);
    const int height = static_cast<int>(size.height);
    // Rows are tightly packed RGBA bytes, which the pack alignment of 1 below guarantees for any
    // width.
    const size_t rowBytes = size_t(width) * 4;
    std::vector<unsigned char> pixels(rowBytes * size_t(height));

    // Reading inside begin and end makes glReadPixels read from this texture's framebuffer.
    begin();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    end();

    if (flipImage) {
        std::vector<unsigned char> row(rowBytes);
        // Swapping row pairs from both ends turns the bottom-up rows top-down. Height 5 swaps row
        // 0 with 4 and row 1 with 3, and row 2 stays.
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            unsigned char* a = pixels.data() + rowBytes * size_t(top);
            unsigned char* b = pixels.data() + rowBytes * size_t(bottom);
            std::memcpy(row.data(), a, rowBytes);
            std::memcpy(a, b, rowBytes);
            std::memcpy(b, row.data(), rowBytes);
        }
    }
    // The caller owns the returned image and releases it, as saveToFile does.
    CCImage* image = new CCImage();
    if (!image->initWithImageData(pixels.data(), int(pixels.size()), CCImage::kFmtRawData, width, height, 8)) {
        image->release();
        return nullptr;
    }
    return image;
}

bool CCRenderTexture::saveToFile(const char* path)
{
    CCImage* image = newCCImage(true);
    if (!image)
        return false;
    const bool saved = image->saveToFile(path, false);
    image->release();
    return saved;
}

bool CCRenderTexture::saveToFile(const char* fileName, tCCImageFormat)
{
    if (!fileName)
        return false;
    CCImage* image = newCCImage(true);
    if (!image)
        return false;
    // This overload writes under the writable path; the other one writes to the path as given.
    const std::string path = CCFileUtils::sharedFileUtils()->getWritablePath() + fileName;
    const bool saved = image->saveToFile(path.c_str(), true);
    image->release();
    return saved;
}

void CCRenderTexture::visit()
{
    if (!m_bVisible)
        return;
    // Only the sprite is visited, inside this node's transform; other children are not drawn here.
    kmGLPushMatrix();
    transform();
    if (m_pSprite)
        m_pSprite->visit();
    draw();
    kmGLPopMatrix();
    m_uOrderOfArrival = 0;
}

// Nothing of its own to draw: the captured image is shown through the sprite.
void CCRenderTexture::draw() {}

} // namespace engine
