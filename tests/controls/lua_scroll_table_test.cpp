// The scripts' side of scroll and table views: the table created with a Lua data source, the
// handlers per event type answering sizes, cells and counts (and the defaults when they
// answer wrongly), the scroll handler's single argument, and argument checks.
#include <gtest/gtest.h>

#include "extensions/gui/LuaScrollTableBindings.h"
#include "scripting/lua/LuaBindingSupport.h"
#include "tests/controls/controls_support.h"
#include "tests/gui/gui_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

class LuaScrollTable : public controls::ControlTest
{
  protected:
    void SetUp() override
    {
        controls::ControlTest::SetUp();
        // Installed after the base setup has the Lua state ready; states opened later also get the
        // functions, as the last test checks.
        installScrollTableBindings();
    }
    void setGlobal(const char* name, CCObject* object, const char* type)
    {
        // Pushes the object as userdata of the given type; `lua_setglobal` pops it into the
        // global.
        script::pushObject(L, object, object, type);
        lua_setglobal(L, name);
    }
    CCTableView* luaTable()
    {
        // Creates the table from Lua and reads the global `t` back as a native pointer, so a test
        // can drive the same view from both sides.
        EXPECT_EQ(run("t = CCTableView:create(CCSize(300, 300))"), "");
        return luatest::global<CCTableView>(L, "t");
    }
};

TEST_F(LuaScrollTable, CreatedTableHasAScriptDataSourceAndNoCellsUntilHandlersAnswer)
{
    CCTableView* table = luaTable();
    ASSERT_TRUE(table);
    EXPECT_EQ(eval("tolua.type(t)"), "CCTableView");
    ASSERT_EQ(run("t:setPosition(5, 6)"), ""); // what a layer offers reaches the table
    EXPECT_EQ(table->getPositionY(), 6);
    ASSERT_TRUE(table->getDataSource());
    EXPECT_EQ(table->getDataSource()->numberOfCellsInTableView(table), 0u);
    EXPECT_EQ(table->usedCellCount(), 0u);
    EXPECT_EQ(table->getContainer()->getContentSize().height, 0);

    // Handler types as used here: 6 answers a cell size, 8 the cell count and 7 the cell at an
    // index; the `or 6` keeps the call working when the constant is not bound.
    ASSERT_EQ(run("t:registerScriptHandler(function(tv, i) return 60, 120 end, CCTableView.kTableCellSizeForIndex or 6)"
                  " t:registerScriptHandler(function(tv) return 3.9 end, 8)"
                  " made = {} t:registerScriptHandler(function(tv, i) local c = CCTableViewCell:new()"
                  " made[#made + 1] = i return c end, 7)"),
              "");
    CCTableViewDataSource* source = table->getDataSource();
    const CCSize size = source->tableCellSizeForIndex(table, 0);
    EXPECT_EQ(size.width, 120); // the last result arrives first
    EXPECT_EQ(size.height, 60);
    // The count handler returns 3.9, which arrives as 3.
    EXPECT_EQ(source->numberOfCellsInTableView(table), 3u);
    table->reloadData();
    EXPECT_EQ(table->usedCellCount(), 3u);
    // Three cells of height 60 fit in the 300-point window, so `reloadData` asks the cell handler
    // for every one of them.
    EXPECT_EQ(eval("#made"), "3");
}

// The adapters live in the user object, which a script may empty or replace; the view keeps
// the ones it uses, so its data source and delegate stay answerable.
TEST_F(LuaScrollTable, AdaptersOutliveTheUserObjectThatOwnsThem)
{
    CCTableView* table = luaTable();
    // Type 2 is the cell-touched handler. The user object's dictionary is emptied, then replaced
    // by the scroll view's own registration, then cleared.
    ASSERT_EQ(run("t:registerScriptHandler(function(tv) return 2 end, 8)"
                  " t:registerScriptHandler(function(tv, i) return CCTableViewCell:new() end, 7)"
                  " t:registerScriptHandler(function() touched = true end, 2)"
                  " tolua.cast(t:getUserObject(), 'CCDictionary'):removeAllObjects()"
                  " CCScrollView.registerScriptHandler(t, function() end, 0)" // replaces the user object
                  " t:setUserObject(nil)"),
              "");
    ASSERT_TRUE(table->getDataSource());
    EXPECT_EQ(table->getDataSource()->numberOfCellsInTableView(table), 2u);
    table->reloadData();
    // `updateCellAtIndex` asks the data source again after the user object is gone.
    table->updateCellAtIndex(1);
    EXPECT_EQ(table->usedCellCount(), 2u);
}

