// Sprites drawing from the shared quad buffer: a quad that changes after its first draw, other
// client-memory draws in between, the buffer growing under drawn sprites and slots given back,
// each with and without the vertex-array-object extension.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/CCLayerColor.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCSpriteQuadBuffer.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLExtensions.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/runtime/CCDirector.h"
#include "tests/sprites/SpriteTestSupport.h"

using namespace engine;

namespace {

using spritetest::solidSprite;

class SpriteQuadBufferTest : public spritetest::PoolTest, public ::testing::WithParamInterface<bool>
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(spritetest::prepareSurface());
        ccGLReloadExtensions(GetParam());
    }
    void TearDown() override
    {
        spritetest::PoolTest::TearDown();
        ccGLReloadExtensions(true);
    }
};

TEST_P(SpriteQuadBufferTest, QuadChangedAfterTheFirstDrawIsDrawnAnew)
{
    CCSprite* sprite = solidSprite(16, 32, 8, 8, ccc3(255, 0, 0));
    CCSprite* other = solidSprite(48, 32, 8, 8, ccc3(0, 0, 255));
    sprite->visit();
    other->visit();
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(16, 32), 255, 0, 0, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(48, 32), 0, 0, 255, 0);

    // New colour and a larger rect: both live in the quad, not in the uniforms.
    ASSERT_TRUE(spritetest::prepareSurface());
    sprite->setColor(ccc3(0, 255, 0));
    sprite->setTextureRect(CCRect(0, 0, 20, 20));
    const unsigned int drawsBefore = g_uNumberOfDraws;
    sprite->visit();
    other->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 2);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(16, 32), 0, 255, 0, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(24, 40), 0, 255, 0, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(27, 32), 0, 0, 0, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(48, 32), 0, 0, 255, 0);
}

TEST_P(SpriteQuadBufferTest, ClientMemoryAndBatchDrawsInBetweenLeaveSpritesIntact)
{
    CCSprite* sprite = solidSprite(16, 16, 8, 8, ccc3(255, 0, 0));
    sprite->visit();

    // A colour layer draws from client memory, a batch node from its atlas buffers.
    ASSERT_TRUE(spritetest::prepareSurface());
    CCLayerColor* layer = CCLayerColor::create(ccc4(0, 0, 255, 255), 16, 16);
    layer->setPosition(CCPoint(40, 40));
    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(sprite->getTexture(), 4);
    CCSprite* batched = CCSprite::createWithTexture(sprite->getTexture(), CCRect(0, 0, 2, 2));
    batched->setScale(4);
    batched->setPosition(CCPoint(48, 16));
    batch->addChild(batched);

    sprite->setColor(ccc3(0, 255, 0));
    layer->visit();
    sprite->visit();
    batch->visit();
    sprite->setPosition(CCPoint(16, 48));
    sprite->visit();

    EXPECT_PIXEL_NEAR(spritetest::pixelAt(48, 48), 0, 0, 255, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(16, 16), 0, 255, 0, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(16, 48), 0, 255, 0, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(48, 16), 255, 255, 255, 0);
}

TEST_P(SpriteQuadBufferTest, SpritesDrawRightAfterTheStateCacheIsReset)
{
    // As when a director ends and the next one starts on the same context: the cache forgets
    // what is bound while the sprites' vertex array may still be bound in GL.
    CCSprite* sprite = solidSprite(16, 16, 8, 8, ccc3(255, 0, 0));
    sprite->visit();
    ccResetGLStateCache();
    ASSERT_TRUE(spritetest::prepareSurface());

    CCLayerColor* layer = CCLayerColor::create(ccc4(0, 0, 255, 255), 16, 16);
    layer->setPosition(CCPoint(40, 40));
    layer->visit();
    sprite->visit();
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(48, 48), 0, 0, 255, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(16, 16), 255, 0, 0, 0);
}

TEST_P(SpriteQuadBufferTest, GrowingTheBufferKeepsTheQuadsOfDrawnSprites)
{
    CCSpriteQuadBuffer& buffer = CCSpriteQuadBuffer::shared();
    CCSprite* first = solidSprite(16, 16, 8, 8, ccc3(255, 0, 0));
    first->visit();
    const unsigned int capacity = buffer.capacity();
    ASSERT_GT(capacity, 0u);

    // Enough more sprites, drawn off the surface, to make the buffer grow.
    for (unsigned int i = buffer.slotsInUse(); i <= capacity; ++i)
        solidSprite(-100, -100, 4, 4, ccc3(0, 0, 255))->visit();
    EXPECT_GT(buffer.capacity(), capacity);

    ASSERT_TRUE(spritetest::prepareSurface());
    first->visit();
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(16, 16), 255, 0, 0, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(24, 24), 0, 0, 0, 0);
}

TEST_P(SpriteQuadBufferTest, SlotsAreGivenBackByDeadAndBatchedSprites)
{
    CCSpriteQuadBuffer& buffer = CCSpriteQuadBuffer::shared();
    const unsigned int before = buffer.slotsInUse();
    // Owned here rather than autoreleased, so that release ends them on the spot.
    auto owned = [](float x, const ccColor3B& colour) {
        CCSprite* sprite = new CCSprite();
        EXPECT_TRUE(sprite->init());
        sprite->setTextureRect(CCRect(0, 0, 8, 8));
        sprite->setColor(colour);
        sprite->setPosition(CCPoint(x, 16));
        return sprite;
    };
    CCSprite* kept = owned(16, ccc3(255, 0, 0));
    CCSprite* dying = owned(48, ccc3(0, 255, 0));
    kept->visit();
    dying->visit();
    EXPECT_EQ(buffer.slotsInUse(), before + 2);

    dying->release();
    EXPECT_EQ(buffer.slotsInUse(), before + 1);

    CCSpriteBatchNode* batch = CCSpriteBatchNode::createWithTexture(kept->getTexture(), 4);
    batch->addChild(kept);
    EXPECT_EQ(buffer.slotsInUse(), before);

    // Back out of the batch, it takes a slot again and still draws what it shows.
    batch->removeChild(kept, false);
    ASSERT_TRUE(spritetest::prepareSurface());
    kept->visit();
    EXPECT_EQ(buffer.slotsInUse(), before + 1);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(16, 16), 255, 0, 0, 0);
    kept->release();
    EXPECT_EQ(buffer.slotsInUse(), before);
}

INSTANTIATE_TEST_SUITE_P(VertexArrays, SpriteQuadBufferTest, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "WithExtension" : "WithoutExtension";
                         });

} // namespace
