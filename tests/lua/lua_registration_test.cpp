// Registration audit: reads back from a Lua state, through the registrar's log and the
// globals, which type names, classes, functions, variables and constants the engine
// registration installed and in which order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "scripting/lua/LuaBindingSupport.h"
#include "scripting/lua/LuaEngineRegistration.h"
#include "tests/support/LuaTestSupport.h"

extern "C" {
#include "lualib.h"
}

namespace {

struct ClassRecord {
    std::string base;
    bool collector = false;
    std::vector<std::string> functions;
    std::vector<std::string> variables;
    int constants = 0;
};

struct Audit {
    std::vector<std::string> usertypes;
    std::vector<std::string> classOrder;
    std::map<std::string, ClassRecord> classes;
    std::vector<std::string> globalFunctions;
    std::vector<std::string> globalConstants;
};

class LuaRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        L = luaL_newstate();
        luaL_openlibs(L);
        lua_pushstring(L, engine::script::kRegistrationLogKey);
        lua_newtable(L);
        lua_rawset(L, LUA_REGISTRYINDEX);
        EXPECT_EQ(engine::registerEngineLuaModule(L), 1);
        EXPECT_EQ(lua_gettop(L), 0);
        readLog();
    }
    void TearDown() override { lua_close(L); }

    void readLog() {
        lua_pushstring(L, engine::script::kRegistrationLogKey);
        lua_rawget(L, LUA_REGISTRYINDEX);
        std::vector<std::string> modules;  // open modules; "-" is the global one
        const int n = static_cast<int>(lua_objlen(L, -1));
        for (int i = 1; i <= n; ++i) {
            lua_rawgeti(L, -1, i);
            const std::string line = lua_tostring(L, -1);
            lua_pop(L, 1);
            const size_t space = line.find(' ');
            const std::string kind = line.substr(0, space);
            const std::string rest = space == std::string::npos ? "" : line.substr(space + 1);
            const std::string name = rest.substr(0, rest.find(' '));
            if (kind == "usertype") {
                audit.usertypes.push_back(rest);
            } else if (kind == "class") {
                char base[128] = {0};
                char lname[128] = {0};
                int collector = 0;
                ASSERT_EQ(std::sscanf(rest.c_str(), "%127s %127s %d", lname, base, &collector), 3);
                ClassRecord& record = audit.classes[lname];
                record.base = std::string(base) == "-" ? "" : base;
                record.collector = collector != 0;
                audit.classOrder.push_back(lname);
            } else if (kind == "begin") {
                modules.push_back(name);
            } else if (kind == "end") {
                ASSERT_FALSE(modules.empty());
                modules.pop_back();
            } else {
                ASSERT_FALSE(modules.empty()) << line;
                const std::string& module = modules.back();
                if (kind == "function") {
                    (module == "-" ? audit.globalFunctions : audit.classes[module].functions).push_back(name);
                } else if (kind == "constant") {
                    if (module == "-") audit.globalConstants.push_back(name); else ++audit.classes[module].constants;
                } else if (kind == "variable" || kind == "array") {
                    ASSERT_NE(module, "-") << "the global module has no variables";
                    audit.classes[module].variables.push_back(name);
                }
            }
        }
        lua_pop(L, 1);
        EXPECT_TRUE(modules.empty());
    }

    lua_State* L = nullptr;
    Audit audit;
};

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
        int functions;  // -1: not yet complete
        std::vector<std::string> variables;
    };
    const std::vector<Expected> expected = {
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
    for (size_t i = 0; i < expected.size(); ++i) {
        const Expected& e = expected[i];
        SCOPED_TRACE(e.name);
        EXPECT_EQ(audit.classOrder[i], e.name);
        const ClassRecord& record = audit.classes[e.name];
        EXPECT_EQ(record.base, e.base);
        EXPECT_EQ(record.collector, e.collector);
        if (e.functions >= 0) EXPECT_EQ(static_cast<int>(record.functions.size()), e.functions);
        EXPECT_EQ(record.variables, e.variables);
        lua_getglobal(L, e.name);
        EXPECT_TRUE(lua_istable(L, -1));
        lua_pop(L, 1);
    }
    EXPECT_EQ(audit.classes["CCObject"].functions,
              (std::vector<std::string>{"release", "retain", "isSingleReference", "retainCount", "isEqual", "copy",
                                        "autorelease"}));
    EXPECT_EQ(audit.classes["CCPoint"].functions,
              (std::vector<std::string>{"new", "new_local", ".call", "new", "new_local", ".call", "equals"}));
    EXPECT_EQ(audit.classes["CCRect"].functions.back(), "intersectsRect");
    EXPECT_EQ(audit.classes["CCNode"].base, "CCObject");
}

TEST_F(LuaRegistrationTest, GlobalFunctionsInOrder) {
    // The base group's functions come first; later groups append their own.
    const std::vector<std::string> first(
        audit.globalFunctions.begin(), audit.globalFunctions.begin() + std::min<size_t>(15, audit.globalFunctions.size()));
    EXPECT_EQ(first,
              (std::vector<std::string>{"ccc3", "ccc4", "ccc4FFromccc3B", "ccc4f", "ccc4FFromccc4B", "ccc4FEqual",
                                        "vertex2", "vertex3", "tex2", "CCLuaLog", "CCMessageBox", "CCPointMake",
                                        "ccp", "CCSizeMake", "CCRectMake"}));
}

TEST_F(LuaRegistrationTest, GlobalConstantsWithTheirValues) {
    EXPECT_EQ(audit.globalConstants.size(), 452u);
    const std::vector<std::string> blend(audit.globalConstants.begin(), audit.globalConstants.begin() + 10);
    EXPECT_EQ(blend, (std::vector<std::string>{"GL_ZERO", "GL_ONE", "GL_SRC_COLOR", "GL_ONE_MINUS_SRC_COLOR",
                                               "GL_SRC_ALPHA", "GL_ONE_MINUS_SRC_ALPHA", "GL_DST_ALPHA",
                                               "GL_ONE_MINUS_DST_ALPHA", "GL_DST_COLOR", "GL_ONE_MINUS_DST_COLOR"}));
    struct Case {
        const char* name;
        double value;
    };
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
    lua_getglobal(L, "kFmtPng");  // a class-table constant, never a global
    EXPECT_TRUE(lua_isnil(L, -1));
    lua_pop(L, 1);
}

TEST_F(LuaRegistrationTest, ToluaModuleHasIsNull) {
    EXPECT_EQ(luatest::eval(L, "tolua.isnull(CCPoint(1, 2))"), "false");
    EXPECT_EQ(luatest::eval(L, "tolua.isnull(5)"), "true");
    EXPECT_EQ(luatest::eval(L, "type(tolua.cast) .. type(tolua.setpeer) .. type(tolua.getpeer)"),
              "functionfunctionfunction");
}

}  // namespace
