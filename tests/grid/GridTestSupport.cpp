// Grid test helpers.
#include "tests/grid/GridTestSupport.h"

#include <GLES2/gl2.h>

#include <memory>
#include <string>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCSprite.h"
#include "engine/runtime/CCDirector.h"
#include "host/GLSurface.h"

namespace gridtest {

namespace {

host::GLSurface* window()
{
    static std::unique_ptr<host::GLSurface> s_surface;
    if (!s_surface) {
        std::string error;
        s_surface = host::GLSurface::create(kWide, kHigh, &error);
        if (!s_surface) {
            ADD_FAILURE() << "no GL ES 2.0 context: " << error;
            return nullptr;
        }
        engine::CCEGLView* view = engine::CCEGLView::sharedOpenGLView();
        view->setSurface(s_surface.get());
        view->setFrameSize(kWide, kHigh);
        engine::CCDirector::sharedDirector()->attachGLView(view);
    }
    s_surface->makeCurrent();
    return s_surface.get();
}

} // namespace

void clearWindow()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void WindowTest::SetUp()
{
    ASSERT_NE(window(), nullptr);
    engine::CCDirector::sharedDirector()->setProjection(engine::kCCDirectorProjection2D);
    clearWindow();
}

void WindowTest::TearDown()
{
    engine::CCAutoreleasePoolStack::sharedPoolStack()->pop();
}

std::vector<uint8_t> pixelAt(int x, int y)
{
    return window()->readPixels(x, y, 1, 1);
}

bool isColour(const std::vector<uint8_t>& pixel, uint8_t r, uint8_t g, uint8_t b, int tolerance)
{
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

} // namespace gridtest
