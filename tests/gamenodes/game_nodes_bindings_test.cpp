// The game's nodes, actions, point list and shader helper as scripts use them through the
// game's module: results, truncations, views, the actions running on a node, and the
// wrappers' errors for bad arguments.
#include <string>

#include "engine/actions/CCActionManager.h"
#include "engine/render/CCClippingNode.h"
#include "engine/render/CCDrawNode.h"
#include "engine/runtime/CCCamera.h"
#include "engine/runtime/CCDirector.h"
#include "game/CCLabelTTFStroke.h"
#include "game/LuaGameModule.h"
#include "game/ZelNumLabel.h"
#include "tests/gamenodes/game_nodes_support.h"
#include "tests/luascene/luascene_support.h"

using namespace engine;

namespace {

class GameNodeBindings : public luascene::SceneTest
{
  protected:
    void SetUp() override
    {
        luascene::SceneTest::SetUp();
        static bool registered = false;
        // The module goes into L on the first SetUp only; later tests find its classes only if
        // they share that Lua state.
        if (!registered)
            registerGameLuaModule(L);
        registered = true;
    }
    void TearDown() override
    {
        // Actions started through scripts sit in the director's shared manager, so they are
        // cleared before the next test could step them.
        CCDirector::sharedDirector()->getActionManager()->removeAllActions();
        luascene::SceneTest::TearDown();
    }

    ::testing::AssertionResult raises(const std::string& call, const std::string& name)
    {
        // The call string names a function and then its arguments, as in "label.setColor, label,
        // nil".
        return luatest::raisesMismatch(L, call, name);
    }

