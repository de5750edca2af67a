// CCSprite: drawing read back from GL, colours against premultiplied alpha, trimmed-frame
// offsets, texture coordinates with flips and rotated frames, frames and child order.
#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCDirector.h"
#include "tests/sprites/SpriteTestSupport.h"

using namespace engine;

namespace {

// A texture of the given pixels (top row first) that may claim premultiplied alpha.
class TestTexture : public CCTexture2D
{
  public:
    // Stores the given RGBA8888 pixels with a content size equal to the pixel size. The
    // premultiplied flag is then forced to the value the test asks for. Alias parameters keep each
    // texel sharp under scaling, so the flip test's two rows stay two clean colours at 16 times.
    // autorelease hands the texture to the pool, so callers never release it.
    TestTexture(int w, int h, const std::vector<uint8_t>& rgba, bool premultiplied)
    {
        initWithPixelData(rgba.data(), kCCTexture2DPixelFormat_RGBA8888, w, h, CCSize(float(w), float(h)));
        // Set after initWithPixelData so it overrides whatever init chose; the sprite reads it to
        // pick its blend function and opacity handling.
        m_bHasPremultipliedAlpha = premultiplied;
        setAliasTexParameters();
        autorelease();
    }
};

TestTexture* solidTexture(int w, int h, bool premultiplied = false)
{
    // Every byte is 255, so the texture is opaque white. The size is computed in size_t; 64 x 64
    // gives 16384 bytes.
    return new TestTexture(w, h, std::vector<uint8_t>(size_t(w) * h * 4, 255), premultiplied);
}

class SpriteTest : public spritetest::PoolTest
{
  protected:
    // Every test starts from a fresh surface, so pixels outside a sprite read as 0, 0, 0, 0.
    void SetUp() override { ASSERT_TRUE(spritetest::prepareSurface()); }
};

TEST_F(SpriteTest, UntexturedSpriteDrawsARectangleOfItsColour)
{
    CCSprite* sprite = CCSprite::create();
    ASSERT_NE(sprite, nullptr);
    // With no texture given, the sprite uses the shared white texture, so what it draws is its
    // vertex colour.
    EXPECT_EQ(sprite->getTexture(), CCTextureCache::sharedTextureCache()->textureForKey(kCCSpriteWhiteTextureKey));
    sprite->setTextureRect(CCRect(0, 0, 20, 10));
    sprite->setColor(ccc3(0, 255, 0));
    sprite->setPosition(CCPoint(32, 32)); // covers x 22..42, y 27..37

    // g_uNumberOfDraws counts GL draw calls, so a lone sprite's visit must add exactly one.
    const unsigned int drawsBefore = g_uNumberOfDraws;
    sprite->visit();
    EXPECT_EQ(g_uNumberOfDraws, drawsBefore + 1);

    EXPECT_PIXEL_NEAR(spritetest::pixelAt(32, 32), 0, 255, 0, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(23, 28), 0, 255, 0, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(41, 36), 0, 255, 0, 0);
    // These probes sit two pixels past the top, left and right edges (y 39, x 20, x 44), clear of
    // edge rasterisation.
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(32, 39), 0, 0, 0, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(20, 32), 0, 0, 0, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(44, 32), 0, 0, 0, 0);
}

TEST_F(SpriteTest, TextureTopRowShowsAtTheTopAndFlipYSwapsIt)
{
    // Two rows: red on top, blue below.
    auto* texture = new TestTexture(1, 2, {255, 0, 0, 255, 0, 0, 255, 255}, false);
    CCSprite* sprite = CCSprite::createWithTexture(texture);
    ASSERT_NE(sprite, nullptr);
    // The 1 x 2 texture scaled 16 times covers x 24..40 and y 16..48, so y 44 lies in the upper
    // row and y 20 in the lower.
    sprite->setScale(16);
    sprite->setPosition(CCPoint(32, 32)); // 16 x 32 pixels around the centre

    sprite->visit();
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(32, 44), 255, 0, 0, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(32, 20), 0, 0, 255, 0);

    // The surface is cleared again so the flipped visit is not read through the first one's
    // pixels.
    spritetest::prepareSurface();
    sprite->setFlipY(true);
    sprite->visit();
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(32, 44), 0, 0, 255, 0);
    EXPECT_PIXEL_NEAR(spritetest::pixelAt(32, 20), 255, 0, 0, 0);
}

