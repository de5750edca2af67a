// The wrappers' class checkers (any name, literal names) against tolua's own answers (values, asked types, defaults,
// states closed and opened again), const values passing for their plain type while const
// objects do not, and the setPosition overloads, whose numbers form is tried first while
// every call still runs the same form and a mismatch blames the form that came furthest and
// lists the forms, also when the numbers form is called directly from compiled loops.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <tuple>

#include "engine/runtime/CCNode.h"
#include "engine/runtime/CCScriptSupport.h"
#include "tests/support/GLTestSurface.h"
#include "tests/support/LuaTestSupport.h"

using luatest::eval;
using luatest::run;

namespace {

using Checker = int (*)(lua_State*, int, const char*, int, tolua_Error*);

// What a check returned and left in the error record (untouched fields stay -1 / "-").
struct Answer
{
    int result;
    int index;
    int array;
    std::string type;
    bool operator==(const Answer& other) const
    {
        return std::tie(result, index, array, type) == std::tie(other.result, other.index, other.array, other.type);
    }
};

std::ostream& operator<<(std::ostream& out, const Answer& a)
{
    return out << "{" << a.result << ", #" << a.index << ", array " << a.array << ", '" << a.type << "'}";
}

// Pushes what `expression` gives ("<none>": nothing, the index is past the top; "<light>": a
// light userdata), checks it with `checker` and restores the stack.
Answer check(lua_State* L, Checker checker, const std::string& expression, const char* type, int def)
{
    const int top = lua_gettop(L);
    static int lightTarget = 0;
    if (expression == "<light>") {
        lua_pushlightuserdata(L, &lightTarget);
    } else if (expression != "<none>") {
        const std::string code = "return " + expression;
        if (luaL_loadstring(L, code.c_str()) != 0 || lua_pcall(L, 0, 1, 0) != 0) {
            ADD_FAILURE() << expression << ": " << lua_tostring(L, -1);
            lua_settop(L, top);
            return {};
        }
    }
    const int height = lua_gettop(L);
    tolua_Error err{-1, -1, "-"};
    Answer answer{checker(L, top + 1, type, def, &err), err.index, err.array, err.type ? err.type : "(null)"};
    // tolua's own check leaves values behind for a userdata of a foreign metatable; ours never.
    if (checker != tolua_isusertype) {
        EXPECT_EQ(lua_gettop(L), height) << expression << " as " << type;
    }
    lua_settop(L, top);
    return answer;
}

TEST(BindingTypeCheckTest, AnswersLikeToluaColdAndWarm)
{
    ASSERT_NE(testsupport::glSurface(16, 16), nullptr); // sprites load their shaders
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    ASSERT_EQ(run(L, "node = CCNode:create(); sprite = CCSprite:create(); layer = CCLayer:create();"
                     "instance = {['.c_instance'] = sprite}"),
              "");
    const char* values[] = {
        "node", "sprite",   "layer", "ccp(1, 2)",      "CCSize(3, 4)",    "nil",    "<none>", "5", "'5'", "true",
        "{}",   "instance", "print", "newproxy(true)", "newproxy(false)", "<light>"};
    const char* types[] = {"CCNode",  "const CCNode", "CCObject",      "CCSprite",  "const CCSprite",
                           "CCLayer", "CCPoint",      "const CCPoint", "NoSuchType"};
    // The first pass fills the cache, the second answers from it where it can.
    for (int pass = 0; pass < 2; ++pass) {
        for (const char* value : values) {
            for (const char* type : types) {
                for (int def : {0, 1}) {
                    for (Checker ours : {engine::script::isUsertype, engine::script::isUsertypeLiteral}) {
                        EXPECT_EQ(check(L, ours, value, type, def), check(L, tolua_isusertype, value, type, def))
                            << value << " as " << type << " def " << def << " pass " << pass
                            << (ours == engine::script::isUsertype ? "" : " (literal)");
                    }
                }
            }
        }
    }
    // The table above compares; these pin what the comparison is about.
    EXPECT_EQ(check(L, engine::script::isUsertype, "sprite", "CCNode", 0).result, 1);
    EXPECT_EQ(check(L, engine::script::isUsertype, "sprite", "const CCNode", 0).result, 1);
    EXPECT_EQ(check(L, engine::script::isUsertype, "node", "CCSprite", 0),
              (Answer{0, lua_gettop(L) + 1, 0, "CCSprite"}));
    EXPECT_EQ(check(L, tolua_isusertype, "newproxy(true)", "CCNode", 0).result, 0);

    // A relative index means the value it names.
    lua_getglobal(L, "sprite");
    tolua_Error err{};
    EXPECT_EQ(engine::script::isUsertype(L, -1, "CCNode", 0, &err), 1);
    EXPECT_EQ(engine::script::isUsertype(L, -1, "CCLayer", 0, &err), 0);
    EXPECT_EQ(err.index, lua_gettop(L));
    lua_pop(L, 1);
}

// A value handed out as const passes every check of its plain type, tolua's and the
// wrappers', as a const value initialises a copy in C++; the types the wrappers copy are
// values, records they only point to keep tolua's rule, and so do classes: a const object
// does not pass for a plain one.
TEST(BindingTypeCheckTest, ConstValuesPassForTheirTypeConstObjectsDoNot)
{
    // Where the pushed userdata point, never read: a fresh address for each push, as pushing
    // an address already pushed reuses that userdata.
    std::deque<double> storage;
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    const auto passes = [&](const std::string& pushed, const char* asked) {
        tolua_pushusertype(L, &storage.emplace_back(), pushed.c_str());
        const int top = lua_gettop(L);
        tolua_Error err{};
        const int tolua = tolua_isusertype(L, top, asked, 0, &err);
        lua_settop(L, top);
        const int ours = engine::script::isUsertype(L, top, asked, 0, &err);
        const int literal = engine::script::isUsertypeLiteral(L, top, asked, 0, &err);
        lua_settop(L, top - 1);
        EXPECT_EQ(ours, tolua) << pushed << " as " << asked;
        EXPECT_EQ(literal, tolua) << pushed << " as " << asked;
        return tolua == 1;
    };
    for (const char* value : {"ccColor3B", "ccColor4B", "ccColor4F", "CCPoint", "CCSize", "CCRect", "ccBlendFunc",
                              "CCAffineTransform", "ccVertex2F", "ccVertex3F", "ccTex2F", "ccBezierConfig"}) {
        EXPECT_TRUE(passes(std::string("const ") + value, value)) << value;
        EXPECT_TRUE(passes(value, (std::string("const ") + value).c_str())) << value;
        EXPECT_FALSE(passes(std::string("const ") + value, "CCObject")) << value;
    }
    EXPECT_FALSE(passes("const ccColor3B", "ccColor4B"));
    EXPECT_FALSE(passes("const ccTexParams", "ccTexParams")) << "a record the wrappers only point to";
    for (const char* object : {"CCNode", "CCSprite", "CCObject", "CCString"}) {
        EXPECT_FALSE(passes(std::string("const ") + object, object)) << object;
        EXPECT_TRUE(passes(object, (std::string("const ") + object).c_str())) << object;
    }
    EXPECT_TRUE(passes("const CCSprite", "const CCNode"));
    EXPECT_FALSE(passes("const CCSprite", "CCNode"));
}

// One bare state with one registered type and a userdata of it; closed by the destructor.
class BareState
{
  public:
    explicit BareState(const char* type) : L(luaL_newstate())
    {
        tolua_open(L);
        tolua_usertype(L, type);
        tolua_pushusertype(L, &target, type);
        lua_setglobal(L, "value");
        lua_getglobal(L, "value");
        lua_getmetatable(L, -1);
        metatable = lua_topointer(L, -1);
        lua_pop(L, 2);
    }
    ~BareState() { lua_close(L); }
    BareState(const BareState&) = delete;
    BareState& operator=(const BareState&) = delete;

