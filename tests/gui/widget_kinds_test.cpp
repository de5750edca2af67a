// The image widgets: the button's scaled images, title and press animation; the check box's
// toggling and its Lua report; the image view's double-tap clock; the loading bar's cut image.
#include <gtest/gtest.h>

#include "engine/actions/CCActionManager.h"
#include "engine/render/CCSprite.h"
#include "engine/runtime/CCDirector.h"
#include "extensions/gui/CCScale9Sprite.h"
#include "extensions/gui/UIButton.h"
#include "extensions/gui/UICheckBox.h"
#include "extensions/gui/UIImageView.h"
#include "extensions/gui/UILoadingBar.h"
#include "game/CCLabelTTFStroke.h"
#include "scripting/lua/tolua_fix.h"
#include "tests/gui/gui_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

// A plain 50 x 20 image used by the button, check box and image view tests; every call passes the
// same file name.
std::string image50x20() { return gui::solidPng("red50x20.png", 50, 20, 220, 30, 30); }
// 100 x 20: left half blue, right half green.
std::string twoTone() {
    // The colour depends on x only: columns 0..49 are blue and columns 50..99 are green. A bar at
    // 50 percent should therefore show only blue.
    return gui::writePng("twotone.png", 100, 20, [](int x, int) {
        return x < 50 ? std::vector<uint8_t>{0, 0, 255, 255} : std::vector<uint8_t>{0, 255, 0, 255};
    });
}

// Steps the action manager directly by a chosen time, so the zoom actions advance by exact amounts
// instead of by real frames.
void advance(float seconds) { CCDirector::sharedDirector()->getActionManager()->update(seconds); }

class WidgetKinds : public gui::WidgetTest {
protected:
    // Stores the global Lua function `name` and returns its handler id.
    int storeGlobal(const char* name) {
        lua_getglobal(L, name);
        const int id = toluafix_store_function(L, lua_gettop(L), 0);
        lua_pop(L, 1);
        return id;
    }
};

TEST_F(WidgetKinds, ButtonScalesItsImagesToItsSize) {
    UIButton* button = UIButton::create();
    // The disabled image path does not exist, so that renderer stays empty. This is why its scale
    // is still 1 after the resize.
    button->loadTextures(image50x20().c_str(), image50x20().c_str(), "no/such.png");
    EXPECT_FLOAT_EQ(button->getSize().width, 50);  // ignoring its size: the normal image's
    button->ignoreContentAdaptWithSize(false);
    // The 50 x 20 images are scaled to fill 100 x 40, a factor of 2 on each axis.
    button->setSize(CCSize(100, 40));
    CCNode* normal = button->getImageRenderer(UIButton::kNormal);
    EXPECT_FLOAT_EQ(normal->getScaleX(), 2);
    EXPECT_FLOAT_EQ(normal->getScaleY(), 2);
    EXPECT_FLOAT_EQ(button->getImageRenderer(UIButton::kDisabled)->getScaleX(), 1);  // empty image

    // Nine-slice mode replaces the image renderers with nine-slice sprites sized to the button's
    // 100 x 40.
    button->setScale9Enabled(true);
    auto* nine = dynamic_cast<CCScale9Sprite*>(button->getImageRenderer(UIButton::kNormal));
    ASSERT_NE(nine, nullptr);
    EXPECT_FLOAT_EQ(nine->getContentSize().width, 100);
    button->ignoreContentAdaptWithSize(true);  // refused in nine-slice mode
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());
    // Adapt was off before nine-slice was turned on, so leaving nine-slice keeps it off.
    button->setScale9Enabled(false);
    EXPECT_FALSE(button->isIgnoreContentAdaptWithSize());  // back to what it was before
}

TEST_F(WidgetKinds, ButtonTitleKeepsItsColourAndTruncatesItsFontSize) {
    UIButton* button = UIButton::create();
    button->setTitleText("Go");
    // The font size is truncated, not rounded: 18.7 becomes 18.
    button->setTitleFontSize(18.7f);
    EXPECT_FLOAT_EQ(button->getTitleFontSize(), 18);
    EXPECT_STREQ(button->getTitleText(), "Go");
    button->setTitleColor(ccColor3B{1, 2, 3});
    // Colouring the button does not change the title's own colour.
    button->setColor(ccColor3B{200, 100, 50});
    EXPECT_EQ(button->getTitleColor().r, 1);
    EXPECT_EQ(button->getTitleColor().b, 3);
}

