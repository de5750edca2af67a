// A gallery of widgets built from the demo's widget sheet, drawn headless and read back: a
// nine-sliced panel, a nine-sliced button with its title, a selected check box, a slider at
// half and a loading bar at three quarters.
#include <gtest/gtest.h>

#include "engine/render/CCSpriteFrameCache.h"
#include "extensions/gui/UIButton.h"
#include "extensions/gui/UICheckBox.h"
#include "extensions/gui/UILoadingBar.h"
#include "extensions/gui/UISlider.h"
#include "tests/gui/gui_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Colours drawn by tools/widget_sheet.py.
struct Rgb {
    int r, g, b;
};
constexpr Rgb kPanelBorder{200, 170, 90}, kPanelFill{40, 50, 80}, kButtonNormal{40, 120, 220},
    kButtonPressed{20, 70, 150}, kCross{30, 180, 60}, kBar{70, 70, 70}, kProgress{240, 140, 30},
    kLoading{60, 200, 90};

::testing::AssertionResult shows(float x, float y, Rgb expected) {
    const std::vector<uint8_t> p = gui::pixelAt(x, y);
    if (std::abs(p[0] - expected.r) <= 3 && std::abs(p[1] - expected.g) <= 3 && std::abs(p[2] - expected.b) <= 3)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << x << ", " << y << ") is " << int(p[0]) << "," << int(p[1]) << ","
                                         << int(p[2]) << ", not " << expected.r << "," << expected.g << ","
                                         << expected.b;
}

class Gallery : public gui::WidgetTest {};

TEST_F(Gallery, SheetWidgetsDrawTheirParts) {
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(WIDGET_SHEET);

    UILayout* panel = UILayout::create();
    panel->setBackGroundImageScale9Enabled(true);
    panel->setBackGroundImage("panel.png", UI_TEX_TYPE_PLIST);
    panel->setBackGroundImageCapInsets(CCRect(8, 8, 32, 32));
    panel->setSize(CCSize(400, 300));
    panel->setPosition(CCPoint(100, 100));  // 100..500 x 100..400
    layer->addWidget(panel);

    UIButton* button = UIButton::create();
    button->setScale9Enabled(true);
    button->loadTextures("button_normal.png", "button_pressed.png", "button_disabled.png", UI_TEX_TYPE_PLIST);
    button->setCapInsets(CCRect(4, 4, 56, 24));
    button->setSize(CCSize(200, 60));
    button->setTitleText("OK");
    button->setTitleFontSize(24);
    button->setPosition(CCPoint(200, 250));  // 100..300 x 220..280 inside the panel
    button->setTouchEnabled(true);
    panel->addChild(button);

    UICheckBox* box = UICheckBox::create();
    box->loadTextures("checkbox_bg.png", "checkbox_bg_selected.png", "checkbox_cross.png", "checkbox_bg_disabled.png",
                      "checkbox_cross_disabled.png", UI_TEX_TYPE_PLIST);
    box->setSelectedState(true);
    box->setPosition(CCPoint(350, 250));
    panel->addChild(box);

    UISlider* slider = UISlider::create();
    slider->loadBarTexture("slider_bar.png", UI_TEX_TYPE_PLIST);
    slider->loadProgressBarTexture("slider_progress.png", UI_TEX_TYPE_PLIST);
    slider->loadSlidBallTextures("slider_ball.png", "slider_ball.png", "", UI_TEX_TYPE_PLIST);
    slider->setPercent(50);
    slider->setPosition(CCPoint(200, 150));  // bar 136..264 x 144..156 inside the panel
    panel->addChild(slider);

    UILoadingBar* bar = UILoadingBar::create();
    bar->loadTexture("loading_bar.png", UI_TEX_TYPE_PLIST);
    bar->setPercent(75);
    bar->setPosition(CCPoint(200, 80));  // 136..264 x 72..88; shows 136..232
    panel->addChild(bar);
    luascene::drawFrame();

    EXPECT_TRUE(shows(103, 103, kPanelBorder));   // the corner keeps its border
    EXPECT_TRUE(shows(300, 397, kPanelBorder));   // the top edge stretched
    EXPECT_TRUE(shows(450, 130, kPanelFill));     // the centre stretched
    EXPECT_TRUE(shows(110 + 100, 100 + 235, kButtonNormal));
    EXPECT_TRUE(shows(100 + 350 - 3, 100 + 250 - 6, kCross));
    EXPECT_TRUE(shows(100 + 150, 100 + 150, kProgress));  // left of the knob
    EXPECT_TRUE(shows(100 + 250, 100 + 150, kBar));       // right of the knob
    EXPECT_TRUE(shows(100 + 140, 100 + 80, kLoading));
    EXPECT_TRUE(shows(100 + 225, 100 + 80, kLoading));
    EXPECT_TRUE(shows(100 + 245, 100 + 80, kPanelFill));  // past three quarters

    gui::touchBegan(100 + 110, 100 + 235);  // pressing shows the pressed image
    luascene::drawFrame();
    EXPECT_TRUE(shows(100 + 110, 100 + 235, kButtonPressed));
    gui::touchEnded(100 + 110, 100 + 235);
}

}  // namespace
