// CCES2Renderer: see the header.
#include "engine/platform/ios/CCES2Renderer.h"

#include <cstdio>

#include "engine/base/CCLog.h"
#include "host/GLSurface.h"

namespace engine {

namespace {

// glGetError returns and clears one error flag per call, so only the first pending error is
// printed here.
void printPendingGLError(const char* where, int line)
{
    const GLenum error = glGetError();
    if (error != GL_NO_ERROR)
        std::fprintf(stderr, "OpenGL error 0x%04X in %s %d\n", error, where, line);
}

} // namespace

std::unique_ptr<CCES2Renderer> CCES2Renderer::create(host::GLSurface* layer, GLenum depthFormat, GLenum pixelFormat,
                                                     bool multiSampling, unsigned int requestedSamples)
{
    // A null surface gives no renderer.
    if (!layer)
        return nullptr;
    std::unique_ptr<CCES2Renderer> renderer(new CCES2Renderer());
    // The surface is made current before any GL call, since glBindFramebuffer acts on the current
    // context.
    layer->makeCurrent();
    renderer->m_context = layer;
    renderer->m_depthFormat = depthFormat;
    renderer->m_pixelFormat = pixelFormat;
    // A request for multisampling is only logged; the renderer is still made and draws without it.
    if (multiSampling)
        CCLogError("Renderer: multisampling (%u samples) is not available; drawing without it", requestedSamples);
    glBindFramebuffer(GL_FRAMEBUFFER, renderer->m_defaultFramebuffer);
    printPendingGLError("CCES2Renderer::create", __LINE__);
    return renderer;
}

CCES2Renderer::~CCES2Renderer()
{
    CCLogMessage("Renderer: deallocing %s", description().c_str());
}

bool CCES2Renderer::resizeFromLayer(host::GLSurface* layer)
{
    // A null layer keeps the previous backing size, but the framebuffer is still checked.
    if (layer) {
        m_backingWidth = layer->width();
        m_backingHeight = layer->height();
    }
    CCLogMessage("surface size: %dx%d", m_backingWidth, m_backingHeight);
    // This prints errors left by earlier calls, so they are not read as coming from the check
    // below.
    printPendingGLError("CCES2Renderer::resizeFromLayer", __LINE__);
    glBindFramebuffer(GL_FRAMEBUFFER, m_defaultFramebuffer);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    // An incomplete framebuffer returns false, but the backing size stays updated.
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        CCLogError("Failed to make complete framebuffer object 0x%X", status);
        return false;
    }
    return true;
}

CCSize CCES2Renderer::backingSize() const
{
    return CCSize(static_cast<float>(m_backingWidth), static_cast<float>(m_backingHeight));
}

std::string CCES2Renderer::description() const
{
    char text[96];
    // The buffer is 96 bytes and snprintf cuts longer text. The pointer goes through uintptr_t to
    // unsigned long to match %lx.
    std::snprintf(text, sizeof(text), "<CCES2Renderer | 0x%08lx | size = %dx%d>",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(this)), m_backingWidth, m_backingHeight);
    return text;
}

} // namespace engine