TEST_F(WidgetKinds, PressedButtonZoomsItsImagesAndBack) {
    UIButton* button = UIButton::create();
    button->loadTextures(image50x20().c_str(), image50x20().c_str(), image50x20().c_str());
    button->setTouchEnabled(true);
    button->setPressedActionEnabled(true);
    button->setPosition(CCPoint(300, 300));
    layer->addWidget(button);
    gui::touchBegan(300, 300);
    // A zero step starts the zoom action before any time passes.
    advance(0);  // the zoom starts
    EXPECT_TRUE(button->getImageRenderer(UIButton::kPressed)->isVisible());
    EXPECT_FALSE(button->getImageRenderer(UIButton::kNormal)->isVisible());
    // After 0.025 s the scale lies between 1 and 1.1, and after 0.055 s in all it has reached 1.1.
    // The hidden normal image is scaled with the pressed one, while the title keeps a scale of 1.
    advance(0.025f);
    const float halfway = button->getImageRenderer(UIButton::kPressed)->getScale();
    EXPECT_GT(halfway, 1.0f);
    EXPECT_LT(halfway, 1.1f);
    advance(0.03f);
    EXPECT_FLOAT_EQ(button->getImageRenderer(UIButton::kNormal)->getScale(), 1.1f);
    EXPECT_FLOAT_EQ(button->getTitleRenderer()->getScale(), 1.0f);
    gui::touchEnded(300, 300);
    // On release the images zoom back to 1 and the normal image is shown again.
    advance(0);
    advance(0.06f);
    EXPECT_FLOAT_EQ(button->getImageRenderer(UIButton::kPressed)->getScale(), 1.0f);
    EXPECT_TRUE(button->getImageRenderer(UIButton::kNormal)->isVisible());
}

TEST_F(WidgetKinds, CheckBoxTogglesOnTapsOnlyAndReportsToLua) {
    UICheckBox* box = UICheckBox::create();
    box->loadTextures(image50x20().c_str(), image50x20().c_str(), image50x20().c_str(), image50x20().c_str(),
                      image50x20().c_str());
    box->setTouchEnabled(true);
    box->setPosition(CCPoint(300, 300));
    layer->addWidget(box);
    EXPECT_FALSE(box->getSelectedState());
    EXPECT_FALSE(box->getImageRenderer(UICheckBox::kFrontCross)->isVisible());

    ASSERT_EQ(run("reports = {}; onSelect = function(b, selected) reports[#reports + 1] ="
                  " tostring(selected) .. ':' .. tolua.type(b); lastBox = b end"),
              "");
    // The selection listener and the touch listener are kept separately, and one tap reaches both
    // of them.
    box->addEventListenerCheckBox(storeGlobal("onSelect"));
    box->addTouchEventListener(recordingHandler());
    // Changing the state from code shows the cross but reports nothing to Lua.
    box->setSelectedState(true);
    EXPECT_TRUE(box->getImageRenderer(UICheckBox::kFrontCross)->isVisible());
    EXPECT_EQ(eval("#reports"), "0");

    // The tap toggles the box to false. Lua gets "false:UICheckBox" with the box itself, and the
    // touch listener sees began (0) and ended (2), each with the value 0.
    gui::tapAt(300, 300);
    EXPECT_FALSE(box->getSelectedState());
    EXPECT_EQ(eval("table.concat(reports, ' ')"), "false:UICheckBox");
    EXPECT_EQ(global<UICheckBox>("lastBox"), box);
    EXPECT_EQ(calls(), "0:0 2:0");

    ASSERT_EQ(run("calls = {}"), "");
    // A drag that leaves the box before release sends began and moved but neither ended nor
    // cancelled. The state and the report count stay unchanged.
    gui::touchBegan(300, 300);
    gui::touchMoved(500, 300);
    gui::touchEnded(500, 300);
    EXPECT_FALSE(box->getSelectedState());
    EXPECT_EQ(calls(), "0:0 1:0");  // no cancel event
    EXPECT_EQ(eval("#reports"), "1");
}

