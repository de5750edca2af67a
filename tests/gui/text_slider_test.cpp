// The text widgets (stroked, character-map and bitmap-font labels) and the slider: lengths,
// cells, text set before a font, the pressed grow, touch-to-percent, the knob kept inside, and
// the percent handlers with their release.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>

#include "engine/render/CCLabelBMFont.h"
#include "engine/render/CCSprite.h"
#include "extensions/gui/UILabel.h"
#include "extensions/gui/UISlider.h"
#include "scripting/lua/tolua_fix.h"
#include "tests/gui/gui_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

// A bitmap font with glyphs '1' and '2', 10 wide with advance 10, on a white page.
std::string bitmapFont() {
    // The page image's directory is taken from the returned path, and the descriptor is written
    // beside it, because the descriptor's page line names the image by bare file name.
    const std::string page = gui::solidPng("fontpage.png", 32, 32, 255, 255, 255);
    const std::string fnt = page.substr(0, page.rfind('/')) + "/digits.fnt";
    // Glyph ids 49 and 50 are the ASCII codes of '1' and '2'. Each is 10 wide with an advance of
    // 10, so the text "12" measures 2 x 10 = 20, which is the width the bitmap-font test expects.
    std::ofstream(fnt) << "info face=\"Digits\" size=16 padding=0,0,0,0\n"
                          "common lineHeight=20 base=16 scaleW=32 scaleH=32 pages=1 packed=0\n"
                          "page id=0 file=\"fontpage.png\"\n"
                          "chars count=2\n"
                          "char id=49 x=0 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=0\n"
                          "char id=50 x=10 y=0 width=10 height=16 xoffset=0 yoffset=2 xadvance=10 page=0 chnl=0\n";
    return fnt;
}

class TextAndSlider : public gui::WidgetTest {
protected:
    // The bar and progress images are length x 20 pixels, so the slider's bar length equals the
    // argument. The knob's normal and pressed images are 40 x 40, and its disabled image path is
    // empty.
    UISlider* slider(float length) {
        UISlider* s = UISlider::create();
        s->loadBarTexture(gui::solidPng("bar.png", static_cast<int>(length), 20, 60, 60, 60).c_str());
        s->loadProgressBarTexture(gui::solidPng("bar.png", static_cast<int>(length), 20, 60, 60, 60).c_str());
        s->loadSlidBallTextures(gui::solidPng("knob.png", 40, 40, 250, 250, 0).c_str(),
                                gui::solidPng("knob.png", 40, 40, 250, 250, 0).c_str(), "");
        s->setTouchEnabled(true);
        return s;
    }
    // lua_getglobal pushes the function, and the stored handler id is what the slider keeps. The
    // pop removes that pushed copy, so the Lua stack is left as it was found.
    int storeGlobal(const char* name) {
        lua_getglobal(L, name);
        const int id = toluafix_store_function(L, lua_gettop(L), 0);
        lua_pop(L, 1);
        return id;
    }
};

TEST_F(TextAndSlider, LabelLengthIsInBytesAndPressingGrowsIt) {
    UILabel* label = UILabel::create();
    label->setText("\xC3\xA9\xC3\xA9\xC3\xA9");  // three two-byte characters
    // The length counts bytes, not characters: three characters of two bytes each give 6.
    EXPECT_EQ(label->getStringLength(), 6);
    // A null text is ignored, so the earlier text stays.
    label->setText(nullptr);
    EXPECT_STREQ(label->getStringValue(), "\xC3\xA9\xC3\xA9\xC3\xA9");

    label->setTouchScaleChangeEnabled(true);
    label->setTouchEnabled(true);
    label->setPosition(CCPoint(300, 300));
    layer->addWidget(label);
    gui::touchBegan(300, 300);
    // Pressing adds 0.5 to the current scale, and releasing restores it. So 1 becomes 1.5 here,
    // and after setScale(2) the next press gives 2.5.
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.5f);
    gui::touchEnded(300, 300);
    EXPECT_FLOAT_EQ(label->getScaleX(), 1.0f);
    label->setScale(2.0f);
    gui::touchBegan(300, 300);
    EXPECT_FLOAT_EQ(label->getScaleY(), 2.5f);
    gui::touchEnded(300, 300);
}

