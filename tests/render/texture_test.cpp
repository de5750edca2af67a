// CCTexture2D: pixel-format conversion, uploads read back through GL, size rules.
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/CCImage.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/render/ccPixelConversion.h"
#include "engine/runtime/CCConfiguration.h"
#include "engine/runtime/CCDirector.h"
#include "tests/render/RenderTestSupport.h"

using namespace engine;

namespace {

class TextureTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(rendertest::ensureGLContext()); }
    void TearDown() override { CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA8888); }
};

// Converts one RGBA8888 pixel (255, 128, 64, 200) and reads the first two output bytes as a
// uint16_t in host byte order.
uint16_t packed(CCTexture2DPixelFormat format)
{
    const unsigned char pixel[] = {255, 128, 64, 200};
    const std::vector<unsigned char> out = ccConvertPixelsFromRGBA8888(pixel, 1, format);
    uint16_t value = 0;
    std::memcpy(&value, out.data(), 2);
    return value;
}

// Despite the name, the image is width x height copies of the one RGBA pixel, raw and unencoded.
CCImage* imageOfOnePixel(const std::vector<unsigned char>& rgba, int width, int height)
{
    std::vector<unsigned char> pixels;
    for (int i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    CCImage* image = new CCImage();
    EXPECT_TRUE(image->initWithImageData(pixels.data(), int(pixels.size()), CCImage::kFmtRawData, width, height));
    return image;
}

// Draws the texture over an 8 x 8 quad on a cleared surface and samples its centre, so the value
// read is the texel as the GPU expands it from the stored format.
std::vector<uint8_t> drawAndRead(CCTexture2D* texture)
{
    rendertest::clearSurface(0, 0, 0, 0);
    rendertest::drawTexturedQuad(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor),
                                 texture->getName(), 0, 0, 8, 8);
    return rendertest::readPixel(4, 4);
}

}  // namespace

TEST(PixelConversion, PacksTheSixteenBitFormats)
{
    // RGB565: 255>>3=31, 128>>2=32, 64>>3=8 give 31<<11 | 32<<5 | 8 = 0xFC08. RGBA4444: the high
    // nibbles 15, 8, 4, 12 give 0xF84C. RGB5A1: 31<<11 | 16<<6 | 8<<1 | 1 (alpha 200 sets the bit)
    // = 0xFC11.
    EXPECT_EQ(packed(kCCTexture2DPixelFormat_RGB565), 0xFC08);
    EXPECT_EQ(packed(kCCTexture2DPixelFormat_RGBA4444), 0xF84C);
    EXPECT_EQ(packed(kCCTexture2DPixelFormat_RGB5A1), 0xFC11);

    const unsigned char pixels[] = {1, 2, 3, 4, 5, 6, 7, 8};
    EXPECT_EQ(ccConvertPixelsFromRGBA8888(pixels, 2, kCCTexture2DPixelFormat_A8), (std::vector<unsigned char>{4, 8}));
    EXPECT_EQ(ccConvertPixelsFromRGBA8888(pixels, 2, kCCTexture2DPixelFormat_RGB888),
              (std::vector<unsigned char>{1, 2, 3, 5, 6, 7}));
}

TEST_F(TextureTest, ImageInRGBA4444ReadsBackAtFourBitsPerChannel)
{
    CCTexture2D::setDefaultAlphaPixelFormat(kCCTexture2DPixelFormat_RGBA4444);
    CCImage* image = imageOfOnePixel({255, 128, 64, 200}, 2, 2);
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initFromImage(image));
    EXPECT_EQ(texture->getPixelFormat(), kCCTexture2DPixelFormat_RGBA4444);
    EXPECT_STREQ(texture->stringForFormat(), "RGBA4444");
    EXPECT_EQ(texture->hasPremultipliedAlpha(), image->isPremultipliedAlpha());

    const std::vector<uint8_t> pixel = drawAndRead(texture);
    // Each 4-bit value is widened by multiplying by 17: 8 gives 136, 4 gives 68 and 12 gives 204;
    // 255 comes through unchanged.
    const int expected[] = {255, 136, 68, 204};
    for (int c = 0; c < 4; ++c)
        EXPECT_NEAR(pixel[c], expected[c], 1) << "channel " << c;
    texture->release();
    image->release();
}

TEST_F(TextureTest, EveryUploadFormatDrawsItsColour)
{
    struct Case
    {
        CCTexture2DPixelFormat format;
        std::vector<int> expected;
    };
    const Case cases[] = {
        {kCCTexture2DPixelFormat_RGBA8888, {255, 128, 64, 200}},
        {kCCTexture2DPixelFormat_RGB888, {255, 128, 64, 255}},
        {kCCTexture2DPixelFormat_RGB565, {255, 130, 66, 255}},
        {kCCTexture2DPixelFormat_RGB5A1, {255, 132, 66, 255}},
        {kCCTexture2DPixelFormat_A8, {0, 0, 0, 200}},
    };
    for (const Case& c : cases) {
        CCTexture2D::setDefaultAlphaPixelFormat(c.format);
        // A 3 x 5 image has odd row lengths, so every format is also uploaded with rows that are
        // not word-aligned.
        CCImage* image = imageOfOnePixel({255, 128, 64, 200}, 3, 5);
        CCTexture2D* texture = new CCTexture2D();
        ASSERT_TRUE(texture->initFromImage(image));
        const std::vector<uint8_t> pixel = drawAndRead(texture);
        for (int ch = 0; ch < 4; ++ch)
            EXPECT_NEAR(pixel[ch], c.expected[ch], 1) << CCTexture2D::bitsPerPixelForFormat(c.format) << " bpp, "
                                                      << "channel " << ch;
        texture->release();
        image->release();
    }
}

