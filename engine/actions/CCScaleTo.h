// Scale actions: CCScaleTo scales to factors, CCScaleBy multiplies the current scale.
#pragma once

#include "engine/actions/CCActionInterval.h"

namespace engine {

// Each axis is interpolated linearly from the scale at start to the end value.
class CCScaleTo : public CCActionInterval
{
  public:
    static CCScaleTo* create(float duration, float scale);
    static CCScaleTo* create(float duration, float scaleX, float scaleY);
    bool initWithDuration(float duration, float scaleX, float scaleY);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

  protected:
    float m_fStartScaleX = 0.0f;
    float m_fStartScaleY = 0.0f;
    // For CCScaleTo these are the target scales; for CCScaleBy they are the multiplication
    // factors.
    float m_fEndScaleX = 0.0f;
    float m_fEndScaleY = 0.0f;
    // Set in startWithTarget; update adds delta times progress to the start scale.
    float m_fDeltaX = 0.0f;
    float m_fDeltaY = 0.0f;
};

// Uses CCScaleTo's update unchanged; only startWithTarget differs, and it rewrites the deltas.
class CCScaleBy : public CCScaleTo
{
  public:
    static CCScaleBy* create(float duration, float factor);
    static CCScaleBy* create(float duration, float factorX, float factorY);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    CCScaleBy* reverse() override;
};

} // namespace engine
