// Atlas node grid and colour rules, char-map label tiles, quads and descriptions.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>

#include "engine/render/CCLabelAtlas.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCDirector.h"
#include "tests/labels/LabelFixture.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// The fixture supplies a GL context and a content scale of 1, and pops the autorelease pool after
// each test.
class LabelAtlasTest : public labeltest::ScaledLabelTest
{
  protected:
    // An empty texture of the given pixel size, autoreleased; premultiplied or not.
    CCTexture2D* texture(unsigned int w, unsigned int h)
    {
        auto* t = new CCTexture2D();
        // Null pixel data gives an empty texture of w by h pixels. Autoreleasing it means the
        // tests never release it themselves.
        t->initWithPixelData(nullptr, kCCTexture2DPixelFormat_RGBA8888, w, h, CCSize(float(w), float(h)));
        t->autorelease();
        return t;
    }

    // Tile index of quad i from its top-left texture coordinate.
    static unsigned int tileOf(CCLabelAtlas* label, unsigned int i, unsigned int texW, unsigned int texH)
    {
        const ccV3F_C4B_T2F_Quad& q = label->getTextureAtlas()->getQuads()[i];
        // u times the texture width gives the tile's left pixel, and dividing by the item width
        // gives its column. Adding 0.5 rounds away float error. For 'A' on a 256 x 64 texture with
        // 16 x 32 items, u = 16/256 gives column 1.
        const unsigned int column = unsigned(q.tl.texCoords.u * texW / label->getItemWidth() + 0.5f);
        const unsigned int row = unsigned(q.tl.texCoords.v * texH / label->getItemHeight() + 0.5f);
        // Row 1 and column 1, with 16 items per row, give tile 1 * 16 + 1 = 17.
        return row * label->getItemsPerRow() + column;
    }
};

} // namespace

TEST_F(LabelAtlasTest, GridAndTilesFromFirstCharacter)
{
    CCLabelAtlas* label = new CCLabelAtlas();
    ASSERT_TRUE(label->initWithCharMapTexture("0A/", texture(256, 64), 16, 32, '0'));
    // The grid is 256 / 16 = 16 items across and 64 / 32 = 2 down.
    EXPECT_EQ(label->getItemsPerRow(), 16u);
    EXPECT_EQ(label->getItemsPerColumn(), 2u);
    EXPECT_EQ(tileOf(label, 0, 256, 64), 0u);
    // The tile is the character minus the first character: 65 - 48 = 17.
    EXPECT_EQ(tileOf(label, 1, 256, 64), 17u); // 'A' = 65: column 1, row 1
    // '/' (47) wraps within 8 bits to tile 255: column 15, row 15.
    const ccV3F_C4B_T2F_Quad& q = label->getTextureAtlas()->getQuads()[2];
    EXPECT_FLOAT_EQ(q.tl.texCoords.u, 15 * 16 / 256.0f);
    EXPECT_FLOAT_EQ(q.tl.texCoords.v, 15 * 32 / 64.0f);
    label->release();
}

TEST_F(LabelAtlasTest, QuadsAndSizeFollowTheString)
{
    CCLabelAtlas* label = new CCLabelAtlas();
    ASSERT_TRUE(label->initWithCharMapTexture("", texture(100, 20), 10, 20, '0'));
    label->setString("12345");
    // Five items 10 wide make a 50-point width. The height is one item, 20.
    EXPECT_TRUE(label->getContentSize().equals(CCSize(50, 20)));
    EXPECT_EQ(label->getQuadsToDraw(), 5u);
    const ccV3F_C4B_T2F_Quad& third = label->getTextureAtlas()->getQuads()[2];
    // Quad i spans x = 10i to 10i + 10, so the third runs from 20 to 30.
    EXPECT_FLOAT_EQ(third.bl.vertices.x, 20);
    EXPECT_FLOAT_EQ(third.tr.vertices.x, 30);
    EXPECT_FLOAT_EQ(third.tr.vertices.y, 20);
    EXPECT_STREQ(label->getString(), "12345");

    label->setString("1");
    EXPECT_EQ(label->getQuadsToDraw(), 1u);
    // A shorter string draws fewer quads but leaves the atlas capacity at its larger size.
    EXPECT_GE(label->getTextureAtlas()->getCapacity(), 5u);
    EXPECT_TRUE(label->getContentSize().equals(CCSize(10, 20)));
    label->release();
}

