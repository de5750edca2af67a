// CCSpriteBatchNode: atlas growth, draw order of the quads after sorting, removal, batched
// transforms, and one draw call for the whole batch read back from GL.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "engine/base/CCArray.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/runtime/CCDirector.h"
#include "tests/sprites/SpriteTestSupport.h"

using namespace engine;

namespace {

// Builds a 2×2 opaque white RGBA8888 texture (16 bytes, four per pixel) and returns it
// autoreleased, so a caller that keeps it has to retain it. The premultiplied flag only changes
// which blend pair a batch takes from it.
CCTexture2D* whiteTexture(bool premultiplied = false)
{
    // Subclassing lets the constructor set m_bHasPremultipliedAlpha directly once the pixels are
    // loaded.
    struct Texture : CCTexture2D
    {
        explicit Texture(bool premultiplied)
        {
            const unsigned char white[16] = {255, 255, 255, 255, 255, 255, 255, 255,
                                             255, 255, 255, 255, 255, 255, 255, 255};
            initWithPixelData(white, kCCTexture2DPixelFormat_RGBA8888, 2, 2, CCSize(2, 2));
            m_bHasPremultipliedAlpha = premultiplied;
        }
    };
    auto* texture = new Texture(premultiplied);
    texture->autorelease();
    return texture;
}

class BatchNodeTest : public spritetest::PoolTest
{
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(spritetest::prepareSurface());
        // A capacity of 0 leaves the atlas at its default size of 29 quads, as
        // DefaultCapacityAndGrowth checks.
        batch = CCSpriteBatchNode::createWithTexture(whiteTexture(), 0);
        ASSERT_NE(batch, nullptr);
    }

    // A sprite marked by its width, so quads can be told apart in the atlas.
    CCSprite* marked(int id)
    {
        // With the anchor at the origin and no scale, the quad spans exactly id units in x, which
        // atlasOrder reads back. Ids stay single digits (1 to 4), so the joined string is
        // unambiguous.
        CCSprite* sprite = CCSprite::createWithTexture(batch->getTexture(), CCRect(0, 0, float(id), 1));
        sprite->setAnchorPoint(CCPoint(0, 0));
        names[sprite] = id;
        return sprite;
    }

    // Ids of the atlas quads in order, read from the quad widths (needs a transform pass).
    std::string atlasOrder()
    {
        // Sorting and quad updates happen in the visit. Without it the atlas would still hold the
        // quads in the order they were added.
        batch->visit();
        std::string out;
        CCTextureAtlas* atlas = batch->getTextureAtlas();
        for (unsigned int i = 0; i < atlas->getTotalQuads(); ++i) {
            const ccV3F_C4B_T2F_Quad& q = atlas->getQuads()[i];
            // The width br.x − bl.x is rounded to the nearest integer: for marked(3) that is 3 +
            // 0.5, truncated to 3.
            out += std::to_string(int(q.br.vertices.x - q.bl.vertices.x + 0.5f));
        }
        return out;
    }

    // Checks that every descendant's atlas index is its position in the descendants list.
    void expectIndicesMatchPositions()
    {
        // getDescendants lists batched sprites in draw order, so position i must equal the atlas
        // slot the sprite writes to.
        CCArray* descendants = batch->getDescendants();
        for (unsigned int i = 0; i < descendants->count(); ++i)
            EXPECT_EQ(static_cast<CCSprite*>(descendants->objectAtIndex(i))->getAtlasIndex(), i);
    }

    CCSpriteBatchNode* batch = nullptr;
    std::map<CCSprite*, int> names;
};

TEST_F(BatchNodeTest, DefaultCapacityAndGrowth)
{
    // Creating the batch with capacity 0 gives the default of 29.
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    for (int i = 0; i < 29; ++i)
        batch->addChild(CCSprite::createWithTexture(batch->getTexture()));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 29u);
    // The 30th sprite overflows 29 slots, and the atlas grows to 40, which is 30 × 4 / 3.
    batch->addChild(CCSprite::createWithTexture(batch->getTexture()));
    EXPECT_EQ(batch->getTextureAtlas()->getCapacity(), 40u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 30u);
}

