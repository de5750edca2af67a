// CCES2Renderer: the GL ES 2 side of the surface view. On this host the window's GL context
// and its default framebuffer (colour with 24-bit depth and 8-bit stencil, made by the window
// system) stand in for the context and framebuffers the renderer would otherwise create; the
// renderer makes the context current, reads the backing size and checks the framebuffer.
#pragma once

#include <GLES2/gl2.h>

#include <memory>
#include <string>

#include "engine/base/CCGeometry.h"

namespace host {
class GLSurface;
}

namespace engine {

class CCES2Renderer
{
  public:
    // A renderer over the surface's context, made current; null when there is no surface.
    // Multisampling is not offered by the host surface: a request for it is logged and
    // drawing goes on without it.
    static std::unique_ptr<CCES2Renderer> create(host::GLSurface* layer, GLenum depthFormat, GLenum pixelFormat,
                                                 bool multiSampling, unsigned int requestedSamples);
    ~CCES2Renderer();
    CCES2Renderer(const CCES2Renderer&) = delete;
    CCES2Renderer& operator=(const CCES2Renderer&) = delete;

    // Takes the layer's drawable size as the backing size; false (logged) when the
    // framebuffer is not complete.
    bool resizeFromLayer(host::GLSurface* layer);
    CCSize backingSize() const;
    std::string description() const;

    host::GLSurface* context() const { return m_context; }
    GLenum depthFormat() const { return m_depthFormat; }
    GLenum pixelFormat() const { return m_pixelFormat; }
    bool multiSampling() const { return m_multiSampling; }
    GLuint defaultFramebuffer() const { return m_defaultFramebuffer; }
    GLuint colorRenderbuffer() const { return m_colorRenderbuffer; }
    GLuint msaaFramebuffer() const { return m_msaaFramebuffer; }
    GLuint msaaColorbuffer() const { return m_msaaColorbuffer; }

  private:
    CCES2Renderer() = default;

    host::GLSurface* m_context = nullptr; // the window owns it
    GLenum m_depthFormat = 0;
    GLenum m_pixelFormat = 0;
    bool m_multiSampling = false;
    // The window system's framebuffer is 0 and its buffers have no GL names of their own.
    GLuint m_defaultFramebuffer = 0;
    GLuint m_colorRenderbuffer = 0;
    GLuint m_msaaFramebuffer = 0;
    GLuint m_msaaColorbuffer = 0;
    int m_backingWidth = 0;
    int m_backingHeight = 0;
};

} // namespace engine
