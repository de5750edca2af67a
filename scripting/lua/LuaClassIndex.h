// Method lookup on engine objects from Lua (`sprite:setPosition`) and assignment to class
// tables. The binding runtime's own lookup is a C function that walks the class chain; the
// JIT cannot compile through it. Each class instead gets, on its first lookup, a Lua function
// that asks the class tables of its chain in order with raw gets (the chain fixed, so the JIT
// folds the tables into its traces). Everything else (objects with peer tables, accessor and
// array fields, numeric keys, a class table's own accessors, names found nowhere) goes to the runtime's
// lookup, which gives the answer it always gave. A class table reached through a class table
// below it (`CCSprite.setPosition`) is walked the same way. A lookup remembers the class table
// where it found a name and reads the name there live: a method a script replaces or removes
// later is seen at once. One added higher up the chain (by assignment, by rawset or by a
// registration) makes lookups forget what they remembered.
#pragma once

struct lua_State;

namespace engine {
namespace script {

// Installs the lookup and the assignment on the metatables registered for `type` and for its
// const variant; leaves metatables alone that are missing or already have them.
void installClassIndex(lua_State* L, const char* type);

// Tells the lookups that a class table gained a name: what they remembered may be shadowed.
void noteClassTableChange(lua_State* L);

} // namespace script
} // namespace engine
