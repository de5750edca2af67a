// CCDelayTime: an interval action that only lets its time pass.
#pragma once

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCDelayTime : public CCActionInterval
{
  public:
    static CCDelayTime* create(float duration);
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    CCDelayTime* reverse() override;
};

} // namespace engine