TEST_F(SpriteTest, OpacityFollowsTheTexturesPremultipliedAlpha)
{
    struct Case
    {
        bool premultiplied;
        ccColor4B corner;
        unsigned int blendSrc;
    };
    // At opacity 128, premultiplied alpha scales RGB too (255 * 128 / 255 = 128) and blends with
    // GL_ONE. Straight alpha keeps RGB at 255, changes only alpha and blends with GL_SRC_ALPHA.
    const Case cases[] = {
        {true, {128, 128, 128, 128}, 1 /* GL_ONE */},
        {false, {255, 255, 255, 128}, 0x0302 /* GL_SRC_ALPHA */},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.premultiplied ? "premultiplied" : "straight alpha");
        CCSprite* sprite = CCSprite::createWithTexture(solidTexture(4, 4, c.premultiplied));
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->isOpacityModifyRGB(), c.premultiplied);
        EXPECT_EQ(sprite->getBlendFunc().src, c.blendSrc);
        // The destination factor is GL_ONE_MINUS_SRC_ALPHA in both cases.
        EXPECT_EQ(sprite->getBlendFunc().dst, 0x0303u);
        sprite->setOpacity(128);
        const ccV3F_C4B_T2F_Quad& quad = sprite->getQuad();
        for (const ccV3F_C4B_T2F* v : {&quad.tl, &quad.bl, &quad.tr, &quad.br}) {
            EXPECT_EQ(v->colors.r, c.corner.r);
            EXPECT_EQ(v->colors.g, c.corner.g);
            EXPECT_EQ(v->colors.b, c.corner.b);
            EXPECT_EQ(v->colors.a, c.corner.a);
        }
    }
}

TEST_F(SpriteTest, TrimmedFrameOffsetFollowsFlips)
{
    struct Case
    {
        bool flipX, flipY;
        CCPoint offset;
    };
    // Offset position is (original - rect) / 2 + offset. For x: (100 - 50) / 2 + 10 = 35. For y:
    // (100 - 40) / 2 - 5 = 25. Flipping negates that axis's offset, so x becomes 25 - 10 = 15 and
    // y becomes 30 + 5 = 35.
    const Case cases[] = {
        {false, false, CCPoint(35, 25)},
        {true, false, CCPoint(15, 25)},
        {false, true, CCPoint(35, 35)},
        {true, true, CCPoint(15, 35)},
    };
    CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(solidTexture(64, 64), CCRect(0, 0, 50, 40), false,
                                                            CCPoint(10, -5), CCSize(100, 100));
    for (const Case& c : cases) {
        CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
        ASSERT_NE(sprite, nullptr);
        sprite->setFlipX(c.flipX);
        sprite->setFlipY(c.flipY);
        EXPECT_FLOAT_EQ(sprite->getOffsetPosition().x, c.offset.x) << c.flipX << c.flipY;
        EXPECT_FLOAT_EQ(sprite->getOffsetPosition().y, c.offset.y) << c.flipX << c.flipY;
        // The content size is the frame's original size, 100, not the trimmed rect's 50.
        EXPECT_FLOAT_EQ(sprite->getContentSize().width, 100);
        // Unbatched: the quad sits at the offset inside the content box.
        EXPECT_FLOAT_EQ(sprite->getQuad().bl.vertices.x, c.offset.x);
        EXPECT_FLOAT_EQ(sprite->getQuad().tr.vertices.y, c.offset.y + 40);
    }
}

