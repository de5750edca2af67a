// CCActionTween: feeds a number interpolated from one value to another, under a string key,
// to a target that implements CCActionTweenDelegate (zoom scales, switch positions).
#pragma once

#include <string>

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCActionTweenDelegate
{
  public:
    virtual ~CCActionTweenDelegate() {}
    virtual void receiveTweenValue(float value, const char* key) = 0;
};

class CCActionTween : public CCActionInterval
{
  public:
    // Null for a null key.
    static CCActionTween* createWithKey(float duration, const char* key, float from, float to);
    bool initWithDuration(float duration, const char* key, float from, float to);

    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float dt) override;
    CCActionInterval* reverse() override;

  protected:
    std::string m_strKey;
    float m_fFrom = 0;
    float m_fTo = 0;
    float m_fDelta = 0;
};

} // namespace engine
