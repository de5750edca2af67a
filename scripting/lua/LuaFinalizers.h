// Finalizers that never raise. The collector calls a finalizer (the "__gc" of a userdata's
// metatable; for cdata what ffi.gc or an ffi.metatype's "__gc" gave) wherever it steps: inside
// compiled loops, and inside engine calls that allocate. The runtime calls it protected, but then
// raises its error again from that place, unwinding through engine frames and compiled code
// that no handler guards. So every finalizer of the state runs through the state's runner,
// which calls it protected, reports its error as a handler's error is reported and returns
// normally:
// - the engine's own collectors (the __gc of every registered type) are wrapped as they are
//   registered;
// - newproxy(true) gives its proxy a metatable of ours: getmetatable (and debug.getmetatable)
//   hands out a face of it, an empty table through which reads and writes reach the metatable,
//   but "__gc" reaches a slot that the metatable's own finalizer reads at collection. The io
//   library's file metatable is sealed the same way, keeping its own finalizer in the slot;
// - debug.setmetatable gives a userdata a copy of the plain table it is given (a face stands for
//   its metatable, a class's table for itself) whose finalizer reads the table's "__gc" at
//   collection; getmetatable hands out the table itself. Later changes to the table's other
//   fields do not reach the copy;
// - ffi.gc and ffi.metatype take their finalizers wrapped; ffi.metatype takes a copy of its
//   table (the runtime forbids changing it afterwards anyway), and requiring "ffi" again gives
//   the same module.
// Not sealed: what the debug library reaches beyond metatables (the registry, upvalues), and a
// class's table, which is its objects' metatable and the script's class global at once: a
// script that assigns its "__gc" replaces the engine's collector of that class.
#pragma once

struct lua_State;

namespace engine {
namespace script {

// Takes the function on top of the stack (popped) as the state's runner: called with a finalizer
// and the value collected, it runs the finalizer and never raises. Then puts newproxy, the
// debug library's metatable functions, the io files' metatable, ffi.gc and ffi.metatype behind
// it. Before the engine's types are registered, so that their collectors are wrapped too.
void guardFinalizers(lua_State* L);

// Wraps the __gc of the metatable at `index` (a registered type's) so that it runs through the
// runner and only for a binding's userdata; leaves it alone in a state without a runner.
void guardCollector(lua_State* L, int index);

} // namespace script
} // namespace engine