TEST_F(WidgetKinds, CheckBoxReleasesReplacedHandlers) {
    const int before = gui::storedFunctionCount(L);
    UICheckBox* box = UICheckBox::create();
    // The retain keeps the box alive without a layer. The release and drain at the end destroy it,
    // which releases its stored handler.
    box->retain();
    ASSERT_EQ(run("f = function() end"), "");
    box->addEventListenerCheckBox(storeGlobal("f"));
    // Adding a second listener releases the first stored function, so the count rises by one only.
    box->addEventListenerCheckBox(storeGlobal("f"));
    EXPECT_EQ(gui::storedFunctionCount(L), before + 1);
    box->release();
    luatest::drainPools();
    EXPECT_EQ(gui::storedFunctionCount(L), before);
}

TEST_F(WidgetKinds, ImageViewHoldsATapWhileTheClockWatchesForASecond) {
    UIImageView* view = UIImageView::create();
    view->loadTexture(image50x20().c_str());
    EXPECT_FLOAT_EQ(view->getSize().width, 50);
    view->setTouchEnabled(true);
    view->setDoubleClickEnabled(true);
    view->setPosition(CCPoint(300, 300));
    view->addTouchEventListener(recordingHandler(), TOUCH_EVENT_ENDED);
    layer->addWidget(view);

    // The two taps count as a double tap. The clock checks then clear it without ever passing an
    // ended event to the listener.
    gui::tapAt(300, 300);
    gui::tapAt(300, 300);
    for (int i = 0; i < 5; ++i) view->checkDoubleClick(100);
    EXPECT_EQ(calls(), "");  // a double tap reports nothing

    gui::tapAt(300, 300);
    view->checkDoubleClick(150);
    EXPECT_EQ(calls(), "");
    view->checkDoubleClick(60);  // the watch runs out
    view->checkDoubleClick(1);
    EXPECT_EQ(calls(), "2:0");

    view->setScale9Enabled(true);
    // In nine-slice mode the image view, like the button, refuses to ignore its content size.
    view->ignoreContentAdaptWithSize(true);
    EXPECT_FALSE(view->isIgnoreContentAdaptWithSize());
}

TEST_F(WidgetKinds, LoadingBarShowsTheLeftPartOfItsImage) {
    UILoadingBar* bar = UILoadingBar::create();
    bar->loadTexture(twoTone().c_str());
    bar->ignoreContentAdaptWithSize(false);
    bar->setSize(CCSize(200, 20));
    bar->setPercent(50);
    // The bar's renderer is a sprite whose texture rect is cut to the percent: half of the
    // 100-pixel image is 50 wide. The sprite is scaled by 200 / 100 = 2 to fill the bar.
    auto* sprite = static_cast<CCSprite*>(bar->getValidNode());
    const CCRect rect = sprite->getTextureRect();
    EXPECT_FLOAT_EQ(rect.origin.x, 0);
    EXPECT_FLOAT_EQ(rect.size.width, 50);
    EXPECT_FLOAT_EQ(rect.size.height, 20);
    EXPECT_FLOAT_EQ(sprite->getScaleX(), 2);
    // Out-of-range percents are ignored rather than clamped, unlike the slider's, so 50 stays.
    for (int invalid : {101, -1}) {
        bar->setPercent(invalid);
        EXPECT_EQ(bar->getPercent(), 50);
    }

    bar->setPosition(CCPoint(300, 300));  // spans 200..400
    layer->addWidget(bar);
    luascene::drawFrame();
    EXPECT_EQ(gui::pixelAt(250, 300)[2], 255);  // the blue half, stretched over 100 points
    EXPECT_EQ(gui::pixelAt(350, 300)[1], 0);    // nothing drawn past the percent

    UILoadingBar* unsized = UILoadingBar::create();
    unsized->setPercent(30);  // no length yet: ignored
    // A bar starts at 100 percent, and the change is refused while it has no length.
    EXPECT_EQ(unsized->getPercent(), 100);
}

}  // namespace
