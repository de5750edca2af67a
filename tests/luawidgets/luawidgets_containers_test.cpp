// The scrolling and input widgets as scripts see them: the item list's unsigned indexes and
// copies, the scroll-interface and delegate views, the text field's decided flags and its
// refused listeners, the page view's page-turn events, the layout reader's own size type, and
// the recycling list's four-argument events, its constructors, its released handlers, the
// items it makes and the refreshes it refuses from inside its listener.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/platform/ios/CCFileUtils.h"
#include "tests/luawidgets/luawidgets_support.h"
#include "tests/support/TestSupport.h"

using namespace engine;
using namespace engine::extension;
using luawidgets::LuaWidgets;

namespace {

class LuaContainers : public LuaWidgets
{
  protected:
    void SetUp() override
    {
        LuaWidgets::SetUp();
        CCFileUtils::sharedFileUtils()->addSearchPath(APP_RESOURCES);
    }
    void TearDown() override
    {
        CCFileUtils::sharedFileUtils()->dropSearchPath(APP_RESOURCES);
        LuaWidgets::TearDown();
    }
    // A layout file of one panel 100 points wide and `height` high; returns its path.
    static std::string itemFile(const std::string& name, int height)
    {
        static const std::string dir = testsupport::makeTempDir("luacontainers");
        const std::string path = dir + "/" + name;
        std::ofstream(path) << R"({"widgetTree":{"classname":"Panel","options":{"width":100,"height":)" << height
                            << "}}}";
        return path;
    }
};

TEST_F(LuaContainers, ItemListIndexesAreUnsignedAndItsArraysAreCopies)
{
    ok("list = UIListViewEx:create(); layer:addWidget(list)\n"
       "model = UIWidget:create(); model:setTag(9); list:setItemModel(model)\n"
       "list:pushBackDefaultItem(); list:pushBackDefaultItem()\n"
       "stranger = UIWidget:create()");
    const Case cases[] = {
        {"first = list:getItem(0)", "list:getItem(-1) == first", "true"},
        {"", "tolua.type(list:getItem(-1)) .. ' ' .. list:getItem(-1):getTag()", "UIWidget 9"},
        {"", "list:getItem(2)", "nil"},
        {"", "list:getIndex(list:getItem(1))", "1"},
        {"", "list:getIndex(stranger) .. ' ' .. list:getIndex(nil)", "4294967295 4294967295"},
        // What a script does to its copy of the items leaves the list alone.
        {"items = list:getItems(); items:removeAllObjects(); items:addObject(CCNode:create())",
         "list:getItems():count() .. ' ' .. tostring(list:getItems():objectAtIndex(1) == list:getItem(1)) .. ' ' .. "
         "list:getItem(1):getTag()",
         "2 true 9"},
        {"list:removeItem(7); list:removeLastItem()", "list:getItems():count()", "1"},
        // Neither an ancestor nor a widget held elsewhere becomes an item.
        {"list:pushBackCustomItem(list:getParent())\n"
         "keeper = UIWidget:create(); held = UIWidget:create(); keeper:addChild(held); list:insertCustomItem(held, 0)\n"
         "copy = list:clone()",
         "list:getItems():count() .. ' ' .. copy:getDescription()", "1 ListViewEx"},
        {"", "tolua.type(list.__UIScrollInterface__)", "UIScrollInterface"},
        {"inner = list:getInnerContainer(); inner:setLayoutType(LAYOUT_LINEAR_VERTICAL)",
         "tolua.type(inner) .. ' ' .. inner:getDescription() .. ' ' .. inner:getLayoutType()", "UILayout Layout 1"},
    };
    expectAll(cases);

    EXPECT_TRUE(luatest::raisesMismatch(L, "list.setBackGroundColor, list, ccc3(1, 2, 3), 5", "setBackGroundColor"));
    EXPECT_TRUE(luatest::raisesMismatch(L, "list.scrollToBottom, list, 1", "scrollToBottom"))
        << "the attenuated flag is required";
    EXPECT_TRUE(luatest::raisesMismatch(L, "list.addEventListenerListViewEx, list, nil, function() end",
                                        "addEventListenerListViewEx"))
        << "a selector, not a function";
    EXPECT_EQ(errorOf("UIListViewEx.getItem, nil, 0"),
              "invalid 'self' in function 'getItem': nil was given instead of an object");
}

TEST_F(LuaContainers, SecondBaseViewsDieWithTheirObjects)
{
    ok("scroll = UIScrollView:create(); view = scroll.__UIScrollInterface__\n"
       "pager = UIPageView:create(); pagerView = pager.__UIScrollInterface__\n"
       "field = UICCTextField:create('name', 'Arial', 20); delegate = field.__CCTextFieldDelegate__");
    EXPECT_EQ(eval("tolua.type(view) .. ' ' .. tolua.type(pagerView) .. ' ' .. tolua.type(delegate)"),
              "UIScrollInterface UIScrollInterface CCTextFieldDelegate");
    luatest::drainPools();
    EXPECT_EQ(eval("tolua.isnull(scroll) and tolua.isnull(view) and tolua.isnull(pagerView) and "
                   "tolua.isnull(delegate)"),
              "true");
    EXPECT_EQ(failure("return scroll.__UIScrollInterface__"),
              "invalid 'self' in accessing variable '__UIScrollInterface__': the object was destroyed at the end of "
              "its frame, as nothing held it (keep it past its frame with retain() or by adding it to a parent)");
    EXPECT_EQ(failure("return field.__CCTextFieldDelegate__"),
              "invalid 'self' in accessing variable '__CCTextFieldDelegate__': the object was destroyed at the end of "
              "its frame, as nothing held it (keep it past its frame with retain() or by adding it to a parent)");
}

TEST_F(LuaContainers, TextFieldsKeepTheirDecidedFlagsAndRefuseScriptListeners)
{
    ok("t = UITextField:create(); layer:addWidget(t)\n"
       "box = t:getVirtualRenderer(); t:setPasswordEnabled(false); t:setMaxLengthEnabled(false)\n"
       "t:setMaxLength(5); t:setText('hello'); t:setOpacity(300)");
    const Case cases[] = {
        {"", "tostring(t:isPasswordEnabled()) .. ' ' .. tostring(t:isMaxLengthEnabled())", "true true"},
        {"", "t:getMaxLength() .. ' ' .. t:getStringValue() .. ' ' .. t:getDescription()", "5 hello TextField"},
        {"", "tolua.type(t:getContentSize()) .. ' ' .. t:getOpacity()", "const CCSize 44"},
        // A built field is not built again.
        {"again = t:init(); t:initRenderer()", "tostring(again) .. ' ' .. tostring(t:getVirtualRenderer() == box)",
         "true true"},
        // The field keeps its edit box when a script takes the box off its renderer.
        {"box:removeFromParentAndCleanup(true); t:setText('after')", "t:getStringValue()", "after"},
        {"t:setInsertText(true)", "tostring(t:getInsertText()) .. ' ' .. tostring(t:getAttachWithIME())", "true false"},
        // The inner field: limits, masks, and lengths that claim more than the text holds.
        {"f = UICCTextField:create('', 'Arial', 20); f:setMaxLengthEnabled(true); f:setMaxLength(3)\n"
         "f:insertText('abcdef', 1000)",
         "f:getString() .. ' ' .. f:getCharCount()", "abc 3"},
        {"", "tostring(f:onTextFieldInsertText(nil, nil, 1)) .. ' ' .. tostring(f:getInsertText())", "true true"},
    };
    expectAll(cases);

    EXPECT_TRUE(
        luatest::raisesMismatch(L, "t.addEventListenerTextField, t, t, function() end", "addEventListenerTextField"));
    for (const char* name :
         {"addAttachWithIMEEvent", "addDetachWithIMEEvent", "addInsertTextEvent", "addDeleteBackwardEvent"})
        EXPECT_TRUE(luatest::raisesMismatch(L, std::string("t.") + name + ", t, nil, 1", name)) << name;
}

TEST_F(LuaContainers, PageViewReportsFinishedTurnsToItsLatestHandler)
{
    const int before = gui::storedFunctionCount(L);
    ok("calls = {}\n"
       "pager = UIPageView:create(); pager:setSize(CCSize(300, 200)); layer:addWidget(pager)\n"
       "for i = 1, 3 do local page = UILayout:create(); page:setTag(i); pager:addPage(page) end\n"
       "pager:addEventListenerPageView(function() calls[#calls + 1] = 'old' end)\n"
       "pager:addEventListenerPageView(function(sender, event)\n"
       "  calls[#calls + 1] = tolua.type(sender) .. ':' .. event .. ':' .. sender:getPage() end)");
    EXPECT_EQ(gui::storedFunctionCount(L), before + 1) << "the replaced handler is released";
    const Case cases[] = {
        {"pager:scrollToPage(99); pager:scrollToPage(-1); pager:update(1); pager:update(1)", "#calls", "0"},
        {"pager:scrollToPage(0)", "#calls", "0"},
        {"pager:update(0.01)", "table.concat(calls, ' ')", "UIPageView:0:0"},
        {"calls = {}; pager:scrollToPage(2); for i = 1, 50 do pager:update(0.1) end",
         "table.concat(calls, ' ') .. ' ' .. pager:getPage() .. ' ' .. pager:getCurPageIndex()", "UIPageView:0:2 2 2"},
        {"", "tolua.type(pager:getPage(1)) .. ' ' .. pager:getPage(1):getTag() .. ' ' .. tostring(pager:getPage(3))",
         "UILayout 2 nil"},
        {"pager:removePage(pager:getPage(0), true); pager:removePageAtIndex(9, false)",
         "pager:getPages():count() .. ' ' .. pager:getPage(0):getTag()", "2 2"},
        // A handler that raises is reported; the pager goes on.
        {"pager:addEventListenerPageView(function() error('boom') end)\n"
         "pager:scrollToPage(1); for i = 1, 50 do pager:update(0.1) end; pager:scrollToPage(0)\n"
         "for i = 1, 50 do pager:update(0.1) end",
         "pager:getCurPageIndex()", "0"},
    };
    expectAll(cases);
    ok("layer:removeWidget(pager); pager = nil");
    luatest::drainPools();
    EXPECT_EQ(gui::storedFunctionCount(L), before) << "the page view's destruction releases its handler";
}

// A step that is not a number, as a script may give one, leaves a page turn or a scroll where it
// is, so both still end.
TEST_F(LuaContainers, ScrollsSkipStepsThatAreNotANumberAndStillEnd)
{
    ok("calls = {}\n"
       "pager = UIPageView:create(); pager:setSize(CCSize(300, 200)); layer:addWidget(pager)\n"
       "for i = 1, 3 do pager:addPage(UILayout:create()) end\n"
       "pager:addEventListenerPageView(function(sender) calls[#calls + 1] = sender:getCurPageIndex() end)\n"
       "scroll = UIScrollView:create(); scroll:setSize(CCSize(100, 100))\n"
       "scroll:setInnerContainerSize(CCSize(100, 400)); layer:addWidget(scroll)");
    const Case cases[] = {
        {"pager:scrollToPage(2); pager:update(0/0); for i = 1, 50 do pager:update(0.1) end", "table.concat(calls, ' ')",
         "2"},
        {"top = scroll:getInnerContainer():getPosition().y\n"
         "scroll:scrollToBottom(1, true); scroll:update(0/0); for i = 1, 50 do scroll:update(0.1) end\n"
         "y = scroll:getInnerContainer():getPosition().y",
         "tostring(y == y) .. ' ' .. tostring(y > top)", "true true"},
    };
    expectAll(cases);
    ok("layer:removeWidget(pager); layer:removeWidget(scroll); pager = nil; scroll = nil");
}

TEST_F(LuaContainers, LayoutReaderBuildsTreesAndKeepsItsOwnSizeType)
{
    const Case cases[] = {
        {"reader = GUIReader:shareReader()", "tostring(reader == GUIReader:shareReader())", "true"},
        {"row = reader:widgetFromJsonFile('ui/demo_row.json')",
         "tolua.type(row) .. ' ' .. row:getName() .. ' ' .. row:getSize().width", "UIWidget row 280"},
        {"", "tostring(reader:widgetFromJsonFile('ui/no_such.json'))", "nil"},
        {"", "tolua.type(MyGui:createGui('ui/demo_row.json')) .. ' ' .. tostring(MyGui:createGui('x.json'))",
         "UIWidget nil"},
        {"", "reader:getVersionInteger('1.2.3.4')", "1234"},
        {"size = reader:getFileDesignSize('ui/demo_row.json')", "tolua.type(size)", "const engine::CCSize"},
        {"reader:storeFileDesignSize('f', size)", "tolua.type(reader:getFileDesignSize('f'))", "const engine::CCSize"},
    };
    expectAll(cases);
    EXPECT_TRUE(
        luatest::raisesMismatch(L, "reader.storeFileDesignSize, reader, 'f', CCSize(1, 1)", "storeFileDesignSize"));
    EXPECT_NE(failure("reader:storeFileDesignSize('f', CCSize(1, 1))").find("'const engine::CCSize' expected"),
              std::string::npos);
}

TEST_F(LuaContainers, RecyclingListCallsItsListenerWithFourArguments)
{
    const int before = gui::storedFunctionCount(L);
    ok("calls = {}\n"
       "list = UIListViewExTwo:create(); list:setItemModel('ui/demo_row.json'); list:setCount(10)\n"
       "list:setSize(CCSize(280, 200))\n"
       "list:setListExTwoListener(function() end)\n"
       "list:setListExTwoListener(function(...)\n"
       "  local l, event, index, item = ...\n"
       "  calls[#calls + 1] = select('#', ...) .. ':' .. tolua.type(l) .. ':' .. event .. ':' .. index .. ':' ..\n"
       "    tolua.type(item) end)\n"
       "layer:addWidget(list)");
    EXPECT_EQ(gui::storedFunctionCount(L), before + 1) << "the replaced listener is released";
    EXPECT_EQ(calls(), "4:UIListViewExTwo:0:0:UIWidget 4:UIListViewExTwo:1:0:UIWidget "
                       "4:UIListViewExTwo:0:1:UIWidget 4:UIListViewExTwo:1:1:UIWidget "
                       "4:UIListViewExTwo:0:2:UIWidget 4:UIListViewExTwo:1:2:UIWidget");
    const Case cases[] = {
        {"calls = {}; list:updateIndex(1); list:updateIndex(7)", "table.concat(calls, ' ')",
         "4:UIListViewExTwo:0:1:UIWidget"},
        {"", "tolua.type(list:getItem(2)) .. ' ' .. tostring(list:getItem(3)) .. ' ' .. tostring(list:getItem(-1))",
         "UIWidget nil nil"},
        {"", "list:getDescription() .. ' ' .. list:getInitNum() .. ' ' .. list:getCurSelectedIndex()",
         "ListViewEx 3 0"},
    };
    expectAll(cases);
    ok("layer:removeWidget(list); list = nil");
    luatest::drainPools();
    EXPECT_EQ(gui::storedFunctionCount(L), before) << "the list's destruction releases its listener";
}

TEST_F(LuaContainers, RecyclingListConstructorsGiveBackOnlyTheScriptsReference)
{
    const Case cases[] = {
        // `new` makes a working list the script holds; delete ends it.
        {"made = UIListViewExTwo:new(); made:setCount(4); made:update(0.1); made:delete()", "tolua.isnull(made)",
         "true"},
        // A list a parent holds stays with its parent.
        {"held = UIListViewExTwo:new(); layer:addWidget(held); held:delete()", "tolua.isnull(held)", "false"},
        {"local gone = UIListViewExTwo(); gone:setTag(4); layer:addWidget(gone); gone = nil; collectgarbage()",
         "layer:getWidgetByTag(4):getDescription()", "ListViewEx"},
    };
    expectAll(cases);
    EXPECT_NE(failure("local c = UIListViewExTwo:create(); layer:addWidget(c); c:delete()"), "")
        << "no reference of the script's to give back";
    EXPECT_EQ(eval("tolua.type(UIListViewExTwo:create())"), "UIListViewExTwo");
    EXPECT_TRUE(luatest::raisesMismatch(L, "UIListViewExTwo.new_local, UIListViewExTwo, 1", "new"));
    // Any count a script sets sizes the list without overflowing.
    EXPECT_EQ(failure("local e = UIListViewExTwo:create(); e:setCount(-2147483648); e:refreshView(); e:updateAll()"),
              "");
    // So do view sizes that are not a number or beyond any count of rows.
    EXPECT_EQ(failure("local e = UIListViewExTwo:create(); e:setItemsMargin(1); e:setSize(CCSize(10, 0/0));"
                      "e:update(0.1); e:setSize(CCSize(10, -3e38)); e:update(0.1); e:setSize(CCSize(10, 3e38));"
                      "e:update(0.1)"),
              "");
}

// A recycling list whose items have no height cannot recycle them: however large the initial
// number a script sets, it makes no more items than rows of one point would fill the view with.
TEST_F(LuaContainers, RecyclingListOfFlatItemsStopsAtRowsOfAPoint)
{
    ok("flat = '" + itemFile("flat.json", 0) +
       "'\n"
       "made = 0\n"
       "list = UIListViewExTwo:create(); list:setItemModel(flat); list:setSize(CCSize(100, 100))\n"
       "list:setInitNum(100000)\n"
       "list:setListExTwoListener(function(l, event) if event == 1 then made = made + 1 end end)\n"
       "layer:addWidget(list)\n"
       "for frame = 1, 5 do list:update(1 / 60) end");
    EXPECT_EQ(eval("made"), "102");
}

// Entering places each new item once, where it goes: the items made before it stay as the
// handler left them (placing them all again for every new item made a long list quadratic).
TEST_F(LuaContainers, RecyclingListPlacesEachItemOnceOnEntering)
{
    ok("thin = '" + itemFile("thin.json", 2) +
       "'\n"
       "list = UIListViewExTwo:create(); list:setItemModel(thin); list:setSize(CCSize(100, 100))\n"
       "list:setInitNum(50)\n"
       "list:setListExTwoListener(function(l, event, index, item)\n"
       "  if event == 1 then item:setPosition(CCPoint(index, -7)) end end)\n"
       "layer:addWidget(list)\n"
       "marked = 0\n"
       "for row = 0, 49 do if list:getItem(row):getPosition().y == -7 then marked = marked + 1 end end");
    EXPECT_EQ(eval("marked"), "50");
}

// A listener that refreshes its own list while it fills an item is refused, with one log line
// per refresh, instead of filling the items again from inside itself without end.
TEST_F(LuaContainers, RecyclingListRefusesARefreshFromItsOwnListener)
{
    const struct
    {
        const char* refresh;
        const char* calls; // the listener's calls of one refresh of three items
    } cases[] = {{"refreshView", "6"}, {"updateAll", "3"}};
    for (const auto& c : cases) {
        const std::string refresh = c.refresh;
        ok("list = UIListViewExTwo:create(); list:setItemModel('ui/demo_row.json'); list:setCount(10)\n"
           "list:setSize(CCSize(280, 200)); layer:addWidget(list)\n"
           // The bound only ends the nesting of the engine that let it start.
           "calls = 0 list:setListExTwoListener(function(l) calls = calls + 1 if calls < 100 then l:" +
           refresh + "() end end)");
        testing::internal::CaptureStderr();
        ok("list:" + refresh + "()");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testsupport::countOf(log, "ListViewEx: " + refresh + " refused"), 1u) << refresh << "\n" << log;
        EXPECT_EQ(eval("calls"), c.calls) << refresh;
        ok("layer:removeWidget(list)");
    }
}

