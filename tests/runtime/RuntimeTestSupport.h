// Helpers of the runtime tests: a recording object for scheduler callbacks, a fake script
// engine, the application object the director needs, and a shared GL surface.
#pragma once

#include <string>
#include <vector>

#include "engine/base/CCObject.h"
#include "engine/runtime/CCScriptSupport.h"
#include "tests/support/NullScriptEngine.h"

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
class FakeScriptEngine : public testsupport::NullScriptEngine {
public:
    ~FakeScriptEngine() override;
    static bool& destroyed();
    std::vector<int> releasedHandlers;

    int getScriptKind() override { return engine::kScriptTypeLua; }
    void releaseHandler(int handler) override { releasedHandlers.push_back(handler); }
    int sendScheduleTick(int handler, float dt, engine::CCNode*) override;
};

// A GL ES 2 surface made current for the whole test program (created on first use).
host::GLSurface* glSurface();

}  // namespace runtimetest
