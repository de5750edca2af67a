// Whether a mismatch says '.' was likely written for ':' is decided from each generated
// method's checks alone (with the most values its forms take), not by running the wrapper
// again. Every function of every bound class, the engine's, its extensions' and the game's,
// is called with a table of argument lists under pcall, and its message must carry the hint
// exactly when running the function itself on the arguments after a destroyed object of the
// class gets past its checks to the receiver ("invalid 'self'"), which is what the README's
// rule asks and what the wording did before.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "extensions/lua/LuaExtensionModules.h"
#include "game/LuaGameModule.h"
#include "tests/support/LuaTestSupport.h"

namespace {

// standIn(metatable): a destroyed object of the class, as the wording puts before the arguments.
int standIn(lua_State* L)
{
    *static_cast<void**>(lua_newuserdata(L, sizeof(void*))) = nullptr;
    lua_pushvalue(L, 1);
    lua_setmetatable(L, -2);
    return 1;
}

// Returns "calls hinted disagreements", then the first disagreements, one a line. The first
// value of each list is the object or class (argument #1): a number, a string, a record, or a
// destroyed object of the class; the rest are none, numbers, a string, a boolean, a record and
// objects of the class, from none to three values.
const char kSweep[] = R"(
local registry = debug.getregistry()
local dot = "'.' was likely used where ':' calls a method"
local calls, hinted, disagreements, shown = 0, 0, 0, {}
local function reachesReceiver(fn, class, args)
    local ok, message = pcall(fn, standIn(class), unpack(args, 1, args.n))
    return not ok and tostring(message):find("^invalid 'self'") ~= nil
end
local function try(className, name, fn, args)
    local ok, message = pcall(fn, unpack(args, 1, args.n))
    local index, expected = tostring(message):match("argument #(%d+) is '[^']*'; '([^']+)' expected")
    if ok or not index then return end
    local first = args[1]
    local class
    if tonumber(index) > 1 then
        class = getmetatable(first)
    elseif type(first) ~= "userdata" then
        class = registry[expected]
    else
        return -- an object refused as the receiver: the hint's rule is about no engine object there
    end
    calls = calls + 1
    local hint = message:find(dot, 1, true) ~= nil
    hinted = hinted + (hint and 1 or 0)
    if hint ~= (type(class) == "table" and reachesReceiver(fn, class, args)) then
        disagreements = disagreements + 1
        if #shown < 10 then
            local types = {}
            for i = 1, args.n do types[i] = tolua.type(args[i]) end
            shown[#shown + 1] = className .. "." .. name .. "(" .. table.concat(types, ", ") .. "): " .. message
        end
    end
end
for className, class in pairs(_G) do
    if type(class) == "table" and registry[className] == class then
        local object = standIn(class)
        local point = ccp(1, 2)
        local firsts = {1, "x", point, object}
        local rests = {{}, {1}, {1, 2}, {1, 2, 3}, {"x"}, {1, "x"}, {true}, {point}, {object}, {object, 1},
                       {object, 1, 2}}
        for name, fn in next, class do
            if type(fn) == "function" and name:sub(1, 2) ~= "__" and name ~= ".collector" then
                for _, first in ipairs(firsts) do
                    for _, rest in ipairs(rests) do
                        local args = {first, unpack(rest)}
                        args.n = #rest + 1
                        try(className, name, fn, args)
                    end
                end
            end
        end
    end
end
return calls .. " " .. hinted .. " " .. disagreements .. "\n" .. table.concat(shown, "\n")
)";

TEST(DotForColon, TheHintFollowsTheChecksOfEveryBoundMethod)
{
    installGameExtensionLuaModules();
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    openEngineExtensionLuaModules(L);
    ASSERT_EQ(registerGameLuaModule(L), 1);
    lua_register(L, "standIn", standIn);

    ASSERT_EQ(luaL_loadstring(L, kSweep), 0) << lua_tostring(L, -1);
    ASSERT_EQ(lua_pcall(L, 0, 1, 0), 0) << lua_tostring(L, -1);
    const std::string report = lua_tostring(L, -1);
    lua_pop(L, 1);
    int calls = 0;
    int hinted = 0;
    int disagreements = -1;
    ASSERT_EQ(std::sscanf(report.c_str(), "%d %d %d", &calls, &hinted, &disagreements), 3) << report;
    EXPECT_EQ(disagreements, 0) << report;
    // Both answers are common: the table reaches the forms of most functions either way.
    EXPECT_GT(hinted, 500) << report;
    EXPECT_GT(calls - hinted, 10000) << report;
}

} // namespace
