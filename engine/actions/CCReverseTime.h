// CCReverseTime: plays a timed action backwards (progress 1 - t).
#pragma once

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCReverseTime : public CCActionInterval
{
  public:
    CCReverseTime() = default;
    ~CCReverseTime() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    // Null for a null action.
    static CCReverseTime* create(CCFiniteTimeAction* action);
    bool initWithAction(CCFiniteTimeAction* action);

    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    void startWithTarget(CCNode* target) override;
    void onStop() override;
    // The held action again, played forwards (a copy).
    CCActionInterval* reverse() override;

  protected:
    CCFiniteTimeAction* m_pOther = nullptr;
};

} // namespace engine
