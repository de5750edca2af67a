// The rich-text node as scripts use it: every bound setter reaches the node's own field,
// parse and parseToSprites lay out or list the markup, the render node comes back as a
// CCNode of the laid-out size, and bad arguments raise the wrapper's errors.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/CCArray.h"
#include "game/PageText.h"
#include "tests/luagame/GameModuleTest.h"
#include "tests/support/GLTestSurface.h"

using luatest::eval;
using luatest::run;

namespace {

// Each test starts from a node made by script and held in the Lua global `text`, so the native
// checks read the same object the script changed. TearDown resets the rich-text scale factor
// because it is set through a static call and would otherwise carry into later tests.
class LuaPageTextTest : public luagame::GameModuleTest
{
  protected:
    void SetUp() override
    {
        // The drawing surface is asserted before the module setup runs; a fatal failure in SetUp
        // makes gtest skip the test body.
        ASSERT_NE(testsupport::glSurface(64, 64), nullptr); // glyphs become textures
        GameModuleTest::SetUp();
        // run returns an empty string when the chunk succeeds and the error text otherwise, which
        // is why every script step here is compared with "".
        ASSERT_EQ(run(L, "text = PageText:create()"), "");
    }

    void TearDown() override
    {
        PageText::setScaleFactor(1.0f);
        luatest::drainPools();
    }

    // The native node behind the script's global `text`.
    PageText* node() { return luatest::global<PageText>(L, "text"); }
};

TEST_F(LuaPageTextTest, CreatesANodeWithTheNodeMethods)
{
    EXPECT_EQ(eval(L, "tolua.type(text)"), "PageText");
    EXPECT_EQ(run(L, "text:setPosition(ccp(12, 34))"), "");
    EXPECT_EQ(eval(L, "text:getPositionX() .. ',' .. text:getPositionY()"), "12,34");
    // Each create call yields a new node, so a second one never compares equal to `text`.
    EXPECT_EQ(eval(L, "PageText:create() ~= text"), "true");
}

TEST_F(LuaPageTextTest, SettersReachTheNode)
{
    // Set before the script calls setFontSize, so the size 30 is stored as 30 * 0.5 = 15.
    PageText::setScaleFactor(0.5f);
    ASSERT_EQ(run(L, "text:setWidth(100.5); text:setStrokeSize(2.5); text:setStrokeColor(ccc3(1, 2, 3));"
                     "text:setHAlignment(2.9); text:setVAlignmen(1); text:setColor(ccc3(4, 5, 6));"
                     "text:setFontName('DejaVu Sans'); text:setFontSize(30)"),
              "");
    PageText* text = node();
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->getWidth(), 100.5f);
    EXPECT_FLOAT_EQ(text->getStrokeSize(), 2.5f);
    const engine::ccColor3B stroke = text->getStrokeColor();
    // Packs the three channels into one number so a single comparison checks all of them: 1 +
    // 2*256 + 3*65536 = 197121.
    EXPECT_EQ(stroke.r + stroke.g * 256 + stroke.b * 65536, 1 + 2 * 256 + 3 * 65536);
    EXPECT_EQ(text->getHAlignment(), 2); // truncated toward zero
    EXPECT_EQ(text->getVAlignmen(), 1);
    const engine::ccColor3B fill = text->getColor();
    EXPECT_EQ(fill.r + fill.g * 256 + fill.b * 65536, 4 + 5 * 256 + 6 * 65536);
    EXPECT_EQ(text->getFontName(), "DejaVu Sans");
    EXPECT_EQ(text->getFontSize(), 15); // scaled by the rich-text scale factor
}

TEST_F(LuaPageTextTest, ParseLaysOutAndTheRenderNodeHasItsSize)
{
    // The doubled backslash reaches Lua as an escape, so parse receives a real line break between
    // ab and cd. The leading tag sets the colour ff0000.
    ASSERT_EQ(run(L, "text:parse('[c ff0000]ab\\ncd')"), "");
    PageText* text = node();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getText(), "[c ff0000]ab\ncd");
    EXPECT_EQ(text->getElements().size(), 5u); // a, b, the line break, c, d
    ASSERT_EQ(text->getLines().size(), 2u);
    // After parse, the node's own colour reads red 255, green 0.
    EXPECT_EQ(text->getColor().r, 255);
    EXPECT_EQ(text->getColor().g, 0);

    ASSERT_EQ(run(L, "lines = text:getRanderNode()"), "");
    EXPECT_EQ(eval(L, "tolua.type(lines)"), "CCNode");
    // Four children against five elements: the element count less the line break.
    EXPECT_EQ(eval(L, "lines:getChildrenCount()"), "4");
    const engine::CCSize& size = text->getTextSize();
    ASSERT_GT(size.width, 0);
    // std::to_string prints six decimals, and Lua parses that text back as a number before
    // comparing it with the render node's content size.
    EXPECT_EQ(eval(L, "lines:getContentSize().width == " + std::to_string(size.width)), "true");
    EXPECT_EQ(eval(L, "lines:getContentSize().height == " + std::to_string(size.height)), "true");
}

TEST_F(LuaPageTextTest, ParseToSpritesListsTheElementsWithoutLayout)
{
    // x, the line break, y and z make four elements, but the returned array holds only three
    // entries.
    ASSERT_EQ(run(L, "sprites = text:parseToSprites('x\\n[c 00ff00]yz')"), "");
    EXPECT_EQ(eval(L, "tolua.type(sprites)"), "CCArray");
    EXPECT_EQ(eval(L, "sprites:count()"), "3"); // line breaks are left out
    PageText* text = node();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getElements().size(), 4u);
    // No layout ran: the line list is empty and the node stays dirty.
    EXPECT_TRUE(text->getLines().empty());
    EXPECT_TRUE(text->isDirty()); // parseToSprites leaves the render child alone
}

TEST_F(LuaPageTextTest, BadArgumentsRaiseTheWrapperErrors)
{
    // Each case pairs a script with a fragment of the message it must raise. find accepts the
    // fragment anywhere, so other text around it in the message does not matter.
    const struct
    {
        const char* code;
        const char* error;
    } cases[] = {
        {"text:setColor(nil)", "error in function 'setColor'."},
        {"text:setStrokeColor(nil)", "error in function 'setStrokeColor'."},
        {"text:setWidth('wide')", "error in function 'setWidth'."},
        {"text:parse()", "error in function 'parse'."},
        {"PageText:create(1)", "error in function 'create'."},
        {"PageText.setVAlignmen(nil, 1)",
         "invalid 'self' in function 'setVAlignmen': nil was given instead of an object"},
        {"PageText.getRanderNode(nil)",
         "invalid 'self' in function 'getRanderNode': nil was given instead of an object"},
    };
    // Streaming the script into the expectation names the failing case.
    for (const auto& c : cases)
        EXPECT_NE(errorOf(c.code).find(c.error), std::string::npos) << c.code;
}

} // namespace