    lua_State* const L;
    const void* metatable = nullptr;

  private:
    int target = 0;
};

const char kAlpha[] = "Alpha";
const char kOmega[] = "Omega";

// Each round registers the other type in a new state, usually at the addresses the closed
// one had: a remembered "Alpha" of an old metatable must not answer for an "Omega".
TEST(BindingTypeCheckTest, ClosedStatesLeaveNothingBehind)
{
    int reused = 0;
    const void* previous = nullptr;
    for (int round = 0; round < 6; ++round) {
        BareState state(round % 2 ? kOmega : kAlpha);
        reused += state.metatable == previous;
        previous = state.metatable;
        for (const char* type : {kAlpha, kOmega}) {
            for (int twice = 0; twice < 2; ++twice) {
                EXPECT_EQ(check(state.L, engine::script::isUsertype, "value", type, 0),
                          check(state.L, tolua_isusertype, "value", type, 0))
                    << "round " << round << " asked " << type;
            }
        }
    }
    // Not required for correctness, but without reuse the rounds above prove little.
    RecordProperty("metatable_addresses_reused", reused);
}

TEST(BindingTypeCheckTest, StatesUsedInTurnKeepTheirOwnAnswers)
{
    BareState alpha(kAlpha), omega(kOmega);
    for (int turn = 0; turn < 4; ++turn) {
        for (BareState* state : {&alpha, &omega}) {
            for (const char* type : {kAlpha, kOmega}) {
                EXPECT_EQ(check(state->L, engine::script::isUsertype, "value", type, 0),
                          check(state->L, tolua_isusertype, "value", type, 0))
                    << "turn " << turn << " asked " << type;
            }
        }
    }
    // Coroutines share their state's answers.
    lua_State* thread = lua_newthread(alpha.L);
    EXPECT_EQ(check(thread, engine::script::isUsertype, "value", kAlpha, 0).result, 1);
    EXPECT_EQ(check(thread, engine::script::isUsertype, "value", kOmega, 0).result, 0);
    lua_pop(alpha.L, 1);
}

TEST(BindingTypeCheckTest, WarmChecksAllocateNothing)
{
    ASSERT_NE(testsupport::glSurface(16, 16), nullptr);
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    ASSERT_EQ(run(L, "sprite = CCSprite:create()"), "");
    lua_getglobal(L, "sprite");
    tolua_Error err;
    ASSERT_TRUE(engine::script::isUsertype(L, -1, "CCNode", 0, &err));
    lua_gc(L, LUA_GCSTOP, 0);
    const int before = lua_gc(L, LUA_GCCOUNT, 0) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
    int answered = 0;
    for (int i = 0; i < 1000; ++i)
        answered += engine::script::isUsertype(L, -1, "CCNode", 0, &err);
    const int after = lua_gc(L, LUA_GCCOUNT, 0) * 1024 + lua_gc(L, LUA_GCCOUNTB, 0);
    lua_gc(L, LUA_GCRESTART, 0);
    lua_pop(L, 1);
    EXPECT_EQ(answered, 1000);
    EXPECT_EQ(after, before);
}

TEST(BindingTypeCheckTest, SetPositionRunsTheMatchingForm)
{
    ASSERT_NE(testsupport::glSurface(16, 16), nullptr); // sprites load their shaders
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    ASSERT_EQ(run(L, "node = CCNode:create(); sprite = CCSprite:create()"), "");
    const struct
    {
        const char* call;
        const char* position;
    } cases[] = {
        {":setPosition(3, 4)", "3,4"},
        {":setPosition(ccp(5, 6))", "5,6"},
        {":setPosition('7', '8')", "7,8"},
        {":setPosition(-1.5, 1e3)", "-1.5,1000"},
    };
    for (const char* object : {"node", "sprite"}) {
        for (const auto& c : cases) {
            const std::string call = std::string(object) + c.call;
            ASSERT_EQ(run(L, call), "") << call;
            EXPECT_EQ(eval(L, std::string("table.concat({") + object + ":getPosition()}, ',')"), c.position) << call;
        }
    }
}

// No form takes the arguments: the mismatch of the form that took the most of them (on a tie
// the numbers form, declared first), and the forms; a receiver that is no node, or none, is
// the one mismatch of every form.
TEST(BindingTypeCheckTest, SetPositionMismatchesBlameTheFurthestFormAndListTheForms)
{
    ASSERT_NE(testsupport::glSurface(16, 16), nullptr); // sprites load their shaders
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    ASSERT_EQ(run(L, "node = CCNode:create(); sprite = CCSprite:create()"), "");
    const std::string head = "error in function 'setPosition'.\n     argument ";
    const std::string forms = "; setPosition takes (number, number) or (CCPoint).\n";
    const struct
    {
        const char* arguments;
        std::string error;
    } cases[] = {
        {"OBJ, 'a'", head + "#2 is 'string'; 'number' expected" + forms},
        {"OBJ, 1", head + "#3 is '[no object]'; 'number' expected" + forms},
        {"OBJ, 1, 2, 3", head + "#4 is 'number'; '[no object]' expected" + forms},
        {"OBJ, 1, 'up'", head + "#3 is 'string'; 'number' expected" + forms},
        {"OBJ, ccp(1, 2), 'up'", head + "#3 is 'string'; '[no object]' expected" + forms},
        {"OBJ, ccp(1, 2), 3", head + "#3 is 'number'; '[no object]' expected" + forms},
        {"OBJ, nil", head + "#2 is 'nil'; 'number' expected" + forms},
        {"OBJ, {}", head + "#2 is 'table'; 'number' expected" + forms},
        {"OBJ", head + "#2 is '[no object]'; 'number' expected" + forms},
        {"ccp(1, 2), 1, 2", head + "#1 is 'CCPoint'; 'CCNode' expected.\n"},
        {"ccp(1, 2), ccp(1, 2)", head + "#1 is 'CCPoint'; 'CCNode' expected.\n"},
        {"", head + "#1 is '[no object]'; 'CCNode' expected: the object is missing (was '.' used where ':' calls a "
                    "method?).\n"},
        {"nil, 1, 2", "invalid 'self' in function 'setPosition': nil was given instead of an object"},
        {"nil, ccp(1, 2)", "invalid 'self' in function 'setPosition': nil was given instead of an object"},
    };
    for (const char* object : {"node", "sprite"}) {
        for (const auto& c : cases) {
            std::string arguments = c.arguments;
            if (arguments.rfind("OBJ", 0) == 0)
                arguments.replace(0, 3, object);
            const std::string call = std::string(object) + ".setPosition" + (arguments.empty() ? "" : ", ") + arguments;
            EXPECT_EQ(luatest::errorOf(L, call), c.error) << object << ": " << arguments;
        }
    }
}

} // namespace

