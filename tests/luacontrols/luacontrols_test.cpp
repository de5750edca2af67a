// The engine's modules of the UI extensions as scripts see them: what the registration adds,
// the nine-slice sprite's overloads and conversions, control events delivered per event bit,
// the value controls, the edit box's named events, the boxed integer, and table views fed by
// scripts: their counts asked once per pass and reloads from their own handlers refused.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "extensions/gui/LuaScrollTableBindings.h"
#include "extensions/lua/LuaExtensionModules.h"
#include "host/RunLoop.h"
#include "scripting/lua/tolua_fix.h"
#include "tests/controls/controls_support.h"
#include "tests/gui/gui_support.h"
#include "tests/support/LuaRegistrationAudit.h"
#include "tests/support/TestSupport.h"

using namespace engine;

namespace {

// The extensions' class tables inherit their bases' functions, engine bases included.
TEST(LuaControlsRegistration, ClassTablesReachTheirBasesFunctions)
{
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    openEngineExtensionLuaModules(L);
    const char* const cases[][3] = {
        {"CCScale9Sprite", "CCNode", "setPosition"},          {"CCControlButton", "CCNode", "addChild"},
        {"CCEditBox", "CCControlButton", "setTitleForState"}, {"CCControlSlider", "CCLayer", "setTouchEnabled"},
        {"CCTableView", "CCScrollView", "setContentOffset"},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(luatest::reachesBaseFunction(L, c[0], c[1], c[2]));
}

TEST(LuaControlsRegistration, ModulesInOrderWithBasesCollectorsAndCounts)
{
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    luatest::startRegistrationLog(L);
    openEngineExtensionLuaModules(L);
    const luatest::RegistrationAudit audit = luatest::readRegistrationLog(L);
    struct Expected
    {
        const char* name;
        const char* base;
        size_t functions;
    };
    const Expected expected[] = {
        {"CCScale9Sprite", "CCNodeRGBA", 46},
        {"CCControl", "CCLayerRGBA", 26},
        {"CCControlButton", "CCControl", 63},
        {"CCControlSlider", "CCControl", 28},
        {"CCControlColourPicker", "CCControl", 16},
        {"CCControlSwitch", "CCControl", 18},
        {"CCControlPotentiometer", "CCControl", 28},
        {"CCControlStepper", "CCControl", 29},
        {"CCEditBox", "CCControlButton", 34},
        {"CCInteger", "CCObject", 5},
        {"CCScrollView", "CCLayer", 46},
        {"CCTableViewCell", "CCNode", 5},
        {"CCTableView", "CCScrollView", 21},
    };
    luatest::Names order;
    for (const Expected& e : expected) {
        order.push_back(e.name);
        ASSERT_EQ(audit.classes.count(e.name), 1u) << e.name;
        const luatest::RegisteredClass& record = audit.classes.at(e.name);
        EXPECT_EQ(record.base, e.base) << e.name;
        EXPECT_EQ(record.collector, std::string(e.name) != "CCTableViewCell") << e.name;
        EXPECT_EQ(record.functions.size(), e.functions) << e.name;
    }
    EXPECT_EQ(audit.classOrder, order);
    EXPECT_EQ(audit.typesAfterClasses, luatest::Names{});
    EXPECT_EQ(audit.classes.at("CCTableView").constants.size(), 9u);
    EXPECT_EQ(luatest::eval(L, "CCTableView.kNumberOfCellsInTableView"), "8");
    EXPECT_EQ(luatest::eval(L, "CCScrollView.kScrollViewZoom"), "1");
    EXPECT_EQ(luatest::eval(L, "kCCScrollViewDirectionNone"), "-1");
    EXPECT_EQ(luatest::eval(L, "CCInteger:create(7.9):getValue()"), "7");
    EXPECT_EQ(luatest::eval(L, "CCInteger:new(-7.9):getValue()"), "-7");
}

unsigned int pooledObjects()
{
    return CCAutoreleasePoolStack::sharedPoolStack()->getCurrentPool()->count();
}

void typeText(const char* utf8)
{
    SDL_Event e = {};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, utf8, sizeof(e.text.text) - 1);
    host::RunLoop::main().dispatchEvent(e);
}

void pressKey(SDL_Keycode key)
{
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    host::RunLoop::main().dispatchEvent(e);
    e.type = SDL_KEYUP;
    host::RunLoop::main().dispatchEvent(e);
}

class LuaControls : public controls::ControlTest
{
  protected:
    void SetUp() override
    {
        controls::ControlTest::SetUp();
        openEngineExtensionLuaModules(L);
        extension::registerScrollTableBindings(L);
        ok("white = '" + gui::solidPng("white9.png", 16, 16, 255, 255, 255) + "'");
        ok("log = function(...) local parts = {} for i = 1, select('#', ...) do local v = select(i, ...)"
           " parts[i] = type(v) == 'userdata' and tolua.type(v) or tostring(v) end"
           " heardLog[#heardLog + 1] = table.concat(parts, ':') end");
    }
    void TearDown() override
    {
        stage->removeAllChildrenWithCleanup(true);
        controls::ControlTest::TearDown();
    }
    void ok(const std::string& code) { ASSERT_EQ(run(code), "") << code; }
    // A 300 x 300 table in the global t with handlers counting what it asks (in the globals
    // sizes and cells): `rows` rows of square cells of side `side`, each cell taken from the free
    // queue or made.
    extension::CCTableView* countingTable(const std::string& rows, const std::string& side)
    {
        ok("t = CCTableView:create(CCSize(300, 300)) sizes, cells = 0, 0"
           " t:registerScriptHandler(function() return " +
           rows +
           " end, CCTableView.kNumberOfCellsInTableView)"
           " t:registerScriptHandler(function() sizes = sizes + 1 return " +
           side + ", " + side +
           " end, CCTableView.kTableCellSizeForIndex)"
           " t:registerScriptHandler(function(tv) cells = cells + 1 return tv:dequeueCell() or CCTableViewCell:new()"
           " end, CCTableView.kTableCellSizeAtIndex)");
        return luatest::global<extension::CCTableView>(L, "t");
    }
    int number(const std::string& expression) { return std::stoi(eval(expression)); }
    // Places the Lua global `name` (a node) on the stage at a design point.
    void place(const char* name, float x, float y)
    {
        lua_getglobal(L, name);
        auto* node = static_cast<CCNode*>(tolua_tousertype(L, -1, nullptr));
        lua_pop(L, 1);
        ASSERT_TRUE(node) << name;
        put(node, x, y);
    }
};

TEST_F(LuaControls, NineSliceOverloadsConversionsAndRecordChecks)
{
    ok("insets = CCRect(4, 4, 8, 8); bySlice = CCScale9Sprite:create(insets, white)"
       "; byRect = CCScale9Sprite:create(white, CCRect(0, 0, 8, 8))");
    EXPECT_EQ(eval("bySlice:getOriginalSize().width .. ' ' .. bySlice:getCapInsets().size.width"), "16 8");
    EXPECT_EQ(eval("byRect:getOriginalSize().width .. ' ' .. byRect:getCapInsets().size.width"), "8 0");
    EXPECT_EQ(eval("tostring(CCScale9Sprite:create('no such file.png'))"), "nil");
    ok("bySlice:setOpacity(300)");
    EXPECT_EQ(eval("bySlice:getOpacity()"), "44");
    // A const size (a view of a node's content size) passes setContentSize and setPreferredSize.
    ok("view = CCScrollView:create(); view:setContentSize(CCSize(30, 20)); fixed = view:getContentSize()");
    ASSERT_EQ(eval("tolua.type(fixed)"), "const CCSize");
    ok("bySlice:setPreferredSize(fixed)");
    EXPECT_EQ(eval("bySlice:getPreferredSize().height"), "20");
    ok("bySlice:setContentSize(fixed); bySlice:setPreferredSize(CCSize(30, 20)); copy = bySlice:getPreferredSize()"
       "; copy.width = 99");
    EXPECT_EQ(eval("bySlice:getPreferredSize().width"), "30");
    EXPECT_TRUE(luatest::raisesMismatch(L, "CCScale9Sprite.create, CCScale9Sprite, 1, 2", "create"));
}

// A scroll view's size is its container's, and the container can be replaced under a view of it.
TEST_F(LuaControls, AScrollViewSizeOutlivesTheContainerItWasReadFrom)
{
    ok("s = CCScrollView:create(); s:retain(); s:setContentSize(CCSize(300, 400)); size = s:getContentSize()"
       "; s:setContainer(CCLayer:create())");
    luatest::drainPools();
    EXPECT_EQ(eval("size.width .. ' ' .. size.height"), "300 400");
    EXPECT_NE(eval("s:getContentSize().width"), "300");
    ok("s:release()");
}

TEST_F(LuaControls, ScrollViewContainersNeverLeadBackToTheView)
{
    ok("a = CCScrollView:create(); b = CCScrollView:create(); a:setContainer(b); b:removeFromParentAndCleanup(false)"
       "; b:setContainer(a); b:initWithViewSize(CCSize(10, 10), a)");
    EXPECT_EQ(eval("a:getContainer() == b and b:getContainer() ~= a"), "true");
    ok("a:setContentSize(CCSize(30, 40)); b:setContentSize(CCSize(50, 60))");
    EXPECT_EQ(eval("a:getContentSize().width .. ' ' .. b:getContentSize().width"), "50 50");
}

TEST_F(LuaControls, ControlEventsReachLuaPerBit)
{
    ok("button = CCControlButton:create('Go', 'Arial', 24); button:setPreferredSize(CCSize(120, 60))"
       "; button:addHandleOfControlEvent(function(...) log(...) end, CCControlEventTouchUpInside)");
    place("button", 320, 480);
    gui::tapAt(320, 480);
    EXPECT_EQ(controls::heardText(), ":CCControlButton:32");
    ok("heardLog = {}");
    gui::touchBegan(320, 480);
    gui::touchEnded(600, 100);
    EXPECT_EQ(controls::heardText(), "");

    // 33 is two events: the handlers of 1 and 32 hear them, one stored under 33 never does.
    ok("button:addHandleOfControlEvent(function(_, _, e) log('one', e) end, 1)"
       "; button:addHandleOfControlEvent(function(_, _, e) log('both', e) end, 33)"
       "; button:sendActionsForControlEvents(33)");
    EXPECT_EQ(controls::heardText(), "one:1, :CCControlButton:32");

    // A second handler for an event replaces the first and releases it.
    const int before = gui::storedFunctionCount(L);
    ok("heardLog = {}; button:addHandleOfControlEvent(function(_, _, e) log('second', e) end, 32)"
       "; button:sendActionsForControlEvents(32)");
    EXPECT_EQ(controls::heardText(), "second:32");
    EXPECT_EQ(gui::storedFunctionCount(L), before);

    // The sender is held while its handlers run, so one may drop the script's last reference.
    ok("held = CCControlButton:create('a', 'Arial', 12); held:retain(); outside = held:retainCount()"
       "; held:addHandleOfControlEvent(function(_, sender) inside = sender:retainCount(); sender:release() end, 32)"
       "; held:sendActionsForControlEvents(32)");
    EXPECT_EQ(eval("inside > outside"), "true");
}

TEST_F(LuaControls, ValueControlsAndScriptMadeSelectors)
{
    ok("slider = CCControlSlider:create(white, white, white); slider:setMaximumValue(10)"
       "; slider:addHandleOfControlEvent(function(_, _, e) log(e) end, CCControlEventValueChanged)"
       "; slider:setValue(50)");
    EXPECT_EQ(eval("slider:getValue()"), "10");
    EXPECT_EQ(controls::heardText(), "256");
    EXPECT_EQ(eval("CCControlPotentiometer:new():distanceBetweenPointAndPoint(ccp(0, 0), ccp(3, 4))"), "5");
    CCFileUtils::sharedFileUtils()->addSearchPath(RESOURCES_DIR);
    ok("picker = CCControlColourPicker:create(); square = picker:getcolourPicker(); picker:setcolourPicker(square)");
    EXPECT_TRUE(luatest::errorOf(L, "picker.hueSliderValueChanged, picker, picker, 256").find("hue picker") !=
                std::string::npos);
    ok("stepper = CCControlStepper:create(CCSprite:create(white), CCSprite:create(white))"
       "; stepper:setMaximumValue(5); stepper:setWraps(true); stepper:setValue(6)");
    EXPECT_EQ(eval("stepper:getValue()"), "0");
    // Controls made by new, without their parts, keep their values.
    ok("bare = CCControlColourPicker:new(); bare:setColor(ccc3(1, 2, 3))"
       "; CCControlSwitch:new():setOn(true, true); CCControlPotentiometer:new():setValue(0.5)");
    EXPECT_EQ(eval("CCControlSlider:new():locationFromTouch(nil).x"), "0");
    // A nil touch is no touch: no location and nothing inside.
    EXPECT_EQ(eval("slider:locationFromTouch(nil).x .. ' ' .. tostring(slider:isTouchInside(nil))"
                   " .. ' ' .. slider:getTouchLocation(nil).y"),
              "0 false 0");

    // A target-action with a selector the script made passes its checks and is never kept.
    static extension::SEL_CCControlHandler nothing = nullptr;
    tolua_pushusertype(L, &nothing, "SEL_CCControlHandler");
    lua_setglobal(L, "selector");
    ok("slider:addTargetWithActionForControlEvents(slider, selector, 256); slider:setValue(1)"
       "; slider:removeTargetWithActionForControlEvents(slider, selector, 256)");
}

TEST_F(LuaControls, AStepperHeldOnlyByItsAutorepeatSurvivesTheTouchEndingIt)
{
    ok("stepper = CCControlStepper:create(CCSprite:create(white), CCSprite:create(white)); stepper:startAutorepeat()");
    luatest::drainPools(); // from here only the autorepeat's timer holds the stepper
    ok("stepper:ccTouchEnded(nil, nil)");
    EXPECT_EQ(eval("tolua.isnull(stepper)"), "true") << "freed once the call was done with it";
}

TEST_F(LuaControls, TheColourPickerKeepsThePartsScriptsTakeOutOfIt)
{
    CCFileUtils::sharedFileUtils()->addSearchPath(RESOURCES_DIR);
    ok("picker = CCControlColourPicker:create(); picker:retain()");
    ASSERT_EQ(luatest::stripDescendants(L, "picker"), "");
    ok("picker:setColor(ccc3(10, 200, 30)); picker:setEnabled(false)");
    EXPECT_EQ(eval("picker:getColor().g"), "200");
    ok("picker:release()");
}

TEST_F(LuaControls, EditBoxNamedEventsAndItsHandler)
{
    ok("box = CCEditBox:create(CCSize(200, 40), CCScale9Sprite:create(white))");
    EXPECT_EQ(eval("box:getScriptEditBoxHandler()"), "0");
    EXPECT_EQ(eval("box:getText()"), "");
    ok("box:registerScriptEditBoxHandler(function(name, sender) log(name, sender == box) end)");
    place("box", 320, 480);
    gui::tapAt(320, 480);
    typeText("a");
    typeText("b");
    pressKey(SDLK_RETURN);
    EXPECT_EQ(controls::heardText(), "began:true, changed:true, changed:true, ended:true, return:true");
    EXPECT_EQ(eval("box:getText()"), "ab");
    ok("box:unregisterScriptEditBoxHandler()");
    EXPECT_EQ(eval("box:getScriptEditBoxHandler()"), "0");
    EXPECT_TRUE(
        luatest::raisesMismatch(L, "box.registerScriptEditBoxHandler, box, nil", "registerScriptEditBoxHandler"));
}

// Every stored handler goes when it is replaced, removed or unregistered, or with its owner.
TEST_F(LuaControls, HandlersAreReleasedOnReplaceRemoveUnregisterAndDestruction)
{
    struct Step
    {
        const char* code;
        int stored; // handlers stored after it, beyond those before the case
    };
    const std::vector<std::vector<Step>> cases = {
        {{"o = CCControlButton:create('a', 'Arial', 12); o:retain(); o:addHandleOfControlEvent(function() end, 32)"
          "; o:addHandleOfControlEvent(function() end, 1)",
          2},
         {"o:addHandleOfControlEvent(function() end, 32)", 2},
         {"o:removeHandleOfControlEvent(32)", 1},
         {"o:release()", 0}},
        {{"o = CCScrollView:create(); o:retain(); o:registerScriptHandler(function() end, 0)", 1},
         {"o:registerScriptHandler(function() end, 0); o:registerScriptHandler(function() end, 1)", 2},
         {"o:unregisterScriptHandler(0)", 1},
         {"o:release()", 0}},
        {{"o = CCTableView:create(CCSize(10, 10)); o:retain()"
          "; for e = 0, 8 do o:registerScriptHandler(function() end, e) end",
          9},
         {"o:registerScriptHandler(function() end, 8)", 9},
         {"o:unregisterScriptHandler(5)", 8},
         {"o:release()", 0}},
        {{"o = CCEditBox:create(CCSize(10, 10), CCScale9Sprite:create(white)); o:retain()"
          "; o:registerScriptEditBoxHandler(function() end)",
          1},
         {"o:registerScriptEditBoxHandler(function() end)", 1},
         {"o:unregisterScriptEditBoxHandler(); o:registerScriptEditBoxHandler(function() end)", 1},
         {"o:release()", 0}},
    };
    for (const std::vector<Step>& steps : cases) {
        luatest::drainPools();
        const int before = gui::storedFunctionCount(L);
        for (const Step& step : steps) {
            ok(step.code);
            luatest::drainPools();
            EXPECT_EQ(gui::storedFunctionCount(L) - before, step.stored) << step.code;
        }
    }
}

// Registering calls, generated and hand-written (the scroll view's), say a function is
// expected when they are given anything else, nil included.
TEST_F(LuaControls, RegisteringCallsSayAFunctionIsExpected)
{
    ok("v = CCScrollView:create(); b = CCControlButton:create('a', 'Arial', 12)"
       "; box = CCEditBox:create(CCSize(10, 10), CCScale9Sprite:create(white))");
    const struct
    {
        const char* code;
        const char* error;
    } cases[] = {
        {"v:registerScriptHandler(nil, 0)",
         "error in function 'registerScriptHandler'.\n     argument #2 is 'nil'; 'function' expected.\n"},
        {"v:registerScriptHandler('f', 0)",
         "error in function 'registerScriptHandler'.\n     argument #2 is 'string'; 'function' expected.\n"},
        {"b:addHandleOfControlEvent(nil, 32)",
         "error in function 'addHandleOfControlEvent'.\n     argument #2 is 'nil'; 'function' expected.\n"},
        {"box:registerScriptEditBoxHandler()",
         "error in function 'registerScriptEditBoxHandler'.\n     argument #2 is '[no object]'; 'function' "
         "expected.\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(luatest::withoutChunkPosition(run(c.code)), c.error) << c.code;
}

// A control only the touch dispatcher (or a running action) holds, told by a script to leave
// (or to start again), finishes the call before it goes with the frame.
TEST_F(LuaControls, AControlOnlyTheEngineHoldsOutlivesTheCall)
{
    ok("lone = CCEditBox:create(CCSize(10, 10), CCScale9Sprite:create(white)); lone:setTouchEnabled(true)"
       "; lone:onEnter()");
    luatest::drainPools();
    ASSERT_EQ(eval("tolua.isnull(lone)"), "false");
    ok("lone:onExit()");
    EXPECT_EQ(eval("tolua.isnull(lone)"), "false");
    luatest::drainPools();
    EXPECT_EQ(eval("tolua.isnull(lone)"), "true");

    // The same for a button only its zoom action holds, made plain again.
    ok("zoomed = CCControlButton:create('a', 'Arial', 12); zoomed:setHighlighted(true)");
    luatest::drainPools();
    ASSERT_EQ(eval("tolua.isnull(zoomed)"), "false");
    ok("zoomed:init()");
    EXPECT_EQ(eval("zoomed:isHighlighted()"), "false");
}

// What the reference says of the button's titles: setTitleLabel only replaces what
// getTitleLabel returns (nothing is added, and a layout puts the state's label back), a label
// given for a state shows the state's title string, and only setTitleForState changes the text.
TEST_F(LuaControls, TheButtonShowsTheStatesLabelWithTheStatesTitle)
{
    ok("b = CCControlButton:create('Go', 'Arial', 12); shown = b:getTitleLabel(); other = CCLabelTTF:create('x', '', "
       "12)"
       "; b:setTitleLabel(other)");
    EXPECT_EQ(
        eval("b:getTitleLabel() == other and other:getParent() == nil and shown:isVisible() and b:getChildrenCount()"),
        "2");
    ok("b:needsLayout()");
    EXPECT_EQ(eval("b:getTitleLabel() == shown"), "true");
    ok("mine = CCLabelTTF:create('mine', '', 12); b:setTitleLabelForState(mine, CCControlStateNormal)");
    EXPECT_EQ(eval("b:getTitleLabel() == mine and mine:getString()"), "Go");
    ok("b:setTitleForState(CCString:create('Stop'), CCControlStateNormal)");
    EXPECT_EQ(eval("mine:getString()"), "Stop");
}

// The button's per-state tables given as nil are empty ones.
TEST_F(LuaControls, NilStateTablesAreEmpty)
{
    ok("b = CCControlButton:create('a', 'Arial', 12); b:setTitleDispatchTable(nil)"
       "; b:setTitleColorDispatchTable(nil); b:setTitleLabelDispatchTable(nil); b:setBackgroundSpriteDispatchTable(nil)"
       "; b:setTitleTTFForState('Arial', 1); b:setTitleColorForState(ccc3(1, 2, 3), 2)"
       "; b:setBackgroundSpriteForState(CCScale9Sprite:create(white), 4); b:setHighlighted(true)");
    EXPECT_EQ(eval("b:getTitleDispatchTable():count() .. ' ' .. b:getTitleLabelDispatchTable():count()"), "0 1");
}

TEST_F(LuaControls, TableViewFedByLuaAndItsCells)
{
    ok("sizes = {40, 300}; table = CCTableView:create(CCSize(320, 200))"
       "; table:registerScriptHandler(function() return 20 end, CCTableView.kNumberOfCellsInTableView)"
       "; table:registerScriptHandler(function() return sizes[1], sizes[2] end, CCTableView.kTableCellSizeForIndex)"
       "; table:registerScriptHandler(function(t, i) return t:dequeueCell() or CCTableViewCell:new() end,"
       " CCTableView.kTableCellSizeAtIndex); table:reloadData()");
    EXPECT_EQ(eval("table:getContentSize().height"), "800");
    ok("sizes = {300, 40}; table:reloadData()");
    EXPECT_EQ(eval("table:getContentSize().height"), "6000");
    ok("cell = CCTableViewCell:new(); cell:setIdx(-1)");
    EXPECT_EQ(eval("cell:getIdx()"), "0");
    ok("cell:reset()");
    EXPECT_EQ(eval("cell:getIdx() .. ' ' .. cell:getObjectID()"), "4294967295 4294967295");
    EXPECT_EQ(eval("tostring(CCTableView:new():dequeueCell())"), "nil");
}

// A count is whatever the handler answers: the table holds at most 65536 cells, asks one size
// per cell it holds, and its questions leave nothing behind in the frame's pool.
TEST_F(LuaControls, AHugeTableCountIsBoundedAndItsQuestionsLeaveNothingBehind)
{
    for (const char* rows : {"4294967295", "2^20"}) {
        SCOPED_TRACE(rows);
        extension::CCTableView* table = countingTable(rows, "10");
        const unsigned int pooled = pooledObjects();
        ok("t:reloadData() t:setContentOffset(CCPoint(0, -300000))");
        EXPECT_EQ(number("sizes"), 65536);
        EXPECT_EQ(number("t:getContentSize().height"), 655360);
        EXPECT_LE(table->usedCellCount(), 32u); // 300 points of 10-point cells and a part at each end
        EXPECT_LE(pooledObjects(), pooled + 4u * number("cells"));
    }
}

// Cells without length are all in view at once: a pass makes no more of them than cells of one
// point would need.
TEST_F(LuaControls, TableCellsWithoutLengthAreMadeOnlyAsFarAsTheViewReaches)
{
    extension::CCTableView* table = countingTable("100000", "0");
    ok("t:reloadData()");
    EXPECT_EQ(number("cells"), 302);
    EXPECT_EQ(table->usedCellCount(), 302u);
}

// A script adding rows without a reload: the count outgrows the positions taken, and a cell
// the new count names waits at the end of the content instead of being placed from past it.
TEST_F(LuaControls, TableRowsAddedWithoutAReloadWaitAtTheEnd)
{
    extension::CCTableView* table = countingTable("rows", "10");
    ok("rows = 3 t:reloadData() rows = 60000 t:setContentOffset(CCPoint(0, -100))");
    ASSERT_EQ(table->usedCellCount(), 1u);
    EXPECT_EQ(eval("t:cellAtIndex(59999):getPositionY()"), "30");
}

// Laying the cells out needs the count at every step; a reload asks the script once, and so
// does a scroll.
TEST_F(LuaControls, TheCountIsAskedOncePerReloadAndPerScroll)
{
    extension::CCTableView* table = countingTable("count()", "50");
    ok("asked = 0 function count() asked = asked + 1 return 20 end"
       " t:reloadData() reloadAsked = asked"
       " asked = 0 t:setContentOffset(CCPoint(0, -200)) scrollAsked = asked");
    EXPECT_EQ(eval("reloadAsked .. ' ' .. scrollAsked"), "1 1");
    EXPECT_EQ(table->usedCellCount(), 6u); // the six rows of the view
}

// A handler that reloads its own table while the table asks it for data, or tells it of a
// recycled cell or a scroll during a reload, is refused, with one log line per reload: the
// reload that runs asks for everything anyway. Before, each reload started another from
// inside itself, which asked again, without end.
TEST_F(LuaControls, AReloadFromInsideTheTablesOwnCallsIsRefused)
{
    const struct
    {
        const char* name;
        const char* event;
        const char* answer;
    } cases[] = {
        {"count", "kNumberOfCellsInTableView", "return 4"},
        {"cell size", "kTableCellSizeForIndex", "return 50, 50"},
        {"cell", "kTableCellSizeAtIndex", "return tv:dequeueCell() or CCTableViewCell:new()"},
        {"recycled cell", "kTableCellWillRecycle", ""},
        {"scroll", "kTableViewScroll", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        extension::CCTableView* table = countingTable("4", "50");
        ok("t:reloadData()");
        // The bound only ends the nesting of the engine that let it start.
        ok(std::string("reloads = 0 t:registerScriptHandler(function(tv) reloads = reloads + 1"
                       " if reloads < 100 then tv:reloadData() end ") +
           c.answer + " end, CCTableView." + c.event + ")");
        engine::CCLogWriteCounts(); // each case starts the log afresh: its lines are written, not counted
        testing::internal::CaptureStderr();
        ok("t:reloadData()");
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(testsupport::countOf(log, "TableView: reloadData refused"), 1u) << log;
        EXPECT_LE(number("reloads"), 4);
        EXPECT_EQ(table->usedCellCount(), 4u);
    }
}

} // namespace
