// Elastic eases: a decaying sine wave with a period. CCEaseElastic itself passes t through.
#pragma once

#include "engine/actions/CCActionEase.h"

namespace engine {

class CCEaseElastic : public CCActionEase
{
  public:
    // The period scripts get when they give none, which a period without a curve is read as.
    static constexpr float kDefaultPeriod = 0.3f;

    static CCEaseElastic* create(CCActionInterval* action, float period);
    bool initWithAction(CCActionInterval* action, float period);
    float getPeriod() const { return m_fPeriod; }
    // A period that gives this ease's curve no number is read as kDefaultPeriod
    // (ccSaneCurveParameter); the initialiser stores its period through here too.
    void setPeriod(float period);
    CCObject* copyInto(CCCopyZone* zone) override;
    // None: null.
    CCActionInterval* reverse() override;

  protected:
    // Whether the curve has a number all along 0..1 with this period; it starts at 0 and ends
    // at 1 with any, as those two times are passed as they are. This ease's own curve does not
    // use the period.
    virtual bool periodGivesCurve(float period) const;

    float m_fPeriod = 0.0f;
};

class CCEaseElasticIn : public CCEaseElastic
{
  public:
    static CCEaseElasticIn* create(CCActionInterval* action, float period);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

  protected:
    bool periodGivesCurve(float period) const override;
};

class CCEaseElasticOut : public CCEaseElastic
{
  public:
    static CCEaseElasticOut* create(CCActionInterval* action, float period);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

  protected:
    bool periodGivesCurve(float period) const override;
};

class CCEaseElasticInOut : public CCEaseElastic
{
  public:
    static CCEaseElasticInOut* create(CCActionInterval* action, float period);
    CCObject* copyInto(CCCopyZone* zone) override;
    // A period of 0 is replaced for good by 0.3 x 1.5 at the first update inside (0, 1).
    void update(float time) override;
    CCActionInterval* reverse() override;

  protected:
    // 0 too, which the first update replaces.
    bool periodGivesCurve(float period) const override;
};

} // namespace engine
