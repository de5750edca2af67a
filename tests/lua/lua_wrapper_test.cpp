// Wrapper conventions as scripts meet them: mismatch and null-self messages, overload
// fall-back, saturating number conversions, records and their views, the geometry
// queries and the CCObject operations.
#include <gtest/gtest.h>

#include "tests/support/LuaTestSupport.h"

using luatest::eval;
using luatest::run;

namespace {

// Each test gets its own stack and state, so globals such as node set by one test never reach
// another.
class LuaWrapperTest : public ::testing::Test
{
  protected:
    // The error message of calling `call` (a Lua expression list) under pcall.
    std::string errorOf(const std::string& call) { return luatest::errorOf(L, call); }

    luatest::FreshStack fresh;
    // Members are initialised in declaration order, so this must stay below fresh, whose state it
    // reads.
    lua_State* L = fresh.L();
};

TEST_F(LuaWrapperTest, MismatchAndNullSelfMessages)
{
    // ASSERT stops the test if creation fails, because every later call uses the global node.
    ASSERT_EQ(run(L, "node = CCNode:create()"), "");
    // The receiver counts as argument #1, so the first real argument of setZOrder is #2. An
    // argument beyond the expected ones is reported against '[no object]', meaning nothing was
    // expected there.
    EXPECT_EQ(errorOf("node.setZOrder, node, true"),
              "error in function 'setZOrder'.\n     argument #2 is 'boolean'; 'number' expected.\n");
    EXPECT_EQ(errorOf("node.setZOrder, node, 1, 2"),
              "error in function 'setZOrder'.\n     argument #3 is 'number'; '[no object]' expected.\n");
    // A nil receiver gets its own message, with no argument number.
    EXPECT_EQ(errorOf("node.setZOrder, nil, 1"),
              "invalid 'self' in function 'setZOrder': nil was given instead of an object");
    // A userdata of the wrong class is named by its class in the mismatch.
    EXPECT_EQ(errorOf("node.setZOrder, CCPoint(1, 2), 1"),
              "error in function 'setZOrder'.\n     argument #1 is 'CCPoint'; 'CCNode' expected.\n");
    // A static function called with a dot misses its class table.
    EXPECT_EQ(errorOf("CCNode.create, 5"),
              "error in function 'create'.\n     argument #1 is 'number'; 'CCNode' expected.\n");
    // Nothing at all where the object (or the class) goes: a '.' written for ':'.
    EXPECT_EQ(errorOf("node.setZOrder"), "error in function 'setZOrder'.\n     argument #1 is '[no object]'; 'CCNode' "
                                         "expected: the object is missing (was '.' used where ':' calls a method?).\n");
    // With nothing passed at all, the static create gives the same missing-object hint as a
    // method.
    EXPECT_EQ(errorOf("CCNode.create"), "error in function 'create'.\n     argument #1 is '[no object]'; 'CCNode' "
                                        "expected: the object is missing (was '.' used where ':' calls a method?).\n");
    // So in a hand-written wrapper.
    EXPECT_EQ(errorOf("node.getGrid"), "error in function 'getGrid'.\n     argument #1 is '[no object]'; 'CCNode' "
                                       "expected: the object is missing (was '.' used where ':' calls a method?).\n");
    // A global function's argument #1 is its first argument.
    EXPECT_EQ(errorOf("ccpAdd"), "error in function 'ccpAdd'.\n     argument #1 is '[no object]'; 'const CCPoint' "
                                 "expected.\n");
}

// Each case writes a value and reads it back through the binding. Integer setters clamp (3e9 gives
// 2147483647), truncate toward zero (-7.9 gives -7) and map NaN to 0. The byte field of a colour
// gives 0 for 256, 255 for -1, 44 for 300.9 and 255 for 1e12. Float fields overflow to inf and
// lose double precision.
TEST_F(LuaWrapperTest, NumbersAreNarrowedBySaturation)
{
    // setter is either a method to call or an assignment prefix ending in a space. getter is a Lua
    // expression whose tostring text must equal expected.
    struct Case
    {
        const char* setter;
        const char* value;
        const char* getter;
        const char* expected;
    };
    const Case cases[] = {
        {"node:setZOrder", "3e9", "node:getZOrder()", "2147483647"},
        {"node:setZOrder", "-3e9", "node:getZOrder()", "-2147483648"},
        {"node:setZOrder", "-7.9", "node:getZOrder()", "-7"},
        {"node:setZOrder", "0/0", "node:getZOrder()", "0"},
        {"node:setTag", "'7'", "node:getTag()", "7"},
        {"blend.src = ", "-1", "blend.src", "0"},
        {"blend.src = ", "771", "blend.src", "771"},
        {"blend.src = ", "5e9", "blend.src", "4294967295"},
        {"color.r = ", "256", "color.r", "0"},
        {"color.r = ", "-1", "color.r", "255"},
        {"color.r = ", "300.9", "color.r", "44"},
        {"color.r = ", "1e12", "color.r", "255"},
        {"vertex.x = ", "1e300", "vertex.x", "inf"},
        {"vertex.x = ", "0.1", "vertex.x == 0.1", "false"},
    };
    // All cases share these four objects. Each case overwrites the field it checks before reading
    // it, so the cases do not depend on one another.
    ASSERT_EQ(run(L, "node = CCNode:create(); blend = ccBlendFunc(); color = ccColor3B(); vertex = ccVertex2F()"), "");
    for (const Case& c : cases) {
        const std::string setter = c.setter;
        // A prefix ending in a space gets the value appended, 'blend.src = ' giving 'blend.src =
        // -1'. A method gets it in parentheses, 'node:setZOrder' giving 'node:setZOrder(3e9)'.
        const std::string statement = setter.back() == ' ' ? setter + c.value : setter + "(" + c.value + ")";
        ASSERT_EQ(run(L, statement), "") << statement;
        // Streaming the statement names the failing case in the report.
        EXPECT_EQ(eval(L, c.getter), c.expected) << statement;
    }
}

TEST_F(LuaWrapperTest, ColourMakersKeepLowBytes)
{
    // Each component is truncated and then keeps its low byte: 255.9 gives 255, 256 gives 0, and
    // -1 gives 255.
    EXPECT_EQ(eval(L, "(function(c) return c.r .. ',' .. c.g .. ',' .. c.b end)(ccc3(255.9, 256, -1))"), "255,0,255");
    // Bytes are divided by 255, so 51 gives 0.2, and the float result prints as 0.20000000298023
    // once widened to a Lua number. The missing alpha becomes 1.
    EXPECT_EQ(eval(L, "(function(c) return c.r .. ',' .. c.g .. ',' .. c.b .. ',' .. c.a end)"
                      "(ccc4FFromccc3B(ccc3(255, 0, 51)))"),
              "1,0,0.20000000298023,1");
    EXPECT_EQ(eval(L, "ccc4FFromccc4B(ccc4(0, 0, 0, 255)).a"), "1");
    EXPECT_EQ(eval(L, "ccc4FEqual(ccc4f(1, 2, 3, 4), ccc4f(1, 2, 3, 5))"), "false");
    EXPECT_EQ(eval(L, "ccc4FEqual(ccc4f(1, 2, 3, 4), ccc4f(1, 2, 3, 4))"), "true");
    // A record parameter reports its expected type as 'value', not as a class name.
    EXPECT_EQ(errorOf("ccc4FFromccc3B, nil"),
              "error in function 'ccc4FFromccc3B'.\n     argument #1 is 'nil'; 'value' expected.\n");
}

TEST_F(LuaWrapperTest, ConstructorsFallBackToFirstForm)
{
    // Neither form takes one number: the two-number form came further.
    EXPECT_EQ(errorOf("CCPoint, 1"), "error in function 'new'.\n     argument #3 is '[no object]'; 'number' expected; "
                                     "new takes () or (number, number).\n");
    // Both constructor forms work when called directly, and the first form, with no arguments,
    // yields zeros.
    EXPECT_EQ(eval(L, "CCPoint(3, 4).y"), "4");
    EXPECT_EQ(eval(L, "CCPoint:new().x"), "0");
    EXPECT_EQ(eval(L, "ccp(1, 2):equals(CCPointMake(1, 2))"), "true");
    // == compares the two userdata as objects, so equal coordinates in separate points still give
    // false, while equals compares values.
    EXPECT_EQ(eval(L, "ccp(1, 2) == ccp(1, 2)"), "false");
    EXPECT_EQ(eval(L, "ccAnimationFrameData().size.width"), "0");
}

TEST_F(LuaWrapperTest, OverloadChainTriesLastRegisteredFormFirst)
{
    ASSERT_EQ(run(L, "node = CCNode:create(); node:setPosition(ccp(3, 4))"), "");
    // The CCPoint form and the two-number form reach the same position.
    EXPECT_EQ(eval(L, "node:getPositionX() .. ',' .. node:getPositionY()"), "3,4");
    ASSERT_EQ(run(L, "node:setPosition(5, 6)"), "");
    // getPosition returns two values, and select picks each of them in turn.
    EXPECT_EQ(eval(L, "select(1, node:getPosition()) .. ',' .. select(2, node:getPosition())"), "5,6");
    // No form matches: the form that came furthest reports where it failed (on a tie the
    // first-registered form, two numbers), and the forms follow.
    EXPECT_EQ(errorOf("node.setPosition, node, 'a'"), "error in function 'setPosition'.\n     argument #2 is 'string'; "
                                                      "'number' expected; setPosition takes (number, number) or "
                                                      "(CCPoint).\n");
    // One number satisfies #2 of the two-number form, which then fails at #3 and so came further
    // than the CCPoint form.
    EXPECT_EQ(errorOf("node.setPosition, node, 1"), "error in function 'setPosition'.\n     argument #3 is '[no "
                                                    "object]'; 'number' expected; setPosition takes (number, number) "
                                                    "or (CCPoint).\n");
    // The CCPoint form matches #2 and comes furthest, so the unexpected 'up' is reported at #3.
    EXPECT_EQ(errorOf("node.setPosition, node, ccp(1, 2), 'up'"),
              "error in function 'setPosition'.\n     argument #3 is 'string'; '[no object]' expected; setPosition "
              "takes (number, number) or (CCPoint).\n");
}

TEST_F(LuaWrapperTest, EqualityUsesStrictEpsilon)
{
    // The equality tolerance lies between 1e-8 and 1e-6.
    EXPECT_EQ(eval(L, "ccp(0, 0):equals(ccp(1e-8, 0))"), "true");
    EXPECT_EQ(eval(L, "ccp(0, 0):equals(ccp(1e-6, 0))"), "false");
    EXPECT_EQ(eval(L, "CCSize(1, 2):equals(CCSizeMake(1, 2))"), "true");
}

TEST_F(LuaWrapperTest, RectQueries)
{
    ASSERT_EQ(run(L, "r = CCRect(0, 0, 10, 20)"), "");
    // The edges are inclusive, so all four corners count as inside.
    for (const char* corner : {"ccp(0, 0)", "ccp(10, 0)", "ccp(0, 20)", "ccp(10, 20)"}) {
        EXPECT_EQ(eval(L, std::string("r:containsPoint(") + corner + ")"), "true") << corner;
    }
    EXPECT_EQ(eval(L, "r:containsPoint(ccp(10.01, 0))"), "false");
    // Rects sharing only the edge x = 10 still intersect, while a 0.5 gap does not.
    EXPECT_EQ(eval(L, "r:intersectsRect(CCRectMake(10, 0, 5, 5))"), "true");
    EXPECT_EQ(eval(L, "r:intersectsRect(CCRectMake(10.5, 0, 5, 5))"), "false");
    // midY is 0 + 20 / 2 = 10 and maxX is 0 + 10 = 10.
    EXPECT_EQ(eval(L, "r:getMidY() .. ',' .. r:getMaxX()"), "10,10");
    // A negative width is not normalised: maxX is 5 + (-3) = 2.
    EXPECT_EQ(eval(L, "CCRect(5, 0, -3, 1):getMaxX()"), "2");
}

TEST_F(LuaWrapperTest, FieldViewsShareStorageAndAssignmentsCopy)
{
    // r.origin returns a view onto r's own storage, so writing o.x changes r.
    ASSERT_EQ(run(L, "r = CCRect(1, 2, 3, 4); o = r.origin; o.x = 9"), "");
    EXPECT_EQ(eval(L, "r:getMinX()"), "9");
    // Assigning a record copies its values, so the later change to p does not reach r.
    ASSERT_EQ(run(L, "p = ccp(7, 8); r.origin = p; p.x = 100"), "");
    EXPECT_EQ(eval(L, "r.origin.x"), "7");
    EXPECT_EQ(errorOf("function() r.origin = 5 end"),
              "invalid type in variable assignment.\n     value is 'number'; 'CCPoint' expected.\n");

    // q.tl = v copies v's 5 into the storage that the view tl reads, which replaces the 3 written
    // earlier. The later v.x = 1 only touches v.
    ASSERT_EQ(run(L, "q = ccQuad2(); tl = q.tl; tl.x = 3; v = vertex2(5, 6); q.tl = v; v.x = 1"), "");
    EXPECT_EQ(eval(L, "q.tl.x .. ',' .. tl.x"), "5,5");
}

TEST_F(LuaWrapperTest, ViewKeepsCollectedOwnerAlive)
{
    // The rect has no reference except through its size view. After two full collections the view
    // still reads width 3 and takes the write of 8.
    ASSERT_EQ(run(L, "local size = CCRect(1, 2, 3, 4).size; r = nil; collectgarbage(); collectgarbage(); "
                     "w = size.width; size.height = 8; h = size.height"),
              "");
    EXPECT_EQ(eval(L, "w .. ',' .. h"), "3,8");
}

TEST_F(LuaWrapperTest, ObjectOperations)
{
    ASSERT_EQ(run(L, "node = CCNode:create(); node:retain()"), "");
    // The count of 2 includes the script's retain, so the object is not held by a single
    // reference.
    EXPECT_EQ(eval(L, "node:retainCount()"), "2");
    EXPECT_EQ(eval(L, "node:isSingleReference()"), "false");
    EXPECT_EQ(eval(L, "node:isEqual(nil)"), "false");
    EXPECT_EQ(eval(L, "node:isEqual(node)"), "true");
    // copy returns nil for a node.
    EXPECT_EQ(eval(L, "node:copy()"), "nil");
    EXPECT_EQ(eval(L, "node:autorelease() == node"), "true") << "gives the script's retain back";
    // A reference the script does not hold is not its to give back.
    EXPECT_EQ(errorOf("node.release, node"), "release: the script holds no reference to this object (retain it first)");
    EXPECT_EQ(errorOf("node.autorelease, node"),
              "autorelease: the script holds no reference to this object (retain it first)");
    EXPECT_EQ(eval(L, "node:retainCount()"), "2") << "the pool's and the retain's, now pooled";
    // isEqual accepts nil, as shown above, but rejects a number.
    EXPECT_EQ(errorOf("node.isEqual, node, 5"),
              "error in function 'isEqual'.\n     argument #2 is 'number'; 'const CCObject' expected.\n");
}

TEST_F(LuaWrapperTest, LogWritesTextAsItStands)
{
    // The log output is captured to check that formatting directives are printed literally and
    // that nil logs an empty line.
    testing::internal::CaptureStdout();
    EXPECT_EQ(run(L, "CCLuaLog(7); CCLuaLog('%s %d %n'); CCLuaLog(nil)"), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "7\n%s %d %n\n\n");
    EXPECT_EQ(errorOf("CCLuaLog, 'a', 'b'"),
              "error in function 'CCLuaLog'.\n     argument #2 is 'string'; '[no object]' expected.\n");
    // CCMessageBox needs its second string, so a lone message fails at #2.
    EXPECT_EQ(errorOf("CCMessageBox, 'only message'"),
              "error in function 'CCMessageBox'.\n     argument #2 is '[no object]'; 'string' expected.\n");
}

TEST_F(LuaWrapperTest, NoOperatorsOnUserdata)
{
    // Only part of the message is checked, so the rest of the operator error's wording is not
    // pinned down.
    EXPECT_NE(errorOf("function() return ccp(1, 2) + ccp(1, 2) end").find("invalid operand"), std::string::npos);
}

TEST_F(LuaWrapperTest, LuaFunctionArgumentsBecomeHandlers)
{
    ASSERT_EQ(run(L, "node = CCNode:create()"), "");
    // Only a Lua function is accepted. A nil argument is reported as 'nil' and a missing one as
    // '[no object]'.
    EXPECT_EQ(errorOf("node.registerScriptHandler, node, 5"),
              "error in function 'registerScriptHandler'.\n     argument #2 is 'number'; 'function' expected.\n");
    EXPECT_EQ(errorOf("node.registerScriptHandler, node, nil"),
              "error in function 'registerScriptHandler'.\n     argument #2 is 'nil'; 'function' expected.\n");
    EXPECT_EQ(errorOf("node.registerScriptHandler, node"),
              "error in function 'registerScriptHandler'.\n     argument #2 is '[no object]'; 'function' expected.\n");
    // Registering and then unregistering a real function raises no error.
    EXPECT_EQ(run(L, "node:registerScriptHandler(function() end); node:unregisterScriptHandler()"), "");
}

} // namespace

