// The registry of platform classes and CCLuaObjcBridge.callStaticMethod: error codes, the
// conversion of the argument table and of each kind of result, and bridge ids of functions.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "host/PlatformClasses.h"
#include "scripting/lua/tolua_fix.h"
#include "tests/support/LuaTestSupport.h"

using host::PlatformClasses;
using host::PlatformValue;
using host::PlatformValues;

namespace {

// Class name for this fixture's methods. TearDown removes it after each test.
const char kClass[] = "BridgeProbe";

class ObjcBridgeTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        // echo: stores its single argument and returns it unchanged, so a test sees the conversion
        // in both directions.
        add("echo:", "@", '@', [this](const PlatformValues& a) {
            received = a[0];
            return a[0];
        });
        add("yes", "", 'c', [](const PlatformValues&) { return PlatformValue::boolean(true); });
        add("five", "", 'i', [](const PlatformValues&) { return PlatformValue::integer(5); });
        add("half", "", 'f', [](const PlatformValues&) { return PlatformValue::floating(0.5f); });
        add("dict", "", '@', [](const PlatformValues&) {
            PlatformValue d = PlatformValue::dictionary();
            d.setValueForKey("k", PlatformValue::integer(1));
            d.setValueForKey("nested", PlatformValue::dictionary());
            return d;
        });
        add("list", "", '@', [](const PlatformValues&) {
            return PlatformValue::array({PlatformValue::integer(1), PlatformValue::string("b")});
        });
        add("precise", "", 'd', [](const PlatformValues&) { return PlatformValue::doubleNumber(2.5); });
        // The return kind is declared void, so its 9 never reaches Lua: the call gives true and
        // nil.
        add("nothing", "", 'v', [](const PlatformValues&) { return PlatformValue::integer(9); });
        // The declared int argument is checked before the body runs. Given a dictionary, the call
        // fails with -5 and the body never runs.
        add("count:", "i", 'i', [](const PlatformValues& a) { return a[0]; });
        // The bridge turns the thrown exception into the code -4 rather than letting it escape.
        add("fails", "", 'v', [](const PlatformValues&) -> PlatformValue { throw std::runtime_error("broken"); });
    }
    void TearDown() override { PlatformClasses::removeClass(kClass); }

    void add(const std::string& selector, const std::string& kinds, char returnKind,
             std::function<PlatformValue(const PlatformValues&)> body)
    {
        ASSERT_TRUE(PlatformClasses::registerClassMethod(kClass, selector, kinds, returnKind, std::move(body)));
    }

    // "ok,result" of a call as Lua sees both results.
    std::string call(const std::string& arguments)
    {
        // Folds both results and the type of the second into one string. A missing class, for
        // example, yields "false,-2,number".
        return luatest::eval(L, "(function(ok, r) return tostring(ok) .. ',' .. tostring(r) .. ',' .. type(r) end)"
                                "(CCLuaObjcBridge.callStaticMethod(" +
                                    arguments + "))");
    }

    // Each fixture gets a fresh Lua stack. L is read from fresh only because fresh is declared
    // first and so is built first.
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    PlatformValue received;
};

