// CCRepeat runs a timed action a fixed number of times; CCRepeatForever without end.
#pragma once

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCRepeat : public CCActionInterval
{
  public:
    CCRepeat() = default;
    ~CCRepeat() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    // Null for a null action, and for an instant action repeated 0 times.
    static CCRepeat* create(CCFiniteTimeAction* action, unsigned int times);
    // An instant inner action is counted one time less: the count also says how many
    // repetitions the boundary loop runs, and an instant one runs inside it.
    bool initWithAction(CCFiniteTimeAction* action, unsigned int times);

    CCFiniteTimeAction* getInnerAction() const { return m_pInnerAction; }

    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    bool isDone() override;
    void startWithTarget(CCNode* target) override;
    void onStop() override;
    CCRepeat* reverse() override;

  protected:
    void updateEndless(float elapsed) override;

    // The ratio at which the round after `rounds` completed ones ends.
    static float boundary(unsigned int rounds, float step);
    // Whether the round under way ended by `t` (every round but the last once `t` reaches 1).
    bool roundPassed(float t) const;
    void skipRounds(float t, float step);
    // The count this repeat was created with (before the instant adjustment).
    unsigned int requestedTimes() const { return m_bActionInstant ? m_uTimes + 1 : m_uTimes; }

    unsigned int m_uTimes = 0;
    unsigned int m_uTotal = 0;
    float m_fNextDt = 0.0f;
    bool m_bActionInstant = false;
    CCFiniteTimeAction* m_pInnerAction = nullptr;
};

class CCRepeatForever : public CCActionInterval
{
  public:
    CCRepeatForever() = default;
    ~CCRepeatForever() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    // Null for a null action.
    static CCRepeatForever* create(CCActionInterval* action);
    bool initWithAction(CCActionInterval* action);

    CCActionInterval* getInnerAction() const { return m_pInnerAction; }

    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    // Steps the inner action and restarts it when it ends, carrying the overshoot.
    void advance(float dt) override;
    bool isDone() override;
    CCRepeatForever* reverse() override;

  protected:
    CCActionInterval* m_pInnerAction = nullptr;
};

} // namespace engine
