// ExtraAction: the filler action.
#include "engine/actions/ExtraAction.h"

namespace engine {

ExtraAction* ExtraAction::create()
{
    ExtraAction* action = new ExtraAction();
    action->autorelease();
    return action;
}

CCObject* ExtraAction::copyInto(CCCopyZone*)
{
    // The copy ignores the zone and carries no state; the fresh object is not autoreleased.
    return new ExtraAction();
}

void ExtraAction::update(float) {}
void ExtraAction::advance(float) {}

// Reversing a no-op gives another no-op.
ExtraAction* ExtraAction::reverse()
{
    return create();
}

} // namespace engine
