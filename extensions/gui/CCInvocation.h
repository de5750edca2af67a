// One native listener of a control event: a member operation called on a target object.
#pragma once

#include "engine/base/CCObject.h"
#include "engine/base/ccWeakRef.h"

namespace engine {
namespace extension {

class CCInvocation;
typedef void (CCObject::*SEL_CCControlHandler)(CCObject* sender, unsigned int controlEvent);
#define cccontrol_selector(_SELECTOR) (::engine::extension::SEL_CCControlHandler)(&_SELECTOR)

class CCInvocation : public CCObject
{
  public:
    // Autoreleased; the target is not retained: once it is deleted, nothing is called.
    static CCInvocation* create(CCObject* target, SEL_CCControlHandler action, unsigned int controlEvent);
    CCInvocation(CCObject* target, SEL_CCControlHandler action, unsigned int controlEvent);

    // Calls the action on the target with (sender, this invocation's event); nothing when
    // either is null.
    void invoke(CCObject* sender);

    virtual SEL_CCControlHandler getAction() { return m_action; }
    virtual CCObject* getTarget() { return m_target; }
    virtual unsigned int getControlEvent() { return m_controlEvent; }

  private:
    SEL_CCControlHandler m_action;
    WeakRef<CCObject> m_target;
    unsigned int m_controlEvent;
};

} // namespace extension
} // namespace engine
