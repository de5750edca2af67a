// The touch dispatcher's registration records: CCTouchHandler (a delegate and its priority,
// holding a reference to the delegate's object), CCStandardTouchHandler for delegates that
// take whole touch sets, and CCTargetedTouchHandler for delegates that take one touch at a
// time, remember the touches they claimed and may swallow them.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCSet;
class CCTouchDelegate;

class CCTouchHandler : public CCObject
{
  public:
    ~CCTouchHandler() override;

    // Retains the delegate's object. False (with a log line) for a null delegate or one that
    // is not a CCObject.
    virtual bool initHandler(CCTouchDelegate* delegate, int priority);

    CCTouchDelegate* getDelegate() const { return m_pDelegate; }
    int getPriority() const { return m_nPriority; }
    void setPriority(int priority) { m_nPriority = priority; }

  protected:
    CCTouchHandler() = default;

    CCTouchDelegate* m_pDelegate = nullptr;
    int m_nPriority = 0;

  private:
    CCObject* m_pDelegateObject = nullptr;
};

class CCStandardTouchHandler : public CCTouchHandler
{
  public:
    // New autoreleased handler, or null when the delegate cannot be registered.
    static CCStandardTouchHandler* handlerWithDelegate(CCTouchDelegate* delegate, int priority);
};

class CCTargetedTouchHandler : public CCTouchHandler
{
  public:
    ~CCTargetedTouchHandler() override;

    // New autoreleased handler, or null when the delegate cannot be registered.
    static CCTargetedTouchHandler* handlerWithDelegate(CCTouchDelegate* delegate, int priority, bool swallow);

    bool initWithDelegate(CCTouchDelegate* delegate, int priority, bool swallow);

    bool isSwallowsTouches() const { return m_bSwallowsTouches; }
    void setSwallowsTouches(bool swallow) { m_bSwallowsTouches = swallow; }
    // The touches this delegate claimed at their beginning and that have not ended yet.
    CCSet* getClaimedTouches() const { return m_pClaimedTouches; }

  private:
    bool m_bSwallowsTouches = false;
    CCSet* m_pClaimedTouches = nullptr;
};

} // namespace engine
