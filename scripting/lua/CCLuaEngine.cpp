// The Lua script engine: engine events to Lua handler calls (see CCLuaEngine.h).
#include "scripting/lua/CCLuaEngine.h"

#include "engine/actions/CCCallFunc.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCBool.h"
#include "engine/base/CCDouble.h"
#include "engine/base/CCFloat.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCSet.h"
#include "engine/base/CCString.h"
#include "engine/render/CCLayer.h"
#include "engine/render/CCMenuItem.h"
#include "engine/runtime/CCAccelerometer.h"
#include "engine/runtime/CCDirector.h"
#include "engine/runtime/CCNode.h"
#include "engine/runtime/CCTouch.h"
#include "scripting/lua/LuaLogPlace.h"

namespace engine {

namespace {
// Set by sharedLuaEngine and cleared by the destructor, and only when that destructor belongs to
// this same engine.
CCLuaEngine* s_engine = nullptr;

// An unknown node event gives null, and sendNodeEvent then calls nothing.
const char* nodeEventName(int event)
{
    switch (event) {
    case kCCNodeOnEnter:
        return "enter";
    case kCCNodeOnExit:
        return "exit";
    case kCCNodeOnEnterTransitionDidFinish:
        return "enterTransitionFinish";
    case kCCNodeOnExitTransitionDidStart:
        return "exitTransitionStart";
    case kCCNodeOnCleanup:
        return "cleanup";
    default:
        return nullptr;
    }
}

// Phases 0 to 3 map to began, moved, ended and cancelled; any other phase gives null, so no touch
// handler is called.
const char* touchPhaseName(int phase)
{
    switch (phase) {
    case 0:
        return "began";
    case 1:
        return "moved";
    case 2:
        return "ended";
    case 3:
        return "cancelled";
    default:
        return nullptr;
    }
}

const char* keypadEventName(int kind)
{
    switch (kind) {
    case kTypeBackClicked:
        return "backClicked";
    case kTypeMenuClicked:
        return "menuClicked";
    default:
        return nullptr;
    }
}

// A layer without a registered entry counts as handler 0, meaning no handler.
int handlerOf(CCScriptHandlerEntry* entry)
{
    return entry ? entry->getHandler() : 0;
}

// A touch's view location in GL coordinates (design points).
CCPoint touchPointInGL(CCTouch* touch)
{
    return CCDirector::sharedDirector()->convertToGL(touch->getLocationInView());
}
} // namespace

CCLuaEngine* CCLuaEngine::sharedLuaEngine()
{
    // Created once. CCLuaStack::create autoreleases the stack, so this retain keeps it alive after
    // the pool drains; the destructor gives it back.
    if (s_engine == nullptr) {
        s_engine = new CCLuaEngine();
        s_engine->m_stack = CCLuaStack::create();
        s_engine->m_stack->retain();
        installLogPlaceFinder(s_engine->m_stack->luaState());
    }
    return s_engine;
}

CCLuaEngine* CCLuaEngine::currentLuaEngine()
{
    return s_engine;
}

CCLuaEngine::~CCLuaEngine()
{
    if (m_stack)
        m_stack->release();
    m_stack = nullptr;
    // Only the shared engine removes the log-place finder and clears s_engine, so deleting another
    // engine leaves the shared one intact.
    if (s_engine == this) {
        removeLogPlaceFinder();
        s_engine = nullptr;
    }
}

void CCLuaEngine::dropObjectBinding(CCObject* object, ccDropCause cause)
{
    // Scripts register observers on objects they hold; none may outlive its target.
    CCNotificationCenter::forgetTarget(object);
    m_stack->dropObjectBinding(object, cause);
}

void CCLuaEngine::releaseHandler(int handler)
{
    m_stack->releaseHandler(handler);
}

int CCLuaEngine::copyHandler(int handler)
{
    // CCLuaStack::copyHandler can return with the pushed value still on the stack (for a
    // non-function it returns -1 without popping), so the stack is emptied here.
    const int copy = m_stack->copyHandler(handler);
    m_stack->clearStack();
    return copy;
}

int CCLuaEngine::runString(const char* code)
{
    // Each run is followed by clearStack, so nothing it leaves on the shared stack reaches the
    // next event's arguments.
    const int result = m_stack->runString(code);
    m_stack->clearStack();
    return result;
}

int CCLuaEngine::runScriptFile(const char* path)
{
    const int result = m_stack->runScriptFile(path);
    m_stack->clearStack();
    return result;
}

int CCLuaEngine::callGlobalFunction(const char* name)
{
    const int result = m_stack->callGlobalFunction(name);
    m_stack->clearStack();
    return result;
}

namespace {
// The table view's script events, as the adapters number them.
enum {
    // Events 2 to 5 are the cell events, which sendTableViewEvent handles in its default case.
    kTableViewScrollEvent = 0,
    kTableViewZoomEvent = 1,
    kTableCellSizeEvent = 6,
    kTableCellAtIndexEvent = 7,
    kTableCellCountEvent = 8,
    // Valid events run from 0 to kTableViewEventCount − 1, that is, 0 to 8.
    kTableViewEventCount = 9,
};
} // namespace

int CCLuaEngine::callAndClear(int handler, int argCount)
{
    // The caller has already pushed exactly argCount arguments; callHandler moves the function
    // below them before calling.
    const int result = m_stack->callHandler(handler, argCount);
    m_stack->clearStack();
    return result;
}

int CCLuaEngine::sendNodeEvent(CCNode* node, int event)
{
    // A null node, handler 0 or an unknown event returns before anything is pushed, so the stack
    // stays empty.
    if (node == nullptr)
        return 0;
    const int handler = node->getScriptHandler();
    const char* name = nodeEventName(event);
    if (handler == 0 || name == nullptr)
        return 0;
    m_stack->pushStringArg(name);
    return callAndClear(handler, 1);
}

int CCLuaEngine::sendMenuItemEvent(CCMenuItem* item)
{
    if (item == nullptr)
        return 0;
    const int handler = item->getScriptTapHandler();
    if (handler == 0)
        return 0;
    // The tap handler receives (tag, item).
    m_stack->pushIntArg(item->getTag());
    m_stack->pushObjectArg(item, "CCMenuItem");
    return callAndClear(handler, 2);
}

int CCLuaEngine::sendNotificationEvent(CCNotificationCenter* center, const char* name)
{
    if (center == nullptr)
        return 0;
    const int handler = center->getObserverHandlerByName(name);
    // A negative id is refused here as well as 0.
    if (handler <= 0)
        return 0;
    m_stack->pushStringArg(name);
    return callAndClear(handler, 1);
}

int CCLuaEngine::sendCallFuncEvent(CCCallFunc* action, CCNode* target)
{
    if (action == nullptr || action->getScriptHandler() == 0)
        return 0;
    if (target)
        m_stack->pushObjectArg(target, "CCNode");
    // The node argument is optional: with no target the handler is called with no arguments.
    return callAndClear(action->getScriptHandler(), target ? 1 : 0);
}

// The node is not passed on; the handler gets only dt.
int CCLuaEngine::sendScheduleTick(int handler, float dt, CCNode*)
{
    if (handler == 0)
        return 0;
    m_stack->pushFloatArg(dt);
    return callAndClear(handler, 1);
}

int CCLuaEngine::sendLayerTouchesEvent(CCLayer* layer, int phase, CCSet* touches)
{
    const int handler = layer ? handlerOf(layer->getScriptTouchHandlerEntry()) : 0;
    const char* name = touchPhaseName(phase);
    // Every check comes before the first push, so a refused event leaves nothing on the stack.
    if (handler == 0 || name == nullptr || touches == nullptr)
        return 0;
    m_stack->pushStringArg(name);
    // {x1, y1, id1, x2, y2, id2, ...} in the set's order.
    lua_State* L = m_stack->luaState();
    lua_newtable(L);
    int key = 1;
    // Two touches at (10, 20) with id 0 and at (30, 40) with id 1 give {10, 20, 0, 30, 40, 1}, in
    // the set's order.
    for (CCObject* object : *touches) {
        auto* touch = static_cast<CCTouch*>(object);
        const CCPoint point = touchPointInGL(touch);
        lua_pushnumber(L, point.x);
        lua_rawseti(L, -2, key++);
        lua_pushnumber(L, point.y);
        lua_rawseti(L, -2, key++);
        lua_pushinteger(L, touch->getID());
        lua_rawseti(L, -2, key++);
    }
    return callAndClear(handler, 2);
}

int CCLuaEngine::sendLayerTouchEvent(CCLayer* layer, int phase, CCTouch* touch)
{
    const int handler = layer ? handlerOf(layer->getScriptTouchHandlerEntry()) : 0;
    const char* name = touchPhaseName(phase);
    if (handler == 0 || name == nullptr || touch == nullptr)
        return 0;
    // A single touch is passed as (name, x, y) in GL coordinates, not as a table.
    const CCPoint point = touchPointInGL(touch);
    m_stack->pushStringArg(name);
    m_stack->pushFloatArg(point.x);
    m_stack->pushFloatArg(point.y);
    return callAndClear(handler, 3);
}

int CCLuaEngine::sendLayerKeypadEvent(CCLayer* layer, int kind)
{
    const int handler = layer ? handlerOf(layer->getScriptKeypadHandlerEntry()) : 0;
    const char* name = keypadEventName(kind);
    if (handler == 0 || name == nullptr)
        return 0;
    m_stack->pushStringArg(name);
    return callAndClear(handler, 1);
}

int CCLuaEngine::sendAccelerometerEvent(CCLayer* layer, CCAcceleration* acceleration)
{
    const int handler = layer ? handlerOf(layer->getScriptAccelerateHandlerEntry()) : 0;
    if (handler == 0 || acceleration == nullptr)
        return 0;
    // The handler gets x, y, z and the timestamp, each narrowed to float.
    m_stack->pushFloatArg(static_cast<float>(acceleration->x));
    m_stack->pushFloatArg(static_cast<float>(acceleration->y));
    m_stack->pushFloatArg(static_cast<float>(acceleration->z));
    m_stack->pushFloatArg(static_cast<float>(acceleration->timestamp));
    return callAndClear(handler, 4);
}

// There is no handler-0 check here: callHandler pops a handler value that is not a function, calls
// nothing and empties the stack.
int CCLuaEngine::sendNamedEvent(int handler, const char* name, CCObject* source, const char* sourceClassName)
{
    m_stack->pushStringArg(name);
    int argCount = 1;
    if (source) {
        // The object is typed as "CCObject" when no class name is given.
        m_stack->pushObjectArg(source, sourceClassName ? sourceClassName : "CCObject");
        argCount = 2;
    }
    return callAndClear(handler, argCount);
}

int CCLuaEngine::sendEventWithArgs(int handler, CCArray* args)
{
    if (args == nullptr)
        return 0;
    // Null elements are skipped and not counted. [CCInteger 3, CCString "a", node] pushes 3, "a"
    // and the node typed as CCObject, giving 3 arguments.
    int argCount = 0;
    for (unsigned int i = 0; i < args->count(); ++i) {
        CCObject* element = args->objectAtIndex(i);
        if (element == nullptr)
            continue;
        // The first type that matches wins; CCDouble values lose precision as floats.
        if (auto* integer = dynamic_cast<CCInteger*>(element)) {
            m_stack->pushIntArg(integer->getValue());
        } else if (auto* text = dynamic_cast<CCString*>(element)) {
            m_stack->pushStringArg(text->getCString());
        } else if (auto* number = dynamic_cast<CCDouble*>(element)) {
            m_stack->pushFloatArg(static_cast<float>(number->getValue()));
        } else if (auto* single = dynamic_cast<CCFloat*>(element)) {
            m_stack->pushFloatArg(single->getValue());
        } else if (auto* flag = dynamic_cast<CCBool*>(element)) {
            m_stack->pushBoolArg(flag->getValue());
        } else {
            m_stack->pushObjectArg(element, "CCObject");
        }
        ++argCount;
    }
    return callAndClear(handler, argCount);
}

int CCLuaEngine::sendTableViewEvent(int event, CCObject* tableView, int handler, const unsigned int* index,
                                    CCObject* cell, CCArray* results)
{
    // Out-of-range events return before anything is pushed.
    if (tableView == nullptr || handler == 0 || event < 0 || event > kTableViewEventCount - 1)
        return 0;
    // The table is pushed first for every event; the paths that break leave it for the clear
    // below.
    m_stack->pushObjectArg(tableView, "CCTableView");
    switch (event) {
    case kTableViewScrollEvent:
    case kTableViewZoomEvent:
        return callAndClear(handler, 1);
    case kTableCellSizeEvent:
    case kTableCellAtIndexEvent: {
        if (index == nullptr)
            break;
        m_stack->pushIntArg(static_cast<int>(*index));
        // A size event asks for two results and a cell event for one; callHandlerForArray adds
        // them to results from the top down, so the last result comes first.
        const int result = m_stack->callHandlerForArray(handler, 2, event == kTableCellSizeEvent ? 2 : 1, results);
        m_stack->clearStack();
        return result;
    }
    case kTableCellCountEvent: {
        // The count event passes only the table and asks for one result.
        const int result = m_stack->callHandlerForArray(handler, 1, 1, results);
        m_stack->clearStack();
        return result;
    }
    default: // the cell events
        if (cell == nullptr)
            break;
        m_stack->pushObjectArg(cell, "CCTableViewCell");
        return callAndClear(handler, 2);
    }
    // Removes the table pushed above when the index or the cell is missing.
    m_stack->clearStack();
    return 0;
}

bool CCLuaEngine::reportAssert(const char* message)
{
    // CCLuaStack::reportAssert answers false when no script call is running; inside one it raises
    // a script error instead of returning.
    const bool reported = m_stack->reportAssert(message);
    m_stack->clearStack();
    return reported;
}

void CCLuaEngine::addScriptSearchPath(const char* directory)
{
    // Appends "<directory>/?.lua" to package.path: "scripts" adds ";scripts/?.lua".
    m_stack->addPackagePath(directory);
}

void CCLuaEngine::addScriptLoader(lua_CFunction loader)
{
    // The loader goes in at index 2 of package.loaders; entries from 2 on move up one place, and
    // the first stays first.
    m_stack->insertPackageLoader(loader);
}

} // namespace engine
