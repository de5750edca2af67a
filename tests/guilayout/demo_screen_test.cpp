// The shipped demo screen, built from its layout file through the game's loader, drawn on its
// 640 x 1136 design and driven by touches through the GL view.
#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "extensions/gui/MyGui.h"
#include "extensions/gui/UIPageView.h"
#include "extensions/gui/UIScrollView.h"
#include "extensions/gui/UISlider.h"
#include "extensions/gui/UITextField.h"
#include "tests/guilayout/layout_support.h"
#include "tests/luascene/luascene_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

class DemoScreen : public guilayout::LayoutTest
{
  protected:
    // The screen's design fills the surface, as it does in the client.
    void SetUp() override
    {
        LayoutTest::SetUp();
        CCFileUtils::sharedFileUtils()->addSearchPath(APP_RESOURCES);
        CCEGLView::sharedOpenGLView()->setDesignResolutionSize(640, 1136, kResolutionShowAll);
    }
    void TearDown() override
    {
        CCEGLView::sharedOpenGLView()->setDesignResolutionSize(640, 960, kResolutionShowAll);
        CCFileUtils::sharedFileUtils()->dropSearchPath(APP_RESOURCES);
        LayoutTest::TearDown();
    }
};

// The shared helpers take points of the 640 x 960 design shown 88 pixels up; these take
// points of the full-surface design.
float fromTallDesign(float y)
{
    return y - luascene::kLetterbox;
}

void drag(float x, float fromY, float toY)
{
    gui::touchBegan(x, fromTallDesign(fromY));
    for (int step = 1; step <= 4; ++step)
        gui::touchMoved(x, fromTallDesign(fromY + (toY - fromY) * step / 4));
    gui::touchEnded(x, fromTallDesign(toY));
}

void expectColour(float x, float y, int r, int g, int b, const char* what)
{
    const std::vector<uint8_t> pixel = gui::pixelAt(x, fromTallDesign(y));
    EXPECT_NEAR(pixel[0], r, 6) << what;
    EXPECT_NEAR(pixel[1], g, 6) << what;
    EXPECT_NEAR(pixel[2], b, 6) << what;
}

TEST_F(DemoScreen, LoadsThroughTheGameLoaderAndDraws)
{
    EXPECT_EQ(MyGui::createGui("ui/no_such_screen.json"), nullptr);
    UIWidget* root = MyGui::createGui("ui/demo_screen.json");
    ASSERT_NE(root, nullptr);
    for (const char* name : {"list", "name", "agree", "slider", "bar", "ok", "row20", "page3"})
        EXPECT_NE(UIWidgetSearch::findWidgetByName(root, name), nullptr) << name;
    auto* list = dynamic_cast<UIScrollView*>(UIWidgetSearch::findWidgetByName(root, "list"));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->getChildren()->count(), 20u);
    EXPECT_NE(dynamic_cast<UITextField*>(UIWidgetSearch::findWidgetByName(root, "name")), nullptr);
    layer->addWidget(root);
    luascene::drawFrame();

    expectColour(5, 5, 24, 32, 48, "screen background");
    expectColour(5, 1130, 24, 32, 48, "screen background at the top");
    expectColour(250, 980, 70, 90, 130, "first row");
    expectColour(250, 936, 60, 75, 110, "second row");
    expectColour(470, 570, 40, 48, 64, "page frame");
    expectColour(140, 240, 64, 200, 96, "loading bar, filled part");
    expectColour(400, 240, 24, 32, 48, "loading bar, empty part");
    expectColour(250, 150, 40, 120, 220, "button");

    // The list scrolls: the last rows come up from below.
    list->jumpToBottom();
    luascene::drawFrame();
    expectColour(250, 580, 60, 75, 110, "last row");
}

TEST_F(DemoScreen, ListAndSliderFollowTouches)
{
    UIWidget* root = MyGui::createGui("ui/demo_screen.json");
    ASSERT_NE(root, nullptr);
    layer->addWidget(root);
    luascene::drawFrame();
    auto* list = dynamic_cast<UIScrollView*>(UIWidgetSearch::findWidgetByName(root, "list"));
    auto* slider = dynamic_cast<UISlider*>(UIWidgetSearch::findWidgetByName(root, "slider"));
    ASSERT_TRUE(list && slider);

    const float listTop = list->getInnerContainer()->getPosition().y;
    drag(160, 700, 900);
    luascene::drawFrame();
    EXPECT_GT(list->getInnerContainer()->getPosition().y, listTop + 100) << "the list follows the drag";

    // The slider's 400 points span x 120..520; its ball starts at 40 %.
    gui::touchBegan(280, fromTallDesign(320));
    gui::touchMoved(420, fromTallDesign(320));
    gui::touchEnded(420, fromTallDesign(320));
    EXPECT_EQ(slider->getPercent(), 75);
}

} // namespace
