// Helpers of the action tests.
#include "tests/actions/ActionTestSupport.h"

#include "engine/base/CCAutoreleasePool.h"

namespace actiontest {

// Keeps log order and matches both the recorder name and the call kind. An empty result means that
// recorder never made that call. Starts and stops are logged with t 0, so only "update" values
// carry real times.
std::vector<float> valuesOf(const CallLog& log, const std::string& who, const std::string& what)
{
    std::vector<float> values;
    for (const Call& call : log) {
        if (call.who == who && call.what == what)
            values.push_back(call.t);
    }
    return values;
}

// Every call in the log appears here, so a test comparing against a full vector also proves that
// no other call happened.
std::vector<std::string> namesOf(const CallLog& log)
{
    std::vector<std::string> names;
    for (const Call& call : log)
        names.push_back(call.who + ":" + call.what);
    return names;
}

// The script engine is installed in the shared holder before the manager exists, so any
// call-function action a test runs reports to this recorder.
void ActionTest::SetUp()
{
    engine_ = new ScriptEngine();
    engine::CCScriptEngineHolder::sharedInstance()->setEngine(engine_);
    manager_ = new engine::CCActionManager();
}

void ActionTest::TearDown()
{
    // The manager is released before the pool is popped, so the actions it holds are let go before
    // the autoreleased nodes and actions are drained.
    manager_->release();
    engine::CCAutoreleasePoolStack::sharedPoolStack()->pop();
    engine::CCScriptEngineHolder::sharedInstance()->setEngine(nullptr);
}

engine::CCNode* ActionTest::makeNode()
{
    return engine::CCNode::create();
}

void ActionTest::run(engine::CCAction* action, engine::CCNode* node)
{
    manager_->addAction(action, node, false);
}

// Each value is one manager update. A dt of 0 still counts as a frame, and tests use it as the
// start frame.
void ActionTest::frames(std::initializer_list<float> dts)
{
    for (float dt : dts)
        manager_->update(dt);
}

void ActionTest::frames(int count, float dt)
{
    for (int i = 0; i < count; ++i)
        manager_->update(dt);
}

} // namespace actiontest
