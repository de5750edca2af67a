// ExtraAction: a do-nothing finite-time action of duration 0; pairs a single action in a
// sequence or spawn.
#pragma once

#include "engine/actions/CCFiniteTimeAction.h"

namespace engine {

class ExtraAction : public CCFiniteTimeAction
{
  public:
    static ExtraAction* create();
    CCObject* copyInto(CCCopyZone* zone) override;
    void update(float time) override;
    void advance(float dt) override;
    ExtraAction* reverse() override;
};

} // namespace engine