TEST_F(LabelAtlasTest, OpacityPremultipliesColourButGetColorKeepsIt)
{
    CCLabelAtlas* label = new CCLabelAtlas();
    CCTexture2D* tex = texture(100, 20);
    ASSERT_TRUE(label->initWithCharMapTexture("1", tex, 10, 20, '0'));
    // Textures from pixel data are not premultiplied: straight-alpha blending, colour untouched.
    EXPECT_FALSE(label->isOpacityModifyRGB());
    // The texture is not premultiplied, so the blend source is GL_SRC_ALPHA.
    EXPECT_EQ(label->getBlendFunc().src, unsigned(GL_SRC_ALPHA));

    label->setOpacityModifyRGB(true);
    label->setColor(ccColor3B{255, 0, 0});
    label->setOpacity(128);
    // With opacity modifying colour, red 255 scaled by 128/255 shows as 128. getColor keeps the
    // colour as set.
    EXPECT_EQ(label->getDisplayedColor().r, 128);
    EXPECT_EQ(label->getColor().r, 255);
    label->release();
}

TEST_F(LabelAtlasTest, DescriptionFileScalesItemsByContentScale)
{
    const std::string dir = testsupport::makeTempDir("charmap");
    rendertest::writeFile(dir + "/digits.png",
                          rendertest::encodePng(240, 64, 4, std::vector<unsigned char>(240 * 64 * 4, 255)));
    std::ofstream(dir + "/digits.plist") << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                                            "<key>version</key><integer>1</integer>"
                                            "<key>textureFilename</key><string>digits.png</string>"
                                            "<key>itemWidth</key><integer>24</integer>"
                                            "<key>itemHeight</key><integer>64</integer>"
                                            "<key>firstChar</key><integer>48</integer></dict></plist>\n";
    // The fixture's TearDown resets the scale to 1 after this test.
    CCDirector::sharedDirector()->setContentScaleFactor(2.0f);
    CCLabelAtlas* label = CCLabelAtlas::create("01", (dir + "/digits.plist").c_str());
    ASSERT_NE(label, nullptr);
    // Item sizes in the description are in pixels and are divided by the content scale: 24 / 2 =
    // 12 and 64 / 2 = 32.
    EXPECT_EQ(label->getItemWidth(), 12u);
    EXPECT_EQ(label->getItemHeight(), 32u);
    // Texture coordinates step by 24 pixels of the 240-pixel image.
    EXPECT_FLOAT_EQ(label->getTextureAtlas()->getQuads()[1].tl.texCoords.u, 24 / 240.0f);
    // Clears the cache so the image loaded from this temporary folder is not held for later tests.
    CCTextureCache::sharedTextureCache()->removeAllTextures();
}

TEST_F(LabelAtlasTest, ADescriptionNamingATextureOutsideItsFolderIsRefused)
{
    const std::string dir = testsupport::makeTempDir("charmap");
    mkdir((dir + "/fonts").c_str(), 0700);
    rendertest::writeFile(dir + "/outside.png",
                          rendertest::encodePng(24, 64, 4, std::vector<unsigned char>(24 * 64 * 4, 255)));
    std::ofstream(dir + "/fonts/digits.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>textureFilename</key><string>../outside.png</string>"
           "<key>itemWidth</key><integer>24</integer>"
           "<key>itemHeight</key><integer>64</integer>"
           "<key>firstChar</key><integer>48</integer></dict></plist>\n";
    testing::internal::CaptureStderr();
    // The description sits in fonts/ and names "../outside.png", so creation fails and logs the
    // path it refused.
    CCLabelAtlas* label = CCLabelAtlas::create("0", (dir + "/fonts/digits.plist").c_str());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(label, nullptr);
    EXPECT_NE(log.find("names a texture outside the game ('../outside.png')"), std::string::npos) << log;
    CCTextureCache::sharedTextureCache()->removeAllTextures();
}

TEST_F(LabelAtlasTest, TextureNarrowerThanOneItemDrawsNothing)
{
    CCLabelAtlas* label = new CCLabelAtlas();
    ASSERT_TRUE(label->initWithCharMapTexture("123", texture(8, 8), 16, 16, '0'));
    // An 8-pixel texture divided by 16-pixel items gives 0 per row in integer division, so no
    // quads are made for "123".
    EXPECT_EQ(label->getItemsPerRow(), 0u);
    EXPECT_EQ(label->getQuadsToDraw(), 0u);
    label->release();
}
