// Progress actions: animate a CCProgressTimer's percentage to a value (CCProgressTo, which
// restarts a full timer from 0) or between two values (CCProgressFromTo).
#pragma once

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCProgressTo : public CCActionInterval
{
  public:
    static CCProgressTo* create(float duration, float percent);
    bool initWithDuration(float duration, float percent);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

  protected:
    float m_fTo = 0;
    float m_fFrom = 0;
};

class CCProgressFromTo : public CCActionInterval
{
  public:
    static CCProgressFromTo* create(float duration, float fromPercentage, float toPercentage);
    bool initWithDuration(float duration, float fromPercentage, float toPercentage);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

  protected:
    float m_fTo = 0;
    float m_fFrom = 0;
};

} // namespace engine