TEST_F(LuaContainers, UnparentedWidgetsAreGoneAfterTheFrame)
{
    ok("made = {UIListView:create(), UIScrollView:create(), UIListViewEx:create(), UITextField:create(),\n"
       "  UIPageView:create(), UIListViewExTwo:create(), UICCTextField:create('', 'Arial', 12)}\n"
       "inner = made[2]:getInnerContainerSize(); at = made[2]:getPosition()\n"
       "kept = UILayout:create(); layer:addWidget(kept)");
    luatest::drainPools();
    EXPECT_EQ(eval("#made"), "7");
    for (int i = 1; i <= 7; ++i)
        EXPECT_EQ(eval("tolua.isnull(made[" + std::to_string(i) + "])"), "true") << i;
    EXPECT_EQ(failure("made[2]:jumpToTop()"),
              "invalid 'self' in function 'jumpToTop': the object was destroyed at the end of its frame, as nothing "
              "held it (keep it past its frame with retain() or by adding it to a parent)");
    // A record view of a gone widget is refused where a record is read.
    EXPECT_TRUE(luatest::raisesMismatch(L, "kept.setSize, kept, inner", "setSize"));
    EXPECT_TRUE(luatest::raisesMismatch(L, "kept.setPosition, kept, at", "setPosition"));
}

} // namespace