TEST_F(BatchNodeTest, GrowsUpToTheAtlasLimitAndRefusesSpritesBeyondIt)
{
    // 13478 grows to 16384 (the 16-bit index limit), not to the 17972 an atlas refuses.
    CCSpriteBatchNode* big = CCSpriteBatchNode::createWithTexture(batch->getTexture(), 13478);
    const unsigned int limit = CCTextureAtlas::kMaxCapacity;
    // Using <= adds 13479 sprites, one past the starting capacity. That forces one growth, and
    // 13479 × 4 / 3 = 17972 would exceed kMaxCapacity, so the new capacity is clamped to it.
    for (unsigned int i = 0; i <= 13478; ++i)
        big->addChild(CCSprite::createWithTexture(big->getTexture()));
    EXPECT_EQ(big->getTextureAtlas()->getCapacity(), limit);
    // Fills the remaining slots so the batch sits exactly at the limit before the refused adds.
    while (big->getChildrenCount() < limit)
        big->addChild(CCSprite::createWithTexture(big->getTexture()));

    // Neither the batch nor one of its sprites takes another sprite.
    CCSprite* extra = CCSprite::createWithTexture(big->getTexture());
    CCSprite* batched = static_cast<CCSprite*>(big->getChildren()->lastObject());
    // The same unbatched sprite is offered first to the full batch and then to a batched sprite.
    // Each refusal must leave it parentless and unbatched, so the second attempt starts from the
    // same state.
    for (CCNode* parent : {static_cast<CCNode*>(big), static_cast<CCNode*>(batched)}) {
        parent->addChild(extra);
        EXPECT_EQ(extra->getParent(), nullptr);
        EXPECT_EQ(extra->getBatchNode(), nullptr);
    }
    EXPECT_EQ(batched->getChildrenCount(), 0u);
    EXPECT_EQ(big->getChildrenCount(), limit);
    EXPECT_EQ(big->getTextureAtlas()->getTotalQuads(), limit);
}

TEST_F(BatchNodeTest, NegativeZComesFirstAfterTheNextVisit)
{
    CCSprite* a = marked(1);
    CCSprite* b = marked(2);
    // b is added second but at z −1, so after the sort it takes slot 0 and the atlas reads "21".
    batch->addChild(a, 0);
    batch->addChild(b, -1);
    EXPECT_EQ(atlasOrder(), "21");
    EXPECT_EQ(b->getAtlasIndex(), 0u);
    EXPECT_EQ(a->getAtlasIndex(), 1u);
    expectIndicesMatchPositions();
}

TEST_F(BatchNodeTest, ChildrenOfASpriteSurroundItByZ)
{
    CCSprite* s = marked(1);
    CCSprite* c1 = marked(2);
    CCSprite* c2 = marked(3);
    batch->addChild(s);
    // Children with negative z go before their parent's quad and the others after it, giving c1,
    // s, c2 = "213" whatever the add order.
    s->addChild(c2, 1);
    s->addChild(c1, -1);
    EXPECT_EQ(atlasOrder(), "213");
    expectIndicesMatchPositions();

    // Reordering a grandchild re-sorts through the parent chain.
    s->reorderChild(c2, -2);
    // c2 at −2 now comes before c1 at −1, and both come before s: "321".
    EXPECT_EQ(atlasOrder(), "321");
    expectIndicesMatchPositions();
}

