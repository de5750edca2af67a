// Fixes to the binding runtime's class events. They read their operands at fixed stack
// slots without checking that they are there, so a script calling one directly with fewer
// values (`CCNode.__newindex(CCNode)`) made the runtime read past the stack: the events
// installed here fill missing operands with nil before the runtime's own event runs. And an
// assignment to a class table (`CCNode.helper = f`, `function CCSprite:extra() end`) sent
// the runtime's __newindex up the class chain with the same table again and again until the
// stack overflowed (a Lua error for shallow classes, a crash for deep ones): here it sets a
// static variable through its setter, or stores the value in the class table.
#pragma once

struct lua_State;

namespace engine {
namespace script {

// Wraps the events on the metatables registered for `type` and for its const variant;
// leaves metatables alone that are missing or already wrapped.
void guardClassEvents(lua_State* L, const char* type);

} // namespace script
} // namespace engine
