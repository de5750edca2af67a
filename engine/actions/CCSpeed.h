// CCSpeed: runs an interval action with its frame time multiplied by a speed factor.
#pragma once

#include "engine/actions/CCAction.h"

namespace engine {

class CCActionInterval;

class CCSpeed : public CCAction
{
  public:
    CCSpeed() = default;
    ~CCSpeed() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    // Null when the inner action is null.
    static CCSpeed* create(CCActionInterval* action, float speed);
    bool initWithAction(CCActionInterval* action, float speed);

    float getSpeed() const { return m_fSpeed; }
    void setSpeed(float speed) { m_fSpeed = speed; }
    CCActionInterval* getInnerAction() const { return m_pInnerAction; }

    CCObject* copyInto(CCCopyZone* zone) override;
    bool isDone() override;
    void startWithTarget(CCNode* target) override;
    void onStop() override;
    void advance(float dt) override;
    // The reversed inner action at the same speed; null when the inner one has no reverse.
    virtual CCSpeed* reverse();

  protected:
    float m_fSpeed = 0.0f;
    CCActionInterval* m_pInnerAction = nullptr;
};

} // namespace engine
