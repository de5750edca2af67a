// CCActionInterval: an action that runs for a fixed time and hands its target a progress
// value from 0 to 1 once per frame. Every timed action is built on it.
#pragma once

#include "engine/actions/CCFiniteTimeAction.h"

namespace engine {

class CCActionInterval : public CCFiniteTimeAction
{
  public:
    CCActionInterval() = default;
    ~CCActionInterval() override = default;

    // A plain interval action that does nothing per frame, autoreleased.
    static CCActionInterval* create(float duration);

    // Stores the duration (0, and as 0 whatever `ccSaneDuration` takes as 0, becomes
    // FLT_EPSILON), resets elapsed and the first tick.
    // Every interval initialiser calls it first; always true.
    bool initDuration(float duration);
    float getElapsed() const { return m_elapsed; }

    CCObject* copyInto(CCCopyZone* zone) override;
    bool isDone() override;
    void startWithTarget(CCNode* target) override;
    // Counts elapsed time (not on the first frame) and moves the action to it: update with the
    // clamped ratio, or the endless step.
    void advance(float dt) override;
    CCActionInterval* reverse() override;

    // Only actions with an amplitude use the rate; the others ignore it and answer 0.
    virtual void setAmplitudeRate(float rate);
    virtual float getAmplitudeRate();

  protected:
    float m_elapsed = 0.0f;
    bool m_bFirstTick = true;
};

} // namespace engine
