// Scroll view, list, page view and item list operations behind the hand-shaped Lua wrappers:
// the arrays scripts get are copies, the calls that may reach a script handler keep the
// widget alive until they return, a native selector a script hands in is never called, and
// the scroll-interface side is a view that dies with its widget.
#pragma once

#include "extensions/gui/GUIReader.h"
#include "extensions/gui/UIListView.h"
#include "extensions/gui/UIListViewEx.h"
#include "extensions/gui/UIListViewExTwo.h"
#include "extensions/gui/UIPageView.h"
#include "extensions/gui/UIScrollView.h"
#include "tolua++.h"

namespace engine {
namespace luabind {

using extension::SEL_ListViewExEvent;
using extension::UIListViewEx;
using extension::UIListViewExTwo;
using extension::UIPageView;

CCArray* listGetItems(UIListViewEx* list);
// The target and selector pass their checks and are dropped: a selector from a script is no
// operation of the target's.
void listAddEventListener(UIListViewEx* list, CCObject* target, SEL_ListViewExEvent selector);

CCArray* pageViewGetPages(UIPageView* pageView);
// The cleanup flag changes nothing.
void pageViewRemovePage(UIPageView* pageView, extension::UILayout* page, bool cleanup);
void pageViewRemovePageAtIndex(UIPageView* pageView, int index, bool cleanup);

void listTwoRefreshView(UIListViewExTwo* list);
void listTwoUpdateIndex(UIListViewExTwo* list, int dataIndex);
void listTwoUpdateAll(UIListViewExTwo* list);

} // namespace luabind
} // namespace engine

// The scroll-interface side of the scroll and page views, as views cleared with the widget.
#define TOLUA_DISABLE_tolua_get_UIScrollView___UIScrollInterface__
int tolua_get_UIScrollView___UIScrollInterface__(lua_State* L);
#define TOLUA_DISABLE_tolua_get_UIPageView___UIScrollInterface__
int tolua_get_UIPageView___UIScrollInterface__(lua_State* L);
// `new`: the list is initialised, so that every operation has its parts.
#define TOLUA_DISABLE_tolua_GameExtensions_UIListViewExTwo_new00
int tolua_GameExtensions_UIListViewExTwo_new00(lua_State* L);
#define TOLUA_DISABLE_tolua_GameExtensions_UIListViewExTwo_new00_local
int tolua_GameExtensions_UIListViewExTwo_new00_local(lua_State* L);
