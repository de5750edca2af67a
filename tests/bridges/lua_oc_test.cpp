// The game's typed bridge as scripts use it: LuaParameter records, LuaOC calls reaching a
// registered platform class with OCParameter arrays, results by each return rule, listeners
// called back through OCLuaHelper and released by clearFun; LuaJava's fixed answers; the
// local-notification bindings.
#include <gtest/gtest.h>

#include <string>

#include "game/LuaGameModule.h"
#include "game/LuaOC.h"
#include "game/PushManager.h"
#include "host/PlatformClasses.h"
#include "tests/support/LuaTestSupport.h"
#include "tests/support/TestSupport.h"

using host::PlatformClasses;
using host::PlatformValue;
using host::PlatformValues;

namespace {

// Class name under which the fixture registers its probe methods. Scripts pass it as the first
// argument of each LuaOC call, and TearDown removes it after every test.
const char kLuaClass[] = "GameProbe";

class LuaOCTest : public luatest::EngineTest
{
  protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Registers the game module's script bindings on the engine state before any test script
        // uses them.
        registerGameLuaModule(L);
        // Records the whole argument list, counts the call, then echoes the first argument, or nil
        // when there is none. The returnBool rows and the call count below depend on this echo.
        const auto keep = [this](const PlatformValues& a) {
            received = a;
            ++calls;
            return a.empty() ? PlatformValue() : a[0];
        };
        // Each registration gives a selector, one argument kind per colon in that selector, and a
        // return kind.
        add("take:", "@", '@', keep);
        add("seven", "", 'i', [](const PlatformValues&) { return PlatformValue::integer(7); });
        // Declares an object result but yields an integer, which the returnInt rule still reads as
        // 7.
        add("sevenObject:", "@", '@', [](const PlatformValues&) { return PlatformValue::integer(7); });
        add("text", "", '@', [](const PlatformValues&) { return PlatformValue::string("abc"); });
        add("nothing", "", '@', [](const PlatformValues&) { return PlatformValue(); });
        // Keeps the value the bridge passes for the script's listener function, so the test can
        // call it back through OCLuaHelper.
        add("listen:", "@", 'v', [this](const PlatformValues& a) {
            listener = a[0];
            return PlatformValue();
        });
    }
    void TearDown() override
    {
        // Leaves an empty registry, so the next test's SetUp registers into a class with no
        // earlier selectors.
        PlatformClasses::removeClass(kLuaClass);
        EngineTest::TearDown();
    }

    void add(const std::string& selector, const std::string& kinds, char returnKind,
             std::function<PlatformValue(const PlatformValues&)> body)
    {
        // ASSERT in a void helper returns only from add. A failed registration marks the test
        // failed, and SetUp goes on.
        ASSERT_TRUE(PlatformClasses::registerClassMethod(kLuaClass, selector, kinds, returnKind, std::move(body)));
    }

    // The OCParameter at `index` of the array the platform method received.
    const OCParameter* parameter(size_t index)
    {
        // received[0] is the array argument that take: got. The result is null when take: was
        // never reached or the index is past the array's end.
        if (received.empty() || index >= received[0].items.size())
            return nullptr;
        // The dynamic_cast yields null when an item's object is not an OCParameter.
        return dynamic_cast<const OCParameter*>(received[0].items[index].object.get());
    }

    PlatformValues received;
    int calls = 0;
    PlatformValue listener;
};

TEST_F(LuaOCTest, ParametersKeepTheirTypeAndValue)
{
    // createInt truncates 3.9 to 3. Its type code is 1; the array test shows that strings carry 2
    // and bools carry 3.
    EXPECT_EQ(eval("LuaParameter:createInt(3.9):getIntValue()"), "3");
    EXPECT_EQ(eval("LuaParameter:createInt(3.9):getType()"), "1");
    EXPECT_EQ(eval("LuaParameter:createString('abc'):getStringValue()"), "abc");
    EXPECT_EQ(eval("LuaParameter:createString('abc'):getType() == String_Value"), "true");
    EXPECT_EQ(eval("LuaParameter:createBool(true):getBoolValue()"), "true");
    EXPECT_EQ(eval("LuaParameter:createBool(true):getType() == Bool_value"), "true");
    // Passing the string 'x' where createInt needs a number gives a script error that names the
    // function.
    EXPECT_NE(luatest::errorOf(L, "LuaParameter.createInt, LuaParameter, 'x'").find("createInt"), std::string::npos);

    // A record kept past its frame is gone: using it is a script error, not a dangling pointer.
    ASSERT_EQ(run("kept = LuaParameter:createInt(1)"), "");
    // Emptying the pools ends the life of the record that `kept` still names. The script then sees
    // an invalid self.
    luatest::drainPools();
    EXPECT_NE(luatest::errorOf(L, "kept.getIntValue, kept").find("invalid 'self'"), std::string::npos);
}

