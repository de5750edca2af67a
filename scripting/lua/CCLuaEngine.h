// CCLuaEngine: the script engine the engine core talks to. It turns node, menu,
// notification, call-func, schedule, touch, keypad, accelerometer and named events into
// arguments on its Lua stack and calls the Lua function held under the event's handler id;
// it forwards object and handler removal and script runs to the stack. One per process.
#pragma once

#include "engine/runtime/CCScriptSupport.h"
#include "scripting/lua/CCLuaStack.h"

namespace engine {

class CCLuaEngine : public CCScriptEngineProtocol
{
  public:
    // The process-wide engine, created (with its stack and state) on first use.
    static CCLuaEngine* sharedLuaEngine();
    // The current engine without creating one; null before the first sharedLuaEngine.
    static CCLuaEngine* currentLuaEngine();
    ~CCLuaEngine() override;

    CCLuaStack* luaStack() const { return m_stack; }

    int getScriptKind() override { return kScriptTypeLua; }
    void dropObjectBinding(CCObject* object, ccDropCause cause) override;
    void releaseHandler(int handler) override;
    int copyHandler(int handler) override;
    int runString(const char* code) override;
    int runScriptFile(const char* path) override;
    int callGlobalFunction(const char* name) override;

    // Handler 0 (or a released id) calls nothing and gives 0; otherwise the handler's
    // first result as CCLuaStack::callFunction converts it.
    int sendNodeEvent(CCNode* node, int event) override;
    int sendMenuItemEvent(CCMenuItem* item) override;
    int sendNotificationEvent(CCNotificationCenter* center, const char* name) override;
    int sendCallFuncEvent(CCCallFunc* action, CCNode* target) override;
    int sendScheduleTick(int handler, float dt, CCNode* node) override;
    int sendLayerTouchesEvent(CCLayer* layer, int phase, CCSet* touches) override;
    int sendLayerTouchEvent(CCLayer* layer, int phase, CCTouch* touch) override;
    int sendLayerKeypadEvent(CCLayer* layer, int kind) override;
    int sendAccelerometerEvent(CCLayer* layer, CCAcceleration* acceleration) override;
    int sendNamedEvent(int handler, const char* name, CCObject* source, const char* sourceClassName) override;
    int sendEventWithArgs(int handler, CCArray* args) override;
    // A table view's event for its script adapters, with the view's handler of that event:
    // 0 and 1 (scroll, zoom) get the table; 2 to 5 (cell touched, highlighted, unhighlighted,
    // recycled) the table and the cell; 6 (cell size) and 7 (cell) the table and the index,
    // answering 2 and 1 results into `results` (last result first); 8 (cell count) the table,
    // answering 1. A null table, handler 0, a missing index or cell, or an event above 8 calls
    // nothing and returns 0.
    int sendTableViewEvent(int event, CCObject* tableView, int handler, const unsigned int* index, CCObject* cell,
                           CCArray* results);
    bool reportAssert(const char* message) override;

    void addScriptSearchPath(const char* directory);
    void addScriptLoader(lua_CFunction loader);

  private:
    CCLuaEngine() = default;
    // Calls the handler with what is pushed, then empties the stack.
    int callAndClear(int handler, int argCount);

    CCLuaStack* m_stack = nullptr;
};

} // namespace engine
