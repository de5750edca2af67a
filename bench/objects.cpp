// Releases that reach zero: a lone object, an array and a node that let go of what they hold
// (each held object's last reference goes inside its holder's destruction), children coming
// to and leaving a running parent, a chain of
// 10,000 arrays nested in each other (shallow enough for the destruction inside destructors
// there was before, so both can be compared), and N nodes a script made dropped at one
// frame's pool drain while the notification centre exists (each destruction has the centre
// forget the node), and N such nodes each observed by the script, registered and then dropped
// in one frame: the time per node should not grow with N.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCNotificationCenter.h"
#include "engine/base/CCString.h"
#include "engine/runtime/CCNode.h"
#include "scripting/lua/CCLuaEngine.h"

using namespace engine;

namespace {

void LoneObject(benchmark::State& state)
{
    for (auto _ : state) {
        CCObject* object = new CCString("x");
        benchmark::DoNotOptimize(object);
        object->release();
    }
}
BENCHMARK(LoneObject);

void ArrayOfEight(benchmark::State& state)
{
    for (auto _ : state) {
        CCArray* array = new CCArray();
        for (int i = 0; i < 8; ++i) {
            CCString* element = new CCString("x");
            array->addObject(element);
            element->release();
        }
        array->release();
    }
}
BENCHMARK(ArrayOfEight);

void NodeWithChildren(benchmark::State& state)
{
    for (auto _ : state) {
        CCNode* node = new CCNode();
        for (int i = 0; i < 16; ++i) {
            CCNode* child = new CCNode();
            node->addChild(child);
            child->release();
        }
        node->release();
    }
}
BENCHMARK(NodeWithChildren);

// 64 children added to a running parent (each enters) and removed with cleanup, one by one:
// what a child's stay in the tree costs the engine around the calls it makes.
void RunningChildrenComeAndGo(benchmark::State& state)
{
    CCNode* parent = new CCNode();
    parent->onEnter();
    CCNode* children[64];
    for (CCNode*& child : children)
        child = new CCNode();
    for (auto _ : state) {
        for (CCNode* child : children)
            parent->addChild(child);
        for (CCNode* child : children)
            parent->removeChild(child, true);
    }
    state.SetItemsProcessed(state.iterations() * 64);
    for (CCNode* child : children)
        child->release();
    parent->onExit();
    parent->release();
}
BENCHMARK(RunningChildrenComeAndGo)->Iterations(2000);

void NestedArrays(benchmark::State& state)
{
    for (auto _ : state) {
        CCArray* top = new CCArray();
        for (int i = 0; i < 10000; ++i) {
            CCArray* outer = new CCArray();
            outer->addObject(top);
            top->release();
            top = outer;
        }
        top->release();
    }
}
BENCHMARK(NestedArrays)->Unit(benchmark::kMillisecond);

void DropScriptMadeObjects(benchmark::State& state)
{
    CCLuaEngine* lua = CCLuaEngine::sharedLuaEngine();
    CCScriptEngineHolder::sharedInstance()->setEngine(lua);
    CCNotificationCenter::sharedNotificationCenter();
    CCAutoreleasePoolStack* pools = CCAutoreleasePoolStack::sharedPoolStack();
    const std::string make = "for i = 1, " + std::to_string(state.range(0)) + " do CCNode:create() end";
    for (auto _ : state) {
        state.PauseTiming();
        lua->runString(make.c_str());
        state.ResumeTiming();
        pools->pop();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    CCScriptEngineHolder::sharedInstance()->setEngine(nullptr);
}
BENCHMARK(DropScriptMadeObjects)->Arg(20000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Registering one observer on each of N new nodes, then (when `timeDrop`) the drain that drops
// them; each part is timed in its own case. Both sizes handle 400,000 nodes in rounds of their
// size: with a minimum time instead, the larger size often ran a single round, whose time
// said more about fresh memory than about the work.
void observeAndDrop(benchmark::State& state, bool timeDrop)
{
    CCLuaEngine* lua = CCLuaEngine::sharedLuaEngine();
    CCScriptEngineHolder::sharedInstance()->setEngine(lua);
    CCNotificationCenter::sharedNotificationCenter();
    CCAutoreleasePoolStack* pools = CCAutoreleasePoolStack::sharedPoolStack();
    const std::string observe = "local center = CCNotificationCenter:sharedNotificationCenter(); for i = 1, " +
                                std::to_string(state.range(0)) +
                                " do center:registerScriptObserver(CCNode:create(), function() end, 'level') end";
    // One untimed round first, so that no timed one pays for the first touches of fresh memory:
    // at 40,000 nodes a lone timed round cost over three times a later one.
    lua->runString(observe.c_str());
    pools->pop();
    for (auto _ : state) {
        if (timeDrop)
            state.PauseTiming();
        lua->runString(observe.c_str());
        if (timeDrop)
            state.ResumeTiming();
        else
            state.PauseTiming();
        pools->pop();
        if (!timeDrop)
            state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    CCScriptEngineHolder::sharedInstance()->setEngine(nullptr);
}

void ObserveScriptMadeNodes(benchmark::State& state)
{
    observeAndDrop(state, false);
}
BENCHMARK(ObserveScriptMadeNodes)->Arg(10000)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(ObserveScriptMadeNodes)->Arg(40000)->Iterations(10)->Unit(benchmark::kMillisecond);

void DropObservedNodes(benchmark::State& state)
{
    observeAndDrop(state, true);
}
BENCHMARK(DropObservedNodes)->Arg(10000)->Iterations(40)->Unit(benchmark::kMillisecond);
BENCHMARK(DropObservedNodes)->Arg(40000)->Iterations(10)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