TEST(PlatformClasses, RegistrationChecksKindsAgainstTheSelector)
{
    const auto body = [](const PlatformValues&) { return PlatformValue(); };
    // All four rejected registrations leave no class behind, as hasClass confirms.
    EXPECT_FALSE(PlatformClasses::registerClassMethod("Probe", "two:args:", "@", 'v', body)) << "one kind, two args";
    EXPECT_FALSE(PlatformClasses::registerClassMethod("Probe", "m:", "x", 'v', body)) << "unknown kind";
    EXPECT_FALSE(PlatformClasses::registerClassMethod("Probe", "m", "", 'q', body)) << "unknown return kind";
    EXPECT_FALSE(PlatformClasses::registerClassMethod("Probe", "m", "", 'v', nullptr)) << "no body";
    EXPECT_FALSE(PlatformClasses::hasClass("Probe"));

    // The cases show what "i?" accepts: the second argument may be nil or a block, but not an
    // integer. A string first argument or a missing second argument also blocks the call. invoke
    // returns whether the body ran.
    ASSERT_TRUE(PlatformClasses::registerClassMethod("Probe", "take:flag:", "i?", 'v', body));
    const struct
    {
        PlatformValues arguments;
        bool called;
    } cases[] = {
        {{PlatformValue::integer(1), PlatformValue()}, true},
        {{PlatformValue::integer(1), PlatformValue::blockValue([](const PlatformValues&) {})}, true},
        {{PlatformValue::string("1"), PlatformValue()}, false},
        {{PlatformValue::integer(1)}, false},
        {{PlatformValue::integer(1), PlatformValue::integer(2)}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlatformClasses::invoke("Probe", "take:flag:", c.arguments), c.called);
    // invoke is false for an unknown selector, and, after removeClass, for every selector of the
    // class.
    EXPECT_FALSE(PlatformClasses::invoke("Probe", "other", {}));
    PlatformClasses::removeClass("Probe");
    EXPECT_FALSE(PlatformClasses::invoke("Probe", "take:flag:", {PlatformValue::integer(1), PlatformValue()}));
}

TEST_F(ObjcBridgeTest, FailuresAreFalseAndACode)
{
    // The codes seen here: -2 for an unknown class and -1 for a wrong argument shape, such as a
    // missing table, a fourth argument or a non-string selector. -3 means no such method, -5 means
    // an argument of the wrong kind, and -4 means the body threw.
    const struct
    {
        const char* arguments;
        const char* result;
    } cases[] = {
        {"'NoSuch', 'm', nil", "false,-2,number"},
        {"'BridgeProbe', 'yes'", "false,-1,number"},
        {"'BridgeProbe', 'yes', nil, 4", "false,-1,number"},
        {"'BridgeProbe', {}, nil", "false,-1,number"},
        {"'BridgeProbe', 'unknown', nil", "false,-3,number"},
        {"'BridgeProbe', 'yes', {}", "false,-3,number"},        // with a table the selector takes a colon
        {"'BridgeProbe', 'count', {n = 1}", "false,-5,number"}, // declared an int, given a dictionary
        {"'BridgeProbe', 'fails', nil", "false,-4,number"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(call(c.arguments), c.result) << c.arguments;
}

TEST_F(ObjcBridgeTest, ResultsConvertByTheirDeclaredKind)
{
    EXPECT_EQ(call("'BridgeProbe', 'yes', nil"), "true,true,boolean");
    EXPECT_EQ(call("'BridgeProbe', 'five', nil"), "true,5,number");
    EXPECT_EQ(call("'BridgeProbe', 'half', nil"), "true,0.5,number");
    EXPECT_EQ(call("'BridgeProbe', 'nothing', nil"), "true,nil,nil");
    // The 'd' return kind registers, yet the bridge hands Lua nil for it.
    EXPECT_EQ(call("'BridgeProbe', 'precise', nil"), "true,nil,nil") << "a double is not supported";
    // An array result reaches Lua as the string "(1, b)", not as a table.
    EXPECT_EQ(call("'BridgeProbe', 'list', nil"), "true,(1, b),string");
    // Dictionary results become tables, nested dictionaries included. The second check passes 0
    // instead of nil as the third argument, and the call still succeeds.
    EXPECT_EQ(luatest::eval(L, "select(2, CCLuaObjcBridge.callStaticMethod('BridgeProbe', 'dict', nil)).k"), "1");
    EXPECT_EQ(luatest::eval(L, "type(select(2, CCLuaObjcBridge.callStaticMethod('BridgeProbe', 'dict', 0)).nested)"),
              "table");
}

TEST_F(ObjcBridgeTest, TheArgumentTableBecomesADictionary)
{
    ASSERT_EQ(luatest::run(L, "ok, back = CCLuaObjcBridge.callStaticMethod('BridgeProbe', 'echo',"
                              "  {name = 'a', count = 3, ok = true, skipped = {}, f = function() end})"),
              "");
    EXPECT_EQ(received.kind, PlatformValue::Kind::Dictionary);
    // Of the five fields, only the empty table is dropped. The function stays, carried as an
    // integer id.
    EXPECT_EQ(received.entries.size(), 4u) << "the table value has no platform form";
    EXPECT_EQ(received.valueForKey("name").text, "a");
    // A Lua number arrives as an 'f' number even when it is whole, and a boolean arrives as a 'c'
    // number.
    EXPECT_EQ(received.valueForKey("count").numberType, 'f');
    EXPECT_EQ(received.valueForKey("count").number, 3.0);
    EXPECT_EQ(received.valueForKey("ok").numberType, 'c');
    EXPECT_TRUE(received.valueForKey("ok").boolValue());
    EXPECT_EQ(received.valueForKey("f").numberType, 'i') << "a function travels as its bridge id";
    // The dictionary that echo returns comes back as a table with the same values.
    EXPECT_EQ(luatest::eval(L, "back.name .. back.count .. tostring(back.ok)"), "a3true");

    // A number key cannot be read as text: a Lua error, and the method is not called.
    received = PlatformValue();
    // {1} has only the number key 1, which the conversion cannot read as a text key.
    EXPECT_NE(luatest::run(L, "CCLuaObjcBridge.callStaticMethod('BridgeProbe', 'echo', {1})"), "");
    EXPECT_TRUE(received.isNil());
}

TEST_F(ObjcBridgeTest, TheSameFunctionKeepsItsBridgeId)
{
    ASSERT_EQ(luatest::run(L, "f = function() end"), "");
    ASSERT_EQ(luatest::run(L, "CCLuaObjcBridge.callStaticMethod('BridgeProbe', 'echo', {f = f})"), "");
    // Passing the same function twice yields the same id both times.
    const int first = received.valueForKey("f").intValue();
    ASSERT_EQ(luatest::run(L, "CCLuaObjcBridge.callStaticMethod('BridgeProbe', 'echo', {f = f})"), "");
    EXPECT_GT(first, 0);
    EXPECT_EQ(received.valueForKey("f").intValue(), first);
    // Each pass retained it once more: a third retain counts 3.
    lua_getglobal(L, "f");
    int retains = 0;
    EXPECT_EQ(retainBridgeFunction(L, -1, &retains), first);
    lua_pop(L, 1);
    EXPECT_EQ(retains, 3);
    // A new function gets an id different from the first function's id.
    ASSERT_EQ(luatest::run(L, "CCLuaObjcBridge.callStaticMethod('BridgeProbe', 'echo', {f = function() end})"), "");
    EXPECT_NE(received.valueForKey("f").intValue(), first);
}

} // namespace
