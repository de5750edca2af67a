// A script engine that answers every call with "nothing done"; test engines derive from it
// and override only the calls they record.
#pragma once

#include "engine/runtime/CCScriptSupport.h"

namespace testsupport {

// Every override ignores its arguments and returns a fixed value, so a derived engine only has to
// replace the calls it wants to observe.
class NullScriptEngine : public engine::CCScriptEngineProtocol
{
  public:
    // Reports the Lua kind, so code that checks an engine's kind sees this one as Lua.
    int getScriptKind() override { return engine::kScriptTypeLua; }
    void dropObjectBinding(engine::CCObject*, engine::ccDropCause) override {}
    void releaseHandler(int) override {}
    // The one call answering -1 rather than 0.
    int copyHandler(int) override { return -1; }
    // Running code and sending events all answer 0 without doing anything.
    int runString(const char*) override { return 0; }
    int runScriptFile(const char*) override { return 0; }
    int callGlobalFunction(const char*) override { return 0; }
    int sendNodeEvent(engine::CCNode*, int) override { return 0; }
    int sendMenuItemEvent(engine::CCMenuItem*) override { return 0; }
    int sendNotificationEvent(engine::CCNotificationCenter*, const char*) override { return 0; }
    int sendCallFuncEvent(engine::CCCallFunc*, engine::CCNode*) override { return 0; }
    int sendScheduleTick(int, float, engine::CCNode*) override { return 0; }
    int sendLayerTouchesEvent(engine::CCLayer*, int, engine::CCSet*) override { return 0; }
    int sendLayerTouchEvent(engine::CCLayer*, int, engine::CCTouch*) override { return 0; }
    int sendLayerKeypadEvent(engine::CCLayer*, int) override { return 0; }
    int sendAccelerometerEvent(engine::CCLayer*, engine::CCAcceleration*) override { return 0; }
    int sendNamedEvent(int, const char*, engine::CCObject*, const char*) override { return 0; }
    int sendEventWithArgs(int, engine::CCArray*) override { return 0; }
    // Returns false for every assertion it is handed.
    bool reportAssert(const char*) override { return false; }
};

}  // namespace testsupport
