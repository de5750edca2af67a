// The shipped demo screen, built from its layout file through the game's loader and drawn.
#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "extensions/gui/MyGui.h"
#include "extensions/gui/UIPageView.h"
#include "extensions/gui/UIScrollView.h"
#include "extensions/gui/UITextField.h"
#include "tests/guilayout/layout_support.h"
#include "tests/luascene/luascene_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

class DemoScreen : public guilayout::LayoutTest {
protected:
    void SetUp() override {
        LayoutTest::SetUp();
        CCFileUtils::sharedFileUtils()->addSearchPath(APP_RESOURCES);
    }
    void TearDown() override {
        CCFileUtils::sharedFileUtils()->dropSearchPath(APP_RESOURCES);
        LayoutTest::TearDown();
    }
};

void expectColour(float x, float y, int r, int g, int b, const char* what) {
    const std::vector<uint8_t> pixel = gui::pixelAt(x, y);
    EXPECT_NEAR(pixel[0], r, 6) << what;
    EXPECT_NEAR(pixel[1], g, 6) << what;
    EXPECT_NEAR(pixel[2], b, 6) << what;
}

TEST_F(DemoScreen, LoadsThroughTheGameLoaderAndDraws) {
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
    expectColour(250, 840, 70, 90, 130, "first row");
    expectColour(250, 796, 60, 75, 110, "second row");
    expectColour(470, 430, 40, 48, 64, "page frame");
    expectColour(140, 150, 64, 200, 96, "loading bar, filled part");
    expectColour(400, 150, 24, 32, 48, "loading bar, empty part");
    expectColour(250, 70, 40, 120, 220, "button");

    // The list scrolls: the last rows come up from below.
    list->jumpToBottom();
    luascene::drawFrame();
    expectColour(250, 440, 60, 75, 110, "last row");
}

}  // namespace
