// What lets scripts drive scroll and table views: adapters that implement the views'
// delegate and data-source interfaces by calling the Lua functions registered per event
// type, and the hand-written Lua functions that install them. installScrollTableBindings
// adds registerScrollTableBindings to every Lua state the scripting core opens (and to the
// current engine's state when there is one).
#pragma once

#include "engine/base/CCObject.h"
#include "extensions/gui/CCTableView.h"

struct lua_State;

namespace engine {
namespace extension {

// Calls the table's handlers of events 0 to 5.
class LUA_TableViewDelegate : public CCObject, public CCTableViewDelegate
{
  public:
    void scrollViewDidScroll(CCScrollView* view) override;
    void scrollViewDidZoom(CCScrollView* view) override;
    void tableCellTouched(CCTableView* table, CCTableViewCell* cell) override;
    void tableCellHighLight(CCTableView* table, CCTableViewCell* cell) override;
    void tableCellUnhighLight(CCTableView* table, CCTableViewCell* cell) override;
    void tableCellWillRecycle(CCTableView* table, CCTableViewCell* cell) override;

  private:
    void sendCellEvent(int event, CCTableView* table, CCTableViewCell* cell);
};

// Answers the table's questions through its handlers of events 6 to 8; a missing or failing
// handler answers a zero size, no cell or no cells.
class LUA_TableViewDataSource : public CCObject, public CCTableViewDataSource
{
  public:
    CCSize tableCellSizeForIndex(CCTableView* table, unsigned int idx) override;
    CCTableViewCell* cellForIndex(CCTableView* table, unsigned int idx) override;
    unsigned int numberOfCellsInTableView(CCTableView* table) override;
};

// Calls the scroll view's handlers of events 0 and 1 with the one argument "".
class LuaScrollViewDelegate : public CCObject, public CCScrollViewDelegate
{
  public:
    void scrollViewDidScroll(CCScrollView* view) override;
    void scrollViewDidZoom(CCScrollView* view) override;

  private:
    void send(CCScrollView* view, int event);
};

// Sets the functions into the class tables of "CCScrollView", "CCTableView" and
// "CCTableViewCell". Until the extension bindings register those classes, they are
// registered here as classes without functions of their own.
void registerScrollTableBindings(lua_State* L);
void installScrollTableBindings();

} // namespace extension
} // namespace engine
