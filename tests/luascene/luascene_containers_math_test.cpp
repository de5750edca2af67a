// Containers, strings, point math and affine transforms from Lua: 0-based saturating
// indexes, the keyed overloads of the dictionary, string conversions, and the computations
// with their in/out parameters.
#include "tests/luascene/luascene_support.h"

namespace {

using ContainerBindings = luascene::SceneTest;
using MathBindings = luascene::SceneTest;

// objectAtIndex clamps -1 up to 0, giving x, and truncates 2.9 to 2, giving z.
TEST_F(ContainerBindings, ArrayIndexesSaturateAndAbsentObjectsHaveNoIndex) {
    ASSERT_EQ(run("a = CCArray:create(); x = CCNode:create(); y = CCNode:create(); z = CCNode:create()"
                  "; a:addObject(x); a:addObject(y); a:addObject(z); other = CCNode:create()"),
              "");
    EXPECT_EQ(eval("a:objectAtIndex(-1) == x"), "true");
    EXPECT_EQ(eval("a:objectAtIndex(2.9) == z"), "true");
    EXPECT_EQ(eval("tolua.type(a:objectAtIndex(0))"), "CCNode") << "a known object keeps its type";
    // An absent object gives the largest 32-bit unsigned value rather than -1.
    EXPECT_EQ(eval("a:indexOfObject(other)"), "4294967295");
    EXPECT_EQ(eval("a:indexOfObject(y)"), "1");
    EXPECT_EQ(eval("tolua.type(CCArray:create():lastObject())"), "nil");
    // A fresh object seen first as an element comes back as CCObject.
    ASSERT_EQ(run("keyed = CCDictionary:create(); keyed:setObject(other, 's'); b = keyed:allKeys()"), "");
    EXPECT_EQ(eval("tolua.type(b:lastObject())"), "CCObject");
    EXPECT_EQ(eval("tolua.cast(b:lastObject(), 'CCString'):getCString()"), "s");
    // The release flag defaults to true; false keeps the array's reference.
    ASSERT_EQ(run("x:retain(); a:removeObject(x); kept = x:retainCount()"), "");
    EXPECT_EQ(eval("kept"), "2") << "autorelease pool + our retain";
    ASSERT_EQ(run("a:removeLastObject(false)"), "");
    EXPECT_EQ(eval("z:retainCount()"), "2") << "pool + the array's unreleased reference";
    // These releases balance the extra references, which leaves only y in the array.
    ASSERT_EQ(run("z:release(); x:release()"), "");
    EXPECT_EQ(eval("a:count()"), "1");
}

TEST_F(ContainerBindings, DictionaryKeysPickTheirForm) {
    ASSERT_EQ(run("d = CCDictionary:create(); v = CCNode:create()"), "");
    // The string-key form returns its key and the number form returns nothing. For lookups it is
    // two values and one: the object and its key, or the object alone.
    EXPECT_EQ(eval("d:setObject(v, 'abc')"), "abc");
    ASSERT_EQ(run("numbered = CCDictionary:create()"), "");
    EXPECT_EQ(eval("select('#', numbered:setObject(v, 7))"), "0");
    EXPECT_EQ(eval("select('#', d:objectForKey('abc'))"), "2");
    EXPECT_EQ(eval("select(2, d:objectForKey('abc'))"), "abc");
    EXPECT_EQ(eval("d:objectForKey('abc') == v"), "true");
    EXPECT_EQ(eval("select('#', numbered:objectForKey(7))"), "1");
    EXPECT_EQ(eval("numbered:objectForKey('7') == v"), "true") << "numeric text takes the integer form";
    ASSERT_EQ(run("s = CCDictionary:create(); s:setObject(v, 'k')"), "");
    // The string form, looked up with nil, gives nil and an empty string as its key.
    EXPECT_EQ(eval("table.concat({tostring(s:objectForKey(nil) == nil), select(2, s:objectForKey(nil))}, '|')"),
              "true|");
    ASSERT_EQ(run("empty = d:valueForKey('missing')"), "");
    EXPECT_EQ(eval("tolua.type(empty) .. empty:length() .. '[' .. empty:getCString() .. ']'"), "const CCString0[]");
    EXPECT_EQ(eval("d:allKeys():count()"), "1");
    // An empty dictionary gives nil from allKeys, not an empty array.
    EXPECT_EQ(eval("CCDictionary:create():allKeys()"), "nil");
    EXPECT_EQ(errorOf("d.objectForKey, d, {}"),
              "error in function 'objectForKey'.\n     argument #2 is 'table'; 'string' expected; objectForKey takes "
              "(string) or (number).\n");
}

TEST_F(ContainerBindings, StringConversionsAndData) {
    struct Case {
        const char* text;
        const char* boolean;
    };
    // Only "0", "false" and the empty string count as false; any other text, "no" included, is
    // true.
    const Case cases[] = {{"0", "false"}, {"false", "false"}, {"", "false"}, {"no", "true"}, {"1", "true"}};
    for (const Case& c : cases)
        EXPECT_EQ(eval(std::string("CCString:create('") + c.text + "'):boolValue()"), c.boolean) << c.text;
    EXPECT_EQ(eval("CCString:create('-12.5'):intValue()"), "-12");
    EXPECT_EQ(eval("CCString:createWithData('abcdef', 3):getCString()"), "abc");
    // The length is clipped to the Lua string, so 100 reads only "ab". The copy also stops at an
    // embedded NUL, which gives 'a\0b' a length of 1.
    EXPECT_EQ(eval("CCString:createWithData('ab', 100):getCString()"), "ab") << "never reads past the Lua string";
    EXPECT_EQ(eval("CCString:createWithData('a\\0b', 3):length()"), "1");
    EXPECT_EQ(eval("CCString:create(nil):length()"), "0");
    EXPECT_EQ(eval("CCString:create('b'):compare('a') > 0"), "true");
    EXPECT_EQ(eval("CCString:create('b'):isEqual(CCString:create('b'))"), "true");
}

TEST_F(MathBindings, LineIntersectionReturnsItsParameters) {
    // The crossing at (1, 0) is halfway along both lines, so s = t = 0.5. When the first line has
    // two equal points the result is false and the 5 and 6 passed in come back unchanged.
    EXPECT_EQ(eval("table.concat({tostring(ccpLineIntersect(ccp(0, 0), ccp(2, 0), ccp(1, -1), ccp(1, 1), 0, 0))"
                   ", select(2, ccpLineIntersect(ccp(0, 0), ccp(2, 0), ccp(1, -1), ccp(1, 1), 0, 0))}, ',')"),
              "true,0.5,0.5");
    EXPECT_EQ(eval("table.concat({tostring(ccpLineIntersect(ccp(0, 0), ccp(0, 0), ccp(1, 2), ccp(3, 4), 5, 6))"
                   ", select(2, ccpLineIntersect(ccp(0, 0), ccp(0, 0), ccp(1, 2), ccp(3, 4), 5, 6))}, ',')"),
              "false,5,6");
    // Parallel distinct lines: false, with the undivided numerators.
    EXPECT_EQ(eval("table.concat({tostring(ccpLineIntersect(ccp(0, 0), ccp(1, 0), ccp(0, 1), ccp(1, 1), 0, 0))"
                   ", select(2, ccpLineIntersect(ccp(0, 0), ccp(1, 0), ccp(0, 1), ccp(1, 1), 0, 0))}, ',')"),
              "false,-1,-1");
    // The sixth argument is required, so leaving it out fails before any computation.
    EXPECT_EQ(errorOf("ccpLineIntersect, ccp(0, 0), ccp(2, 0), ccp(1, -1), ccp(1, 1), 0"),
              "error in function 'ccpLineIntersect'.\n     argument #6 is '[no object]'; 'number' expected.\n");
}

TEST_F(MathBindings, PointFunctions) {
    struct Case {
        const char* expression;
        const char* expected;
    };
    // ccpRotate multiplies the points as complex numbers: (0,1)(0,1) = (0*0 - 1*1, 0*1 + 1*0) =
    // (-1, 0), and ccpUnrotate undoes it. Clamp moves x = 5 down to 2 and y = -5 up to 0.
    const Case cases[] = {
        {"ccpMidpoint(ccp(1, 2), ccp(2, 3))", "1.5,2.5"},
        {"ccpRotate(ccp(0, 1), ccp(0, 1))", "-1,0"},
        {"ccpUnrotate(ccp(-1, 0), ccp(0, 1))", "0,1"},
        {"ccpProject(ccp(2, 2), ccp(1, 0))", "2,0"},
        {"ccpPerp(ccp(1, 2))", "-2,1"},
        {"ccpFromSize(CCSizeMake(3, 4))", "3,4"},
        {"ccpClamp(ccp(5, -5), ccp(0, 0), ccp(2, 2))", "2,0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(eval("(function(p) return p.x .. ',' .. p.y end)(" + std::string(c.expression) + ")"), c.expected)
            << c.expression;
    EXPECT_EQ(eval("ccpCross(ccp(1, 0), ccp(0, 1))"), "1");
    EXPECT_EQ(eval("ccpDistance(ccp(0, 0), ccp(3, 4))"), "5");
    // 0.1 stored in single precision no longer equals Lua's double 0.1.
    EXPECT_EQ(eval("ccpMult(ccp(1, 0), 0.1).x == 0.1"), "false") << "single precision";
    EXPECT_EQ(errorOf("ccpAdd, ccp(1, 1), nil"),
              "error in function 'ccpAdd'.\n     argument #2 is 'nil'; 'value' expected.\n");
}

TEST_F(MathBindings, AffineTransforms) {
    ASSERT_EQ(run("t = CCAffineTransformMake(1, 2, 3, 4, 5, 6)"), "");
    EXPECT_EQ(eval("tolua.type(t) .. t.a .. t.b .. t.c .. t.d .. t.tx .. t.ty"), "CCAffineTransform123456");
    // x = a*1 + c*1 + tx = 1 + 3 + 5 = 9 and y = b*1 + d*1 + ty = 2 + 4 + 6 = 12. A size skips the
    // translation, so it gives 1 + 3 = 4 and 2 + 4 = 6.
    EXPECT_EQ(eval("(function(p) return p.x .. ',' .. p.y end)(CCPointApplyAffineTransform(ccp(1, 1), t))"),
              "9,12");
    EXPECT_EQ(eval("(function(p) return p.x .. ',' .. p.y end)(__CCPointApplyAffineTransform(ccp(7, 8),"
                   " CCAffineTransformMakeIdentity()))"),
              "7,8");
    EXPECT_EQ(eval("(function(s) return s.width .. ',' .. s.height end)(CCSizeApplyAffineTransform("
                   "CCSizeMake(1, 1), t))"),
              "4,6");
    EXPECT_EQ(eval("CCAffineTransformEqualToTransform(CCAffineTransformConcat(t, CCAffineTransformMakeIdentity())"
                   ", __CCAffineTransformMake(1, 2, 3, 4, 5, 6))"),
              "true");
    ASSERT_EQ(run("t.tx = 9"), "");
    EXPECT_EQ(eval("t.tx"), "9");
    EXPECT_EQ(errorOf("function() t.tx = 'x' end"),
              "invalid type in variable assignment.\n     value is 'string'; 'number' expected.\n");
    // A const size view passes ccpFromSize and the transform function, which wants a CCSize (a copy).
    ASSERT_EQ(run("frame = CCSpriteFrame:create('" + luascene::solidPng("math.png", 4, 4, 0, 0, 0) +
                  "', CCRectMake(0, 0, 2, 2)); size = frame:getOriginalSize()"),
              "");
    // The frame's original size is 2x2 and is typed const CCSize, yet both functions accept it;
    // the transform gives 1*2 + 3*2 = 8 and 2*2 + 4*2 = 12.
    EXPECT_EQ(eval("tolua.type(size) .. ccpFromSize(size).x"), "const CCSize2");
    EXPECT_EQ(eval("(function(s) return s.width .. ',' .. s.height end)(CCSizeApplyAffineTransform(size, t))"),
              "8,12");
}

}  // namespace
