// Registration audit of the scene groups: read back through the registrar's log of a fresh
// state which classes (base, collector, functions in order, variables) and global functions
// the director, node, texture, sprite, layer, container and point-math groups install, and
// that they come in registration order.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "scripting/lua/LuaEngineRegistration.h"
#include "tests/support/LuaRegistrationAudit.h"

namespace {

using luatest::Names;
using luatest::positionOf;
using luatest::RegisteredClass;

// Each test gets its own state with the registrar's log on, registers the whole engine module into
// it and parses the log into the audit.
class SceneRegistrationAudit : public ::testing::Test {
protected:
    void SetUp() override {
        // Logging has to be set up before registration so that every class and function is
        // recorded.
        L = luatest::newLoggedState();
        engine::registerEngineLuaModule(L);
        audit = luatest::readRegistrationLog(L);
    }
    // Closing the state after each test keeps one test's registrations out of the next.
    void TearDown() override { lua_close(L); }

    lua_State* L = nullptr;
    luatest::RegistrationAudit audit;
    // These references bind to members of `audit`, so they must stay declared after it. Assigning
    // a new audit in SetUp keeps them valid because it is the same object.
    const Names& classOrder = audit.classOrder;
    const Names& globalFunctions = audit.globalFunctions;
    // This map is non-const because `classes[...]` inserts an empty record for a name that was
    // never registered.
    std::map<std::string, RegisteredClass>& classes = audit.classes;
};

TEST_F(SceneRegistrationAudit, ClassesInOrderWithBasesCollectorsAndCounts) {
    struct Expected {
        const char* name;
        const char* base;
        bool collector;
        int functions;
        Names variables;
    };
    // Each row gives the class's base ("" for none), whether it has a collector, its function
    // count and its variables.
    const std::vector<Expected> expected = {
        {"CCArray", "CCObject", false, 28, {}},
        {"CCDictionary", "CCObject", false, 16, {}},
        {"CCString", "CCObject", false, 12, {}},
        {"CCAffineTransform", "", true, 0, {"a", "b", "c", "d", "tx", "ty"}},
        {"CCApplication", "", true, 4, {}},
        {"CCTouchDispatcher", "CCObject", false, 2, {}},
        {"CCDirector", "CCObject", false, 34, {}},
        {"CCNode", "CCObject", false, 97, {}},
        {"CCNodeRGBA", "CCNode", false, 16, {"__CCRGBAProtocol__"}},
        {"ccTexParams", "", true, 3, {"minFilter", "magFilter", "wrapS", "wrapT"}},
        {"CCTexture2D", "CCObject", false, 25, {}},
        {"CCTextureAtlas", "CCObject", false, 21, {}},
        {"CCTextureCache", "CCObject", false, 12, {}},
        {"CCSprite", "CCNodeRGBA", false, 58, {}},
        {"CCSpriteBatchNode", "CCNode", false, 28, {}},
        {"CCSpriteFrame", "CCObject", false, 20, {}},
        {"CCSpriteFrameCache", "CCObject", false, 11, {}},
        {"CCLayer", "CCNode", false, 17, {}},
        {"CCLayerRGBA", "CCLayer", true, 20, {"__CCRGBAProtocol__"}},
        {"CCLayerColor", "CCLayerRGBA", false, 14, {}},
        {"CCLayerGradient", "CCLayerColor", false, 15, {}},
        {"CCLayerMultiplex", "CCLayer", false, 6, {}},
        {"CCScene", "CCNode", false, 1, {}},
    };
    // The scene groups are expected after CCRect, so the ordering walk starts from its position.
    int previous = positionOf(classOrder, "CCRect");
    // A negative position means CCRect was not found.
    ASSERT_GE(previous, 0);
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.name);
        const int position = positionOf(classOrder, e.name);
        // A class that is missing gets a negative position, which fails this check.
        EXPECT_GT(position, previous) << "registered after the class listed before it";
        previous = position;
        // An unregistered name yields a default record here, so the field checks below fail for it
        // as well.
        const RegisteredClass& record = classes[e.name];
        EXPECT_EQ(record.base, e.base);
        EXPECT_EQ(record.collector, e.collector);
        EXPECT_EQ(static_cast<int>(record.functions.size()), e.functions);
        EXPECT_EQ(record.variables, e.variables);
        // Every base is registered before the class, so they share one userdata cache.
        if (*e.base) {
            EXPECT_LT(positionOf(classOrder, e.base), position);
        }
        lua_getglobal(L, e.name);
        // Each class is also installed as a global table of the same name.
        EXPECT_TRUE(lua_istable(L, -1));
        lua_pop(L, 1);
    }
}

