// Bounce eases: the progress lands like a dropped ball (out), the reverse of that (in), or
// both halves (in-out). CCEaseBounce itself passes t through.
#pragma once

#include "engine/actions/CCActionEase.h"

namespace engine {

class CCEaseBounce : public CCActionEase
{
  public:
    static CCEaseBounce* create(CCActionInterval* action);
    CCObject* copyInto(CCCopyZone* zone) override;
    CCActionInterval* reverse() override;
    // The bouncing curve shared by the three bounce eases.
    float bounceTime(float time);
};

class CCEaseBounceIn : public CCEaseBounce
{
  public:
    static CCEaseBounceIn* create(CCActionInterval* action);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseBounceOut : public CCEaseBounce
{
  public:
    static CCEaseBounceOut* create(CCActionInterval* action);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseBounceInOut : public CCEaseBounce
{
  public:
    static CCEaseBounceInOut* create(CCActionInterval* action);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

} // namespace engine
