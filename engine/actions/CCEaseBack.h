// Back eases: the curve pulls back below 0 (in) or overshoots above 1 (out) before moving on.
#pragma once

#include "engine/actions/CCActionEase.h"

namespace engine {

class CCEaseBackIn : public CCActionEase
{
  public:
    static CCEaseBackIn* create(CCActionInterval* action);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseBackOut : public CCActionEase
{
  public:
    static CCEaseBackOut* create(CCActionInterval* action);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

class CCEaseBackInOut : public CCActionEase
{
  public:
    static CCEaseBackInOut* create(CCActionInterval* action);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
};

} // namespace engine
