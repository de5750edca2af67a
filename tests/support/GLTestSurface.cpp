/*
 * Keeps one headless GL ES surface per test program and sets matrices for pixel-exact drawing.
 * glSurface creates the surface on first use and records GPU information. On every call it makes
 * the surface current and resets the viewport to the whole surface. setPixelProjection then sets
 * up projection and model-view through the kazmath matrix stacks.
 */
#include "tests/support/GLTestSurface.h"

#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <memory>
#include <string>

#include "engine/runtime/CCConfiguration.h"
#include "host/GLSurface.h"
#include "host/MatrixKit.h"

namespace testsupport {

host::GLSurface* glSurface(int width, int height)
{
    static std::unique_ptr<host::GLSurface> s_surface;
    if (!s_surface) {
        std::string error;
        s_surface = host::GLSurface::create(width, height, &error);
        if (!s_surface) {
            ADD_FAILURE() << "no GL ES 2.0 context: " << error;
            return nullptr;
        }
        engine::CCConfiguration::sharedInstance()->gatherGPUInfo();
    }
    s_surface->makeCurrent();
    // The viewport is set again on each call, so a viewport a test changed does not carry over to
    // the next caller.
    glViewport(0, 0, s_surface->width(), s_surface->height());
    return s_surface.get();
}

void setPixelProjection(int width, int height, float nearZ, float farZ)
{
    host::kmMat4 ortho;
    host::kmMat4OrthographicProjection(&ortho, 0, float(width), 0, float(height), nearZ, farZ);
    kmGLMatrixMode(host::KM_GL_PROJECTION);
    kmGLLoadIdentity();
    kmGLMultMatrix(&ortho);
    kmGLMatrixMode(host::KM_GL_MODELVIEW);
    kmGLLoadIdentity();
}

}  // namespace testsupport
