/*
 * Runs Lua from tests and reads the results. run and eval load a chunk, call it protected and
 * reset the stack top they found, so calls can follow one another without cleanup. errorOf,
 * raisesMismatch and reachesBaseFunction build Lua source and go through eval. The remaining
 * helpers read engine state: a global's pointer, the handler-map size and the autorelease pools.
 * EngineTest makes the shared Lua engine the script engine before each test and empties the stack
 * and pools after it.
 */
#include "tests/support/LuaTestSupport.h"

#include "engine/base/CCAutoreleasePool.h"
#include "engine/runtime/CCScriptSupport.h"

namespace luatest {

FreshStack::FreshStack() : m_stack(engine::CCLuaStack::create())
{
    // Balanced by the release in the destructor, so the stack is held as long as the FreshStack
    // lives.
    m_stack->retain();
}

FreshStack::~FreshStack()
{
    m_stack->release();
}

std::string run(lua_State* L, const std::string& code)
{
    const int top = lua_gettop(L);
    std::string error;
    // A load error and a runtime error both leave their message on top. The short circuit calls
    // only a chunk that compiled.
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 0, 0) != 0) {
        error = lua_tostring(L, -1) ? lua_tostring(L, -1) : "(non-string error)";
    }
    // Drops the error message and anything the chunk left.
    lua_settop(L, top);
    return error;
}

std::string withoutChunkPosition(const std::string& error)
{
    if (error.rfind("[string \"", 0) != 0)
        return error;
    const size_t end = error.find("\"]:");
    // Example: "[string \"f()\"]:3: boom" gives "boom". The search for ": " starts past "\"]:", so
    // the line number is skipped. Text with no such position comes back unchanged.
    const size_t colon = end == std::string::npos ? end : error.find(": ", end + 3);
    return colon == std::string::npos ? error : error.substr(colon + 2);
}

std::string eval(lua_State* L, const std::string& expression)
{
    const int top = lua_gettop(L);
    std::string result;
    const std::string code = "return tostring(" + expression + ")";
    if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
        result = std::string("ERROR: ") + (lua_tostring(L, -1) ? lua_tostring(L, -1) : "?");
    } else {
        result = lua_tostring(L, -1);
    }
    lua_settop(L, top);
    return result;
}

std::string errorOf(lua_State* L, const std::string& call)
{
    // pcall gives false and the message on failure, and select(2, ...) picks the message. On
    // success it is the call's first result instead, so "nil" for none.
    return eval(L, "select(2, pcall(" + call + "))");
}

::testing::AssertionResult raisesMismatch(lua_State* L, const std::string& call, const std::string& name)
{
    const std::string error = errorOf(L, call);
    // rfind at 0 is a prefix test: the message must begin with this line.
    if (error.rfind("error in function '" + name + "'.\n", 0) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << call << " gave: " << error;
}

::testing::AssertionResult reachesBaseFunction(lua_State* L, const std::string& classTable, const std::string& base,
                                               const std::string& name)
{
    const std::string inBase = base + "." + name;
    const std::string kind = eval(L, "type(" + inBase + ")");
    // Checked first because a name missing from both tables would compare nil == nil as "true".
    if (kind != "function")
        return ::testing::AssertionFailure() << inBase << " is " << kind;
    const std::string same = eval(L, classTable + "." + name + " == " + inBase);
    if (same != "true") {
        return ::testing::AssertionFailure() << classTable << "." << name << " == " << inBase << " gave " << same;
    }
    return ::testing::AssertionSuccess();
}

void* globalPointer(lua_State* L, const char* name)
{
    lua_getglobal(L, name);
    void* pointer = tolua_tousertype(L, -1, nullptr);
    lua_pop(L, 1);
    return pointer;
}

int storedFunctionCount(lua_State* L)
{
    lua_getfield(L, LUA_REGISTRYINDEX, "toluafix_refid_function_mapping");
    int count = 0;
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        // Counted with lua_next because handler ids need not form a sequence. A missing map counts
        // 0.
        while (lua_next(L, -2)) {
            ++count;
            // Pops the value only; the key stays for the next lua_next.
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return count;
}

void drainPools()
{
    engine::CCAutoreleasePoolStack::sharedPoolStack()->clearAll();
}

std::string stripDescendants(lua_State* L, const std::string& node)
{
    // Children that do not cast to CCNode are not recursed into, and a nil child list gives an
    // empty loop.
    const std::string error = run(L, "local function strip(node)\n"
                                     "  local kids = node:getChildren()\n"
                                     "  for i = (kids and kids:count() or 0) - 1, 0, -1 do\n"
                                     "    local kid = tolua.cast(kids:objectAtIndex(i), 'CCNode')\n"
                                     "    if kid then strip(kid) end\n"
                                     "  end\n"
                                     "  node:removeAllChildrenWithCleanup(true)\n"
                                     "end\n"
                                     "strip(" +
                                         node + ")");
    // Drained even when the script failed, so objects released by a partial strip are still
    // destroyed.
    drainPools();
    return error;
}

void EngineTest::SetUp()
{
    luaEngine = engine::CCLuaEngine::sharedLuaEngine();
    engine::CCScriptEngineHolder* holder = engine::CCScriptEngineHolder::sharedInstance();
    // Set only when it differs, so an engine already installed is not set again.
    if (holder->getScriptEngine() != luaEngine)
        holder->setEngine(luaEngine);
    L = luaEngine->luaStack()->luaState();
}

void EngineTest::TearDown()
{
    // Clears whatever a failed test left on the shared state's stack.
    lua_settop(L, 0);
    drainPools();
}

} // namespace luatest
