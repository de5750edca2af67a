// CCClippingNode on the window's 8-bit stencil: inside and inverted clipping, the alpha
// threshold, nesting up to the stencil's bits, and the stencil state left as found.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include "engine/base/CCArray.h"
#include "engine/render/CCClippingNode.h"
#include "engine/render/CCLayerColor.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTexture2D.h"
#include "tests/rendernodes/RenderNodesSupport.h"

using namespace engine;
using rendertest::isColour;
using rendertest::pixelAt;

namespace {

using rendertest::kWindow;

CCLayerColor* redLayer()
{
    return CCLayerColor::create(ccc4(255, 0, 0, 255), kWindow, kWindow);
}

// A clipping node over a red window-sized layer, clipped by a w x h square centred on (x, y).
CCClippingNode* clippedRed(float x, float y, float w)
{
    CCClippingNode* clip = CCClippingNode::create(rendertest::solidSprite(x, y, w, w, ccColor3B{255, 255, 255}));
    clip->addChild(redLayer());
    return clip;
}

class ClippingNodeTest : public rendertest::WindowTest
{
};

TEST_F(ClippingNodeTest, RedOnlyInsideTheStencilOrOnlyOutsideWhenInverted)
{
    CCClippingNode* clip = clippedRed(64, 64, 40);
    ASSERT_EQ(CCClippingNode::stencilBits(), 8);
    clip->visit();
    EXPECT_TRUE(isColour(pixelAt(64, 64), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(46, 46), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(40, 64), 0, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(5, 120), 0, 0, 0));

    glClear(GL_COLOR_BUFFER_BIT);
    clip->setInverted(true);
    clip->visit();
    EXPECT_TRUE(isColour(pixelAt(64, 64), 0, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(40, 64), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(5, 120), 255, 0, 0));
    EXPECT_EQ(CCClippingNode::currentLayer(), -1);
}

TEST_F(ClippingNodeTest, WithoutStencilNothingOrEverythingWhenInverted)
{
    CCClippingNode* clip = CCClippingNode::create();
    clip->addChild(redLayer());
    clip->visit();
    EXPECT_TRUE(isColour(pixelAt(64, 64), 0, 0, 0));
    clip->setInverted(true);
    clip->visit();
    EXPECT_TRUE(isColour(pixelAt(64, 64), 255, 0, 0));

    // An invisible stencil counts as none.
    glClear(GL_COLOR_BUFFER_BIT);
    CCClippingNode* hidden = clippedRed(64, 64, 40);
    hidden->getStencil()->setVisible(false);
    hidden->visit();
    EXPECT_TRUE(isColour(pixelAt(64, 64), 0, 0, 0));
}

TEST_F(ClippingNodeTest, AlphaThresholdLetsOnlyOpaqueStencilPixelsClipIn)
{
    // A 2 x 1 texture: left texel opaque, right texel transparent, stretched to 40 x 20.
    const unsigned char texels[] = {255, 255, 255, 255, 0, 0, 0, 0};
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithPixelData(texels, kCCTexture2DPixelFormat_RGBA8888, 2, 1, CCSize(2, 1));
    texture->setAliasTexParameters();
    CCSprite* stencil = CCSprite::createWithTexture(texture);
    texture->release();
    stencil->setScaleX(20);
    stencil->setScaleY(20);
    stencil->setPosition(CCPoint(64, 64));

    CCClippingNode* clip = CCClippingNode::create(stencil);
    clip->addChild(redLayer());
    clip->visit();
    EXPECT_TRUE(isColour(pixelAt(70, 64), 255, 0, 0)) << "without the test every stencil pixel clips in";

    glClear(GL_COLOR_BUFFER_BIT);
    clip->setAlphaThreshold(0.5f);
    clip->visit();
    EXPECT_TRUE(isColour(pixelAt(54, 64), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(70, 64), 0, 0, 0));
    EXPECT_EQ(stencil->getShaderProgram(),
              CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest));
}

TEST_F(ClippingNodeTest, EightNestedLevelsClipAndANinthDrawsUnclippedWithinThem)
{
    // Level k clips to a square of side 120 − 10k centred in the window; each holds a layer
    // of its own colour, so each ring shows the deepest level that reaches it.
    CCNode* root = CCNode::create();
    CCNode* parent = root;
    for (int level = 0; level < 9; ++level) {
        const float side = 120.0f - 10.0f * float(level);
        CCClippingNode* clip = clippedRed(64, 64, side);
        static_cast<CCLayerColor*>(clip->getChildren()->objectAtIndex(0))
            ->setColor(ccColor3B{GLubyte(level * 25), 0, GLubyte(255 - level * 25)});
        parent->addChild(clip, 1);
        parent = clip;
    }
    // A sibling drawn after the outermost node is unclipped.
    CCLayerColor* sibling = CCLayerColor::create(ccc4(0, 255, 0, 255), 4, 4);
    root->addChild(sibling, 2);
    root->visit();

    EXPECT_TRUE(isColour(pixelAt(2, 64), 0, 0, 0)) << "outside the outermost square";
    EXPECT_TRUE(isColour(pixelAt(1, 1), 0, 255, 0)) << "the sibling after the clipping node";
    for (int level = 0; level < 7; ++level) {
        // Just inside level k's square and outside level k+1's.
        const int x = 64 - (60 - 5 * level) + 2;
        EXPECT_TRUE(isColour(pixelAt(x, 64), GLubyte(level * 25), 0, GLubyte(255 - level * 25))) << level;
    }
    // The ninth level has no bit left: its colour fills the eighth level's square, not its own.
    EXPECT_TRUE(isColour(pixelAt(64 - 25 + 2, 64), 200, 0, 55));
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));
    GLint writeMask = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    EXPECT_EQ(writeMask & 0xFF, 0xFF);
    EXPECT_EQ(CCClippingNode::currentLayer(), -1);
}

} // namespace

