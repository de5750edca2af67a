// The grabber's framebuffer switching.
#include "engine/render/CCGrabber.h"

#include "engine/render/CCTexture2D.h"

namespace engine {

CCGrabber::CCGrabber()
{
    // The framebuffer is created with the object, so a GL context must be current here and in the
    // destructor.
    glGenFramebuffers(1, &m_FBO);
}

CCGrabber::~CCGrabber()
{
    glDeleteFramebuffers(1, &m_FBO);
}

void CCGrabber::attachTexture(CCTexture2D* texture)
{
    // The caller's framebuffer binding is saved and put back, so attaching a texture does not
    // change the current target.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture->getName(), 0);
    // An incomplete framebuffer only means the capture never reaches the texture.
    glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, m_oldFBO);
}

void CCGrabber::beginCapture(CCTexture2D*)
{
    // The binding and clear colour saved here are restored by endCapture, which must follow. The
    // clear to transparent black makes the texture start empty.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_oldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_FBO);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, m_oldClearColor);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void CCGrabber::endCapture(CCTexture2D*)
{
    glBindFramebuffer(GL_FRAMEBUFFER, m_oldFBO);
    glClearColor(m_oldClearColor[0], m_oldClearColor[1], m_oldClearColor[2], m_oldClearColor[3]);
}

} // namespace engine
