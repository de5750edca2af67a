// Test helpers of the node tests: a fake script engine that records what the engine core
// sends it, resolving handler ids the way the real engine does, and a fixture that installs
// it and drains the autorelease pool after each test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/runtime/CCNode.h"
#include "engine/runtime/CCScriptSupport.h"
#include "tests/support/NullScriptEngine.h"

namespace nodetest {

struct NodeEvent
{
    engine::CCNode* node;
    int event;
    int handler; // the node's script handler when the event was sent
};

struct Tick
{
    int handler;
    float dt;
    engine::CCNode* node;
};

class FakeScriptEngine : public testsupport::NullScriptEngine
{
  public:
    explicit FakeScriptEngine(int kind = engine::kScriptTypeLua) : m_kind(kind) {}

    std::vector<NodeEvent> nodeEvents;
    std::vector<int> releasedHandlers;
    std::vector<Tick> ticks;
    // Handler resolved for each notification call, as the script side resolves it.
    std::vector<int> notificationHandlers;
    // Run for each notification call after it is recorded, as a script handler would run.
    std::function<void(int handler)> onNotification;

    int getScriptKind() override { return m_kind; }
    void releaseHandler(int handler) override { releasedHandlers.push_back(handler); }
    int sendNodeEvent(engine::CCNode* node, int event) override
    {
        if (node->getScriptHandler() == 0)
            return 0;
        nodeEvents.push_back({node, event, node->getScriptHandler()});
        return 0;
    }
    int sendNotificationEvent(engine::CCNotificationCenter* center, const char* name) override
    {
        const int handler = center->getObserverHandlerByName(name);
        if (handler)
            notificationHandlers.push_back(handler);
        if (handler && onNotification)
            onNotification(handler);
        return 0;
    }
    int sendScheduleTick(int handler, float dt, engine::CCNode* node) override
    {
        ticks.push_back({handler, dt, node});
        return 0;
    }

  private:
    int m_kind;
};

// Installs a fresh fake engine per test (the holder owns it) and drains the pool afterwards.
class NodeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        engine_ = new FakeScriptEngine();
        engine::CCScriptEngineHolder::sharedInstance()->setEngine(engine_);
    }
    void TearDown() override
    {
        engine::CCAutoreleasePoolStack::sharedPoolStack()->pop();
        engine::CCScriptEngineHolder::sharedInstance()->setEngine(nullptr);
    }

    FakeScriptEngine* engine_ = nullptr;
};

} // namespace nodetest
