// Easing: CCActionEase wraps an interval action and hands it a reshaped progress f(t)
// instead of t, keeping its duration. This file holds the base, the rate-based eases
// (CCEaseRateAction, CCEaseIn, CCEaseOut, CCEaseInOut) and the helpers every ease's
// factory and copy use.
#pragma once

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCActionEase : public CCActionInterval
{
  public:
    CCActionEase() = default;
    ~CCActionEase() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    // Null for a null inner action.
    static CCActionEase* create(CCActionInterval* action);
    bool initWithAction(CCActionInterval* action);

    // The only ease copy that also copies the interval level (and with it the tag).
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void onStop() override;
    void update(float time) override;
    CCActionInterval* reverse() override;
    virtual CCActionInterval* wrappedAction();

  protected:
    void updateEndless(float elapsed) override;

    CCActionInterval* m_pInner = nullptr;
};

class CCEaseRateAction : public CCActionEase
{
  public:
    // The straight curve's rate, which a rate without a curve is read as.
    static constexpr float kDefaultRate = 1.0f;

    static CCEaseRateAction* create(CCActionInterval* action, float rate);
    bool initWithAction(CCActionInterval* action, float rate);
    float getRate() const { return m_fRate; }
    // A rate that gives this ease's curve no number, or one that does not run from 0 to 1, is
    // read as kDefaultRate (ccSaneCurveParameter); the initialiser stores its rate through here
    // too.
    void setRate(float rate);
    CCObject* copyInto(CCCopyZone* zone) override;
    CCActionInterval* reverse() override;

  protected:
    // Whether the curve has a number all along 0..1 with this rate and runs from 0 to 1. This
    // ease's own curve does not use the rate.
    virtual bool rateGivesCurve(float rate) const;

    float m_fRate = 0.0f;
};

// powf(t, rate)
class CCEaseIn : public CCEaseRateAction
{
  public:
    static CCEaseIn* create(CCActionInterval* action, float rate);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

  protected:
    bool rateGivesCurve(float rate) const override;
};

// powf(t, 1 / rate)
class CCEaseOut : public CCEaseRateAction
{
  public:
    static CCEaseOut* create(CCActionInterval* action, float rate);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

  protected:
    bool rateGivesCurve(float rate) const override;
};

// Half the rate curve up to the middle, its mirror image after.
class CCEaseInOut : public CCEaseRateAction
{
  public:
    static CCEaseInOut* create(CCActionInterval* action, float rate);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;

  protected:
    bool rateGivesCurve(float rate) const override;
};

// Makes and initialises an ease; autoreleased, or null when the initialiser refuses.
template <class T, class... Params> T* ccCreateEase(CCActionInterval* action, Params... params)
{
    T* ease = new T();
    if (!ease->initWithAction(action, params...)) {
        ease->release();
        return nullptr;
    }
    ease->autorelease();
    return ease;
}

// The copy of an ease below CCActionEase: initialised directly with a copy of the inner
// action (so it keeps the default tag).
template <class T, class... Params> CCObject* ccCopyEase(CCCopyZone* zone, CCActionInterval* inner, Params... params)
{
    CCCopyZone local;
    T* copy = ccCopyTarget<T>(zone, local);
    copy->initWithAction(static_cast<CCActionInterval*>(inner->copy()->autorelease()), params...);
    return copy;
}

} // namespace engine
