// CCKeypadDispatcher: the registry of objects that want the back and menu keys. The director
// owns one. This platform has no such keys; the registry itself arrives with keypad support.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCKeypadDispatcher : public CCObject {
public:
    CCKeypadDispatcher() = default;
    ~CCKeypadDispatcher() override = default;
};

}  // namespace engine
