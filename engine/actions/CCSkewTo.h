// Skew actions: CCSkewTo skews to angles the short way round, CCSkewBy by angles.
#pragma once

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCSkewTo : public CCActionInterval
{
  public:
    static CCSkewTo* create(float duration, float skewX, float skewY);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    virtual bool initWithDuration(float duration, float skewX, float skewY);

  protected:
    float m_fSkewX = 0.0f;
    float m_fSkewY = 0.0f;
    float m_fStartSkewX = 0.0f;
    float m_fStartSkewY = 0.0f;
    float m_fEndSkewX = 0.0f;
    float m_fEndSkewY = 0.0f;
    float m_fDeltaX = 0.0f;
    float m_fDeltaY = 0.0f;
};

class CCSkewBy : public CCSkewTo
{
  public:
    static CCSkewBy* create(float duration, float deltaSkewX, float deltaSkewY);
    // A skew-by with the same deltas, whether or not this one has started.
    CCObject* copyInto(CCCopyZone* zone) override;
    // Turns the deltas into end values from where the node is now.
    void startWithTarget(CCNode* target) override;
    CCSkewBy* reverse() override;
    bool initWithDuration(float duration, float deltaSkewX, float deltaSkewY) override;
};

} // namespace engine
