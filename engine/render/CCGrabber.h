// CCGrabber: points drawing at a texture through a framebuffer object of its own, and puts
// back the framebuffer and clear colour that were in force before.
#pragma once

#include <GLES2/gl2.h>

#include "engine/base/CCObject.h"

namespace engine {

class CCTexture2D;

class CCGrabber : public CCObject
{
  public:
    CCGrabber();
    ~CCGrabber() override;

    // Makes the texture the colour target of the grabber's framebuffer.
    void attachTexture(CCTexture2D* texture);
    // Binds the framebuffer and clears it to transparent black.
    void beginCapture(CCTexture2D* texture);
    // Back to the framebuffer and clear colour of before beginCapture.
    void endCapture(CCTexture2D* texture);

  private:
    GLuint m_FBO = 0;
    GLint m_oldFBO = 0;
    GLfloat m_oldClearColor[4] = {0, 0, 0, 0};
};

} // namespace engine
