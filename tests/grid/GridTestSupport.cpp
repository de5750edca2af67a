// Grid test helpers.
#include "tests/grid/GridTestSupport.h"

#include <GLES2/gl2.h>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/runtime/CCDirector.h"
#include "host/GLSurface.h"

namespace gridtest {

namespace {

// Looked up on each call, always at kWide x kHigh.
host::GLSurface* window()
{
    return testsupport::directorWindow(kWide, kHigh);
}

} // namespace

void clearWindow()
{
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void WindowTest::SetUp()
{
    // Stops the test before any GL call when no window could be had.
    ASSERT_NE(window(), nullptr);
    engine::CCDirector::sharedDirector()->setProjection(engine::kCCDirectorProjection2D);
    clearWindow();
}

void WindowTest::TearDown()
{
    // Pops the shared pool so a test's autoreleased objects are let go before the next test.
    engine::CCAutoreleasePoolStack::sharedPoolStack()->pop();
}

std::vector<uint8_t> pixelAt(int x, int y)
{
    return window()->readPixels(x, y, 1, 1);
}

} // namespace gridtest
