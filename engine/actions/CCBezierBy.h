// Bezier actions: a cubic Bezier path through two control points. CCBezierBy takes points
// relative to the start, CCBezierTo absolute points; both stack with other moves.
#pragma once

#include "engine/actions/CCActionInterval.h"
#include "engine/base/CCGeometry.h"

namespace engine {

struct ccBezierConfig
{
    CCPoint endPosition;
    CCPoint controlPoint_1;
    CCPoint controlPoint_2;
};

class CCBezierBy : public CCActionInterval
{
  public:
    static CCBezierBy* create(float duration, const ccBezierConfig& config);
    bool initWithDuration(float duration, const ccBezierConfig& config);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    CCBezierBy* reverse() override;

  protected:
    ccBezierConfig m_sConfig{};
    CCPoint m_startPosition;
    CCPoint m_previousPosition;
};

class CCBezierTo : public CCBezierBy
{
  public:
    static CCBezierTo* create(float duration, const ccBezierConfig& config);
    bool initWithDuration(float duration, const ccBezierConfig& config);
    CCObject* copyInto(CCCopyZone* zone) override;
    // Makes the path relative to where the node is now.
    void startWithTarget(CCNode* target) override;

  protected:
    ccBezierConfig m_sToConfig{};
};

} // namespace engine
