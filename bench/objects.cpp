// Releases that reach zero: a lone object, an array and a node that let go of what they hold
// (each held object's last reference goes inside its holder's destruction), and a chain of
// 10,000 arrays nested in each other (shallow enough for
// the destruction inside destructors there was before, so both can be compared).
#include <benchmark/benchmark.h>

#include "engine/base/CCArray.h"
#include "engine/base/CCString.h"
#include "engine/runtime/CCNode.h"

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

} // namespace

BENCHMARK_MAIN();