TEST_F(LuaOCTest, ArraysOfParametersArriveAsPlatformParameters)
{
    ASSERT_EQ(run("local a = CCArray:create()"
                  "a:addObject(LuaParameter:createInt(5)) a:addObject(LuaParameter:createString('abc'))"
                  "a:addObject(LuaParameter:createBool(true)) a:addObject(CCNode:create())"
                  "LuaOC:LuaOCCallFunction_returnNull('GameProbe', 'take:', a)"),
              "");
    ASSERT_EQ(received.size(), 1u);
    // Four objects were added, but the CCNode is dropped: only the three LuaParameter records
    // reach the method.
    ASSERT_EQ(received[0].items.size(), 3u) << "only parameter records travel";
    EXPECT_EQ(parameter(0)->type, 1);
    EXPECT_EQ(parameter(0)->intValue, 5);
    EXPECT_EQ(parameter(1)->type, 2);
    EXPECT_EQ(parameter(1)->strValue.text, "abc");
    EXPECT_EQ(parameter(2)->type, 3);
    EXPECT_TRUE(parameter(2)->boolValue);

    // take: still runs for a nil array and for an empty one. The two arrive as different kinds,
    // nil and Array.
    ASSERT_EQ(run("LuaOC:LuaOCCallFunction_returnNull('GameProbe', 'take:', nil)"), "");
    EXPECT_TRUE(received[0].isNil()) << "a nil array arrives as nil";
    ASSERT_EQ(run("LuaOC:LuaOCCallFunction_returnNull('GameProbe', 'take:', CCArray:create())"), "");
    EXPECT_EQ(received[0].kind, PlatformValue::Kind::Array) << "an empty array stays an array";
}

TEST_F(LuaOCTest, ResultsFollowEachReturnRule)
{
    // Each row pairs a script call with the text eval gives for its result. A missing class or
    // selector yields the rule's default: '' for strings, false for bools, 0 for ints. In these
    // rows returnBool is true only for a non-nil object result.
    const struct
    {
        const char* expression;
        const char* result;
    } cases[] = {
        {"LuaOC:LuaOCCallFunction_returnString('NoSuch', 'take:', nil)", ""},
        {"LuaOC:LuaOCCallFunction_returnString('GameProbe', 'unknown:', nil)", ""},
        {"LuaOC:LuaOCCallFunction_returnBool('NoSuch', 'take:', nil)", "false"},
        {"LuaOC:LuaOCCallFunction_returnBool('GameProbe', 'take:', nil)", "false"},
        {"LuaOC:LuaOCCallFunction_returnBool('GameProbe', 'take:', CCArray:create())", "true"},
        {"LuaOC:LuaOCCallFunction_returnInt('GameProbe', 'sevenObject:', nil)", "7"},
        {"LuaOC:LuaOCCallFunction_returnInt('NoSuch', 'sevenObject:', nil)", "0"},
        {"LuaOC:LuaOCCallFunctionNoParameter_returnInt('GameProbe', 'seven')", "7"},
        {"LuaOC:LuaOCCallFunctionNoParameter_returnString('GameProbe', 'text')", "abc"},
        {"LuaOC:LuaOCCallFunctionNoParameter_returnString('GameProbe', 'nothing')", ""},
        {"LuaOC:LuaOCCallFunctionNoParameter_returnBool('GameProbe', 'text')", "true"},
        {"LuaOC:LuaOCCallFunctionNoParameter_returnBool('GameProbe', 'nothing')", "false"},
        {"LuaOC:LuaOCCallFunctionNoParameter_returnInt('GameProbe', 'take:')", "0"}, // takes an argument
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.result) << c.expression;
    // Only the two returnBool calls on GameProbe's take: reach keep. The no-parameter form of
    // take: is refused because that selector expects an argument.
    EXPECT_EQ(calls, 2) << "only the calls that reached take: with its argument";
}

