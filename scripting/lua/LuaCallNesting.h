// How deeply calls into scripts nest on this thread's C stack. Each level of a script that
// reaches the engine which calls a script again, of string.gsub calling its replacement
// function, or of a coroutine resumed inside another takes C stack that Lua's own stack bound
// does not see (gsub holds a buffer of several kilobytes a level, a coroutine starts a Lua
// stack of its own): a chain of them ran the thread's stack out and the process died. Past
// kMaxScriptCallNesting levels the next call fails instead with Lua's "stack overflow" error,
// which scripts can catch and the engine's call chains end on.
#pragma once

struct lua_State;

namespace engine {

constexpr int kMaxScriptCallNesting = 200;

// Counts one level while it lives. The count is the thread's: it is the thread's stack that
// runs out, whichever state the calls go through. Lua errors unwind C++ frames on this
// platform, so a level is let go however the call ends.
class LuaCallNesting
{
  public:
    LuaCallNesting();
    ~LuaCallNesting();
    LuaCallNesting(const LuaCallNesting&) = delete;
    LuaCallNesting& operator=(const LuaCallNesting&) = delete;

    // Whether this level is one too many: the call it guards must not be made.
    bool tooDeep() const;
    // Raises the "stack overflow" error of a call made one level too deep.
    static int raiseTooDeep(lua_State* L);
};

// Puts string.gsub, coroutine.resume and coroutine.wrap (and the functions wrap makes) of
// the state's libraries behind the nesting bound.
void guardNestingLibraryCalls(lua_State* L);

} // namespace engine
