// Action manager stepping: 10,000 running actions per frame, spread over one target each or
// over 100 targets of 100 actions, plus eased sequences repeating forever.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCEaseSine.h"
#include "engine/actions/CCMoveBy.h"
#include "engine/actions/CCRepeat.h"
#include "engine/actions/CCRotateTo.h"
#include "engine/actions/CCSequence.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/runtime/CCNode.h"

using namespace engine;

namespace {

constexpr int kActions = 10000;
constexpr float kFrame = 0.025f;

// The manager and the nodes it runs actions on; everything is released on destruction.
class Stage
{
  public:
    Stage(int targets, int actionsPerTarget, CCAction* (*make)())
    {
        manager_ = new CCActionManager();
        for (int t = 0; t < targets; ++t) {
            CCNode* node = new CCNode();
            nodes_.push_back(node);
            for (int a = 0; a < actionsPerTarget; ++a)
                manager_->addAction(make(), node, false);
        }
        CCAutoreleasePoolStack::sharedPoolStack()->pop();
    }
    ~Stage()
    {
        manager_->release();
        for (CCNode* node : nodes_)
            node->release();
    }
    CCActionManager* manager() { return manager_; }

  private:
    CCActionManager* manager_;
    std::vector<CCNode*> nodes_;
};

// Long enough never to finish during a benchmark run.
CCAction* longMove()
{
    return CCMoveBy::create(1e9f, CCPoint(1, 1));
}

CCAction* easedLoop()
{
    return CCRepeatForever::create(CCSequence::create(CCEaseSineInOut::create(CCMoveBy::create(1, CCPoint(10, 0))),
                                                      CCRotateBy::create(0.5f, 90), nullptr));
}

void stepManager(benchmark::State& state, int targets, CCAction* (*make)())
{
    Stage stage(targets, kActions / targets, make);
    for (auto _ : state)
        stage.manager()->update(kFrame);
    state.SetItemsProcessed(state.iterations() * kActions);
}

void BM_MovesOneTargetEach(benchmark::State& state)
{
    stepManager(state, kActions, longMove);
}
void BM_MovesHundredPerTarget(benchmark::State& state)
{
    stepManager(state, 100, longMove);
}
void BM_EasedRepeatingSequences(benchmark::State& state)
{
    stepManager(state, kActions, easedLoop);
}

} // namespace

BENCHMARK(BM_MovesOneTargetEach);
BENCHMARK(BM_MovesHundredPerTarget);
BENCHMARK(BM_EasedRepeatingSequences);

BENCHMARK_MAIN();
