// Helpers of the runtime tests; see the header.
#include "tests/runtime/RuntimeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

#include "host/GLSurface.h"
#include "tests/support/QuietApplication.h"

namespace runtimetest {

std::vector<Call>& calls()
{
    // A function-local static is built on first use, so it exists whatever order files are
    // initialised in. Every Recorder and the fake engine append to this one log.
    static std::vector<Call> log;
    return log;
}

void Recorder::update(float dt)
{
    calls().push_back({name_, dt});
    // The hooks run after this call is logged, so a hook already sees its own entry.
    for (auto hook : onUpdate)
        hook(this);
}

void Recorder::tick(float dt)
{
    calls().push_back({name_ + ".tick", dt});
    for (auto hook : onTick)
        hook(this);
}

void Recorder::tock(float dt)
{
    calls().push_back({name_ + ".tock", dt});
}

FakeScriptEngine::~FakeScriptEngine()
{
    destroyed() = true;
}

bool& FakeScriptEngine::destroyed()
{
    // Kept outside any engine object, so the flag can still be read after the engine is destroyed.
    static bool flag = false;
    return flag;
}

int FakeScriptEngine::sendScheduleTick(int handler, float dt, engine::CCNode*)
{
    calls().push_back({"script:" + std::to_string(handler), dt});
    return 0;
}

host::GLSurface* glSurface()
{
    static std::unique_ptr<host::GLSurface> surface;
    // The surface is 320 × 480 and made only once. After a failure it stays null, so the next call
    // tries again.
    if (!surface) {
        std::string error;
        surface = host::GLSurface::create(320, 480, &error);
        if (!surface) {
            // ADD_FAILURE does not stop the caller, which then gets a null pointer back.
            ADD_FAILURE() << "no GL ES 2.0 context: " << error;
        }
    }
    return surface.get();
}

namespace {

// Built when the program starts, before any test runs.
testsupport::QuietApplication s_application;

} // namespace

} // namespace runtimetest
