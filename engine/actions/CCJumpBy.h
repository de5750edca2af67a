// Jump actions: parabolic hops along the line to a point. CCJumpBy jumps by a delta,
// CCJumpTo to a position; both stack with other moves like CCMoveBy.
#pragma once

#include "engine/actions/CCActionInterval.h"
#include "engine/base/CCGeometry.h"

namespace engine {

class CCJumpBy : public CCActionInterval
{
  public:
    static CCJumpBy* create(float duration, const CCPoint& delta, float height, unsigned int jumps);
    bool initWithDuration(float duration, const CCPoint& delta, float height, unsigned int jumps);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    CCJumpBy* reverse() override;

  protected:
    CCPoint m_startPosition;
    CCPoint m_delta;
    float m_height = 0.0f;
    unsigned int m_nJumps = 0;
    CCPoint m_previousPos;
};

class CCJumpTo : public CCJumpBy
{
  public:
    static CCJumpTo* create(float duration, const CCPoint& position, float height, unsigned int jumps);
    bool initWithDuration(float duration, const CCPoint& position, float height, unsigned int jumps);
    CCObject* copyInto(CCCopyZone* zone) override;
    // The delta from where the node is now to the end position.
    void startWithTarget(CCNode* target) override;

  protected:
    CCPoint m_endPosition; // kept apart from the delta so that every start aims at it
};

} // namespace engine
