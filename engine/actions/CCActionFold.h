// Builds a two-action composite (sequence or spawn) from a list of actions: a left fold,
// ((a0, a1), a2), ...; a single action is paired with an ExtraAction; no action gives null and
// a line under the composite's name `what`. Used by CCSequence and CCSpawn only.
#pragma once

#include <cstdarg>

#include "engine/actions/ExtraAction.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCLog.h"

namespace engine {

template <class Composite> Composite* ccFoldActions(CCArray* actions, const char* what)
{
    const unsigned int count = actions ? actions->count() : 0;
    if (count == 0) {
        CCLogError("%s: no actions to combine", what);
        return nullptr;
    }
    // Arrays come from scripts too: anything that is not a timed action spoils the list.
    CCFiniteTimeAction* result = dynamic_cast<CCFiniteTimeAction*>(actions->objectAtIndex(0));
    if (count == 1)
        return Composite::createWithTwoActions(result, ExtraAction::create());
    for (unsigned int i = 1; i < count && result; ++i) {
        result = Composite::createWithTwoActions(result, dynamic_cast<CCFiniteTimeAction*>(actions->objectAtIndex(i)));
    }
    return static_cast<Composite*>(result);
}

template <class Composite> Composite* ccFoldActionList(CCFiniteTimeAction* first, va_list args, const char* what)
{
    if (!first) {
        CCLogError("%s: no actions to combine", what);
        return nullptr;
    }
    CCFiniteTimeAction* next = va_arg(args, CCFiniteTimeAction*);
    if (!next)
        return Composite::createWithTwoActions(first, ExtraAction::create());
    CCFiniteTimeAction* result = first;
    while (next && result) {
        result = Composite::createWithTwoActions(result, next);
        next = va_arg(args, CCFiniteTimeAction*);
    }
    return static_cast<Composite*>(result);
}

} // namespace engine
