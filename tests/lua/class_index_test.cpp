// Method lookup on engine objects: names found up the class chain, names a script adds or
// replaces later, peer tables, accessor fields, numeric keys and class-table access all give
// what the binding runtime's own lookup gives.
#include <gtest/gtest.h>

#include "tests/support/LuaTestSupport.h"

namespace {

struct LookupCase {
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
    // Class tables below the root take new names through rawset: the runtime's own
    // assignment to them recurses without end.
    {"AddedToABaseLater",
     "local a = s.setPosition rawset(CCNode, 'twice', function() return 2 end) return s:twice()", "2"},
    {"ReplacedInTheBaseAfterALookup",
     "rawset(CCNode, 'twice', function() return 2 end) local a = s:twice() "
     "rawset(CCNode, 'twice', function() return 3 end) return a .. s:twice()",
     "23"},
    {"OverriddenInTheOwnClass",
     "rawset(CCNode, 'which', function() return 'node' end) local a = s:which() "
     "rawset(CCSprite, 'which', function() return 'sprite' end) return a .. s:which() .. CCNode:create():which()",
     "nodespritenode"},
    {"PeerTableFirst", "tolua.setpeer(s, {setPosition = 5}) return s.setPosition", "5"},
    {"FieldStoredOnTheObject", "s.custom = 'mine' return s.custom", "mine"},
    {"AccessorField", "local p = CCPoint(3, 4) return p.x + p.y", "7"},
    {"NumericStringKey", "return s['1']", "nil"},
    {"ClassTableAccess", "return type(CCSprite.create)", "function"},
};

INSTANTIATE_TEST_SUITE_P(Lookups, ClassIndexTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LookupCase>& info) { return info.param.name; });

} // namespace
