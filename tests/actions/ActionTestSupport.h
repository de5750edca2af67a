// Helpers of the action tests: recording actions (interval and instant) that log what the
// engine calls on them, a script engine that also records call-function events and hands
// out copied handler ids, a fixture that owns an action manager, and a frame driver.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/CCActionInstant.h"
#include "engine/actions/CCActionInterval.h"
#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCCallFunc.h"
#include "engine/runtime/CCNode.h"
#include "tests/node/NodeTestSupport.h"

namespace actiontest {

// "start", "update" (with t) or "stop", and which recorder it came from.
struct Call
{
    std::string who;
    std::string what;
    float t;
};

using CallLog = std::vector<Call>;

// Logs each start, update and stop under its name; does nothing else.
template <class Base> class Recording : public Base
{
  public:
    static Recording* create(CallLog* log, const std::string& name, float duration)
    {
        Recording* action = new Recording();
        action->log_ = log;
        action->name_ = name;
        action->setDuration(duration);
        if constexpr (std::is_base_of_v<engine::CCActionInterval, Base>)
            action->initDuration(duration);
        action->autorelease();
        return action;
    }
    void startWithTarget(engine::CCNode* target) override
    {
        Base::startWithTarget(target);
        log_->push_back({name_, "start", 0});
    }
    void update(float t) override { log_->push_back({name_, "update", t}); }
    void onStop() override
    {
        log_->push_back({name_, "stop", 0});
        Base::onStop();
    }
    engine::CCObject* copyInto(engine::CCCopyZone* zone) override
    {
        engine::CCCopyZone local;
        Recording* copy = engine::ccCopyTarget<Recording>(zone, local);
        Base::copyInto(zone);
        copy->log_ = log_;
        copy->name_ = name_ + "'";
        return copy;
    }
    Base* reverse() override { return create(log_, name_ + "~", this->getDuration()); }

  private:
    CallLog* log_ = nullptr;
    std::string name_;
};

using RecordingInterval = Recording<engine::CCActionInterval>;
using RecordingInstant = Recording<engine::CCActionInstant>;

// Only the calls of one kind ("update", ...) from one recorder, as their t values.
std::vector<float> valuesOf(const CallLog& log, const std::string& who, const std::string& what);
// "who:what" for each call, for checking order.
std::vector<std::string> namesOf(const CallLog& log);

class ScriptEngine : public nodetest::FakeScriptEngine
{
  public:
    struct CallFuncEvent
    {
        engine::CCCallFunc* action;
        engine::CCNode* node;
        int handler;
    };
    std::vector<CallFuncEvent> callFuncEvents;
    int nextHandler = 1000;

    int copyHandler(int) override { return nextHandler++; }
    int sendCallFuncEvent(engine::CCCallFunc* action, engine::CCNode* node) override
    {
        callFuncEvents.push_back({action, node, action->getScriptHandler()});
        return 0;
    }
};

// Installs the recording script engine, owns a fresh action manager, drains the pool after.
class ActionTest : public ::testing::Test
{
  protected:
    void SetUp() override;
    void TearDown() override;

    // A node created for the test (autoreleased, alive until the pool drains).
    engine::CCNode* makeNode();
    // Runs the action on the node through the test's manager (not paused).
    void run(engine::CCAction* action, engine::CCNode* node);
    // One manager step per frame time.
    void frames(std::initializer_list<float> dts);
    void frames(int count, float dt);

    ScriptEngine* engine_ = nullptr;
    engine::CCActionManager* manager_ = nullptr;
    CallLog log_;
};

} // namespace actiontest
