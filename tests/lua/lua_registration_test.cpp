// Registration audit: reads back from a Lua state, through the registrar's log and the
// globals, which type names, classes, functions, variables and constants the engine
// registration installed and in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "scripting/lua/LuaEngineRegistration.h"
#include "tests/support/LuaRegistrationAudit.h"
#include "tests/support/LuaTestSupport.h"

namespace {

using luatest::RegisteredClass;

// Each test gets its own logged state with the engine module registered once, and an audit read
// back from that state's registration log.
class LuaRegistrationTest : public ::testing::Test {
protected:
    // Registration must return 1 and leave the Lua stack empty. The log is read only after that,
    // so the audit sees every entry.
    void SetUp() override {
        L = luatest::newLoggedState();
        EXPECT_EQ(engine::registerEngineLuaModule(L), 1);
        EXPECT_EQ(lua_gettop(L), 0);
        audit = luatest::readRegistrationLog(L);
        // An entry passes only when it starts with neither "variable " nor "array ". Each rfind
        // with position 0 can only match at the start.
        for (const std::string& entry : audit.globals)
            EXPECT_TRUE(entry.rfind("variable ", 0) != 0 && entry.rfind("array ", 0) != 0)
                << entry << ": the global module has no variables";
    }
    // Closing the state here keeps what one test registers from reaching the next.
    void TearDown() override { lua_close(L); }

    lua_State* L = nullptr;
    // Filled in SetUp and read by every test. It holds the type names, class order, class records,
    // global functions and constants in logged order.
    luatest::RegistrationAudit audit;
};

// The log's count of declared type names and the engine's own count must both be 263.
// luaL_getmetatable leaves nil when no metatable was registered under a name, so lua_istable
// confirms that each sampled name, including a template name, got its metatable.
TEST_F(LuaRegistrationTest, DeclaresEveryTypeNameOnceBeforeAnyClass) {
    EXPECT_EQ(audit.usertypes.size(), 263u);
    EXPECT_EQ(engine::engineTypeNameCount(), 263);
    for (const char* type : {"CCSprite", "std::vector<CCPoint*>", "CCGLProgram", "tCCParticle", "CCTableView"}) {
        luaL_getmetatable(L, type);
        EXPECT_TRUE(lua_istable(L, -1)) << type;
        lua_pop(L, 1);
    }
}

TEST_F(LuaRegistrationTest, ClassesFollowTheRegistrationOrderWithTheirBasesAndCollectors) {
    struct Expected {
        const char* name;
        const char* base;
        bool collector;
        // A negative value skips the function-count check in the loop below.
        int functions;  // -1: not yet complete
        std::vector<std::string> variables;
    };
    // These entries must be the first classes in classOrder, in exactly this order. The ASSERT_GE
    // before the loop keeps classOrder[i] within range.
    const std::vector<Expected> expected = {
        {"kmMat4", "", false, 0, {"mat"}},
        {"ccColor3B", "", true, 3, {"r", "g", "b"}},
        {"ccColor4B", "", true, 3, {"r", "g", "b", "a"}},
        {"ccColor4F", "", true, 3, {"r", "g", "b", "a"}},
        {"ccVertex2F", "", true, 3, {"x", "y"}},
        {"ccVertex3F", "", true, 3, {"x", "y", "z"}},
        {"ccTex2F", "", true, 3, {"u", "v"}},
        {"ccPointSprite", "", true, 3, {"pos", "color", "size"}},
        {"ccQuad2", "", true, 3, {"tl", "tr", "bl", "br"}},
        {"ccQuad3", "", true, 3, {"bl", "br", "tl", "tr"}},
        {"ccV2F_C4B_T2F", "", true, 3, {"vertices", "colors", "texCoords"}},
        {"ccV2F_C4F_T2F", "", true, 3, {"vertices", "colors", "texCoords"}},
        {"ccV3F_C4B_T2F", "", true, 3, {"vertices", "colors", "texCoords"}},
        {"ccV2F_C4B_T2F_Quad", "", true, 3, {"bl", "br", "tl", "tr"}},
        {"ccV3F_C4B_T2F_Quad", "", true, 3, {"tl", "bl", "tr", "br"}},
        {"ccV2F_C4F_T2F_Quad", "", true, 3, {"bl", "br", "tl", "tr"}},
        {"ccBlendFunc", "", true, 3, {"src", "dst"}},
        {"ccT2F_Quad", "", true, 3, {"bl", "br", "tl", "tr"}},
        {"ccAnimationFrameData", "", true, 3, {"texCoords", "delay", "size"}},
        {"CCObject", "", false, 7, {}},
        {"CCPoint", "", true, 7, {"x", "y"}},
        {"CCSize", "", true, 7, {"width", "height"}},
        {"CCRect", "", true, 15, {"origin", "size"}},
    };
    // The value records and base types open the registration; the groups of other classes
    // follow them and are audited with their own bindings.
    ASSERT_GE(audit.classOrder.size(), expected.size());
    // Each entry is checked for its position, base, collector flag, function count when
    // non-negative, variable order, and a global table of the same name.
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(audit.classOrder[i], e.name);
        const RegisteredClass& record = audit.classes[e.name];
        EXPECT_EQ(record.base, e.base);
        EXPECT_EQ(record.collector, e.collector);
        if (e.functions >= 0) {
            EXPECT_EQ(static_cast<int>(record.functions.size()), e.functions);
        }
        EXPECT_EQ(record.variables, e.variables);
        lua_getglobal(L, e.name);
        EXPECT_TRUE(lua_istable(L, -1));
        lua_pop(L, 1);
    }
    // Functions are compared in registration order, not sorted.
    EXPECT_EQ(audit.classes["CCObject"].functions,
              (std::vector<std::string>{"release", "retain", "isSingleReference", "retainCount", "isEqual", "copy",
                                        "autorelease"}));
    // The list repeats new, new_local and .call, and all six are kept as separate entries. With
    // equals that gives the 7 functions expected above.
    EXPECT_EQ(audit.classes["CCPoint"].functions,
              (std::vector<std::string>{"new", "new_local", ".call", "new", "new_local", ".call", "equals"}));
    EXPECT_EQ(audit.classes["CCRect"].functions.back(), "intersectsRect");
    EXPECT_EQ(audit.classes["CCNode"].base, "CCObject");
}

