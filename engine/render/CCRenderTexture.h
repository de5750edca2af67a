// CCRenderTexture: a node owning an off-screen framebuffer whose colour target is a texture.
// Between begin and end everything drawn lands in the texture; a sprite the node owns shows
// it. The pixels can be read back into an image and saved as PNG or JPEG.
#pragma once

#include <GLES2/gl2.h>

#include "engine/render/CCTexture2D.h"
#include "engine/runtime/CCNode.h"

namespace engine {

class CCImage;
class CCSprite;

typedef enum : int {
    kCCImageFormatJPEG = 0,
    kCCImageFormatPNG = 1,
} tCCImageFormat;

class CCRenderTexture : public CCNode
{
  public:
    CCRenderTexture() = default;
    ~CCRenderTexture() override;

    // Width and height in points; null when the texture or framebuffer cannot be made (a
    // size that is not positive or exceeds the GPU's limit, a format that cannot be drawn
    // into, an unusable depth format).
    static CCRenderTexture* create(int w, int h);
    static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat format);
    static CCRenderTexture* create(int w, int h, CCTexture2DPixelFormat format, GLuint depthStencilFormat);
    bool initWithPixelSize(int w, int h, CCTexture2DPixelFormat format, GLuint depthStencilFormat);

    // Starts drawing into the texture: scene coordinates map onto it as they map onto the window.
    // Captures nest (on one texture too): each begin saves the framebuffer, viewport and
    // matrices in force on a stack shared by every render texture.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void beginWithClear(float r, float g, float b, float a, float depthValue);
    void beginWithClear(float r, float g, float b, float a, float depthValue, int stencilValue);
    // Back to the framebuffer, viewport and matrices of before this texture's latest begin,
    // closing any capture opened after it; a logged no-op without an open capture.
    void end();
    void endToLua() { end(); }
    // Closes every open capture (one a script left open by failing between begin and end),
    // back to the state found before the first; true when one was open.
    static bool closeOpenCaptures();
    void clear(float r, float g, float b, float a);
    void clearDepth(float depthValue);
    // Clears the stencil buffer of the framebuffer bound now (call it between begin and end).
    void clearStencil(int stencilValue);

    // The texture's pixels as a new image owned by the caller (reference count 1); with flip
    // the first row is the top row of the drawing. Null without a texture.
    CCImage* newCCImage(bool flipImage = true);
    // PNG with alpha for a ".png" path, else JPEG; the real result of the write.
    bool saveToFile(const char* path);
    // Under the writable folder, colour only; the name's extension decides the encoding.
    bool saveToFile(const char* fileName, tCCImageFormat format);

    void visit() override;
    void draw() override;

    CCSprite* getSprite() const { return m_pSprite; }
    void setSprite(CCSprite* sprite);
    CCTexture2D* getTexture() const { return m_pTexture; }

  private:
    // Closes the captures from the top of the stack down to the one at `index`, and puts back
    // what that one saved.
    static void closeCapturesFrom(size_t index);
    // Clears the given buffers to the given values, keeping the clear values in force.
    void clearBuffers(GLbitfield buffers, float r, float g, float b, float a, float depthValue, int stencilValue);

    CCSprite* m_pSprite = nullptr;
    GLuint m_uFBO = 0;
    GLuint m_uDepthRenderBuffer = 0;
    CCTexture2D* m_pTexture = nullptr;
    CCTexture2DPixelFormat m_ePixelFormat = kCCTexture2DPixelFormat_RGBA8888;
};

} // namespace engine