TEST_F(LuaOCTest, ListenersAreCalledBackUntilCleared)
{
    // The bridge hands the script function to listen: as a positive number id, which the next two
    // asserts check.
    ASSERT_EQ(run("got = nil LuaOC:RegisterListener('GameProbe', 'listen:', function(...) got = {...} end)"), "");
    ASSERT_EQ(listener.kind, PlatformValue::Kind::Number);
    ASSERT_GT(listener.intValue(), 0);

    // Of the four records sent, the default-constructed third one has no type, and the script
    // receives only three values. A trace gives 5, true, 'x', so got holds three entries.
    OCLuaHelper::callLuaFun(listener,
                            PlatformValue::array({PlatformValue::objectValue(OCParameter::createInt(5)),
                                                  PlatformValue::objectValue(OCParameter::createBool(true)),
                                                  PlatformValue::objectValue(std::make_shared<OCParameter>()),
                                                  PlatformValue::objectValue(OCParameter::createString("x"))}));
    EXPECT_EQ(eval("#got .. ':' .. tostring(got[1]) .. ',' .. tostring(got[2]) .. ',' .. tostring(got[3])"),
              "3:5,true,x");
    // Calling back leaves nothing behind on the Lua stack.
    EXPECT_EQ(lua_gettop(L), 0);

    // A nil id reaches no function and raises nothing.
    OCLuaHelper::callLuaFun(PlatformValue(), PlatformValue()); // no id: nothing happens
    ASSERT_EQ(run("got = nil"), "");
    // After clearFun the same id no longer reaches the function, so got stays nil.
    OCLuaHelper::clearFun(listener);
    OCLuaHelper::callLuaFun(listener, PlatformValue());
    EXPECT_EQ(eval("got"), "nil");
    // Passing 5 where a function is expected is a script error naming RegisterListener.
    EXPECT_NE(luatest::errorOf(L, "LuaOC.RegisterListener, LuaOC, 'GameProbe', 'listen:', 5").find("RegisterListener"),
              std::string::npos);
}

// Whatever the class, method or array, every LuaJava call answers a fixed false, 0, '' or no value
// at all.
TEST_F(LuaOCTest, LuaJavaAnswersFixedValues)
{
    const struct
    {
        const char* expression;
        const char* result;
    } cases[] = {
        {"LuaJava:CallStaticBooleanMethod_NoParameter('a', 'b')", "false"},
        {"LuaJava:CallStaticIntMethod_NoParameter('a', 'b')", "0"},
        {"LuaJava:CallStaticStringMethod_NoParameter('a', 'b')", ""},
        {"select('#', LuaJava:CallStaticVoidMethod_NoParameter('a', 'b'))", "0"},
        {"LuaJava:CallStaticBooleanMethod('a', 'b', CCArray:create())", "false"},
        {"LuaJava:CallStaticIntMethod('a', 'b', nil)", "0"},
        {"LuaJava:CallStaticStringMethod('a', 'b', CCArray:create())", ""},
        {"select('#', LuaJava:CallStaticVoidMethod('a', 'b', nil))", "0"},
        {"select('#', LuaJava:RegisterListener('a', 'b', function() end))", "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expression), c.result) << c.expression;
}

TEST_F(LuaOCTest, LocalNotificationsFromScripts)
{
    // The notification bindings run under a fresh temporary user root. The root is unset again at
    // the end of the test.
    const std::string root = testsupport::makeTempDir("bridge-push");
    setenv("ENGINE_USER_ROOT", root.c_str(), 1);
    // Two sends with id 7 and one with id 8 give three schedules, so a repeated id adds a schedule
    // rather than replacing one.
    ASSERT_EQ(run("PushManager:cancelAllLocalNotifications()"
                  "PushManager:sendLocalNotification(7, 'ready', 1, 60.9, 0)"
                  "PushManager:sendLocalNotification(7, 'again', 2, 30, 0)"
                  "PushManager:sendLocalNotification(8, 'other', 1, 30, 0)"),
              "");
    EXPECT_EQ(PushManager::scheduledLocalNotifications().size(), 3u);
    // Four arguments where the binding needs five make the binding raise its "error in function"
    // message.
    EXPECT_NE(luatest::errorOf(L, "PushManager.sendLocalNotification, PushManager, 9, 'x', 1, 60")
                  .find("error in function 'sendLocalNotification'"),
              std::string::npos)
        << "the fifth number is required";
    // Cancelling id 7 removes both of its schedules. Only id 8 is left, and its "_id" user info
    // holds the id as text.
    ASSERT_EQ(run("PushManager:cancelLocalNotification(7)"), "");
    const auto left = PushManager::scheduledLocalNotifications();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].userInfoValue("_id"), "8");
    ASSERT_EQ(run("PushManager:cancelAllLocalNotifications()"), "");
    EXPECT_TRUE(PushManager::scheduledLocalNotifications().empty());
    unsetenv("ENGINE_USER_ROOT");
}

} // namespace
