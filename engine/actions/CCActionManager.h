// CCActionManager: steps the running actions of every target once per frame. The director
// owns one and registers its update before every other per-frame update.
//
// Only the frame step exists so far; the per-target action lists arrive with the actions.
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCActionManager : public CCObject {
public:
    CCActionManager() = default;
    ~CCActionManager() override = default;

    // The per-frame step. No actions can be added yet, so there is nothing to step.
    void update(float dt) override;
};

}  // namespace engine
