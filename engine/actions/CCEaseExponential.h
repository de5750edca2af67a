// Exponential eases: in, out and in-out curves of 2^(10 (t - 1)) and its mirror images.
#pragma once

#include "engine/actions/CCActionEase.h"

namespace engine {

// Starts flat and ends steep. Only t = 0 is passed as it is, and its end value is shifted down by
// 0.001.
class CCEaseExponentialIn : public CCActionEase
{
  public:
    static CCEaseExponentialIn* create(CCActionInterval* action);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Starts steep and flattens out; only t = 1 is passed as it is. Its reverse is the in ease.
class CCEaseExponentialOut : public CCActionEase
{
  public:
    static CCEaseExponentialOut* create(CCActionInterval* action);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

// Uses the in curve on the first half of the time and the out curve on the second. The halves meet
// at 0.5 when t is 0.5, and its reverse is the same type.
class CCEaseExponentialInOut : public CCActionEase
{
  public:
    static CCEaseExponentialInOut* create(CCActionInterval* action);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

} // namespace engine