TEST_F(LuaRegistrationTest, GlobalFunctionsInOrder) {
    // The matrix stack and the base group's functions come first; later groups append their own.
    const std::vector<std::string> first(
        audit.globalFunctions.begin(), audit.globalFunctions.begin() + std::min<size_t>(26, audit.globalFunctions.size()));
    // std::min keeps the copy within the vector. A log with fewer than 26 global functions
    // therefore fails as a mismatch rather than reading past the end.
    EXPECT_EQ(first,
              (std::vector<std::string>{"kmGLFreeAll", "kmGLPushMatrix", "kmGLPopMatrix", "kmGLMatrixMode",
                                        "kmGLLoadIdentity", "kmGLLoadMatrix", "kmGLMultMatrix", "kmGLTranslatef",
                                        "kmGLRotatef", "kmGLScalef", "kmGLGetMatrix", "ccc3", "ccc4", "ccc4FFromccc3B", "ccc4f", "ccc4FFromccc4B", "ccc4FEqual",
                                        "vertex2", "vertex3", "tex2", "CCLuaLog", "CCMessageBox", "CCPointMake",
                                        "ccp", "CCSizeMake", "CCRectMake"}));
}

TEST_F(LuaRegistrationTest, GlobalConstantsWithTheirValues) {
    // The total count must be 456. The first ten constants must be the blend factors in this
    // order.
    EXPECT_EQ(audit.globalConstants.size(), 456u);
    const std::vector<std::string> blend(audit.globalConstants.begin(), audit.globalConstants.begin() + 10);
    EXPECT_EQ(blend, (std::vector<std::string>{"GL_ZERO", "GL_ONE", "GL_SRC_COLOR", "GL_ONE_MINUS_SRC_COLOR",
                                               "GL_SRC_ALPHA", "GL_ONE_MINUS_SRC_ALPHA", "GL_DST_ALPHA",
                                               "GL_ONE_MINUS_DST_ALPHA", "GL_DST_COLOR", "GL_ONE_MINUS_DST_COLOR"}));
    struct Case {
        const char* name;
        double value;
    };
    // Values are compared exactly as the double that lua_tonumber returns. This lets 2147483648,
    // one above the largest 32-bit int, and the negative constants be checked without conversion.
    const Case cases[] = {
        {"GL_TEXTURE_2D", 3553},          {"GL_ONE_MINUS_SRC_ALPHA", 771},     {"GL_TEXTURE31", 0x84DF},
        {"kCCTMXTileHorizontalFlag", 2147483648.0}, {"kCCFlippedMask", 536870911}, {"kCCNodeTagInvalid", -1},
        {"kCCScrollViewDirectionNone", -1}, {"kResolutionShowAll", 2},      {"kTypeMenuClicked", 2},
        {"kCCMenuHandlerPriority", -128},
    };
    for (const Case& c : cases) {
        lua_getglobal(L, c.name);
        EXPECT_TRUE(lua_isnumber(L, -1)) << c.name;
        EXPECT_EQ(lua_tonumber(L, -1), c.value) << c.name;
        lua_pop(L, 1);
    }
    // This constant lives only in a class table, so reading it as a global must give nil.
    lua_getglobal(L, "kFmtPng");  // a class-table constant, never a global
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

// isnull is false for the userdata a CCPoint call returns and true for a plain number. cast,
// setpeer and getpeer must also be functions.
TEST_F(LuaRegistrationTest, ToluaModuleHasIsNull) {
    EXPECT_EQ(luatest::eval(L, "tolua.isnull(CCPoint(1, 2))"), "false");
    EXPECT_EQ(luatest::eval(L, "tolua.isnull(5)"), "true");
    EXPECT_EQ(luatest::eval(L, "type(tolua.cast) .. type(tolua.setpeer) .. type(tolua.getpeer)"),
              "functionfunctionfunction");
}

}  // namespace
