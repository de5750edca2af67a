// Script adapters and Lua functions of the scroll and table views (see the header).
#include "extensions/gui/LuaScrollTableBindings.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCDouble.h"
#include "engine/base/ccRetainedRef.h"
#include "scripting/lua/CCLuaEngine.h"
#include "scripting/lua/LuaBindingSupport.h"

namespace engine {
namespace extension {

namespace {

constexpr const char* kDataSourceKey = "TableViewDataSource";
constexpr const char* kDelegateKey = "TableViewDelegate";

CCLuaEngine* luaEngine()
{
    return dynamic_cast<CCLuaEngine*>(CCScriptEngineHolder::sharedInstance()->getScriptEngine());
}

// The table's event through the Lua engine, with the table's handler of that event.
int sendTableEvent(int event, CCTableView* table, const unsigned int* index, CCObject* cell, CCArray* results)
{
    CCLuaEngine* engine = luaEngine();
    if (!engine || !table)
        return 0;
    const int handler = table->getScriptHandler(event);
    if (handler == 0)
        return 0;
    return engine->sendTableViewEvent(event, table, handler, index, cell, results);
}

// The answers of the table's handler of a data-source event. A table asks once per cell and
// per scroll, many times in a frame: the answers go with the call, not with the frame.
RetainedRef<CCArray> askTable(int event, CCTableView* table, const unsigned int* index)
{
    auto results = RetainedRef<CCArray>::adopt(new CCArray());
    sendTableEvent(event, table, index, nullptr, results);
    return results;
}

} // namespace

// ---------------------------------------------------------------- adapters

void LUA_TableViewDelegate::scrollViewDidScroll(CCScrollView* view)
{
    sendTableEvent(kTableViewScroll, dynamic_cast<CCTableView*>(view), nullptr, nullptr, nullptr);
}

void LUA_TableViewDelegate::scrollViewDidZoom(CCScrollView* view)
{
    sendTableEvent(kTableViewZoom, dynamic_cast<CCTableView*>(view), nullptr, nullptr, nullptr);
}

void LUA_TableViewDelegate::sendCellEvent(int event, CCTableView* table, CCTableViewCell* cell)
{
    if (cell)
        sendTableEvent(event, table, nullptr, cell, nullptr);
}

void LUA_TableViewDelegate::tableCellTouched(CCTableView* table, CCTableViewCell* cell)
{
    sendCellEvent(kTableCellTouched, table, cell);
}

void LUA_TableViewDelegate::tableCellHighLight(CCTableView* table, CCTableViewCell* cell)
{
    sendCellEvent(kTableCellHighLight, table, cell);
}

void LUA_TableViewDelegate::tableCellUnhighLight(CCTableView* table, CCTableViewCell* cell)
{
    sendCellEvent(kTableCellUnhighLight, table, cell);
}

void LUA_TableViewDelegate::tableCellWillRecycle(CCTableView* table, CCTableViewCell* cell)
{
    sendCellEvent(kTableCellWillRecycle, table, cell);
}

CCSize LUA_TableViewDataSource::tableCellSizeForIndex(CCTableView* table, unsigned int idx)
{
    const RetainedRef<CCArray> results = askTable(kTableCellSizeForIndex, table, &idx);
    if (results->count() != 2)
        return CCSize(0, 0);
    auto* width = dynamic_cast<CCDouble*>(results->objectAtIndex(0));
    auto* height = dynamic_cast<CCDouble*>(results->objectAtIndex(1));
    if (!width || !height)
        return CCSize(0, 0);
    return CCSize(script::toFloat(width->getValue()), script::toFloat(height->getValue()));
}

CCTableViewCell* LUA_TableViewDataSource::cellForIndex(CCTableView* table, unsigned int idx)
{
    const RetainedRef<CCArray> results = askTable(kTableCellSizeAtIndex, table, &idx);
    auto* cell = results->count() > 0 ? dynamic_cast<CCTableViewCell*>(results->objectAtIndex(0)) : nullptr;
    // The answers go with the call: the cell lives to the end of the frame, whoever else holds it.
    if (cell) {
        cell->retain();
        cell->autorelease();
    }
    return cell;
}

unsigned int LUA_TableViewDataSource::numberOfCellsInTableView(CCTableView* table)
{
    const RetainedRef<CCArray> results = askTable(kNumberOfCellsInTableView, table, nullptr);
    auto* count = results->count() > 0 ? dynamic_cast<CCDouble*>(results->objectAtIndex(0)) : nullptr;
    return count ? script::toUInt32(count->getValue()) : 0;
}

void LuaScrollViewDelegate::send(CCScrollView* view, int event)
{
    const int handler = view ? view->getScriptHandler(event) : 0;
    CCScriptEngineProtocol* engine = CCScriptEngineHolder::sharedInstance()->getScriptEngine();
    if (handler != 0 && engine)
        engine->sendNamedEvent(handler, "", nullptr, nullptr);
}

void LuaScrollViewDelegate::scrollViewDidScroll(CCScrollView* view)
{
    send(view, kScrollViewScroll);
}
void LuaScrollViewDelegate::scrollViewDidZoom(CCScrollView* view)
{
    send(view, kScrollViewZoom);
}

// ---------------------------------------------------------------- Lua functions

namespace {

using script::isUsertype;
using script::raiseError;

// The view's user dictionary that owns its adapters, made on first need.
CCDictionary* adapterDictionary(CCNode* view)
{
    if (auto* dictionary = dynamic_cast<CCDictionary*>(view->getUserObject()))
        return dictionary;
    CCDictionary* dictionary = CCDictionary::create();
    view->setUserObject(dictionary);
    return dictionary;
}

void installDataSource(CCTableView* table)
{
    auto* source = new LUA_TableViewDataSource();
    adapterDictionary(table)->setObject(source, kDataSourceKey);
    table->setDataSource(source);
    table->holdDataSourceAdapter(source);
    source->release();
}

int noOperation(lua_State* L)
{
    return 0;
}

// The view's script adapter, made when the view has no delegate yet.
void installAdapter(CCScrollView* view)
{
    if (view->getDelegate())
        return;
    auto* delegate = new LuaScrollViewDelegate();
    view->setUserObject(delegate);
    view->setDelegate(delegate);
    view->holdDelegateAdapter(delegate);
    delegate->release();
}

void installAdapter(CCTableView* table)
{
    if (table->getDelegate())
        return;
    auto* delegate = new LUA_TableViewDelegate();
    adapterDictionary(table)->setObject(delegate, kDelegateKey);
    table->setDelegate(delegate);
    table->holdDelegateAdapter(delegate);
    delegate->release();
}

// registerScriptHandler (self, Lua function, event type) of a scroll or table view.
template <class View> int registerScriptHandler(lua_State* L, const char* type)
{
    tolua_Error err;
    if (!isUsertype(L, 1, type, 0, &err) || !toluafix_check_function(L, 2, "LUA_FUNCTION", 0, &err) ||
        !tolua_isnumber(L, 3, 0, &err) || !tolua_isnoobj(L, 4, &err))
        raiseError(L, "#ferror in function 'registerScriptHandler'.", &err);
    auto* self = engine::script::handed(static_cast<View*>(tolua_tousertype(L, 1, nullptr)));
    if (!self)
        raiseError(L, "invalid 'self' in function 'registerScriptHandler'", nullptr);
    installAdapter(self);
    const int eventType = script::toInt32(tolua_tonumber(L, 3, 0));
    self->registerScriptHandler(toluafix_store_function(L, 2, 0), eventType);
    return 0;
}

int scrollViewRegisterScriptHandler(lua_State* L)
{
    return registerScriptHandler<CCScrollView>(L, "CCScrollView");
}

int tableViewRegisterScriptHandler(lua_State* L)
{
    return registerScriptHandler<CCTableView>(L, "CCTableView");
}

int tableViewSetDataSource(lua_State* L)
{
    tolua_Error err;
    if (!isUsertype(L, 1, "CCTableView", 0, &err) || !tolua_isnoobj(L, 2, &err))
        raiseError(L, "#ferror in function 'setDataSource'.", &err);
    auto* self = engine::script::handed(static_cast<CCTableView*>(tolua_tousertype(L, 1, nullptr)));
    if (!self)
        raiseError(L, "invalid 'self' in function 'setDataSource'", nullptr);
    installDataSource(self);
    return 0;
}

int tableViewCreate(lua_State* L)
{
    tolua_Error err;
    const bool withContainer = tolua_isusertable(L, 1, "CCTableView", 0, &err) && isUsertype(L, 2, "CCSize", 0, &err) &&
                               isUsertype(L, 3, "CCNode", 1, &err) && tolua_isnoobj(L, 4, &err);
    const bool sizeOnly = withContainer || (tolua_isusertable(L, 1, "CCTableView", 0, &err) &&
                                            isUsertype(L, 2, "CCSize", 0, &err) && tolua_isnoobj(L, 3, &err));
    if (!sizeOnly)
        raiseError(L, "#ferror in function 'create'.", &err);
    auto* size = static_cast<CCSize*>(tolua_tousertype(L, 2, nullptr));
    if (!size)
        script::raiseText("error in function 'create': the view size is nil"); // tolua lets nil through
    auto* container =
        withContainer ? engine::script::handed(static_cast<CCNode*>(tolua_tousertype(L, 3, nullptr))) : nullptr;
    auto* source = new LUA_TableViewDataSource();
    CCTableView* table = CCTableView::create(source, *size, container);
    if (!table) {
        source->release();
        return 0;
    }
    table->reloadData();
    CCDictionary* dictionary = CCDictionary::create();
    dictionary->setObject(source, kDataSourceKey);
    table->setUserObject(dictionary);
    table->holdDataSourceAdapter(source);
    source->release();
    script::pushObject(L, table, table, "CCTableView");
    return 1;
}

int tableViewCellNew(lua_State* L)
{
    tolua_Error err;
    if (!tolua_isusertable(L, 1, "CCTableViewCell", 0, &err) || !tolua_isnoobj(L, 2, &err))
        raiseError(L, "#ferror in function 'new'.", &err);
    CCTableViewCell* cell = CCTableViewCell::create();
    script::pushObject(L, cell, cell, "CCTableViewCell");
    return 1;
}

// Registers the three classes without functions of their own when no one registered them.
void registerEmptyClasses(lua_State* L)
{
    lua_getglobal(L, "CCTableView");
    const bool registered = !lua_isnil(L, -1);
    lua_pop(L, 1);
    if (registered)
        return;
    script::regBeginModule(L, nullptr);
    script::regClass(L, "CCScrollView", "CCScrollView", "CCLayer", nullptr);
    script::regClass(L, "CCTableViewCell", "CCTableViewCell", "CCNode", nullptr);
    script::regClass(L, "CCTableView", "CCTableView", "CCScrollView", nullptr);
    script::regEndModule(L);
}

void setFunction(lua_State* L, const char* name, lua_CFunction function)
{
    lua_pushstring(L, name);
    lua_pushcfunction(L, function);
    lua_rawset(L, -3);
}

} // namespace

void registerScrollTableBindings(lua_State* L)
{
    registerEmptyClasses(L);
    const struct
    {
        const char* type;
        const char* name;
        lua_CFunction function;
    } functions[] = {
        // Lua CCScrollView: void setDelegate(...) -- does nothing: the view calls the handlers given to
        // registerScriptHandler
        {"CCScrollView", "setDelegate", noOperation},
        // Lua CCScrollView: void registerScriptHandler(LUA_FUNCTION handler, int eventType)
        {"CCScrollView", "registerScriptHandler", script::guarded<scrollViewRegisterScriptHandler>},
        // Lua CCTableView: void setDelegate(...) -- does nothing: the view calls the handlers given to
        // registerScriptHandler
        {"CCTableView", "setDelegate", noOperation},
        // Lua CCTableView: void setDataSource() -- makes the table ask its handlers
        // (kNumberOfCellsInTableView, ...) for its cells
        {"CCTableView", "setDataSource", script::guarded<tableViewSetDataSource>},
        // Lua CCTableView: static CCTableView* create(CCSize size, CCNode* container = NULL) -- a table that asks
        // its handlers for its cells
        {"CCTableView", "create", script::guarded<tableViewCreate>},
        // Lua CCTableView: void registerScriptHandler(LUA_FUNCTION handler, int eventType)
        {"CCTableView", "registerScriptHandler", script::guarded<tableViewRegisterScriptHandler>},
        // Lua CCTableViewCell: static CCTableViewCell* new()
        {"CCTableViewCell", "new", script::guarded<tableViewCellNew>},
    };
    for (const auto& entry : functions) {
        luaL_getmetatable(L, entry.type);
        if (lua_istable(L, -1))
            setFunction(L, entry.name, entry.function);
        lua_pop(L, 1);
    }
}

void installScrollTableBindings()
{
    CCLuaStack::addRegistrationHook(registerScrollTableBindings);
    if (CCLuaEngine* engine = CCLuaEngine::currentLuaEngine())
        registerScrollTableBindings(engine->luaStack()->luaState());
}

} // namespace extension
} // namespace engine
