// Sibling sprites drawn as runs: one draw for consecutive sprites sharing texture, blending and
// the default shader, with their parents' transforms applied on the CPU; the drawing order kept
// across runs, other nodes and the parent's own draw; sprites that cannot join drawn alone.
#include <gtest/gtest.h>

#include "engine/render/CCLayerColor.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteRun.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLExtensions.h"
#include "engine/render/ccQuadLayout.h"
#include "engine/runtime/CCDirector.h"
#include "host/MatrixKit.h"
#include "tests/sprites/SpriteTestSupport.h"

using namespace engine;
using spritetest::pixelAt;
using spritetest::solidSprite;

namespace {

// A 2 x 2 white texture of its own, so sprites on it cannot share a run with the others.
CCTexture2D* otherWhiteTexture()
{
    const unsigned char white[16] = {255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255};
    auto* texture = new CCTexture2D();
    texture->initWithPixelData(white, kCCTexture2DPixelFormat_RGBA8888, 2, 2, CCSize(2, 2));
    texture->autorelease();
    return texture;
}

class SpriteRunTest : public spritetest::PoolTest
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(spritetest::prepareSurface());
        m_parent = CCNode::create();
    }

    // Visits the parent and answers the GL draws it took.
    unsigned int visitParent()
    {
        const unsigned int before = g_uNumberOfDraws;
        m_parent->visit();
        EXPECT_EQ(CCSpriteRun::shared().queuedQuads(), 0u) << "a run was left queued after the visit";
        return g_uNumberOfDraws - before;
    }

    CCNode* m_parent = nullptr;
};

TEST_F(SpriteRunTest, SiblingsSharingTextureAndBlendingDrawOnceInTheirParentsSpace)
{
    m_parent->setPosition(CCPoint(10, 5));
    m_parent->setScale(2);
    m_parent->addChild(solidSprite(4, 4, 4, 4, ccc3(255, 0, 0)));  // pixels 16..23 x 9..16
    CCSprite* rotated = solidSprite(8, 16, 8, 2, ccc3(0, 255, 0)); // upright after 90 degrees
    rotated->setRotation(90);
    m_parent->addChild(rotated); // pixels 24..27 x 29..44
    m_parent->addChild(solidSprite(20, 20, 2, 2, ccc3(0, 0, 255))); // pixels 48..51 x 43..46

    EXPECT_EQ(visitParent(), 1u);
    EXPECT_PIXEL_NEAR(pixelAt(19, 12), 255, 0, 0, 0);
    EXPECT_PIXEL_NEAR(pixelAt(25, 40), 0, 255, 0, 0);
    EXPECT_PIXEL_NEAR(pixelAt(32, 30), 0, 0, 0, 0); // outside the rotated bar
    EXPECT_PIXEL_NEAR(pixelAt(49, 44), 0, 0, 255, 0);
    EXPECT_PIXEL_NEAR(pixelAt(13, 12), 0, 0, 0, 0);
}

// The run moves quads on the CPU by a plane-keeping shortcut when the parent's matrix allows
// it; a parent turned in depth takes the full matrix and must draw what the sprite's own
// visit draws.
TEST_F(SpriteRunTest, UnderAParentTurnedInDepthARunDrawsWhatALoneSpriteDraws)
{
    CCSprite* sprite = solidSprite(32, 32, 24, 12, ccc3(255, 128, 0));
    sprite->setRotation(20);
    sprite->setVertexZ(10); // turned, its height above the plane shows as a shift to the left
    m_parent->addChild(sprite);
    const auto drawTurned = [&] {
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLPushMatrix();
        kmGLTranslatef(32, 32, 0);
        kmGLRotatef(50, 0, 1, 0);
        kmGLTranslatef(-32, -32, 0);
        const unsigned int draws = visitParent();
        kmGLPopMatrix();
        return draws;
    };
    EXPECT_EQ(drawTurned(), 1u);
    const std::vector<uint8_t> inRun = spritetest::allPixels();

    sprite->addChild(CCNode::create()); // now it cannot join and draws through the GL matrix
    ASSERT_TRUE(spritetest::prepareSurface());
    drawTurned();
    const std::vector<uint8_t> alone = spritetest::allPixels();
    EXPECT_PIXEL_NEAR(pixelAt(32, 32), 255, 128, 0, 0);
    EXPECT_PIXEL_NEAR(pixelAt(21, 32), 0, 0, 0, 0); // flat, the sprite would cover it; turned, it is narrower
    size_t differing = 0;
    for (size_t i = 0; i < alone.size(); ++i)
        differing += alone[i] != inRun[i];
    EXPECT_EQ(differing, 0u);
}

TEST_F(SpriteRunTest, RunsBreakWhereTextureOrOtherNodesChangeAndKeepTheOrder)
{
    // All three cover (32, 32); each must end up over the ones before it.
    m_parent->addChild(solidSprite(32, 32, 16, 16, ccc3(255, 0, 0)));
    CCLayerColor* layer = CCLayerColor::create(ccc4(0, 255, 0, 255), 8, 8);
    layer->setPosition(CCPoint(28, 28));
    m_parent->addChild(layer);
    CCSprite* onOtherTexture = solidSprite(32, 32, 4, 4, ccc3(0, 0, 255));
    onOtherTexture->setTexture(otherWhiteTexture());
    onOtherTexture->setTextureRect(CCRect(0, 0, 4, 4));
    m_parent->addChild(onOtherTexture);
    m_parent->addChild(solidSprite(33, 33, 2, 2, ccc3(255, 255, 0)));

    EXPECT_EQ(visitParent(), 4u);
    EXPECT_PIXEL_NEAR(pixelAt(25, 25), 255, 0, 0, 0);
    EXPECT_PIXEL_NEAR(pixelAt(29, 29), 0, 255, 0, 0);
    EXPECT_PIXEL_NEAR(pixelAt(31, 31), 0, 0, 255, 0);
    EXPECT_PIXEL_NEAR(pixelAt(33, 33), 255, 255, 0, 0);
}

