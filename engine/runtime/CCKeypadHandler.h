// CCKeypadHandler: one keypad registration, holding a reference to its delegate's object.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCKeypadDelegate;

class CCKeypadHandler : public CCObject
{
  public:
    ~CCKeypadHandler() override;

    // New autoreleased handler, or null for a delegate that is null or not a CCObject.
    static CCKeypadHandler* handlerWithDelegate(CCKeypadDelegate* delegate);
    virtual bool initWithKeypadDelegate(CCKeypadDelegate* delegate);

    CCKeypadDelegate* getDelegate() const { return m_pDelegate; }

  private:
    CCKeypadHandler() = default;

    CCKeypadDelegate* m_pDelegate = nullptr;
    CCObject* m_pDelegateObject = nullptr;
};

} // namespace engine
