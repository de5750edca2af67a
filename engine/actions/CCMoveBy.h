// Move actions: CCMoveBy moves by a delta, CCMoveTo to a position. Moves stack: whatever
// else moved the node since the last frame is carried into the start point.
#pragma once

#include "engine/actions/CCActionInterval.h"
#include "engine/base/CCGeometry.h"

namespace engine {

class CCMoveBy : public CCActionInterval
{
  public:
    static CCMoveBy* create(float duration, const CCPoint& delta);
    bool initWithDuration(float duration, const CCPoint& delta);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    CCMoveBy* reverse() override;

  protected:
    CCPoint m_positionDelta;
    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

class CCMoveTo : public CCMoveBy
{
  public:
    static CCMoveTo* create(float duration, const CCPoint& position);
    bool initWithDuration(float duration, const CCPoint& position);
    CCObject* copyInto(CCCopyZone* zone) override;
    // Turns the end position into the delta from where the node is now.
    void startWithTarget(CCNode* target) override;

  protected:
    CCPoint m_endPosition;
};

} // namespace engine
