// Values that getters hand out as const (a view of the object's own record, or a copy) are
// taken wherever their type is wanted, by value parameters and record fields alike, as C++
// copies a const value: cases of the getters of the engine's, its extensions' and the game's
// modules.
#include <gtest/gtest.h>

#include "engine/platform/ios/CCFileUtils.h"
#include "extensions/lua/LuaExtensionModules.h"
#include "tests/luawidgets/luawidgets_support.h"

using namespace engine;
using luawidgets::LuaWidgets;

namespace {

TEST_F(LuaWidgets, ConstValuesFromGettersAreTakenWhereTheirTypeIsWanted)
{
    openEngineExtensionLuaModules(L);                             // the controls' module, as the client registers it
    CCFileUtils::sharedFileUtils()->addSearchPath(APP_RESOURCES); // the colour picker's sheet
    const std::string file = gui::solidPng("constvalues.png", 8, 8, 10, 20, 30);
    ok("file = '" + file +
       "'\n"
       "function rgb(c) return c.r .. ',' .. c.g .. ',' .. c.b end\n"
       "function xy(p) return p.x .. ',' .. p.y end\n"
       "function wh(s) return s.width .. ',' .. s.height end\n"
       "label = CCLabelTTF:create('x', 'Arial', 12); sprite = CCSprite:create(); node = CCNode:create()");
    struct Case
    {
        const char* setUp; // makes the object whose getter gives the value
        const char* value; // the getter's call, kept in `v`
        const char* type;  // what the getter hands out
        const char* take;  // gives `v` where its type is wanted
        const char* read;  // what arrived
        const char* expected;
    };
    const Case cases[] = {
        // Colours: the button and picker, engine nodes, a menu item, the game's labels.
        {"b = CCControlButton:create('Go', 'Arial', 20); b:setTitleColorForState(ccc3(200, 100, 50), 1)",
         "b:getTitleColorForState(1)", "const ccColor3B", "label:setColor(v)", "rgb(label:getColor())", "200,100,50"},
        {"b:setTitleColorForState(ccc3(7, 8, 9), 1)", "b:getCurrentTitleColor()", "const ccColor3B",
         "sprite:setColor(v)", "rgb(sprite:getColor())", "7,8,9"},
        {"p = CCControlColourPicker:create(); p:setColor(ccc3(0, 0, 255))", "p:getColor()", "const ccColor3B",
         "sprite:setColor(v)", "rgb(sprite:getColor())", "0,0,255"},
        {"n = CCNodeRGBA:create(); n:setColor(ccc3(1, 2, 3))", "n:getColor()", "const ccColor3B", "label:setColor(v)",
         "rgb(label:getColor())", "1,2,3"},
        {"n:setColor(ccc3(4, 5, 6))", "n:getDisplayedColor()", "const ccColor3B", "sprite:setColor(v)",
         "rgb(sprite:getColor())", "4,5,6"},
        {"m = CCMenuItemLabel:create(CCLabelTTF:create('m', 'Arial', 12)); m:setDisabledColor(ccc3(11, 12, 13))",
         "m:getDisabledColor()", "const ccColor3B", "sprite:setColor(v)", "rgb(sprite:getColor())", "11,12,13"},
        {"s = CCLabelTTFStroke:create(); s:setColor(ccc3(21, 22, 23))", "s:getColor()", "const ccColor3B",
         "sprite:setColor(v)", "rgb(sprite:getColor())", "21,22,23"},
        {"u = UIButton:create(); u:setTitleColor(ccc3(31, 32, 33))", "u:getTitleColor()", "const ccColor3B",
         "sprite:setColor(v)", "rgb(sprite:getColor())", "31,32,33"},
        {"ps = CCParticleSystemQuad:create(); ps:setStartColor(ccc4f(0.5, 0.25, 1, 1))", "ps:getStartColor()",
         "const ccColor4F", "same = ccc4FEqual(v, ccc4f(0.5, 0.25, 1, 1))", "same", "true"},
        // Points: the game's widgets, sprite frames, particles; a record field takes one too.
        {"w = UIWidget:create(); w:setPosition(ccp(30, 40))", "w:getPosition()", "const CCPoint",
         "node:setAnchorPoint(v)", "xy(node:getAnchorPoint())", "30,40"},
        {"frame = CCSpriteFrame:create(file, CCRectMake(0, 0, 4, 4)); frame:setOffset(ccp(0.25, 0.5))",
         "frame:getOffset()", "const CCPoint", "node:setAnchorPoint(v)", "xy(node:getAnchorPoint())", "0.25,0.5"},
        {"ps:setGravity(ccp(5, -6))", "ps:getGravity()", "const CCPoint", "r = CCRect(); r.origin = v", "xy(r.origin)",
         "5,-6"},
        {"w:setPositionPercent(ccp(0.5, 1))", "w:getPositionPercent()", "const CCPoint",
         "jump = CCJumpBy:create(1, v, 5, 2)", "tolua.type(jump)", "CCJumpBy"},
        // Sizes: widgets, sprite frames, the scroll view, the window; a constructor takes one.
        {"w:ignoreContentAdaptWithSize(false); w:setSize(CCSize(70, 80))", "w:getSize()", "const CCSize",
         "label:setDimensions(v)", "wh(label:getDimensions())", "70,80"},
        {"frame:setOriginalSize(CCSizeMake(9, 10))", "frame:getOriginalSize()", "const CCSize",
         "label:setDimensions(v)", "wh(label:getDimensions())", "9,10"},
        {"view = CCScrollView:create(); view:setContentSize(CCSize(300, 400))", "view:getContentSize()", "const CCSize",
         "label:setDimensions(v)", "wh(label:getDimensions())", "300,400"},
        {"u = UIButton:create(); u:setScale9Enabled(true)", "w:getSize()", "const CCSize", "u:setScale9Size(v)",
         "wh(u:getSize())", "70,80"},
        {"", "CCEGLView:sharedOpenGLView():getFrameSize()", "const CCSize",
         "frameSize = CCSpriteFrame:create(file, CCRectMake(0, 0, 4, 4), false, ccp(0, 0), v)",
         "frameSize:getOriginalSize().width == v.width", "true"},
        // Rectangles: the window's viewport, taken by a sprite made from a file.
        {"", "CCEGLView:sharedOpenGLView():getViewPortRect()", "const CCRect", "cut = CCSprite:create(file, v)",
         "cut:getTextureRect().size.width == v.size.width", "true"},
    };
    for (const Case& c : cases) {
        ok(c.setUp);
        ok(std::string("v = ") + c.value);
        EXPECT_EQ(eval("tolua.type(v)"), c.type) << c.value;
        EXPECT_EQ(run(c.take), "") << c.value << " -> " << c.take;
        EXPECT_EQ(eval(c.read), c.expected) << c.value << " -> " << c.take;
    }
    CCFileUtils::sharedFileUtils()->dropSearchPath(APP_RESOURCES);
}

} // namespace