TEST_F(TextAndSlider, AtlasLabelBuildsOneCellPerCharacter) {
    const std::string map = gui::solidPng("charmap.png", 160, 24, 255, 255, 255);
    UILabelAtlas* atlas = UILabelAtlas::create();
    EXPECT_FLOAT_EQ(atlas->getSize().width, 0);  // uninitialised: empty, and draws nothing
    // Four characters in cells of 16 x 24 give a size of 64 x 24. Setting the text "99" then
    // shrinks the width to 2 x 16 = 32.
    atlas->setProperty("0123", map.c_str(), 16, 24, "0");
    EXPECT_FLOAT_EQ(atlas->getSize().width, 4 * 16);
    EXPECT_FLOAT_EQ(atlas->getSize().height, 24);
    atlas->setStringValue("99");
    EXPECT_FLOAT_EQ(atlas->getSize().width, 2 * 16);
    EXPECT_STREQ(atlas->getStringValue(), "99");
    // A custom size stretches the cells.
    atlas->ignoreContentAdaptWithSize(false);
    // With content adapt off, the two cells of 16 x 24 are stretched to fill 64 x 48: 64 / 32 = 2
    // and 48 / 24 = 2.
    atlas->setSize(CCSize(64, 48));
    EXPECT_FLOAT_EQ(atlas->getValidNode()->getScaleX(), 2);
    EXPECT_FLOAT_EQ(atlas->getValidNode()->getScaleY(), 2);
}

TEST_F(TextAndSlider, BitmapFontLabelShowsTextSetBeforeItsFont) {
    UILabelBMFont* label = UILabelBMFont::create();
    label->setText("12");
    // Without a font the renderer measures nothing, but the text is kept. Setting the font then
    // applies it, giving the width of 20.
    EXPECT_FLOAT_EQ(label->getValidNode()->getContentSize().width, 0);
    label->setFntFile(bitmapFont().c_str());
    EXPECT_STREQ(label->getStringValue(), "12");
    EXPECT_FLOAT_EQ(label->getSize().width, 20);
    EXPECT_STREQ(static_cast<CCLabelBMFont*>(label->getValidNode())->getString(), "12");
}

TEST_F(TextAndSlider, TouchPicksTheTruncatedPercentAlongTheBar) {
    UISlider* s = slider(200);
    s->setPosition(CCPoint(300, 300));
    layer->addWidget(s);
    EXPECT_FLOAT_EQ(s->getSize().width, 200);
    struct Case {
        float x;
        int percent;
    };
    // The 200-long bar is centred on x = 300, so it spans offsets -100..100. Percent = (offset +
    // 100) / 2, truncated: -100 gives 0, 0 gives 50, 99.9 gives 99.95 and so 99, and 100 gives
    // 100.
    for (const Case& c : {Case{-100, 0}, Case{0, 50}, Case{99.9f, 99}, Case{100, 100}}) {
        SCOPED_TRACE(c.x);
        s->onTouchBegan(CCPoint(300 + c.x, 300));
        EXPECT_EQ(s->getPercent(), c.percent);
        s->onTouchEnded(CCPoint(300 + c.x, 300));
    }
    // setPercent clamps to the range 0..100 instead of rejecting out-of-range values.
    s->setPercent(150);
    EXPECT_EQ(s->getPercent(), 100);
    s->setPercent(-5);
    EXPECT_EQ(s->getPercent(), 0);
    s->setPercent(25);
    auto* progress = static_cast<CCSprite*>(s->getProgressBarRenderer());
    // At 25 percent the progress image is cut to 0.25 x 200 = 50 wide. The knob sits at -100 + 50
    // = -50 from the bar's centre.
    EXPECT_FLOAT_EQ(progress->getTextureRect().size.width, 50);
    EXPECT_FLOAT_EQ(s->getSlidBallNode()->getPositionX(), -50);
}