TEST_F(LuaScrollTable, WrongAnswersGiveTheDefaults)
{
    CCTableView* table = luaTable();
    CCTableViewDataSource* source = table->getDataSource();
    ASSERT_EQ(run("t:registerScriptHandler(function() return 5 end, 6)"), "");
    // A single number is not a width and height pair, so the size falls back to zero.
    EXPECT_EQ(source->tableCellSizeForIndex(table, 0).width, 0); // one number: no size
    ASSERT_EQ(run("t:registerScriptHandler(function() error('size fails') end, 6)"), "");
    EXPECT_EQ(source->tableCellSizeForIndex(table, 0).height, 0);
    // `nil`, an object that is not a cell, and a string all give no cell.
    for (const char* answer : {"nil", "CCSprite:create()", "'cell'"}) {
        ASSERT_EQ(run(std::string("t:registerScriptHandler(function() return ") + answer + " end, 7)"), "");
        EXPECT_EQ(source->cellForIndex(table, 0), nullptr) << answer;
    }
    // Even the string '3' is refused, giving a count of zero.
    for (const char* answer : {"'3'", "nil", "true"}) { // only a number counts
        ASSERT_EQ(run(std::string("t:registerScriptHandler(function() return ") + answer + " end, 8)"), "");
        EXPECT_EQ(source->numberOfCellsInTableView(table), 0u) << answer;
    }
}

TEST_F(LuaScrollTable, TableDelegateSendsTheCellAndScrollViewHandlersGetOneEmptyString)
{
    CCTableView* table = luaTable();
    ASSERT_EQ(run("t:registerScriptHandler(function() return 100, 300 end, 6)"
                  " t:registerScriptHandler(function() return 2 end, 8)"
                  " t:registerScriptHandler(function(tv, i) return CCTableViewCell:new() end, 7)"
                  " t:registerScriptHandler(function(tv, cell) touched = {tolua.type(tv), tolua.type(cell)} end, 2)"),
              "");
    table->reloadData();
    put(table, 100, 100);
    // The size handler's 100, 300 arrives as 300 wide by 100 high, so two cells fill the lower 200
    // points of the 300-point window at (100, 100).
    gui::tapAt(200, 380); // the top cell of a bottom-up table of two
    EXPECT_EQ(eval("touched and table.concat(touched, ' ')"), "CCTableView CCTableViewCell");

    CCScrollView* scroll = CCScrollView::create(CCSize(100, 100));
    scroll->setContentSize(CCSize(100, 400));
    setGlobal("sv", scroll, "CCScrollView");
    ASSERT_EQ(
        run("sv:setDelegate() sv:registerScriptHandler(function(...) count = select('#', ...) first = ... end, 0)"),
        "");
    // Changing the offset fires the scroll handler once.
    scroll->setContentOffset(CCPoint(0, -50));
    EXPECT_EQ(eval("count"), "1");
    EXPECT_EQ(eval("first"), "");
}

TEST_F(LuaScrollTable, BadArgumentsAreLuaErrors)
{
    luaTable();
    // Each entry is a function followed by its arguments, called through `errorOf`. A nil
    // receiver, a handler that is not a function, a missing or non-numeric type, a missing size,
    // and a wrong object type must all raise a Lua error.
    for (const char* call : {"CCTableView.registerScriptHandler, nil, function() end, 0",
                             "t.registerScriptHandler, t, 5, 0", "t.registerScriptHandler, t, function() end",
                             "CCTableView.create, CCTableView", "CCTableView.create, CCTableView, nil",
                             "CCTableView.create, 5", "CCTableView.setDataSource, CCSprite:create()",
                             "CCTableViewCell.new, 5", "CCScrollView.registerScriptHandler, t, function() end, 'x'"}) {
        EXPECT_NE(errorOf(call), "") << call;
    }
    // A missing data source and a non-object delegate are accepted without error.
    EXPECT_EQ(run("t:setDataSource() t:setDelegate(5)"), "");
}

TEST_F(LuaScrollTable, EveryNewStateGetsTheFunctions)
{
    luatest::FreshStack fresh; // opened after the bindings were installed
    for (const char* name : {"CCScrollView.registerScriptHandler", "CCScrollView.setDelegate", "CCTableView.create",
                             "CCTableView.setDataSource", "CCTableView.registerScriptHandler", "CCTableViewCell.new"})
        EXPECT_EQ(luatest::eval(fresh.L(), std::string("type(") + name + ")"), "function") << name;
}

} // namespace