TEST_F(SpriteRunTest, SpritesThatCannotJoinDrawAloneInOrderAndHiddenOnesDoNotBreakARun)
{
    m_parent->addChild(solidSprite(32, 32, 20, 20, ccc3(255, 0, 0)));
    CCSprite* hidden = solidSprite(32, 32, 20, 20, ccc3(255, 255, 255));
    hidden->setVisible(false);
    m_parent->addChild(hidden);
    m_parent->addChild(solidSprite(32, 32, 16, 16, ccc3(0, 255, 0)));
    EXPECT_EQ(visitParent(), 1u);

    // A sprite with its own shader, then one with a child: each is drawn by itself, in place.
    CCSprite* ownShader = solidSprite(32, 32, 12, 12, ccc3(0, 0, 255));
    ownShader->setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTexture));
    m_parent->addChild(ownShader); // draws white: this shader ignores the vertex colour
    CCSprite* withChild = solidSprite(32, 32, 8, 8, ccc3(255, 0, 255));
    withChild->addChild(solidSprite(4, 4, 4, 4, ccc3(255, 255, 0)), 1);
    m_parent->addChild(withChild);
    m_parent->addChild(solidSprite(32, 32, 2, 2, ccc3(0, 255, 255)));

    ASSERT_TRUE(spritetest::prepareSurface());
    // The first run, the shader sprite, the sprite with a child and its child, the last run.
    EXPECT_EQ(visitParent(), 5u);
    EXPECT_PIXEL_NEAR(pixelAt(23, 32), 255, 0, 0, 0);
    EXPECT_PIXEL_NEAR(pixelAt(25, 32), 0, 255, 0, 0);
    EXPECT_PIXEL_NEAR(pixelAt(27, 32), 255, 255, 255, 0);
    EXPECT_PIXEL_NEAR(pixelAt(29, 35), 255, 0, 255, 0);
    EXPECT_PIXEL_NEAR(pixelAt(30, 30), 255, 255, 0, 0);
    EXPECT_PIXEL_NEAR(pixelAt(32, 32), 0, 255, 255, 0);
}

TEST_F(SpriteRunTest, TheParentDrawsBetweenItsNegativeAndPositiveChildren)
{
    CCSprite* parent = solidSprite(32, 32, 16, 16, ccc3(0, 255, 0));
    parent->addChild(solidSprite(8, 8, 24, 24, ccc3(255, 0, 0)), -1);
    parent->addChild(solidSprite(8, 8, 4, 4, ccc3(0, 0, 255)), 1);
    m_parent->addChild(parent);

    visitParent();
    EXPECT_PIXEL_NEAR(pixelAt(22, 32), 255, 0, 0, 0);
    EXPECT_PIXEL_NEAR(pixelAt(26, 32), 0, 255, 0, 0);
    EXPECT_PIXEL_NEAR(pixelAt(32, 32), 0, 0, 255, 0);
}

// Runs write straight into a mapped vertex buffer sized by the largest run so far; a run that
// outgrows it goes on in memory of its own. Without buffer mapping every run is uploaded.
TEST_F(SpriteRunTest, RunsLargerThanAnyBeforeAreDrawnWholeWithAndWithoutMapping)
{
    for (const bool mapping : {true, false}) {
        SCOPED_TRACE(mapping ? "mapped" : "uploaded");
        ccGLReloadExtensions(mapping);
        EXPECT_EQ(ccGLGetExtensions().hasMapBuffer(), mapping);
        m_parent = CCNode::create();
        m_parent->addChild(solidSprite(4, 4, 2, 2, ccc3(255, 0, 0)));
        m_parent->addChild(solidSprite(8, 4, 2, 2, ccc3(255, 0, 0)));
        ASSERT_TRUE(spritetest::prepareSurface());
        EXPECT_EQ(visitParent(), 1u);
        for (int i = 0; i < 5; ++i)
            m_parent->addChild(solidSprite(float(4 + 8 * i), 20, 2, 2, ccc3(0, 255, 0)));
        for (int frame = 0; frame < 2; ++frame) { // outgrowing the buffer, then fitting the grown one
            ASSERT_TRUE(spritetest::prepareSurface());
            EXPECT_EQ(visitParent(), 1u);
            EXPECT_PIXEL_NEAR(pixelAt(4, 4), 255, 0, 0, 0);
            EXPECT_PIXEL_NEAR(pixelAt(8, 4), 255, 0, 0, 0);
            for (int i = 0; i < 5; ++i) {
                SCOPED_TRACE(i);
                EXPECT_PIXEL_NEAR(pixelAt(4 + 8 * i, 20), 0, 255, 0, 0);
            }
        }
    }
    ccGLReloadExtensions(true);
}

TEST_F(SpriteRunTest, MoreSpritesThanOneDrawAddressesSplitIntoDraws)
{
    for (unsigned int i = 0; i < kCCMaxQuadsPerDraw; ++i)
        m_parent->addChild(solidSprite(-10, -10, 1, 1, ccc3(255, 0, 0)));
    m_parent->addChild(solidSprite(40, 40, 4, 4, ccc3(0, 0, 255)));

    EXPECT_EQ(visitParent(), 2u);
    EXPECT_PIXEL_NEAR(pixelAt(40, 40), 0, 0, 255, 0);
}

} // namespace