// The numbers form reaches the node through the FFI inside compiled loops; what it does not
// take (a destroyed object, another class, strings, points) goes on to the wrapper, and huge
// numbers saturate as the wrapper saturates them.
TEST(BindingTypeCheckTest, SetPositionByNumbersInCompiledLoops)
{
    ASSERT_NE(testsupport::glSurface(16, 16), nullptr); // sprites load their shaders
    // Objects report their destruction to the installed engine: this runs on its state.
    engine::CCScriptEngineHolder* holder = engine::CCScriptEngineHolder::sharedInstance();
    if (holder->getScriptEngine() != engine::CCLuaEngine::sharedLuaEngine())
        holder->setEngine(engine::CCLuaEngine::sharedLuaEngine());
    lua_State* L = engine::CCLuaEngine::sharedLuaEngine()->luaStack()->luaState();
    EXPECT_EQ(eval(L, "debug.getinfo(CCNode.setPosition, 'S').what"), "Lua");
    EXPECT_EQ(eval(L, "CCSprite:create().setPosition == CCNode.setPosition"), "true");
    engine::CCNode* held = new engine::CCNode();
    toluafix_push_object(L, static_cast<int>(held->m_uID), &held->m_nScriptID, held, "CCNode");
    lua_setglobal(L, "held");
    ASSERT_EQ(run(L, "sprite = CCSprite:create()\n"
                     "function moveAll(objects, n)\n"
                     "    for i = 1, n do for _, o in ipairs(objects) do o:setPosition(i, -i / 2) end end\n"
                     "end\n"
                     "function moveAsNodes(objects, n)\n"
                     "    for i = 1, n do for _, o in ipairs(objects) do CCNode.setPosition(o, i, i) end end\n"
                     "end\n"
                     "function place(o, x, y) o:setPosition(x, y) return table.concat({o:getPosition()}, ',') end"),
              "");
    ASSERT_EQ(run(L, "moveAll({held, sprite, held}, 300)"), "");
    EXPECT_EQ(eval(L, "table.concat({held:getPosition()}, ',') .. ' ' .. table.concat({sprite:getPosition()}, ',')"),
              "300,-150 300,-150");
    EXPECT_EQ(eval(L, "place(sprite, 1e300, -1e300)"), "inf,-inf");
    EXPECT_EQ(eval(L, "place(sprite, 0.1, 3)"), "0.10000000149012,3");
    ASSERT_EQ(run(L, "for i = 1, 300 do place(sprite, i, i) end"), "");
    EXPECT_EQ(eval(L, "place(sprite, '5', 6)"), "5,6");
    EXPECT_EQ(luatest::withoutChunkPosition(luatest::errorOf(L, "moveAsNodes, {sprite, ccp(1, 2)}, 300")),
              "error in function 'setPosition'.\n     argument #1 is 'CCPoint'; 'CCNode' expected.\n");
    held->release();
    EXPECT_EQ(luatest::withoutChunkPosition(luatest::errorOf(L, "moveAll, {sprite, held}, 300")),
              "invalid 'self' in function 'setPosition': the object was destroyed when its last holder let go of it "
              "(retain() keeps it)");
    EXPECT_EQ(run(L, "held, sprite, moveAll, moveAsNodes, place = nil"), "");
}

