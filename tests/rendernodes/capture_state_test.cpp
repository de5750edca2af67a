// Render-texture captures and the window's state: repeated begins on one texture, an end
// without a begin, a capture a script left open closed by the director's next frame, and the
// clipping nodes' stencil bits read from the window even when the first one is made inside a
// capture. A program of its own: the stencil bits are read once a process.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "engine/render/CCClippingNode.h"
#include "engine/render/CCLayerColor.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCScene.h"
#include "engine/render/CCSprite.h"
#include "engine/runtime/CCDirector.h"
#include "host/Clock.h"
#include "host/MatrixKit.h"
#include "tests/rendernodes/RenderNodesSupport.h"
#include "tests/support/QuietApplication.h"

using namespace engine;
using rendertest::isColour;
using rendertest::pixelAt;
using rendertest::solidSprite;

namespace {

testsupport::QuietApplication s_application;

GLint boundFramebuffer()
{
    GLint framebuffer = -1;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    return framebuffer;
}

// The matrices, framebuffer and viewport in force: what a closed capture must leave.
struct WindowState
{
    kmMat4 modelview, projection;
    GLint framebuffer;
    GLint viewport[4];

    static WindowState now()
    {
        WindowState state;
        kmGLGetMatrix(host::KM_GL_MODELVIEW, &state.modelview);
        kmGLGetMatrix(host::KM_GL_PROJECTION, &state.projection);
        state.framebuffer = boundFramebuffer();
        glGetIntegerv(GL_VIEWPORT, state.viewport);
        return state;
    }
};

void expectSameState(WindowState before, WindowState after)
{
    EXPECT_TRUE(kmMat4AreEqual(&before.modelview, &after.modelview));
    EXPECT_TRUE(kmMat4AreEqual(&before.projection, &after.projection));
    EXPECT_EQ(after.framebuffer, before.framebuffer);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(after.viewport[i], before.viewport[i]) << "viewport " << i;
}

// A red square drawn now shows in the window.
void expectDrawingReachesTheWindow()
{
    glClear(GL_COLOR_BUFFER_BIT);
    solidSprite(64, 64, 20, 20, ccColor3B{255, 0, 0})->visit();
    EXPECT_TRUE(isColour(pixelAt(64, 64), 255, 0, 0));
}

class CaptureStateTest : public rendertest::WindowTest
{
};

TEST_F(CaptureStateTest, FirstClippingNodeMadeInsideACaptureReadsTheWindowsStencil)
{
    CCRenderTexture* rt = CCRenderTexture::create(32, 32); // no stencil buffer of its own
    ASSERT_NE(rt, nullptr);
    rt->begin();
    CCClippingNode* clip = CCClippingNode::create(solidSprite(64, 64, 40, 40, ccColor3B{255, 255, 255}));
    rt->end();
    EXPECT_EQ(CCClippingNode::stencilBits(), 8);
    clip->addChild(CCLayerColor::create(ccColor4B{255, 0, 0, 255}));
    clip->visit();
    EXPECT_TRUE(isColour(pixelAt(64, 64), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(20, 64), 0, 0, 0)) << "clipped away outside the stencil";
}

TEST_F(CaptureStateTest, RepeatedBeginsOnOneTextureAreClosedByAsManyEnds)
{
    const WindowState before = WindowState::now();
    CCRenderTexture* rt = CCRenderTexture::create(32, 32);
    ASSERT_NE(rt, nullptr);
    rt->begin();
    rt->begin();
    rt->end();
    EXPECT_NE(boundFramebuffer(), before.framebuffer) << "still inside the first capture";
    rt->end();
    expectSameState(before, WindowState::now());
    rt->end(); // nothing open: a logged no-op
    expectSameState(before, WindowState::now());
    expectDrawingReachesTheWindow();
}

TEST_F(CaptureStateTest, EndClosesCapturesOpenedAfterItsOwn)
{
    const WindowState before = WindowState::now();
    CCRenderTexture* outer = CCRenderTexture::create(32, 32);
    CCRenderTexture* inner = CCRenderTexture::create(16, 16);
    outer->begin();
    inner->begin();
    outer->end();
    expectSameState(before, WindowState::now());
    inner->end(); // already closed with the outer one
    expectSameState(before, WindowState::now());
}

TEST_F(CaptureStateTest, ACaptureLeftOpenIsClosedAtTheNextFrame)
{
    host::Clock::useManual(0);
    CCDirector* director = CCDirector::sharedDirector();
    director->runWithScene(CCScene::create());
    const WindowState before = WindowState::now();
    // The script keeps one texture and drops the other, which goes at the end of the frame
    // with its capture still open.
    CCRenderTexture* rt = CCRenderTexture::create(32, 32);
    rt->retain();
    rt->begin(); // and a script error before its end
    CCRenderTexture::create(16, 16)->begin();
    host::Clock::advanceSeconds(1.0 / 30);
    director->mainLoop();
    expectSameState(before, WindowState::now());
    host::Clock::advanceSeconds(1.0 / 30);
    director->mainLoop();
    expectSameState(before, WindowState::now());
    rt->end(); // closed already: a logged no-op
    expectSameState(before, WindowState::now());
    rt->release();
    expectDrawingReachesTheWindow();
    host::Clock::useRealTime();
}

} // namespace
