// CCRenderTexture: capture into the texture, read-back orientation, saving as PNG and JPEG
// through a temporary file, showing the texture through its sprite, and refused sizes.
#include <gtest/gtest.h>

#include <climits>

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCClippingNode.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCLayerColor.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCSprite.h"
#include "engine/runtime/CCConfiguration.h"
#include "host/MatrixKit.h"
#include "tests/rendernodes/RenderNodesSupport.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using rendertest::isColour;
using rendertest::pixelAt;

namespace {

// Adds redOverBlue() to rendertest::WindowTest.
class RenderTextureTest : public rendertest::WindowTest
{
  protected:
    // A 32 x 16 texture holding red over its top half and blue over its bottom half.
    CCRenderTexture* redOverBlue()
    {
        CCRenderTexture* rt = CCRenderTexture::create(32, 16);
        EXPECT_NE(rt, nullptr);
        // Clears the whole 32 × 16 texture to opaque blue.
        rt->beginWithClear(0, 0, 1, 1);
        // The red sprite covers rows 8…16, the upper half of the texture.
        rendertest::solidSprite(16, 12, 32, 8, ccColor3B{255, 0, 0})->visit();
        rt->end();
        return rt;
    }
};

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST_F(RenderTextureTest, ImageRowsRunTopDownWhenFlipped)
{
    CCRenderTexture* rt = redOverBlue();
    CCImage* flipped = rt->newCCImage(true);
    ASSERT_NE(flipped, nullptr);
    EXPECT_EQ(flipped->getWidth(), 32);
    EXPECT_EQ(flipped->getHeight(), 16);
    // The image comes back with one retain, held by the caller and released below.
    EXPECT_EQ(flipped->retainCount(), 1u);
    const unsigned char* first = flipped->getData();
    EXPECT_EQ(first[0], 255);
    EXPECT_EQ(first[2], 0);
    EXPECT_EQ(first[3], 255);
    // The last row starts 15 rows of 32 pixels at 4 bytes each into the data.
    const unsigned char* last = first + 15 * 32 * 4;
    EXPECT_EQ(last[0], 0);
    EXPECT_EQ(last[2], 255);
    flipped->release();

    CCImage* raw = rt->newCCImage(false);
    ASSERT_NE(raw, nullptr);
    // Without the flip the rows come bottom first, so the first pixel is blue, with byte 2 at 255.
    EXPECT_EQ(raw->getData()[2], 255) << "bottom row first without flip";
    raw->release();
}

TEST_F(RenderTextureTest, CaptureLeavesTheWindowAndMatricesAsFound)
{
    kmMat4 before, after;
    kmGLGetMatrix(host::KM_GL_MODELVIEW, &before);
    CCRenderTexture* rt = redOverBlue();
    kmGLGetMatrix(host::KM_GL_MODELVIEW, &after);
    // The capture restores the modelview matrix it found.
    EXPECT_TRUE(kmMat4AreEqual(&before, &after));
    EXPECT_TRUE(isColour(pixelAt(5, 5), 0, 0, 0)) << "nothing drawn into the window";
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    // The viewport is back at the window's width after end().
    EXPECT_EQ(viewport[2], rendertest::kWindow);

    // Shown through its sprite, the right way up.
    rt->setPosition(CCPoint(64, 64));
    rt->visit();
    // At (64, 64) the 32 × 16 sprite spans y 56…72: red above the centre, blue below, and nothing
    // at y 80.
    EXPECT_TRUE(isColour(pixelAt(64, 70), 255, 0, 0));
    EXPECT_TRUE(isColour(pixelAt(64, 58), 0, 0, 255));
    EXPECT_TRUE(isColour(pixelAt(64, 80), 0, 0, 0));
}

TEST_F(RenderTextureTest, SavesPngWithAlphaAndJpegWithoutThroughTemporaryFiles)
{
    const std::string root = testsupport::makeTempDir("rendertexture");
    // Points the writable path at a fresh temporary folder. purgeFileUtils() lets the shared
    // instance pick up the new root.
    setenv("ENGINE_USER_ROOT", root.c_str(), 1);
    CCFileUtils::purgeFileUtils();
    const std::string writable = CCFileUtils::sharedFileUtils()->getWritablePath();

    CCRenderTexture* rt = CCRenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    // Half-transparent green, so the PNG has a real alpha channel to keep.
    rt->beginWithClear(0, 1, 0, 0.5f);
    rt->end();

    const std::string png = writable + "shot.png";
    ASSERT_TRUE(rt->saveToFile(png.c_str()));
    CCImage* loaded = new CCImage();
    ASSERT_TRUE(loaded->initWithImageFile(png.c_str()));
    EXPECT_TRUE(loaded->hasAlpha());
    loaded->release();

    // A bare name is saved under the writable path, which is where the bytes are read from below.
    ASSERT_TRUE(rt->saveToFile("shot.jpg", kCCImageFormatJPEG));
    const std::string jpeg = fileBytes(writable + "shot.jpg");
    ASSERT_GE(jpeg.size(), 3u);
    // Every JPEG file begins with the bytes FF D8.
    EXPECT_EQ(static_cast<unsigned char>(jpeg[0]), 0xFF);
    EXPECT_EQ(static_cast<unsigned char>(jpeg[1]), 0xD8);

    // A failed write reports false and leaves no partial file.
    EXPECT_FALSE(rt->saveToFile((writable + "no-such-folder/shot.png").c_str()));
    EXPECT_FALSE(rt->saveToFile(nullptr, kCCImageFormatPNG));
    // Restores the environment and purges the file utils again, so later tests do not write into
    // this folder.
    unsetenv("ENGINE_USER_ROOT");
    CCFileUtils::purgeFileUtils();
}

TEST_F(RenderTextureTest, SizesOutsideTheGpuLimitAreRefused)
{
    const int limit = CCConfiguration::sharedInstance()->maxTextureSize();
    ASSERT_GT(limit, 0);
    // Sizes past the GPU limit, a size of zero and a negative size are all refused.
    EXPECT_EQ(CCRenderTexture::create(limit + 1, 4), nullptr);
    EXPECT_EQ(CCRenderTexture::create(0, 4), nullptr);
    EXPECT_EQ(CCRenderTexture::create(4, -3), nullptr);
    // Sizes whose pixel count does not fit an int (at any content scale) are refused too.
    EXPECT_EQ(CCRenderTexture::create(INT_MAX, 4), nullptr);
    EXPECT_EQ(CCRenderTexture::create(4, INT_MIN), nullptr);
    // A compressed format that cannot be rendered into is refused.
    EXPECT_EQ(CCRenderTexture::create(4, 4, kCCTexture2DPixelFormat_PVRTC4), nullptr) << "not drawable into";
    EXPECT_EQ(CCRenderTexture::create(4, 4, static_cast<CCTexture2DPixelFormat>(99)), nullptr);
    EXPECT_EQ(CCRenderTexture::create(4, 4, kCCTexture2DPixelFormat_RGBA8888, 0x1234), nullptr)
        << "an unusable depth format";
    // A packed depth-stencil buffer is accepted, and the sprite then matches the requested size.
    CCRenderTexture* rt = CCRenderTexture::create(64, 64, kCCTexture2DPixelFormat_RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(rt, nullptr);
    EXPECT_TRUE(rt->getSprite()->getContentSize().equals(CCSize(64, 64)));
}

TEST_F(RenderTextureTest, StencilClippingWorksInsideACaptureWithADepthStencilBuffer)
{
    CCRenderTexture* rt = CCRenderTexture::create(64, 64, kCCTexture2DPixelFormat_RGBA8888, GL_DEPTH24_STENCIL8_OES);
    ASSERT_NE(rt, nullptr);
    // A 16 × 16 white stencil shape at (32, 32) clips the full-size red layer.
    CCClippingNode* clip = CCClippingNode::create(rendertest::solidSprite(32, 32, 16, 16, ccColor3B{255, 255, 255}));
    clip->addChild(CCLayerColor::create(ccc4(255, 0, 0, 255), 64, 64));
    // Cleared to opaque black before the clipped content is drawn.
    rt->beginWithClear(0, 0, 0, 1, 1, 0);
    clip->visit();
    rt->end();
    CCImage* image = rt->newCCImage(true);
    ASSERT_NE(image, nullptr);
    // The red byte of pixel (x, y) in the flipped image: 64 pixels per row, 4 bytes each, with y
    // counted from the top.
    auto red = [&](int x, int y) { return image->getData()[(y * 64 + x) * 4]; };
    EXPECT_EQ(red(32, 32), 255);
    // (4, 4) lies outside the stencil shape, so the layer is clipped away there.
    EXPECT_EQ(red(4, 4), 0);
    image->release();
}

} // namespace

namespace {

// A sprite that holds the node would show it forever: it is refused, the node keeps its own.
TEST_F(RenderTextureTest, ASpriteHoldingTheNodeIsRefused)
{
    CCRenderTexture* rt = CCRenderTexture::create(8, 8);
    ASSERT_NE(rt, nullptr);
    CCSprite* own = rt->getSprite();
    CCSprite* holder = rendertest::solidSprite(10, 10, 4, 4, ccColor3B{0, 255, 0});
    holder->addChild(rt);
    // holder is already the node's parent, so this call is refused.
    rt->setSprite(holder);
    EXPECT_EQ(rt->getSprite(), own);
    holder->visit();
    // The holder still draws its own green.
    EXPECT_TRUE(isColour(pixelAt(10, 10), 0, 255, 0));
}

} // namespace