TEST_F(BatchNodeTest, RemovalKeepsIndicesDense)
{
    CCSprite* first = marked(1);
    CCSprite* second = marked(2);
    CCSprite* third = marked(3);
    for (CCSprite* s : {first, second, third})
        batch->addChild(s);
    atlasOrder();

    // Retained so the checks after removeChild with cleanup can still read the sprite.
    first->retain();
    batch->removeChild(first, true);
    // The removed sprite gives up its slot, and the later sprites shift down so the indices stay
    // 0..n−1.
    EXPECT_EQ(first->getAtlasIndex(), kCCSpriteIndexNotInitialized);
    EXPECT_EQ(first->getBatchNode(), nullptr);
    EXPECT_EQ(second->getAtlasIndex(), 0u);
    EXPECT_EQ(third->getAtlasIndex(), 1u);
    EXPECT_EQ(atlasOrder(), "23");
    first->release();

    // A child of a batched sprite joins the batch as well, so the quads become second, 4, third,
    // for a total of 3.
    second->addChild(marked(4));
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 3u);
    // Clearing the batch unbatches every descendant, including grandchildren, and empties the
    // atlas.
    batch->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    EXPECT_EQ(batch->getDescendants()->count(), 0u);
    EXPECT_EQ(third->getAtlasIndex(), kCCSpriteIndexNotInitialized);
    EXPECT_EQ(third->getBatchNode(), nullptr);
}

TEST_F(BatchNodeTest, RemovingSomeoneElsesChildLeavesTheBatchAlone)
{
    CCSprite* parent = marked(1);
    CCSprite* other = marked(2);
    CCSprite* child = marked(3);
    batch->addChild(parent);
    batch->addChild(other);
    parent->addChild(child);
    atlasOrder();

    // child belongs to parent, not to other, so this call does nothing. The atlas keeps parent,
    // then its z 0 child after it, then other: "132".
    other->removeChild(child, true);
    EXPECT_EQ(child->getParent(), parent);
    EXPECT_EQ(child->getBatchNode(), batch);
    EXPECT_EQ(batch->getDescendants()->count(), 3u);
    EXPECT_EQ(atlasOrder(), "132");
    expectIndicesMatchPositions();
}

TEST_F(BatchNodeTest, BatchedQuadsAreInBatchSpaceAndHiddenSpritesCollapse)
{
    CCSprite* parent = marked(4);
    CCSprite* child = marked(2);
    batch->addChild(parent);
    parent->addChild(child);
    // With anchors at the origin, the child's bottom-left lands at parent (10,20) + child (1,1) =
    // (11,21), in the batch's space rather than the screen's.
    parent->setPosition(CCPoint(10, 20));
    child->setPosition(CCPoint(1, 1));
    atlasOrder();
    EXPECT_FLOAT_EQ(child->getQuad().bl.vertices.x, 11.f);
    EXPECT_FLOAT_EQ(child->getQuad().bl.vertices.y, 21.f);
    // The sprite's own copy of the quad and the atlas entry at its index must agree.
    EXPECT_FLOAT_EQ(batch->getTextureAtlas()->getQuads()[child->getAtlasIndex()].bl.vertices.x, 11.f);

    // Every scale setter moves a batched sprite's quad at the next draw.
    child->setScaleXY(2, 3);
    atlasOrder();
    EXPECT_FLOAT_EQ(child->getQuad().tr.vertices.x, 11.f + 2 * 2);
    EXPECT_FLOAT_EQ(child->getQuad().tr.vertices.y, 21.f + 3 * 1);

    // Hiding a batched sprite zeroes its quad and its children's quads. Their slots stay in place
    // but draw nothing.
    parent->setVisible(false);
    batch->visit();
    for (CCSprite* s : {parent, child}) {
        const ccV3F_C4B_T2F_Quad& q = batch->getTextureAtlas()->getQuads()[s->getAtlasIndex()];
        EXPECT_EQ(q.tr.vertices.x, 0.f);
        EXPECT_EQ(q.tr.vertices.y, 0.f);
    }
}

TEST_F(BatchNodeTest, BlendFollowsTheTexture)
{
    // The two textures differ only in the premultiplied flag, and the blend pair the batch takes
    // follows that flag.
    EXPECT_EQ(batch->getBlendFunc().src, 0x0302u);
    CCSpriteBatchNode* premultiplied = CCSpriteBatchNode::createWithTexture(whiteTexture(true), 4);
    EXPECT_EQ(premultiplied->getBlendFunc().src, 1u);
    EXPECT_EQ(premultiplied->getBlendFunc().dst, 0x0303u);
}

