// Method lookup on engine objects: names found up the class chain, names a script adds,
// replaces or removes later (by assignment or rawset, also inside loops the JIT compiles),
// peer tables, accessor fields, numeric keys and class-table access all give what the
// binding runtime's own lookup gives; assigning to a class table below the root works; a
// class table reaches its bases' functions.
#include <gtest/gtest.h>

#include "tests/support/LuaTestSupport.h"

namespace {

struct LookupCase
{
    const char* name;
    const char* chunk; // the chunk's value, through tostring
    const char* expected;
};

class ClassIndexTest : public ::testing::TestWithParam<LookupCase>
{
};

TEST_P(ClassIndexTest, GivesTheRuntimesAnswer)
{
    luatest::FreshStack fresh;
    const std::string code = std::string("(function() local s = CCSprite:create() ") + GetParam().chunk + " end)()";
    EXPECT_EQ(luatest::eval(fresh.L(), code), GetParam().expected);
}

const LookupCase kCases[] = {
    {"OwnClass", "return s.setTexture == CCSprite.setTexture", "true"},
    {"BaseClass", "return s.setPosition == CCNode.setPosition", "true"},
    {"Missing", "return s.noSuchName", "nil"},
    {"CallThroughTheChain", "s:setPosition(3, 4) return s:getPositionX() + s:getPositionY()", "7"},
    {"AddedToABaseLater", "local a = s.setPosition rawset(CCNode, 'twice', function() return 2 end) return s:twice()",
     "2"},
    {"ReplacedInTheBaseAfterALookup",
     "rawset(CCNode, 'twice', function() return 2 end) local a = s:twice() "
     "rawset(CCNode, 'twice', function() return 3 end) return a .. s:twice()",
     "23"},
    {"OverriddenInTheOwnClass",
     "rawset(CCNode, 'which', function() return 'node' end) local a = s:which() "
     "rawset(CCSprite, 'which', function() return 'sprite' end) return a .. s:which() .. CCNode:create():which()",
     "nodespritenode"},
    {"AssignedToABaseLater", "local a = s.setPosition CCNode.twice = function() return 2 end return s:twice()", "2"},
    {"AssignmentReplacesAndRemoves",
     "CCNode.twice = function() return 2 end local a = s:twice() CCNode.twice = function() return 3 end "
     "local b = s:twice() CCNode.twice = nil return a .. b .. tostring(s.twice)",
     "23nil"},
    {"AssignedOverrideInTheOwnClass",
     "CCNode.which = function() return 'node' end local a = s:which() "
     "CCSprite.which = function() return 'sprite' end return a .. s:which() .. CCNode:create():which()",
     "nodespritenode"},
    {"AddedToABaseInsideACompiledLoop",
     "local n = 0 for i = 1, 300 do if i == 150 then CCNode.extra = function() return 1 end end "
     "if s.extra then n = n + 1 end end return n",
     "151"},
    {"FieldShadowsAMethodInsideACompiledLoop",
     "local n = 0 for i = 1, 300 do if i == 150 then s.getTag = function() return 'own' end end "
     "if s:getTag() == 'own' then n = n + 1 end end return n",
     "151"},
    {"RemovedWhereFoundFallsToTheBase",
     "rawset(CCNodeRGBA, 'which', function() return 'rgba' end) rawset(CCNode, 'which', function() return 'node' end) "
     "local a = s:which() rawset(CCNodeRGBA, 'which', nil) return a .. s:which()",
     "rgbanode"},
    {"PeerRemovedAgain",
     "tolua.setpeer(s, {setPosition = 5}) tolua.setpeer(s, nil) return s.setPosition == CCNode.setPosition", "true"},
    {"PeerTableFirst", "tolua.setpeer(s, {setPosition = 5}) return s.setPosition", "5"},
    {"FieldStoredOnTheObject", "s.custom = 'mine' return s.custom", "mine"},
    {"AccessorField", "local p = CCPoint(3, 4) return p.x + p.y", "7"},
    {"NumericStringKey", "return s['1']", "nil"},
    {"ClassTableAccess", "return type(CCSprite.create)", "function"},
    {"BaseMethodCalledThroughAClassTable", "CCSprite.setPosition(s, 3, 4) return s:getPositionX() + s:getPositionY()",
     "7"},
    {"ClassTableSeesABaseFunctionAddedLater",
     "local a = CCSprite.setPosition CCNode.helper = function() return 'h' end return CCSprite.helper()", "h"},
    {"ClassTableSeesABaseFunctionReplaced",
     "CCNode.helper = function() return 1 end local a = CCLabelTTF.helper() "
     "CCNode.helper = function() return 2 end local b = CCLabelTTF.helper() CCNode.helper = nil "
     "return a .. b .. tostring(CCLabelTTF.helper)",
     "12nil"},
    {"ClassTableSeesAnOverrideBelowTheBase",
     "local a = CCLabelTTF.setPosition == CCNode.setPosition rawset(CCSprite, 'setPosition', print) "
     "return tostring(a) .. tostring(CCLabelTTF.setPosition == print) .. tostring(s.setPosition == print)",
     "truetruetrue"},
    {"ClassTableMissingName", "return CCLayer.noSuchName", "nil"},
};

INSTANTIATE_TEST_SUITE_P(Lookups, ClassIndexTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

// Class tables inherit their bases' functions, as game scripts expect (`CCNode.setPosition`
// reached as `CCSprite.setPosition`, class helpers reading a base's functions).
struct InheritedCase
{
    const char* classTable;
    const char* base;
    const char* name;
};

class ClassTableInheritanceTest : public ::testing::TestWithParam<InheritedCase>
{
};

TEST_P(ClassTableInheritanceTest, ReachesTheBasesFunction)
{
    luatest::FreshStack fresh;
    EXPECT_TRUE(luatest::reachesBaseFunction(fresh.L(), GetParam().classTable, GetParam().base, GetParam().name));
}

const InheritedCase kInheritedCases[] = {
    {"CCSprite", "CCNode", "setPosition"},          {"CCLayer", "CCNode", "addChild"},
    {"CCLayerColor", "CCLayer", "setTouchEnabled"}, {"CCLabelTTF", "CCSprite", "setTexture"},
    {"CCMenuItemImage", "CCMenuItem", "activate"},  {"CCMoveBy", "CCAction", "getTag"},
    {"CCGrid3DAction", "CCGridAction", "create"},   {"CCParticleSystemQuad", "CCNode", "setPosition"},
    {"CCTransitionFade", "CCNode", "getChildren"},
};

INSTANTIATE_TEST_SUITE_P(EngineClasses, ClassTableInheritanceTest, ::testing::ValuesIn(kInheritedCases),
                         [](const ::testing::TestParamInfo<InheritedCase>& info) {
                             return std::string(info.param.classTable) + "_" + info.param.name;
                         });

// A static function reached through a class table below its own is the base's wrapper, which
// refuses the other class table with the binding convention's argument error.
TEST(ClassTableInheritance, AStaticFunctionOfABaseRefusesTheDerivedClassTable)
{
    luatest::FreshStack fresh;
    const std::string error =
        luatest::errorOf(fresh.L(), "function() return CCGrid3DAction:create(1, CCSizeMake(2, 2)) end");
    EXPECT_EQ(error.rfind("error in function 'create'.\n", 0), 0u) << error;
    EXPECT_NE(error.find("argument #1 is 'class CCGrid3DAction'"), std::string::npos) << error;
}

int answer42(lua_State* L)
{
    lua_pushinteger(L, 42);
    return 1;
}

// A function registered on a class after scripts ran shadows what lookups found further up.
TEST(ClassIndexRegistration, ALaterRegistrationShadowsARememberedBaseMethod)
{
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    ASSERT_EQ(luatest::run(L, "s = CCSprite:create(); s:setTag(7); before = s:getTag()"), "");
    tolua_module(L, nullptr, 0);
    tolua_beginmodule(L, nullptr);
    tolua_beginmodule(L, "CCSprite");
    engine::script::regFunction(L, "getTag", answer42);
    tolua_endmodule(L);
    tolua_endmodule(L);
    EXPECT_EQ(luatest::eval(L, "before .. ' ' .. s:getTag()"), "7 42");
}

} // namespace
