// CCTargetedAction: runs a timed action on a forced target instead of the node it is run on.
#pragma once

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCTargetedAction : public CCActionInterval
{
  public:
    CCTargetedAction() = default;
    ~CCTargetedAction() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    // Null for a null action; the target may be null.
    static CCTargetedAction* create(CCNode* target, CCFiniteTimeAction* action);
    bool initWithTarget(CCNode* target, CCFiniteTimeAction* action);

    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    void startWithTarget(CCNode* target) override;
    // Stops only the inner action; this action's own target stays set.
    void onStop() override;

    virtual CCNode* getForcedTarget();
    virtual void setForcedTarget(CCNode* target);

  protected:
    void updateEndless(float elapsed) override;

    CCNode* m_pForcedTarget = nullptr;
    CCFiniteTimeAction* m_pAction = nullptr;
};

} // namespace engine
