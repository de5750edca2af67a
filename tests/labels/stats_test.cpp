// The director's statistics labels: the built-in digit image and what a frame with
// statistics on draws in the bottom-left corner.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/ccFPSImages.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCDirector.h"
#include "host/GLSurface.h"
#include "tests/labels/WindowView.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

class StatsTest : public ::testing::Test
{
  protected:
    // The surface is kept for the frame test, which checks that it is not null before it uses it.
    static void SetUpTestSuite() { surface_ = labeltest::attachWindowView(); }
    // Statistics are turned off after each test, so none is left drawing them.
    void TearDown() override { CCDirector::sharedDirector()->setDisplayStats(false); }

    static host::GLSurface* surface_;
};

host::GLSurface* StatsTest::surface_ = nullptr;

} // namespace

TEST_F(StatsTest, DigitImageIsThePngOfFixedSize)
{
    // The embedded PNG must be exactly 6953 bytes long.
    EXPECT_EQ(ccFpsImagesLength(), 6953u);
    CCImage* image = new CCImage();
    // The const_cast is there because initWithImageData takes a non-const pointer.
    ASSERT_TRUE(image->initWithImageData(const_cast<unsigned char*>(cc_fps_images_png), int(ccFpsImagesLength())));
    EXPECT_EQ(image->getWidth(), 256);
    EXPECT_EQ(image->getHeight(), 32);
    // Every one of the twelve glyph cells holds ink; the rest of the strip is empty.
    for (int cell = 0; cell < 13; ++cell) {
        int ink = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = cell * 12; x < cell * 12 + 12; ++x)
                ink += image->getData()[(y * 256 + x) * 4 + 3] != 0;
        if (cell < 12)
            EXPECT_GT(ink, 0) << "cell " << cell;
        else
            EXPECT_EQ(ink, 0);
    }
    image->release();
}

TEST_F(StatsTest, LabelsAreBuiltOnTheDigitTexture)
{
    // The statistics labels' digit texture must be in the texture cache under this key.
    EXPECT_NE(CCTextureCache::sharedTextureCache()->textureForKey("cc_fps_images"), nullptr);
}

TEST_F(StatsTest, FrameWithStatisticsDrawsDigitsInTheCorner)
{
    ASSERT_NE(surface_, nullptr);
    CCDirector* director = CCDirector::sharedDirector();
    director->setDisplayStats(true);
    // The next presented frame is kept, so the frame that mainLoop draws can be saved as a PNG.
    surface_->keepNextPresentedFrame();
    director->mainLoop();
    const std::string path = testsupport::makeTempDir("stats") + "/frame.png";
    ASSERT_TRUE(surface_->savePNG(path));

    CCImage* frame = new CCImage();
    ASSERT_TRUE(frame->initWithImageFile(path.c_str()));
    // The image's rows run from the top, so bottom-based row y is read at height - 1 - y; a pixel
    // counts as ink when its red byte is above 128.
    auto inkIn = [frame](int x0, int y0, int x1, int y1) { // rows counted from the bottom
        int ink = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                ink += frame->getData()[((frame->getHeight() - 1 - y) * frame->getWidth() + x) * 4] > 128;
        return ink;
    };
    // The bottom-left 60 × 60 holds ink, and the area from (300, 150) to the top-right corner
    // holds none.
    EXPECT_GT(inkIn(0, 0, 60, 60), 0);
    EXPECT_EQ(inkIn(300, 150, 480, 320), 0);
    frame->release();
}
