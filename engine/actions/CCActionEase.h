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
    static CCEaseRateAction* create(CCActionInterval* action, float rate);
    bool initWithAction(CCActionInterval* action, float rate);
    float getRate() const { return m_fRate; }
    void setRate(float rate) { m_fRate = rate; }
    CCObject* copyInto(CCCopyZone* zone) override;
    CCActionInterval* reverse() override;

  protected:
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
};

// powf(t, 1 / rate)
class CCEaseOut : public CCEaseRateAction
{
  public:
    static CCEaseOut* create(CCActionInterval* action, float rate);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Half the rate curve up to the middle, its mirror image after.
class CCEaseInOut : public CCEaseRateAction
{
  public:
    static CCEaseInOut* create(CCActionInterval* action, float rate);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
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