TEST_F(TextureTest, UnpackAlignmentFollowsTheRowLength)
{
    struct Case
    {
        CCTexture2DPixelFormat format;
        unsigned int width;
        GLint alignment;
    };
    const Case cases[] = {
        {kCCTexture2DPixelFormat_RGBA8888, 3, 4},  // 12-byte rows
        {kCCTexture2DPixelFormat_RGB888, 3, 1},    // 9-byte rows
        {kCCTexture2DPixelFormat_RGB565, 4, 8},    // 8-byte rows
        {kCCTexture2DPixelFormat_A8, 6, 2},        // 6-byte rows
    };
    // The buffer is large enough for the widest case, 8 x 5 pixels at 4 bytes.
    const std::vector<unsigned char> pixels(8 * 5 * 4, 0);
    for (const Case& c : cases) {
        CCTexture2D* texture = new CCTexture2D();
        EXPECT_TRUE(texture->initWithPixelData(pixels.data(), c.format, c.width, 5, CCSize(float(c.width), 5)));
        GLint alignment = 0;
        glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
        EXPECT_EQ(alignment, c.alignment) << "format " << c.format;
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
        texture->release();
    }
}

TEST_F(TextureTest, ImageLargerThanTheMaximumTextureSizeGivesNoTexture)
{
    const int maxSize = CCConfiguration::sharedInstance()->maxTextureSize();
    ASSERT_GT(maxSize, 0);
    ASSERT_LT(maxSize, 0xFFFF);
    // One pixel wider than the limit; the upload is refused and no GL name is created, so
    // `getName` stays 0.
    CCImage* wide = imageOfOnePixel({1, 2, 3, 4}, maxSize + 1, 1);
    CCTexture2D* texture = new CCTexture2D();
    EXPECT_FALSE(texture->initFromImage(wide));
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_FALSE(texture->initFromImage(nullptr));
    texture->release();
    wide->release();
}

TEST_F(TextureTest, ContentSizeIsInPointsAtTheContentScale)
{
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithPixelData(nullptr, kCCTexture2DPixelFormat_RGBA8888, 128, 64, CCSize(100, 50)));
    // `maxS` is the content width over the pixel width, 100/128 = 0.78125, and `maxT` is 50/64.
    EXPECT_FLOAT_EQ(texture->getMaxS(), 100.0f / 128);
    EXPECT_FLOAT_EQ(texture->getMaxT(), 50.0f / 64);

    CCDirector* director = CCDirector::sharedDirector();
    const float previous = director->getContentScaleFactor();
    // At scale 2 the 100 x 50 pixel content becomes 50 x 25 points, while the size in pixels stays
    // 100.
    director->setContentScaleFactor(2.0f);
    EXPECT_FLOAT_EQ(texture->getContentSize().width, 50);
    EXPECT_FLOAT_EQ(texture->getContentSize().height, 25);
    EXPECT_FLOAT_EQ(texture->getContentSizeInPixels().width, 100);
    director->setContentScaleFactor(previous);
    texture->release();
}

TEST_F(TextureTest, FormatNamesAndBits)
{
    EXPECT_EQ(CCTexture2D::bitsPerPixelForFormat(kCCTexture2DPixelFormat_PVRTC2), 2u);
    EXPECT_EQ(CCTexture2D::bitsPerPixelForFormat(static_cast<CCTexture2DPixelFormat>(10)), 0xFFFFFFFFu);
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithPixelData(nullptr, kCCTexture2DPixelFormat_PVRTC2, 4, 4, CCSize(4, 4));
    EXPECT_STREQ(texture->stringForFormat(), "PVRTC2");
    texture->release();
}

TEST_F(TextureTest, DrawInRectCoversTheRectangle)
{
    const unsigned char green[] = {0, 255, 0, 255};
    CCTexture2D* texture = new CCTexture2D();
    texture->initWithPixelData(green, kCCTexture2DPixelFormat_RGBA8888, 1, 1, CCSize(1, 1));
    rendertest::clearSurface(0, 0, 0, 1);
    // `GL_ONE, GL_ZERO` writes the texel over the background with no blending, so the pixel read
    // is exactly green.
    ccCachedBlendFunc(GL_ONE, GL_ZERO);
    // The rectangle spans y 10 to 15, so (20, 12) lies inside it and (20, 17) lies above it.
    texture->drawInRect(CCRect(10, 10, 20, 5));
    EXPECT_EQ(rendertest::readPixel(20, 12), (std::vector<uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(rendertest::readPixel(20, 17), (std::vector<uint8_t>{0, 0, 0, 255}));
    texture->release();
}
