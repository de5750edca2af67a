// A gallery of the scroll views, a table view and a slider drawn headless and read back:
// the scroll views clip their content to their windows (a nested one to both), the parent's
// clip comes back after a nested view, the table shows only the cells in its window, and the
// slider's progress is cut at its thumb.
#include <gtest/gtest.h>

#include "engine/render/CCLayerColor.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "extensions/gui/CCControlSlider.h"
#include "extensions/gui/CCTableView.h"
#include "tests/controls/controls_support.h"
#include "tests/gui/gui_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

struct Rgb
{
    int r, g, b;
};
constexpr Rgb kBack{0, 0, 255}, kRed{255, 0, 0}, kGreen{0, 255, 0}, kMagenta{255, 0, 255}, kYellow{255, 255, 0},
    kTrack{70, 70, 70}, kProgress{240, 140, 30};
const Rgb kCells[] = {{200, 100, 0}, {0, 150, 150}, {150, 0, 150}};

::testing::AssertionResult shows(float x, float y, Rgb expected)
{
    const std::vector<uint8_t> p = gui::pixelAt(x, y);
    if (std::abs(p[0] - expected.r) <= 3 && std::abs(p[1] - expected.g) <= 3 && std::abs(p[2] - expected.b) <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << int(p[0]) << "," << int(p[1]) << ","
                                         << int(p[2]) << ", not " << expected.r << "," << expected.g << ","
                                         << expected.b;
}

CCLayerColor* block(Rgb colour, float width, float height)
{
    return CCLayerColor::create(
        ccColor4B{static_cast<GLubyte>(colour.r), static_cast<GLubyte>(colour.g), static_cast<GLubyte>(colour.b), 255},
        width, height);
}

// Three cells of 60 points, each a block of its own colour.
class ColourCells : public CCTableViewDataSource
{
  public:
    CCSize tableCellSizeForIndex(CCTableView*, unsigned int) override { return CCSize(200, 60); }
    CCTableViewCell* cellForIndex(CCTableView*, unsigned int idx) override
    {
        CCTableViewCell* cell = CCTableViewCell::create();
        cell->addChild(block(kCells[idx % 3], 200, 60));
        return cell;
    }
    unsigned int numberOfCellsInTableView(CCTableView*) override { return 3; }
};

class Gallery : public controls::ControlTest
{
};

TEST_F(Gallery, ViewsClipToTheirWindowsAndControlsDrawTheirParts)
{
    stage->addChild(block(kBack, 640, 960), -1);

    CCScrollView* plain = CCScrollView::create(CCSize(200, 200), block(kRed, 200, 600));
    put(plain, 50, 50); // window 50..250 x 50..250; the content reaches up to 650

    CCScrollView* outer = CCScrollView::create(CCSize(300, 100));
    put(outer, 300, 50); // window 300..600 x 50..150
    CCScrollView* inner = CCScrollView::create(CCSize(100, 300), block(kGreen, 100, 300));
    outer->addChild(inner); // 300..400 x 50..350, clipped by the outer window
    CCLayerColor* after = block(kMagenta, 100, 100);
    after->setPosition(CCPoint(200, 0)); // 500..600 x 50..150, drawn after the inner view
    outer->addChild(after);
    CCLayerColor* outside = block(kYellow, 50, 50);
    put(outside, 400, 400); // drawn after every view: no clip left on

    ColourCells cells;
    CCTableView* table = CCTableView::create(&cells, CCSize(200, 120));
    table->setVerticalFillOrder(kCCTableViewFillTopDown);
    table->reloadData();
    put(table, 50, 300); // 50..250 x 300..420: cells 0 (top) and 1

    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(WIDGET_SHEET);
    CCControlSlider* slider = CCControlSlider::create(CCSprite::createWithSpriteFrameName("slider_bar.png"),
                                                      CCSprite::createWithSpriteFrameName("slider_progress.png"),
                                                      CCSprite::createWithSpriteFrameName("slider_ball.png"));
    ASSERT_TRUE(slider);
    slider->setValue(0.5f);
    put(slider, 320, 600); // track 256..384 x 594..606; thumb at 320
    luascene::drawFrame();

    EXPECT_TRUE(shows(150, 150, kRed));
    EXPECT_TRUE(shows(150, 260, kBack)); // content above the window is cut
    EXPECT_TRUE(shows(350, 100, kGreen));
    EXPECT_TRUE(shows(350, 200, kBack)); // inside the inner window, outside the outer one
    EXPECT_TRUE(shows(550, 100, kMagenta));
    EXPECT_TRUE(shows(425, 425, kYellow));
    EXPECT_TRUE(shows(150, 400, kCells[0]));
    EXPECT_TRUE(shows(150, 320, kCells[1]));
    EXPECT_TRUE(shows(150, 290, kBack)); // cell 2 lies below the table's window
    EXPECT_TRUE(shows(270, 600, kProgress));
    EXPECT_TRUE(shows(370, 600, kTrack));
}

} // namespace
