// The director's test window and pixel helpers (see DirectorWindow.h).
#include "tests/support/DirectorWindow.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCSprite.h"
#include "engine/runtime/CCDirector.h"
#include "host/GLSurface.h"

namespace testsupport {

// Created once per process: the static surface outlives every call, so only the first caller's
// width and height are used and later sizes are ignored.
host::GLSurface* directorWindow(int width, int height)
{
    static std::unique_ptr<host::GLSurface> s_surface;
    if (!s_surface) {
        std::string error;
        s_surface = host::GLSurface::create(width, height, &error);
        // A failed creation leaves s_surface empty, so the next call tries to create the surface
        // again.
        if (!s_surface) {
            ADD_FAILURE() << "no GL ES 2.0 context: " << error;
            return nullptr;
        }
        // The view is given the surface and its frame size before it is attached to the director.
        engine::CCEGLView* view = engine::CCEGLView::sharedOpenGLView();
        view->setSurface(s_surface.get());
        view->setFrameSize(width, height);
        engine::CCDirector::sharedDirector()->attachGLView(view);
    }
    // This runs on every call, not just the first, so each caller draws into this surface.
    s_surface->makeCurrent();
    return s_surface.get();
}

bool isColour(const std::vector<uint8_t>& pixel, uint8_t r, uint8_t g, uint8_t b, int tolerance)
{
    // Alpha is not compared, and a vector of any length but 4 never matches. The uint8_t operands
    // are promoted to int, so differences can be negative; for example, (254, 1, 0) matches red
    // 255, 0, 0 with tolerance 2.
    return pixel.size() == 4 && std::abs(pixel[0] - r) <= tolerance && std::abs(pixel[1] - g) <= tolerance &&
           std::abs(pixel[2] - b) <= tolerance;
}

engine::CCSprite* solidSprite(float x, float y, float w, float h, const engine::ccColor3B& colour)
{
    engine::CCSprite* sprite = engine::CCSprite::create();
    sprite->setTextureRect(engine::CCRect(0, 0, w, h));
    sprite->setColor(colour);
    sprite->setPosition(engine::CCPoint(x, y));
    return sprite;
}

} // namespace testsupport