namespace {

TEST(LuaOwnership, OnlyCollectableValuesCanBeHandedToTheCollector)
{
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    // The node is retained so that it outlives the pool, while the point is a record made with
    // new.
    ASSERT_EQ(run(L, "node = CCNode:create(); node:retain(); p = CCPoint:new(1, 2)"), "");
    // takeownership refuses a reference-counted object but accepts a record.
    EXPECT_EQ(eval(L, "tolua.takeownership(node)"), "false");
    EXPECT_EQ(eval(L, "tolua.takeownership(p)"), "true");
    ASSERT_EQ(run(L, "p = nil; collectgarbage(); collectgarbage()"), "");
    // Collecting the point leaves the node's count unchanged.
    EXPECT_EQ(eval(L, "node:retainCount()"), "2");
    // This balances the script's retain.
    ASSERT_EQ(run(L, "node:release()"), "");
}

// Only the collector can delete a record, so it keeps every record it owns.
TEST(LuaOwnership, ARecordStaysTheCollectors)
{
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    ASSERT_EQ(run(L, "p = CCPoint:new(1, 2); size = CCNode:create():getContentSize()"), "");
    // Neither a record made by new nor one returned by a getter can be released from the
    // collector.
    EXPECT_EQ(eval(L, "tolua.releaseownership(p)"), "false");
    EXPECT_EQ(eval(L, "tolua.releaseownership(size)"), "false");
    EXPECT_EQ(eval(L, "tolua.takeownership(p)"), "true"); // true: the collector still owns it
}

TEST(LuaOwnership, UserdataSmallerThanABoxIsNoBindingValue)
{
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    // newproxy makes a bare userdata that every tolua query below treats as no binding value:
    // isnull is true, cast gives nil, and both ownership calls give false.
    ASSERT_EQ(run(L, "tiny = newproxy(true)"), "");
    EXPECT_EQ(eval(L, "tolua.isnull(tiny)"), "true");
    EXPECT_EQ(eval(L, "tolua.cast(tiny, 'CCNode')"), "nil");
    EXPECT_EQ(eval(L, "tolua.takeownership(tiny)"), "false");
    EXPECT_EQ(eval(L, "tolua.releaseownership(tiny)"), "false");
}

} // namespace
