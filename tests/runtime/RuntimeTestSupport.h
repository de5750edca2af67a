// Helpers of the runtime tests: a recording object for scheduler callbacks, a fake script
// engine, the application object the director needs, and a shared GL surface.
#pragma once

#include <string>
#include <vector>

#include "engine/base/CCObject.h"
#include "engine/runtime/CCScriptSupport.h"

namespace host {
class GLSurface;
}

namespace runtimetest {

// One callback seen by a test: who was called and with what time.
struct Call {
    std::string who;
    float dt;
    bool operator==(const Call& other) const { return who == other.who && dt == other.dt; }
};

// Every Recorder and the fake script engine append here.
std::vector<Call>& calls();

// Records its per-frame update and timer callbacks under its name. Optional hooks run
// inside the callbacks so tests can change the scheduler mid-tick.
class Recorder : public engine::CCObject {
public:
    explicit Recorder(std::string name) : name_(std::move(name)) {}
    void update(float dt) override;
    void tick(float dt);
    void tock(float dt);

    std::vector<void (*)(Recorder*)> onUpdate;
    std::vector<void (*)(Recorder*)> onTick;

private:
    std::string name_;
};

// Records schedule ticks (as "script:<handler>") and released handlers.
class FakeScriptEngine : public engine::CCScriptEngineProtocol {
public:
    ~FakeScriptEngine() override;
    static bool& destroyed();
    std::vector<int> releasedHandlers;

    int getScriptKind() override { return engine::kScriptTypeLua; }
    void dropObjectBinding(engine::CCObject*) override {}
    void releaseHandler(int handler) override { releasedHandlers.push_back(handler); }
    int copyHandler(int) override { return -1; }
    int runString(const char*) override { return 0; }
    int runScriptFile(const char*) override { return 0; }
    int callGlobalFunction(const char*) override { return 0; }
    int sendNodeEvent(engine::CCNode*, int) override { return 0; }
    int sendMenuItemEvent(engine::CCMenuItem*) override { return 0; }
    int sendNotificationEvent(engine::CCNotificationCenter*, const char*) override { return 0; }
    int sendCallFuncEvent(engine::CCCallFunc*, engine::CCNode*) override { return 0; }
    int sendScheduleTick(int handler, float dt, engine::CCNode*) override;
    int sendLayerTouchesEvent(engine::CCLayer*, int, engine::CCSet*) override { return 0; }
    int sendLayerTouchEvent(engine::CCLayer*, int, engine::CCTouch*) override { return 0; }
    int sendLayerKeypadEvent(engine::CCLayer*, int) override { return 0; }
    int sendAccelerometerEvent(engine::CCLayer*, engine::CCAcceleration*) override { return 0; }
    int sendNamedEvent(int, const char*, engine::CCObject*, const char*) override { return 0; }
    int sendEventWithArgs(int, engine::CCArray*) override { return 0; }
    bool reportAssert(const char*) override { return false; }
};

// A GL ES 2 surface made current for the whole test program (created on first use).
host::GLSurface* glSurface();

}  // namespace runtimetest
