// Scroll view, list, page view and item list operations behind the hand-shaped Lua wrappers
// (see LuaScrollWidgetsManual.h).
#include "extensions/lua/LuaScrollWidgetsManual.h"

#include "extensions/lua/LuaWidgetsManual.h"
#include "scripting/lua/LuaBindingSupport.h"
#include "scripting/lua/LuaKeptArrays.h"

namespace engine {
namespace luabind {

CCArray* listGetItems(UIListViewEx* list)
{
    return copyOfKept(list->getItems());
}

void listAddEventListener(UIListViewEx*, CCObject*, SEL_ListViewExEvent) {}

CCArray* pageViewGetPages(UIPageView* pageView)
{
    return copyOfKept(pageView->getPages());
}

void pageViewRemovePage(UIPageView* pageView, extension::UILayout* page, bool)
{
    pageView->removePage(page);
}

void pageViewRemovePageAtIndex(UIPageView* pageView, int index, bool)
{
    pageView->removePageAtIndex(index);
}

void listTwoRefreshView(UIListViewExTwo* list)
{
    whileHeld(list, [&] { return list->refreshView(); });
}

// The lambda takes dataIndex by reference, which holds because whileHeld runs it before returning,
// and the list stays retained for the whole call.
void listTwoUpdateIndex(UIListViewExTwo* list, int dataIndex)
{
    whileHeld(list, [&] { return list->updateIndex(dataIndex); });
}

void listTwoUpdateAll(UIListViewExTwo* list)
{
    whileHeld(list, [&] { return list->updateAll(); });
}

} // namespace luabind
} // namespace engine

using namespace engine;
using engine::extension::UIScrollInterface;

namespace {

// Templated on the widget class because tolua_tousertype yields a void pointer, which must first
// become the concrete widget pointer so that the static_cast to UIScrollInterface can adjust it to
// that base's place inside the object.
template <class Widget> int pushScrollInterface(lua_State* L)
{
    auto* self = engine::script::handed(static_cast<Widget*>(tolua_tousertype(L, 1, nullptr)));
    // A first argument that gives no widget raises a Lua error rather than pushing a view of null.
    if (self == nullptr)
        script::raiseError(L, "invalid 'self' in accessing variable '__UIScrollInterface__'", nullptr);
    // The widget is passed twice: cast to the interface as the pointer the view shows, and uncast
    // as the object the view belongs to.
    script::pushViewOfObject(L, static_cast<UIScrollInterface*>(self), "UIScrollInterface", self);
    return 1;
}

// Shared by new and new_local, which both accept only the class table with no further arguments;
// the local form hands the pushed list to Lua's collector through tolua_register_gc, the plain
// form passes it to adoptNew instead.
int newListTwo(lua_State* L, bool local)
{
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "UIListViewExTwo", 0, &err) || !tolua_isnoobj(L, 2, &err))
        script::raiseError(L, "#ferror in function 'new'.", &err);
    auto* list = new extension::UIListViewExTwo();
    list->init();
    script::pushResult(L, list, "UIListViewExTwo");
    if (local)
        tolua_register_gc(L, lua_gettop(L));
    else
        script::adoptNew(L, list);
    return 1;
}

} // namespace

int tolua_get_UIScrollView___UIScrollInterface__(lua_State* L)
{
    return pushScrollInterface<extension::UIScrollView>(L);
}

int tolua_get_UIPageView___UIScrollInterface__(lua_State* L)
{
    return pushScrollInterface<extension::UIPageView>(L);
}

int tolua_GameExtensions_UIListViewExTwo_new00(lua_State* L)
{
    return newListTwo(L, false);
}

int tolua_GameExtensions_UIListViewExTwo_new00_local(lua_State* L)
{
    return newListTwo(L, true);
}
