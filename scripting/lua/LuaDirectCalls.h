// Bound methods that scripts call in their innermost loops (`node:setPosition(x, y)` for
// every sprite of every frame), reachable without the C API. A call to a Lua C function ends
// the JIT's trace: the interpreter makes the call and the trace goes on after it, and the
// wrapper then checks and converts every argument through the API. For these methods the
// class table holds a small Lua function instead that handles the common form itself (the
// object a live instance of the class or below it, plain numbers, nothing more) by calling the
// native operation through the FFI, which the JIT compiles into the trace. Every other call,
// bad arguments and destroyed objects included, goes on to the generated wrapper unchanged,
// so answers and error messages stay what they were. The interpreter makes an FFI call more
// slowly than a C function call: while scripts have the compiler off, the class tables hold
// the wrappers.
#pragma once

struct lua_State;

namespace engine {
namespace script {

// Replaces the methods in their class tables, once the classes are registered, and has
// jit.on() and jit.off() switch them. Leaves them alone where the FFI is not available.
void installDirectCalls(lua_State* L);

} // namespace script
} // namespace engine
