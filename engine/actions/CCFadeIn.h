// Fade actions on a node's opacity: CCFadeIn (to 255), CCFadeOut (to 0), CCFadeTo (to a
// value). A node without colour and opacity is left alone.
#pragma once

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCFadeIn : public CCActionInterval
{
  public:
    static CCFadeIn* create(float duration);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCFadeOut : public CCActionInterval
{
  public:
    static CCFadeOut* create(float duration);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCFadeTo : public CCActionInterval
{
  public:
    static CCFadeTo* create(float duration, unsigned char opacity);
    bool initWithDuration(float duration, unsigned char opacity);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;

  protected:
    unsigned char m_toOpacity = 0;
    unsigned char m_fromOpacity = 0;
};

} // namespace engine