TEST_F(BatchNodeTest, DrawsEverySpriteInOneCallInZOrder)
{
    // The default anchor centres each 2×2 rect scaled by 10. Red spans x 14..34 and blue spans
    // 30..50, so they overlap at 30..34, where x 32 is probed.
    CCSprite* red = CCSprite::createWithTexture(batch->getTexture(), CCRect(0, 0, 2, 2));
    CCSprite* blue = CCSprite::createWithTexture(batch->getTexture(), CCRect(0, 0, 2, 2));
    red->setColor(ccc3(255, 0, 0));
    blue->setColor(ccc3(0, 0, 255));
    red->setScale(10);
    blue->setScale(10);
    red->setPosition(CCPoint(24, 32));  // x 14..34
    blue->setPosition(CCPoint(40, 32)); // x 30..50
    batch->addChild(red, 1);
    batch->addChild(blue, 0);

    // g_uNumberOfDraws counts draw calls. A single increment for two sprites shows the batch draws
    // all its quads together.
    const unsigned int drawsBefore = g_uNumberOfDraws;
    batch->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(20, 32), 255, 0, 0, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(45, 32), 0, 0, 255, 0);
    // The higher z draws over the lower.
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(32, 32), 255, 0, 0, 0);

    // Each phase clears the surface first, so pixels left by the earlier draw cannot satisfy the
    // check.
    spritetest::prepareSurface();
    batch->reorderChild(blue, 2);
    batch->visit();
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(32, 32), 0, 0, 255, 0);

    spritetest::prepareSurface();
    // A hidden batch draws nothing, leaving the cleared pixel black with zero alpha.
    batch->setVisible(false);
    batch->visit();
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(32, 32), 0, 0, 0, 0);
}

TEST_F(BatchNodeTest, RejectsChildrenThatAreNotSprites)
{
    // A plain node is not a sprite, so it is refused and adds neither a child nor a quad.
    batch->addChild(CCNode::create());
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 0u);
    // A sheet file that cannot be found yields null rather than a batch.
    EXPECT_EQ(CCSpriteBatchNode::create("no/such/sheet.png"), nullptr);

    // A sprite carrying a plain node below it cannot join a batch, directly or under a
    // batched sprite: the batch would treat that node as a sprite.
    CCSprite* carrier = marked(1);
    carrier->addChild(CCNode::create());
    batch->addChild(carrier);
    EXPECT_EQ(batch->getChildrenCount(), 0u);
    EXPECT_EQ(carrier->getBatchNode(), nullptr);

    CCSprite* batched = marked(2);
    batch->addChild(batched);
    batched->addChild(carrier);
    EXPECT_EQ(batched->getChildrenCount(), 0u);
    EXPECT_EQ(carrier->getBatchNode(), nullptr);
    // appendChild refuses the carrier as well. The one descendant and one quad counted belong to
    // batched.
    batch->appendChild(carrier);
    EXPECT_EQ(batch->getDescendants()->count(), 1u);
    EXPECT_EQ(batch->getTextureAtlas()->getTotalQuads(), 1u);
}

TEST_F(BatchNodeTest, SpritesOutlivingTheirBatchAreUnbatched)
{
    // Made with new and not autoreleased, so the release below ends the batch at once. kept was
    // retained, so it outlives the batch.
    auto* doomed = new CCSpriteBatchNode();
    ASSERT_TRUE(doomed->initWithTextureCapacity(batch->getTexture(), 0));
    CCSprite* kept = marked(1);
    CCSprite* keptChild = marked(2);
    kept->retain();
    doomed->addChild(kept);
    kept->addChild(keptChild);
    // Destroying the batch must unbatch both its child and its grandchild and clear their atlas
    // pointers and indices.
    doomed->release();

    for (CCSprite* s : {kept, keptChild}) {
        EXPECT_EQ(s->getBatchNode(), nullptr);
        EXPECT_EQ(s->getTextureAtlas(), nullptr);
        EXPECT_EQ(s->getAtlasIndex(), kCCSpriteIndexNotInitialized);
    }
    kept->setColor(ccc3(255, 0, 0)); // would write into the freed atlas
    kept->release();
}

} // namespace
