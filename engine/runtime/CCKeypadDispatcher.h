// CCKeypadDispatcher: the registry of objects that want the back and menu keys. The director
// owns one. This platform has no such keys, so nothing is ever dispatched: the registry only
// records who registered.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCArray;
class CCKeypadDelegate;

class CCKeypadDispatcher : public CCObject
{
  public:
    CCKeypadDispatcher();
    ~CCKeypadDispatcher() override;

    // Null is ignored. Registering twice makes two handlers.
    void registerDelegate(CCKeypadDelegate* delegate);
    // Removes the first handler of the delegate; null is ignored.
    void unregisterDelegate(CCKeypadDelegate* delegate);

    // The registered handlers (CCKeypadHandler), in registration order.
    CCArray* getHandlers() const { return m_pHandlers; }

  private:
    CCArray* m_pHandlers;
};

} // namespace engine