TEST_F(SceneRegistrationAudit, OverloadChainsAndRenamedOperationsAreInOrder) {
    const Names& node = classes["CCNode"].functions;
    ASSERT_EQ(node.size(), 97u);
    // The first four CCNode functions are checked in their exact order.
    EXPECT_EQ(Names(node.begin(), node.begin() + 4), (Names{"onExit", "onEnter", "setZOrder", "getZOrder"}));
    // Both setPosition overloads are registered under the same name.
    EXPECT_EQ(std::count(node.begin(), node.end(), "setPosition"), 2);
    // All three addChild overloads, with 1, 2 or 3 arguments, are registered under one name.
    EXPECT_EQ(std::count(node.begin(), node.end(), "addChild"), 3);
    // The second getGLServerState / setGLServerState pair follows setActionManager.
    const int manager = positionOf(node, "setActionManager");
    // The count of 97 guards these indexes against overrunning the list.
    EXPECT_EQ(node[manager + 1], "getGLServerState");
    EXPECT_EQ(node[manager + 2], "setGLServerState");
    EXPECT_EQ(node.back(), "create");

    const Names& director = classes["CCDirector"].functions;
    // endToLua sits at index 19 of the director's list.
    EXPECT_EQ(director[19], "endToLua");
    EXPECT_EQ(director.back(), "sharedDirector");
    EXPECT_EQ(classes["CCApplication"].functions,
              (Names{"delete", "sharedApplication", "getCurrentLanguage", "getTargetPlatform"}));
    EXPECT_EQ(classes["CCLayerRGBA"].functions[0], "create");
    // After create come the constructor functions of a collected class: new, new_local, .call and
    // delete.
    EXPECT_EQ(Names(classes["CCLayerRGBA"].functions.begin() + 1, classes["CCLayerRGBA"].functions.begin() + 5),
              (Names{"new", "new_local", ".call", "delete"}));
    // ccTexParams has only constructor functions, with no delete.
    EXPECT_EQ(classes["ccTexParams"].functions, (Names{"new", "new_local", ".call"}));
    const Names& dictionary = classes["CCDictionary"].functions;
    // Each of the four dictionary operations is registered as two adjacent overloads.
    EXPECT_EQ(Names(dictionary.begin() + 3, dictionary.begin() + 11),
              (Names{"objectForKey", "objectForKey", "valueForKey", "valueForKey", "setObject", "setObject",
                     "removeObjectForKey", "removeObjectForKey"}));
    EXPECT_EQ(classes["CCScene"].functions, (Names{"create"}));
}

TEST_F(SceneRegistrationAudit, PointMathAndTransformFunctionsAreGlobalsInOrder) {
    const Names pointMath = {
        "ccpNeg", "ccpAdd", "ccpSub", "ccpMult", "ccpMidpoint", "ccpDot", "ccpCross", "ccpPerp", "ccpRPerp",
        "ccpProject", "ccpRotate", "ccpUnrotate", "ccpLengthSQ", "ccpDistanceSQ", "ccpLength", "ccpDistance",
        "ccpNormalize", "ccpForAngle", "ccpToAngle", "clampf", "ccpClamp", "ccpFromSize", "ccpLerp", "ccpFuzzyEqual",
        "ccpCompMult", "ccpAngleSigned", "ccpAngle", "ccpRotateByAngle", "ccpLineIntersect", "ccpSegmentIntersect",
        "ccpIntersectPoint"};
    const Names transforms = {"__CCAffineTransformMake", "CCAffineTransformMake", "__CCPointApplyAffineTransform",
                              "CCPointApplyAffineTransform", "CCSizeApplyAffineTransform",
                              "__CCSizeApplyAffineTransform", "CCAffineTransformMakeIdentity",
                              "CCRectApplyAffineTransform", "CCAffineTransformTranslate", "CCAffineTransformRotate",
                              "CCAffineTransformScale", "CCAffineTransformConcat",
                              "CCAffineTransformEqualToTransform", "CCAffineTransformInvert"};
    // Each group has to appear as one unbroken run in the global list, starting at the position of
    // its first name.
    for (const Names* group : {&pointMath, &transforms}) {
        const int first = positionOf(globalFunctions, group->front());
        ASSERT_GE(first, 0);
        // This keeps the slice below inside the global list.
        ASSERT_LE(first + group->size(), globalFunctions.size());
        EXPECT_EQ(Names(globalFunctions.begin() + first, globalFunctions.begin() + first + group->size()), *group);
    }
    // Point math follows the geometry makers; the transforms come after it.
    EXPECT_GT(positionOf(globalFunctions, "ccpNeg"), positionOf(globalFunctions, "CCRectMake"));
    // The transform group starts after the last point-math function, ccpIntersectPoint.
    EXPECT_GT(positionOf(globalFunctions, "__CCAffineTransformMake"), positionOf(globalFunctions, "ccpIntersectPoint"));
}

}  // namespace
