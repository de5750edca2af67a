// Scheduler tick: 1,000 per-frame updates over priorities, 1,000 timers firing at mixed
// intervals, and both together, as a frame of a busy game drives them.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/runtime/CCScheduler.h"

using namespace engine;

namespace {

constexpr int kTargets = 1000;
constexpr float kFrame = 0.025f;

// A target that counts its updates and timer callbacks, so the work cannot be dropped.
class Counter : public CCObject
{
  public:
    void update(float dt) override { ticks += dt; }
    void onTimer(float dt) { fired += dt; }
    float ticks = 0;
    float fired = 0;
};

// A scheduler and its targets; released on destruction.
class Stage
{
  public:
    Stage(bool updates, bool timers)
    {
        scheduler_ = new CCScheduler();
        for (int i = 0; i < kTargets; ++i) {
            auto* target = new Counter();
            targets_.push_back(target);
            if (updates)
                scheduler_->registerFrameUpdate(target, i % 7 - 3, false);
            if (timers) // every frame, every other frame, ..., every fourth frame
                scheduler_->scheduleTimerCallback(schedule_selector(Counter::onTimer), target, kFrame * (i % 4),
                                                  false);
        }
    }
    ~Stage()
    {
        scheduler_->unscheduleAllCallbacks();
        scheduler_->release();
        for (Counter* target : targets_)
            target->release();
    }
    void tick() { scheduler_->update(kFrame); }
    float total() const { return targets_.front()->ticks + targets_.back()->fired; }

  private:
    CCScheduler* scheduler_;
    std::vector<Counter*> targets_;
};

void run(benchmark::State& state, bool updates, bool timers)
{
    Stage stage(updates, timers);
    for (auto _ : state)
        stage.tick();
    benchmark::DoNotOptimize(stage.total());
    state.SetItemsProcessed(state.iterations() * kTargets * (int(updates) + int(timers)));
}

void BM_TickUpdates(benchmark::State& state)
{
    run(state, true, false);
}
void BM_TickTimers(benchmark::State& state)
{
    run(state, false, true);
}
void BM_TickUpdatesAndTimers(benchmark::State& state)
{
    run(state, true, true);
}

} // namespace

BENCHMARK(BM_TickUpdates);
BENCHMARK(BM_TickTimers);
BENCHMARK(BM_TickUpdatesAndTimers);

BENCHMARK_MAIN();
