// The widget classes as scripts see them: number and colour conversions, mismatch and dead
// receiver messages, the touch listener, the widget tree and its rectangle, the check box,
// slider and atlas label, and widgets that go away while Lua still holds them.
#include <gtest/gtest.h>

#include "engine/render/CCLayerColor.h"
#include "engine/render/CCTextureAtlas.h"
#include "extensions/gui/UILabel.h"
#include "extensions/gui/UILayout.h"
#include "tests/luawidgets/luawidgets_support.h"

using namespace engine;
using namespace engine::extension;
using luawidgets::LuaWidgets;

namespace {

TEST_F(LuaWidgets, NumbersAndColoursAreNarrowedAsDeclared)
{
    const Case cases[] = {
        {"w = UIWidget:create(); w:setTag(3.9)", "w:getTag()", "3"},
        {"w = UIWidget:create(); w:setTag(-3.9)", "w:getTag()", "-3"},
        {"w = UIWidget:create(); w:setOpacity(300)", "w:getOpacity()", "44"},
        {"b = UIButton:create(); b:setTextColor(300, -1, 12.9); c = b:getTitleColor()",
         "c.r .. ',' .. c.g .. ',' .. c.b", "44,255,12"},
        {"b = UIButton:create(); b:setFontSize(12.7)", "b:getTitleFontSize()", "12"},
        {"l = UILabel:create(); l:setFontSize(18.9)", "l:getTextRender():getFontSize()", "18"},
        {"s = UISlider:create(); s:setPercent(150)", "s:getPercent()", "100"},
    };
    expectAll(cases);
}

TEST_F(LuaWidgets, AtlasLabelTakesTheFirstCharacterOfItsMapStart)
{
    // A map of two 10 x 10 cells starting at '4': "45" shows the first cell, then the second.
    const std::string map = gui::solidPng("digits45.png", 20, 10, 255, 255, 255);
    ok("a = UILabelAtlas:create(); a:setProperty('45', '" + map + "', 10, 10, 48)");
    EXPECT_EQ(eval("a:getStringValue()"), "45");
    CCTextureAtlas* atlas = global<UILabelAtlas>("a")->getAtlasRenderer()->getTextureAtlas();
    ASSERT_NE(atlas, nullptr);
    EXPECT_FLOAT_EQ(atlas->getQuads()[0].tl.texCoords.u, 0.0f);
    EXPECT_FLOAT_EQ(atlas->getQuads()[1].tl.texCoords.u, 0.5f);
}

TEST_F(LuaWidgets, MismatchesAndDeadReceiversRaiseTheBindingMessages)
{
    ok("w = UIWidget:create()");
    EXPECT_TRUE(luatest::raisesMismatch(L, "w.setBright, w, 'x'", "setBright"));
    EXPECT_TRUE(luatest::raisesMismatch(L, "w.addTouchEventListener, w, 5", "addTouchEventListener"));
    EXPECT_TRUE(luatest::raisesMismatch(L, "layer.removeWidgetAndCleanUp, layer, w", "removeWidgetAndCleanUp"));
    ok("UIButton:create():setScale9Size(w:getSize())"); // a const size passes a by-value size check
    EXPECT_TRUE(luatest::raisesMismatch(L, "UILayout.setBackGroundColor, UILayout:create(), ccc3(1, 2, 3), 5",
                                        "setBackGroundColor"));
    EXPECT_EQ(errorOf("UIWidget.setPosition, nil, CCPoint(1, 2)"),
              "invalid 'self' in function 'setPosition': nil was given instead of an object");
    // Functions bound to helpers report under their Lua names too.
    EXPECT_EQ(errorOf("UIWidget.setBright, nil, true, true"),
              "invalid 'self' in function 'setBright': nil was given instead of an object");
    EXPECT_EQ(errorOf("UIWidget.getRect, nil"),
              "invalid 'self' in function 'getRect': nil was given instead of an object");
    // Both forms of setBright do the same for one widget.
    ok("w:setBright(false, false); one = w:isBright(); w:setBright(true); two = w:isActive()");
    EXPECT_EQ(eval("tostring(one) .. ' ' .. tostring(two)"), "false true");
}

TEST_F(LuaWidgets, TouchListenerFiltersEventsAndReleasesReplacedHandlers)
{
    const int before = gui::storedFunctionCount(L);
    ok("calls = {}\n"
       "f = function(sender, event, value) calls[#calls + 1] = tolua.type(sender) .. ':' .. event .. ':' .. value end\n"
       "w = UIWidget:create()\n"
       "w:addTouchEventListener(f, 5); w:pushDownEvent(); w:releaseUpEvent()");
    EXPECT_EQ(calls(), "");
    EXPECT_EQ(gui::storedFunctionCount(L), before + 1);
    ok("w:addTouchEventListener(f); w:releaseUpEvent()");
    EXPECT_EQ(calls(), "UIWidget:2:0");
    EXPECT_EQ(gui::storedFunctionCount(L), before + 1) << "the first handler is released";
    ok("calls = {}; w:addTouchEventListener(f, 2, 7); w:pushDownEvent(); w:releaseUpEvent(); w:cancelUpEvent()");
    EXPECT_EQ(calls(), "UIWidget:2:7");
    ok("w:removeAllTouchEventListener()");
    EXPECT_EQ(gui::storedFunctionCount(L), before);
    // A handler that raises is reported; the widget goes on.
    ok("w:addTouchEventListener(function() error('boom') end); w:releaseUpEvent(); w:setTag(5)");
    EXPECT_EQ(eval("w:getTag()"), "5");
}

TEST_F(LuaWidgets, TreeRectangleAndRecordsFollowTheWidget)
{
    ok("root = UIWidget:create(); layer:addWidget(root)\n"
       "w = UIWidget:create(); w:ignoreContentAdaptWithSize(false)\n"
       "w:setSize(CCSize(100, 50)); w:setAnchorPoint(CCPoint(0.5, 0.5))\n"
       "w:setPosition(CCPoint(200, 300)); root:addChild(w)\n"
       "r = w:getRect(); pos = w:getPosition(); world = w:getWorldPosition()\n"
       "w:setPosition(CCPoint(10, 20))");
    EXPECT_EQ(eval("r.origin.x .. ',' .. r.origin.y .. ',' .. r.size.width .. ',' .. r.size.height"), "150,275,100,50");
    EXPECT_EQ(eval("pos.x .. ',' .. pos.y"), "10,20") << "a view follows the widget";
    EXPECT_EQ(eval("world.x .. ',' .. world.y"), "200,300") << "a copy keeps its value";

    // A child found by tag is a "UIWidget" without the button's operations.
    ok("b = UIButton:create(); b:setWidgetTag(7); c = b:clone(); b = nil; collectgarbage()\n"
       "root:addChild(c); found = root:getChildByTag(7)");
    EXPECT_EQ(eval("tolua.type(found) .. ' ' .. tostring(found.setTitleText)"), "UIWidget nil");

    // disable(true) reaches every descendant; disable() only the widget.
    ok("a = UIWidget:create(); d = UIWidget:create(); e = UIWidget:create(); a:addChild(d); d:addChild(e)\n"
       "a:active(true); a:disable()");
    EXPECT_EQ(eval("tostring(a:isActive()) .. tostring(d:isActive()) .. tostring(e:isTouchEnabled())"),
              "falsetruetrue");
    ok("a:disable(true)");
    EXPECT_EQ(eval("tostring(d:isActive()) .. tostring(e:isActive()) .. tostring(e:isTouchEnabled())"),
              "falsefalsefalse");

    // The tree refuses cycles and second containers; a script names only the real container.
    EXPECT_EQ(eval("tostring(e:addChild(a)) .. tostring(a:addChild(a)) .. tostring(root:addChild(e))"),
              "falsefalsefalse");
    EXPECT_EQ(eval("e:getParent() == d"), "true");
    // Scripts get a copy of the children: what they do to it leaves the tree alone.
    ok("e:setTag(77); kids = d:getChildren(); kids:removeAllObjects(); kids:addObject(CCNode:create())");
    EXPECT_EQ(eval("d:getChildren():count() .. ' ' .. tostring(d:getChildByTag(77) == e)"), "1 true");
    EXPECT_NE(failure("e:setParent(root)"), "");
    ok("e:setWidgetParent(d)");
    // Clearing the link of a widget its container still holds would hide that container from
    // the cycle check: d would then take its own container a.
    EXPECT_NE(failure("d:setParent(nil)"), "");
    EXPECT_EQ(eval("tostring(d:addChild(a)) .. tostring(d:getParent() == a)"), "falsetrue");
}

TEST_F(LuaWidgets, CheckBoxAndSliderReportToTheirHandlers)
{
    ok("calls = {}\n"
       "box = UICheckBox:create(); layer:addWidget(box)\n"
       "box:addEventListenerCheckBox(function(sender, selected)\n"
       "  calls[#calls + 1] = tolua.type(sender) .. ':' .. tostring(selected) end)\n"
       "p = CCPoint(0, 0)\n"
       "for i = 1, 2 do box:onTouchBegan(p); box:onTouchEnded(p) end\n"
       "box:setSelectedState(true)");
    EXPECT_EQ(calls(), "UICheckBox:true UICheckBox:false");

    const std::string bar = gui::solidPng("luabar.png", 200, 20, 60, 60, 60);
    ok("calls = {}\n"
       "s = UISlider:create(); s:loadBarTexture('" +
       bar +
       "'); s:setTouchEnabled(true); layer:addWidget(s)\n"
       "s:setPosition(CCPoint(320, 480))\n"
       "s:addPercentChangedEvent(function(sender) calls[#calls + 1] = 'a' .. sender:getPercent() end)\n"
       "s:addPercentChangedEvent(function(sender) calls[#calls + 1] = 'b' end)\n"
       "s:setPercent(150)");
    EXPECT_EQ(calls(), "");
    ok("s:onTouchBegan(CCPoint(320, 480)); s:onTouchMoved(CCPoint(370, 480)); s:onTouchMoved(CCPoint(420, 480))");
    EXPECT_EQ(calls(), "a50 b a75 b a100 b");
}

TEST_F(LuaWidgets, KindsForwardTheirScriptOperations)
{
    const Case cases[] = {
        // Bytes, not characters; the renderer answers the stroked label's own operations.
        {"l = UILabel:create(); l:setText('\xE4\xBD\xA0\xE5\xA5\xBD')",
         "l:getStringLength() .. ' ' .. tolua.type(l:getTextRender())", "6 CCLabelTTFStroke"},
        {"f = UILabelBMFont:create(); f:setText('12')", "f:getStringValue() .. f:getDescription()", "12LabelBMFont"},
        {"b = UIButton:create(); b:setScale9Size(CCSize(90, 40))",
         "b:getSize().width .. ',' .. b:getSize().height .. ' ' .. b:getDescription()", "90,40 Button"},
        {"b = UIButton:create(); b:setBright(false)", "tostring(b:getVirtualRenderer() ~= nil)", "true"},
        {"g = UILayout:create(); g:setBackGroundColorType(LAYOUT_COLOR_GRADIENT)\n"
         "g:setBackGroundColor(ccc3(1, 2, 3), ccc3(4, 5, 6))",
         "g:getDescription()", "Layout"},
        // The renderer class starts without a char map: its text waits for one.
        {"r = UICCLabelAtlas:create(); r:setString('12')", "r:getString()", "12"},
        {"c = UIRectClippingNode:create(); c:setEnabled(false); c:setClippingSize(CCSize(3, 4))",
         "tostring(c:isEnabled()) .. ' ' .. c:getContentSize().width", "false 3"},
        {"q = UIWidget:create(); q:setTag(42); layer:addWidget(q); layer:removeWidgetAndCleanUp(q, false)",
         "tostring(layer:getWidgetByTag(42) == nil) .. ' ' .. tostring(tolua.isnull(q))", "true false"},
    };
    expectAll(cases);
    UILayout* gradient = global<UILayout>("g");
    ASSERT_NE(gradient->getGradientRender(), nullptr);
    EXPECT_EQ(gradient->getGradientRender()->getStartColor().b, 3);
    EXPECT_EQ(gradient->getGradientRender()->getEndColor().r, 4);

    // A replaced check-box handler is released.
    ok("box = UICheckBox:create(); box:addEventListenerCheckBox(function() end)");
    const int stored = gui::storedFunctionCount(L);
    ok("box:addEventListenerCheckBox(function() end)");
    EXPECT_EQ(gui::storedFunctionCount(L), stored);

    // With double click on and no clock steps, the image view reports began but never ended.
    ok("calls = {}; v = UIImageView:create(); v:setDoubleClickEnabled(true); v:setTouchEnabled(true)\n"
       "v:addTouchEventListener(function(sender, event) calls[#calls + 1] = tostring(event) end)\n"
       "v:onTouchBegan(CCPoint(0, 0)); v:onTouchEnded(CCPoint(0, 0))");
    EXPECT_EQ(calls(), "0");
    ok("v:checkDoubleClick(300); v:checkDoubleClick(1)");
    EXPECT_EQ(calls(), "0 2") << "the clock runs out and the single click is reported";
}

TEST_F(LuaWidgets, PartsTakenOutOfTheNodeTreeStayWithTheirWidgets)
{
    // The layer's node tree reaches every widget's inner nodes; a script may empty it.
    ok("l = UILabel:create(); l:setText('hello'); layer:addWidget(l)\n"
       "s = UISlider:create(); layer:addWidget(s); size = s:getContentSize()\n"
       "g = UILayout:create(); g:setBackGroundColorType(LAYOUT_COLOR_SOLID); layer:addWidget(g)");
    ASSERT_EQ(luatest::stripDescendants(L, "layer"), "");
    ok("l:setText('again'); s:setScale9Enabled(true); s:setPercent(50); g:setBackGroundColor(ccc3(1, 2, 3))");
    EXPECT_EQ(eval("l:getStringValue() .. ' ' .. s:getPercent()"), "again 50");
    luatest::drainPools();
    // A view of the slider's size outlives the bar it was read from.
    EXPECT_EQ(eval("size.width"), "0");
}

TEST_F(LuaWidgets, WidgetsThatGoAwayLeaveDeadUserdata)
{
    ok("lone = UIWidget:create(); size = lone:getSize()\n"
       "kept = UIButton:create(); layer:addWidget(kept)");
    luatest::drainPools();
    EXPECT_EQ(eval("tolua.isnull(lone)"), "true");
    EXPECT_EQ(failure("lone:setTag(1)"),
              "invalid 'self' in function 'setTag': the object was destroyed at the end of its frame, as nothing held "
              "it (keep it past its frame with retain() or by adding it to a parent)");
    EXPECT_NE(failure("return size.width"), "") << "a view of a gone widget is dead too";
    EXPECT_EQ(eval("tolua.isnull(kept)"), "false");

    // A handler that drops its widget in the middle of the widget's own touch handling.
    ok("kept:setTouchEnabled(true)\n"
       "kept:addTouchEventListener(function(sender) layer:removeWidget(sender) end, TOUCH_EVENT_ENDED)\n"
       "kept:onTouchBegan(CCPoint(0, 0)); kept:onTouchEnded(CCPoint(0, 0))");
    EXPECT_EQ(eval("tolua.isnull(kept)"), "true");
}

} // namespace
