// Elastic eases: a decaying sine wave with a period. CCEaseElastic itself passes t through.
#pragma once

#include "engine/actions/CCActionEase.h"

namespace engine {

class CCEaseElastic : public CCActionEase
{
  public:
    static CCEaseElastic* create(CCActionInterval* action, float period);
    bool initWithAction(CCActionInterval* action, float period);
    float getPeriod() const { return m_fPeriod; }
    void setPeriod(float period) { m_fPeriod = period; }
    CCObject* copyInto(CCCopyZone* zone) override;
    // None: null.
    CCActionInterval* reverse() override;

  protected:
    float m_fPeriod = 0.0f;
};

class CCEaseElasticIn : public CCEaseElastic
{
  public:
    static CCEaseElasticIn* create(CCActionInterval* action, float period);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseElasticOut : public CCEaseElastic
{
  public:
    static CCEaseElasticOut* create(CCActionInterval* action, float period);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseElasticInOut : public CCEaseElastic
{
  public:
    static CCEaseElasticInOut* create(CCActionInterval* action, float period);
    CCObject* copyInto(CCCopyZone* zone) override;
    // A period of 0 is replaced for good by 0.3 x 1.5 at the first update inside (0, 1).
    void update(float time) override;
    CCActionInterval* reverse() override;
};

} // namespace engine