// With the compiler off the class table holds the wrapper again, and back with it on; a
// method a script put there stays.
TEST(BindingTypeCheckTest, SetPositionFollowsTheCompilersState)
{
    luatest::FreshStack fresh;
    lua_State* L = fresh.L();
    const std::string kind = "debug.getinfo(CCNode.setPosition, 'S').what";
    EXPECT_EQ(eval(L, kind), "Lua");
    ASSERT_EQ(run(L, "jit.off()"), "");
    EXPECT_EQ(eval(L, kind), "C");
    ASSERT_EQ(run(L, "node = CCNode:create() node:setPosition(2, 3)"), "");
    EXPECT_EQ(eval(L, "table.concat({node:getPosition()}, ',')"), "2,3");
    // Interpreted, the wrapper's answers: numbers saturated, number strings taken, its messages.
    ASSERT_EQ(run(L, "node:setPosition(1e300, -1e300) huge = table.concat({node:getPosition()}, ',')"
                     " node:setPosition('5', 6)"),
              "");
    EXPECT_EQ(eval(L, "huge .. ' ' .. table.concat({node:getPosition()}, ',')"), "inf,-inf 5,6");
    EXPECT_EQ(luatest::withoutChunkPosition(luatest::errorOf(L, "CCNode.setPosition, ccp(1, 2), 3, 4")),
              "error in function 'setPosition'.\n     argument #1 is 'CCPoint'; 'CCNode' expected.\n");
    EXPECT_EQ(eval(L, "select('#', node:setPosition(1, 2))"), "0");
    ASSERT_EQ(run(L, "jit.off(function() end) jit.on(function() end)"), "");
    EXPECT_EQ(eval(L, kind), "C");
    ASSERT_EQ(run(L, "jit.on()"), "");
    EXPECT_EQ(eval(L, kind), "Lua");
    ASSERT_EQ(run(L, "CCNode.setPosition = function() return 'own' end jit.off() jit.on()"), "");
    EXPECT_EQ(eval(L, "node:setPosition(1, 1)"), "own");
}
