// CCSpawn: two timed actions side by side; the shorter one is padded with a delay.
#pragma once

#include <cstdarg>

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCArray;

class CCSpawn : public CCActionInterval
{
  public:
    CCSpawn() = default;
    ~CCSpawn() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    // Null when either action is null.
    static CCSpawn* createWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two);
    // Null for an empty array; one action is paired with an ExtraAction.
    static CCSpawn* create(CCArray* actions);
    // The actions end with a null.
    static CCSpawn* create(CCFiniteTimeAction* first, ...);
    static CCSpawn* createWithActionList(CCFiniteTimeAction* first, va_list args);
    bool initWithTwoActions(CCFiniteTimeAction* one, CCFiniteTimeAction* two);

    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    void startWithTarget(CCNode* target) override;
    void onStop() override;
    CCSpawn* reverse() override;

  protected:
    void updateEndless(float elapsed) override;

    CCFiniteTimeAction* m_pOne = nullptr;
    CCFiniteTimeAction* m_pTwo = nullptr;
};

} // namespace engine