    // The object a Lua global refers to.
    template <class T>
    T* global(const char* name)
    {
        lua_getglobal(L, name);
        // tolua_tousertype with a nullptr default makes a global that is not a userdata read as
        // null, which the tests check.
        auto* object = static_cast<T*>(tolua_tousertype(L, -1, nullptr));
        lua_pop(L, 1);
        return object;
    }
};

TEST_F(GameNodeBindings, StrokedLabelKeepsTheTextNodeScriptsTakeOutOfIt)
{
    // retain keeps the label alive after the frame's pools drain; the release at the end balances
    // it.
    ASSERT_EQ(run("stroked = CCLabelTTFStroke:create(); stroked:retain(); stroked:setString('one')"), "");
    // The label's text node is removed here, and setString and getString must still work
    // afterwards.
    ASSERT_EQ(luatest::stripDescendants(L, "stroked"), "");
    ASSERT_EQ(run("stroked:setString('two')"), "");
    EXPECT_EQ(eval("stroked:getString()"), "two");
    ASSERT_EQ(run("stroked:release()"), "");
}

TEST_F(GameNodeBindings, StrokedLabel)
{
    ASSERT_EQ(run("label = CCLabelTTFStroke:create(); label:retain(); label:setFontSize(12.7)"
                  "; label:setFlipX(true); label:setFlipY(true); label:setString('x'); label:setString(nil)"
                  "; label:setStrokeColor(ccc3(255, 0, 0)); label:setStrokeSize(2.5); label:setFontName('DejaVu Sans')"
                  "; label:setDimensions(CCSizeMake(200, 50)); label:setHorizontalAlignment(1.9)"
                  "; label:setVerticalAlignment(2); colour = label:getColor(); label:setColor(ccc3(1, 2, 3))"),
              "");
    // Setter inputs come back altered: font size 12.7 reads 12, both flips read false, and a nil
    // string reads as empty.
    EXPECT_EQ(eval("label:getFontSize()"), "12");
    EXPECT_EQ(eval("label:isFlipX()"), "false");
    EXPECT_EQ(eval("label:isFlipY()"), "false");
    EXPECT_EQ(eval("label:getString() == ''"), "true");
    EXPECT_EQ(eval("label:getFontName()"), "DejaVu Sans");
    EXPECT_EQ(eval("label:initWithString()"), "true");
    // getColor hands back a const ccColor3B view: after setColor(ccc3(1, 2, 3)) its g reads 2, so
    // the type name and 2 join into "const ccColor3B2".
    EXPECT_EQ(eval("tolua.type(colour) .. colour.g"), "const ccColor3B2") << "a view of the label's colour";
    EXPECT_EQ(eval("tolua.type(label)"), "CCLabelTTFStroke");
    EXPECT_EQ(eval("label:getAnchorPoint().x"), "0.5") << "the node methods reach it too";

    auto* label = global<CCLabelTTFStroke>("label");
    ASSERT_NE(label, nullptr);
    // The stroke colour, size and dimensions are checked on the native object the global points
    // to.
    EXPECT_EQ(label->getStrokeColor().r, 255);
    EXPECT_FLOAT_EQ(label->getStrokeSize(), 2.5f);
    EXPECT_EQ(label->getDimensions().width, 200.0f);

    // Arguments of the wrong type raise an error naming the function, and a nil self reports
    // "invalid 'self'".
    EXPECT_TRUE(raises("label.setColor, label, nil", "setColor"));
    EXPECT_TRUE(raises("label.setDimensions, label, 5", "setDimensions"));
    EXPECT_TRUE(raises("CCLabelTTFStroke.create, CCLabelTTFStroke, 1", "create"));
    EXPECT_NE(errorOf("CCLabelTTFStroke.setString, nil, 'x'").find("invalid 'self' in function 'setString'"),
              std::string::npos);
    ASSERT_EQ(run("label:release()"), "");
}

TEST_F(GameNodeBindings, NumberLabelAndActions)
{
    const std::string strip = gamenodes::digitStrip();
    // The strip has 10-pixel cells; addNum(7.9) stores 7, and two digits make the label 20 wide by
    // the strip's 20 rows.
    ASSERT_EQ(run("digits = ZelNumLabel:create('" + strip +
                  "', 10); digits:addNum(3); digits:addNum(7.9)"
                  "; digits:setBlendFunc(ccBlendFunc:new_local())"),
              "");
    EXPECT_EQ(eval("digits:getContentSize().width .. 'x' .. digits:getContentSize().height"), "20x20");
    auto* digits = global<ZelNumLabel>("digits");
    ASSERT_NE(digits, nullptr);
    EXPECT_EQ(digits->getDigits().back(), 7) << "truncated toward zero";
    ASSERT_EQ(run("digits:reset()"), "");
    EXPECT_TRUE(digits->getDigits().empty());
    EXPECT_TRUE(raises("digits.setBlendFunc, digits, nil", "setBlendFunc"));
    EXPECT_TRUE(raises("ZelNumLabel.create, ZelNumLabel, 'a.png'", "create"));

    // onEnter lets the node's actions run; ZelVertexZBy(1, 10) then takes the z from 5 to 15 once
    // a zero step and a 1-second step have passed.
    ASSERT_EQ(run("node = CCNode:create(); node:retain(); node:onEnter(); node:setVertexZ(5)"
                  "; node:runAction(ZelVertexZBy:create(1, 10))"),
              "");
    CCActionManager* actions = CCDirector::sharedDirector()->getActionManager();
    actions->update(0);
    actions->update(1);
    EXPECT_EQ(eval("node:getVertexZ()"), "15");
    // ZelVertexZTo(2, -5), starting from 15 and stepped 1 second of its 2, lands half way at 5.
    ASSERT_EQ(run("node:runAction(ZelVertexZTo:create(2, -5))"), "");
    actions->update(0);
    actions->update(1);
    EXPECT_EQ(eval("node:getVertexZ()"), "5");
    // Starting along the x axis, a 90-degree sweep over one second leaves the eye at y = 100.
    ASSERT_EQ(run("orbit = ZelActionCamera:create(1, 100, 0, 90, 0, 0, 90); node:runAction(orbit)"), "");
    actions->update(0);
    actions->update(1);
    EXPECT_EQ(eval("tolua.type(orbit)"), "ZelActionCamera");
    float x, y, z;
    global<CCNode>("node")->getCamera()->getEyeXYZ(&x, &y, &z);
    EXPECT_NEAR(y, 100.0f, 1e-3) << "a quarter turn around the z axis";
    EXPECT_TRUE(raises("ZelVertexZBy.create, ZelVertexZBy, 1", "create"));
    EXPECT_TRUE(raises("ZelActionCamera.create, ZelActionCamera, 1, 2, 3", "create"));
    ASSERT_EQ(run("node:onExit(); node:release()"), "");
}

// Eleven points are added but the list keeps ten, and first is a view of the list's first point.
TEST_F(GameNodeBindings, PointListAndShaderHelper)
{
    ASSERT_EQ(run("list = CCPointList:create(); for i = 1, 11 do list:addPoint(ccp(i, -i)) end"
                  "; first = list:getArray()"),
              "");
    EXPECT_EQ(eval("list:getSize()"), "10");
    EXPECT_EQ(eval("first.x .. ',' .. first.y"), "1,-1");
    EXPECT_TRUE(raises("list.addPoint, list, nil", "addPoint"));
    // The view of the first point stops working with the list.
    luatest::drainPools();
    EXPECT_NE(eval("first.x"), "1");
    EXPECT_NE(errorOf("list.getSize, list").find("invalid 'self' in function 'getSize'"), std::string::npos)
        << "the list itself expires with the frame";

    // shaderFolder puts tint and broken on the search paths so the names resolve. A cached program
    // comes back as the same object, while a path with "..", a shader that fails to compile and a
    // table argument are refused.
    gamenodes::shaderFolder();
    EXPECT_EQ(eval("GFShaderManager:getDepthStencilFormat()"), "35056");
    EXPECT_EQ(eval("tolua.type(GFShaderManager:addShaderProgram('tint'))"), "CCGLProgram");
    EXPECT_EQ(eval("GFShaderManager:addShaderProgram('tint') == GFShaderManager:addShaderProgram('tint')"), "true");
    EXPECT_EQ(eval("GFShaderManager:addShaderProgram('../tint')"), "nil");
    EXPECT_EQ(eval("GFShaderManager:addShaderProgram('broken')"), "nil");
    EXPECT_TRUE(raises("GFShaderManager.addShaderProgram, GFShaderManager, {}", "addShaderProgram"));
}

// A polygon takes at most the points its list stores; one point record stays one point.
TEST_F(GameNodeBindings, DrawPolygonReadsOnlyStoredPoints)
{
    ASSERT_EQ(run("node = CCDrawNode:create(); list = CCPointList:create()"
                  "; list:addPoint(ccp(0, 0)); list:addPoint(ccp(40, 0)); list:addPoint(ccp(0, 40))"
                  "; white = ccc4f(1, 1, 1, 1)"),
              "");
    // Vertices the node holds after one polygon call on a cleared node.
    auto vertices = [this](const std::string& call) {
        // Clearing first makes the count cover this one call only.
        EXPECT_EQ(run("node:clear(); " + call), "") << call;
        return global<CCDrawNode>("node")->getVertexCount();
    };
    const unsigned int triangle = vertices("node:drawPolygon(list:getArray(), list:getSize(), white, 0, white)");
    EXPECT_GT(triangle, 0u);
    // A count of 10 with 3 points stored draws the same triangle, 2 points draw less, and a single
    // ccp record with count 10 draws nothing.
    EXPECT_EQ(vertices("node:drawPolygon(list:getArray(), 10, white, 0, white)"), triangle);
    EXPECT_LT(vertices("node:drawPolygon(list:getArray(), 2, white, 0, white)"), triangle);
    EXPECT_EQ(vertices("node:drawPolygon(ccp(1, 1), 10, white, 0, white)"), 0u);
}

// The clipping node's threshold travels as a value record; the reopened TTF label's
// description, font definitions and overload chain.
TEST_F(GameNodeBindings, ClippingThresholdShaderCacheAndLabel)
{
    ASSERT_EQ(run("a = CCClippingNode:create(); b = CCClippingNode:create()"), "");
    global<CCClippingNode>("a")->setAlphaThreshold(0.25f);
    // The threshold comes back as a GLfloat record. A plain number is refused, and the record
    // passes straight into b's setter, carrying 0.25.
    EXPECT_EQ(eval("tolua.type(a:getAlphaThreshold())"), "GLfloat");
    EXPECT_TRUE(raises("a.setAlphaThreshold, a, 0.5", "setAlphaThreshold"));
    ASSERT_EQ(run("b:setAlphaThreshold(a:getAlphaThreshold())"), "");
    EXPECT_EQ(global<CCClippingNode>("b")->getAlphaThreshold(), 0.25f);

    EXPECT_EQ(eval("CCLabelTTF:create('hi', 'Arial', 12):description()"),
              "<CCLabelTTF | FontName = Arial, FontSize = 12.0>");
    EXPECT_EQ(eval("CCLabelTTF:create():getString()"), "");
    // Created with text, font and size, the label's horizontal alignment reads 1. The
    // five-argument form sets dimensions, while text alone is refused.
    EXPECT_EQ(eval("CCLabelTTF:create('hi', 'Arial', 12):getHorizontalAlignment()"), "1");
    EXPECT_EQ(eval("CCLabelTTF:create('hi', 'Arial', 12, CCSize(80, 20), kCCTextAlignmentRight):getDimensions().width"),
              "80");
    EXPECT_TRUE(raises("CCLabelTTF.create, CCLabelTTF, 'hi'", "create"));
    // A nil text definition is accepted, and the definition read back is enough to build a copy
    // with the same font, Arial at 20.
    ASSERT_EQ(run("l = CCLabelTTF:create('hi', 'Arial', 20); l:setTextDefinition(nil); d = l:getTextDefinition()"
                  "; copy = CCLabelTTF:createWithFontDefinition('copy', d)"),
              "");
    EXPECT_EQ(eval("tolua.type(d)"), "ccFontDefinition");
    // Each record handed out belongs to the collector.
    auto collected = [this] {
        // Counts the entries of the registry's tolua_gc table; each getTextDefinition call adds
        // one.
        lua_getfield(L, LUA_REGISTRYINDEX, "tolua_gc");
        int n = 0;
        // lua_next needs the previous key on top, so each step pops only the value.
        for (lua_pushnil(L); lua_next(L, -2); lua_pop(L, 1))
            ++n;
        lua_pop(L, 1);
        return n;
    };
    const int records = collected();
    ASSERT_EQ(run("again = l:getTextDefinition()"), "");
    EXPECT_EQ(collected(), records + 1);
    EXPECT_EQ(eval("copy:getFontName() .. ' ' .. copy:getFontSize()"), "Arial 20");
    // The label also exposes itself as a CCLabelProtocol through this field.
    EXPECT_EQ(eval("tolua.type(l.__CCLabelProtocol__)"), "CCLabelProtocol");

    // sharedShaderCache returns one object each time, and an unknown key gives nil.
    EXPECT_EQ(eval("CCShaderCache:sharedShaderCache() == CCShaderCache:sharedShaderCache()"), "true");
    EXPECT_EQ(eval("CCShaderCache:sharedShaderCache():programForKey('no such program')"), "nil");
}

// nil where an object, a text or a number is needed: refused or ignored, never a crash.
TEST_F(GameNodeBindings, NilArgumentsNeverCrash)
{
    ASSERT_EQ(
        run("label = CCLabelTTFStroke:create(); digits = ZelNumLabel:create(nil, 10); list = CCPointList:create()"),
        "");
    // pcall returning true means these calls ran without a Lua error.
    for (const char* call : {"label:setFontName(nil)", "label:setString(nil)", "digits:addNum(1)", "digits:draw()",
                             "GFShaderManager:addShaderProgram(nil)", "label:visit()"})
        EXPECT_EQ(eval("pcall(function() return " + std::string(call) + " end)"), "true") << call;
    // eval reports a Lua error as text starting with "ERROR: ", so each of these calls raises one.
    for (const char* call : {"CCLabelTTFStroke.getString(nil)", "ZelNumLabel.reset(nil)", "CCPointList.getSize(nil)",
                             "CCPointList.getArray(nil)", "ZelNumLabel.draw(nil)", "label:setStrokeColor(nil)"})
        EXPECT_EQ(eval(call).rfind("ERROR: ", 0), 0u) << call;
}

} // namespace
