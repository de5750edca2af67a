// CCBlink: toggles a node's visibility a number of times, then restores it.
#pragma once

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCBlink : public CCActionInterval
{
  public:
    static CCBlink* create(float duration, unsigned int blinks);
    bool initWithDuration(float duration, unsigned int blinks);
    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    // Hidden in the first half of each blink's slice, shown in the second.
    void update(float time) override;
    // Puts back the visibility the node had at start.
    void onStop() override;
    CCBlink* reverse() override;

  protected:
    unsigned int m_nTimes = 0;
    bool m_bOriginalState = false;
};

} // namespace engine