namespace {

// A chain of `levels` nodes under `top`; the bottom one.
CCNode* chainUnder(CCNode* top, int levels)
{
    CCNode* bottom = top;
    for (int i = 0; i < levels; ++i) {
        CCNode* next = CCNode::create();
        bottom->addChild(next);
        bottom = next;
    }
    return bottom;
}

// Two clipping nodes may share a stencil; what hangs below it is bounded by the deeper one.
TEST_F(ClippingNodeTest, ASharedStencilLiesAsDeepAsItsDeepestClippingNode)
{
    CCNode* root = CCNode::create();
    CCClippingNode* shallow = CCClippingNode::create();
    root->addChild(shallow);
    CCClippingNode* deep = CCClippingNode::create();
    chainUnder(root, 900)->addChild(deep);
    CCNode* stencil = CCNode::create();
    shallow->setStencil(stencil);
    deep->setStencil(stencil);
    ASSERT_EQ(shallow->getStencil(), stencil);
    ASSERT_EQ(deep->getStencil(), stencil); // 902 levels down
    CCNode* bottom = chainUnder(stencil, 100);
    int levels = 0;
    for (CCNode* up = bottom; up != stencil && up; up = up->getParent())
        ++levels;
    EXPECT_EQ(levels, 100) << "1,002 levels fit";
    CCNode* more = CCNode::create();
    chainUnder(more, 49);
    bottom->addChild(more);
    EXPECT_EQ(more->getParent(), nullptr) << "1,002 + 50 levels through the deep one";
    deep->setStencil(nullptr);
    bottom->addChild(more);
    EXPECT_EQ(more->getParent(), bottom) << "through the shallow one alone it fits";
}

// Two clipping nodes under one node share a stencil 300 levels deep: the stencil is walked once
// and what it holds counts below either, so the node fits exactly where its deepest level
// reaches the bound.
TEST_F(ClippingNodeTest, NodesSharingAStencilBelowThemFitUpToTheBound)
{
    for (const int levelsAbove : {721, 722}) {
        SCOPED_TRACE(levelsAbove);
        CCNode* holder = CCNode::create();
        CCNode* stencil = CCNode::create();
        chainUnder(stencil, 300);
        for (int i = 0; i < 2; ++i) {
            CCClippingNode* clip = CCClippingNode::create(stencil);
            ASSERT_EQ(clip->getStencil(), stencil);
            holder->addChild(clip);
        }
        CCNode* root = CCNode::create();
        CCNode* bottom = chainUnder(root, levelsAbove);
        bottom->addChild(holder);
        // The stencil's last level lies levelsAbove + 3 + 300 levels below the root.
        EXPECT_EQ(holder->getParent() == bottom, levelsAbove + 303 <= 1024);
    }
}

// A stencil that is the node or holds it would be entered and drawn forever: it is refused and
// the node keeps its stencil. One let go no longer counts, so it may then hold the node.
TEST_F(ClippingNodeTest, AStencilThatHoldsTheNodeIsRefusedUntilLetGo)
{
    CCClippingNode* clip = clippedRed(64, 64, 40);
    CCNode* stencil = clip->getStencil();
    clip->setStencil(clip);
    EXPECT_EQ(clip->getStencil(), stencil);
    CCNode* parent = CCNode::create();
    CCClippingNode* inner = clippedRed(64, 64, 40);
    parent->addChild(inner);
    inner->setStencil(parent);
    EXPECT_NE(inner->getStencil(), parent);
    parent->visit();
    EXPECT_TRUE(isColour(pixelAt(64, 64), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(40, 64), 0, 0, 0));
    EXPECT_EQ(CCClippingNode::currentLayer(), -1);
    EXPECT_FALSE(glIsEnabled(GL_STENCIL_TEST));

    stencil->retain();
    clip->setStencil(nullptr);
    stencil->addChild(clip);
    EXPECT_EQ(clip->getParent(), stencil);
    stencil->release();
}

} // namespace
