// Render-node test helpers.
#include "tests/rendernodes/RenderNodesSupport.h"

#include <GLES2/gl2.h>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/runtime/CCDirector.h"
#include "host/GLSurface.h"

namespace rendertest {

namespace {

// The 128 x 128 window that the director draws into, reached through the test-support helper.
host::GLSurface* window()
{
    return testsupport::directorWindow(kWindow, kWindow);
}

} // namespace

void WindowTest::SetUp()
{
    ASSERT_NE(window(), nullptr);
    engine::CCDirector::sharedDirector()->setProjection(engine::kCCDirectorProjection2D);
    glClearColor(0, 0, 0, 1);
    glClearStencil(0);
    // Black, opaque colour and a zero stencil before each test, so the reads show only what the
    // test drew.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void WindowTest::TearDown()
{
    // Pops the autorelease pool, which releases the nodes the test created without retaining them.
    engine::CCAutoreleasePoolStack::sharedPoolStack()->pop();
}

std::vector<uint8_t> pixelAt(int x, int y)
{
    return window()->readPixels(x, y, 1, 1);
}

} // namespace rendertest