TEST_F(TextAndSlider, KnobIsKeptInsideTheBar) {
    UISlider* s = slider(200);
    // With the knob adjust on, the knob's anchor x follows the percent as percent / 100 - 0.5.
    // That gives -0.5, 0 and 0.5 at 0, 50 and 100.
    s->setSlidBallAdjust(true);
    s->setPercent(0);
    EXPECT_FLOAT_EQ(s->getSlidBallNode()->getAnchorPoint().x, -0.5f);
    s->setPercent(50);
    EXPECT_FLOAT_EQ(s->getSlidBallNode()->getAnchorPoint().x, 0);
    s->setPercent(100);
    EXPECT_FLOAT_EQ(s->getSlidBallNode()->getAnchorPoint().x, 0.5f);
}

TEST_F(TextAndSlider, PercentHandlersRunInOrderOnEveryMoveAndAreReleased) {
    // The count is taken first so the end can check that both stored handlers were released.
    const int before = gui::storedFunctionCount(L);
    UISlider* s = slider(200);
    s->setPosition(CCPoint(300, 300));
    layer->addWidget(s);
    ASSERT_EQ(run("seen = {}; first = function(sl) seen[#seen + 1] = 'a' .. tolua.type(sl) end;"
                  "second = function(sl) seen[#seen + 1] = 'b' end"),
              "");
    s->addPercentChangedEvent(storeGlobal("first"));
    s->addPercentChangedEvent(storeGlobal("second"));
    // Both handlers fire, in the order they were added, on the begin and on each move: three
    // rounds of "a b". The first handler is also passed the slider itself.
    gui::touchBegan(300, 300);
    gui::touchMoved(320, 300);
    gui::touchMoved(320, 300);
    gui::touchEnded(320, 300);
    EXPECT_EQ(eval("table.concat(seen, ' ')"), "aUISlider b aUISlider b aUISlider b");
    // The point 320 lies 20 right of the centre: (20 + 100) / 2 = 60.
    EXPECT_EQ(s->getPercent(), 60);
    EXPECT_EQ(gui::storedFunctionCount(L), before + 2);
    layer->clear();
    luatest::drainPools();
    EXPECT_EQ(gui::storedFunctionCount(L), before);
}

// A point far off the bar counts as its nearer end; one without a number in it is no place
// on the bar and changes nothing.
TEST_F(TextAndSlider, PointsFarOffOrWithoutANumberStayOnTheBar) {
    UISlider* s = slider(200);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float x;
        int percent;
    };
    for (const Case& c : {Case{1e30f, 100}, Case{-1e30f, 0}, Case{nan, 0}, Case{inf, 0}, Case{-inf, 0}}) {
        SCOPED_TRACE(c.x);
        // The percent is reset to 0 for each case. So a point that changes nothing reads 0, which
        // is why +inf gives 0 and not 100.
        s->setPercent(0);
        s->onTouchBegan(CCPoint(c.x, 0));
        s->onTouchMoved(CCPoint(c.x, 0));
        EXPECT_EQ(s->getPercent(), c.percent);
    }
}

TEST_F(TextAndSlider, BarWithoutLengthIgnoresTouches) {
    UISlider* s = UISlider::create();  // no bar image: length 0
    s->setPercent(30);
    // A bar of length zero yields no percent for a touch, so the 30 set earlier stands.
    s->onTouchBegan(CCPoint(0, 0));
    s->onTouchMoved(CCPoint(5, 0));
    EXPECT_EQ(s->getPercent(), 30);
}

}  // namespace