TEST_F(SpriteTest, TextureCoordinatesOfPlainAndRotatedRects)
{
    CCTexture2D* texture = solidTexture(64, 64);
    CCSprite* plain = CCSprite::createWithTexture(texture, CCRect(16, 0, 32, 16));
    const ccV3F_C4B_T2F_Quad q = plain->getQuad();
    // u runs 16 / 64 = 0.25 to 48 / 64 = 0.75. v grows downward, so the bottom edge has v 16 / 64
    // = 0.25 and the top has v 0.
    EXPECT_FLOAT_EQ(q.bl.texCoords.u, 0.25f);
    EXPECT_FLOAT_EQ(q.bl.texCoords.v, 0.25f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.u, 0.75f);
    EXPECT_FLOAT_EQ(q.tr.texCoords.v, 0.f);

    plain->setFlipX(true);
    EXPECT_FLOAT_EQ(plain->getQuad().bl.texCoords.u, 0.75f);
    plain->setFlipX(false);
    EXPECT_EQ(0, memcmp(&plain->getQuad(), &q, sizeof q)) << "flipping twice restores the quad";

    // A rotated region: 32 wide along the texture's y axis, 16 high along its x axis.
    CCSpriteFrame* frame =
        CCSpriteFrame::createWithTexture(texture, CCRect(0, 0, 32, 16), true, CCPoint(0, 0), CCSize(32, 16));
    CCSprite* rotated = CCSprite::createWithSpriteFrame(frame);
    const ccV3F_C4B_T2F_Quad r = rotated->getQuad();
    // For a rotated frame, the sprite's width runs along texture v (br at 32 / 64 = 0.5) and its
    // height along u (tl at 16 / 64 = 0.25).
    EXPECT_FLOAT_EQ(r.bl.texCoords.u, 0.f);
    EXPECT_FLOAT_EQ(r.bl.texCoords.v, 0.f);
    EXPECT_FLOAT_EQ(r.br.texCoords.v, 0.5f);
    EXPECT_FLOAT_EQ(r.tl.texCoords.u, 0.25f);
    rotated->setFlipX(true);
    // Flipping X on a rotated frame swaps the bottom corners' v values and leaves u alone, because
    // the sprite's horizontal axis is the texture's vertical.
    EXPECT_FLOAT_EQ(rotated->getQuad().bl.texCoords.v, r.br.texCoords.v);
    EXPECT_FLOAT_EQ(rotated->getQuad().br.texCoords.v, r.bl.texCoords.v);
    EXPECT_FLOAT_EQ(rotated->getQuad().bl.texCoords.u, r.bl.texCoords.u);
}

TEST_F(SpriteTest, DisplayFrameRoundTrips)
{
    CCSpriteFrame* frame = CCSpriteFrame::createWithTexture(solidTexture(64, 64), CCRect(8, 8, 20, 10), false,
                                                            CCPoint(2, 3), CCSize(30, 20));
    CCSprite* sprite = CCSprite::createWithSpriteFrame(frame);
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    // displayFrame returns a frame built from the sprite's state, so it is compared field by field
    // rather than by pointer.
    CCSpriteFrame* shown = sprite->displayFrame();
    EXPECT_TRUE(shown->getRect().equals(frame->getRect()));
    EXPECT_TRUE(shown->getOffset().equals(frame->getOffset()));
    EXPECT_TRUE(shown->getOriginalSize().equals(frame->getOriginalSize()));

    // Same texture but origin 0, 0 instead of 8, 8, so the sprite does not show it until
    // setDisplayFrame.
    CCSpriteFrame* other = CCSpriteFrame::createWithTexture(frame->getTexture(), CCRect(0, 0, 20, 10));
    EXPECT_FALSE(sprite->isFrameDisplayed(other));
    sprite->setDisplayFrame(other);
    EXPECT_TRUE(sprite->isFrameDisplayed(other));
}

TEST_F(SpriteTest, MissingImagesAndFramesGiveNoSprite)
{
    // Each factory answers null instead of a half-made sprite when its image, frame or texture is
    // missing.
    EXPECT_EQ(CCSprite::create("no/such/image.png"), nullptr);
    EXPECT_EQ(CCSprite::create("no/such/image.png", CCRect(0, 0, 4, 4)), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrame(nullptr), nullptr);
    EXPECT_EQ(CCSprite::createWithSpriteFrameName("no-such-frame"), nullptr);
    EXPECT_EQ(CCSprite::createWithTexture(nullptr), nullptr);
}

TEST_F(SpriteTest, ChildrenSortByZThenArrival)
{
    CCSprite* parent = CCSprite::create();
    CCSprite* first = CCSprite::create();
    CCSprite* second = CCSprite::create();
    CCSprite* third = CCSprite::create();
    parent->addChild(first, 1);
    parent->addChild(second, 0);
    parent->addChild(third, 1);
    // Sorting is by z and then by order added: second (z 0) comes first, then first and third
    // (both z 1) in arrival order.
    parent->sortAllChildren();
    CCArray* children = parent->getChildren();
    EXPECT_EQ(children->objectAtIndex(0), second);
    EXPECT_EQ(children->objectAtIndex(1), first);
    EXPECT_EQ(children->objectAtIndex(2), third);
}

} // namespace
