// CCSequence: two timed actions one after the other (longer sequences nest pairs).
#pragma once

#include <cstdarg>

#include "engine/actions/CCActionInterval.h"

namespace engine {

class CCArray;

class CCSequence : public CCActionInterval
{
  public:
    CCSequence() = default;
    ~CCSequence() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    // Null when either action is null.
    static CCSequence* createWithTwoActions(CCFiniteTimeAction* first, CCFiniteTimeAction* second);
    // Null for an empty array; one action is paired with an ExtraAction.
    static CCSequence* create(CCArray* actions);
    // The actions end with a null.
    static CCSequence* create(CCFiniteTimeAction* first, ...);
    static CCSequence* createWithActionList(CCFiniteTimeAction* first, va_list args);
    bool initWithTwoActions(CCFiniteTimeAction* first, CCFiniteTimeAction* second);

    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    void startWithTarget(CCNode* target) override;
    void onStop() override;
    CCSequence* reverse() override;

  protected:
    void updateEndless(float elapsed) override;
    // Ends the action before `found` as the split requires and starts `found` if it is new;
    // false when `found` is done already and takes no more updates.
    bool switchTo(int found);

    CCFiniteTimeAction* m_pActions[2] = {nullptr, nullptr};
    float m_split = 0.0f;
    int m_last = -1;
};

} // namespace engine
