// How a wrapper's argument mismatch is worded after "argument #N is 'X'": what was expected
// and, where the arguments tell, why it was not given. Shared by every wrapper that raises
// through the guard, generated or hand-written, so each of them says the same.
#pragma once

#include <cstddef>

#include "scripting/lua/LuaBindingSupport.h"

namespace engine {
namespace script {

// Writes the words that follow "argument #N is 'X'" (without the closing period) for the
// mismatch `failure` that the wrapper of `call` raised on the arguments now on the stack:
//   "; 'T' expected", then
//   ": the object is missing (was '.' used where ':' calls a method?)" when a method got none;
//   ": '.' was likely used where ':' calls a method (the arguments fit with the object first)"
//   when the arguments pass the method's checks once an object of its class comes before them
//   and their first is an object of that class or no engine object at all. Tried only where
//   that can hold: on the arguments after a destroyed object of that class, with the call's
//   `pass` (a generated method's checks) where it has one, whose most values also tell
//   arguments too many for every form at once; else by running the wrapper again, which
//   refuses the destroyed object after its checks without running anything (raising once more
//   for it);
//   "; <forms>" otherwise, for an overloaded function's argument.
// A const object refused where its class is wanted reads instead ", a const object that
// cannot be kept; make one to keep with CCString:create(s:getCString())" (for other classes:
// "it can only be read"). A dead value ("'a live value' expected") lists no forms: every form
// that takes a value there refuses it.
void describeMismatch(lua_State* L, const ScriptRaise& failure, const GuardedCall& call, char* out, size_t size);

} // namespace script
} // namespace engine
