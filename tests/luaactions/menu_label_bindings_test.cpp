// Menu, label and camera bindings on a 480 x 320 window: a tap injected through the GL
// view reaches the item's Lua tap handler with its tag, handlers replace and release each
// other, and the label and camera wrappers keep their overload chains, references and copies.
#include <fstream>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCLabelBMFont.h"
#include "engine/render/CCMenu.h"
#include "engine/render/CCMenuItem.h"
#include "engine/runtime/CCDirector.h"
#include "host/GLSurface.h"
#include "tests/luaactions/LuaBindingTestSupport.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::CCDirector;

// The GL surface and the view are set up once per suite. Each test starts with taps, an empty
// list, and tapped, a handler that appends its tag.
class ViewBindingTest : public luaactions::LuaBindingTest
{
  protected:
    static void SetUpTestSuite()
    {
        std::string error;
        // release() takes the surface out of its owning pointer; the static keeps it for the whole
        // suite.
        surface = host::GLSurface::create(480, 320, &error).release();
        ASSERT_NE(surface, nullptr) << error;
        engine::CCEGLView* view = engine::CCEGLView::sharedOpenGLView();
        view->setSurface(surface);
        // The frame size equals the surface size.
        view->setFrameSize(480, 320);
        CCDirector::sharedDirector()->attachGLView(view);
    }
    void SetUp() override
    {
        LuaBindingTest::SetUp();
        mustRun("taps = {}; tapped = function(tag, item) taps[#taps + 1] = tag end");
    }
    // A finger down and up at a window point (y up), through the view as the platform sends it.
    static void tapAt(float x, float y)
    {
        // One fixed touch id pairs the began and ended events.
        const int64_t id = 7;
        // The view takes y downward, so window y 160 stays 320 - 160 = 160, while y 20 becomes
        // 300.
        const float sx = x, sy = 320 - y;
        engine::CCEGLView* view = engine::CCEGLView::sharedOpenGLView();
        view->deliverTouchesBegan(1, &id, &sx, &sy);
        view->deliverTouchesEnded(1, &id, &sx, &sy);
    }

    static host::GLSurface* surface;
};

host::GLSurface* ViewBindingTest::surface = nullptr;

TEST_F(ViewBindingTest, TappedLabelItemCallsItsLuaHandlerWithItsTag)
{
    // The handler records the tag, and whether it got the item itself, by the item's Lua type.
    mustRun("item = CCMenuItemLabel:create(CCLabelTTF:create('Go', 'Helvetica', 24));"
            "item:registerScriptTapHandler(function(tag, it) taps[#taps + 1] = tag;"
            "  seen = it == item and tolua.type(it) end);"
            "menu = CCMenu:create(); menu:addChild(item, 0, 42); menu:retain()");
    engine::CCMenu* menu = global<engine::CCMenu>("menu");
    ASSERT_NE(menu, nullptr);
    menu->onEnter(); // registers with the touch dispatcher, as on stage
    tapAt(240, 160); // the menu centres on the window, the item on the menu
    tapAt(20, 20);   // beside every item
    menu->onExit();
    // Only the first tap hit, and it carried the tag 42 given by addChild.
    EXPECT_EQ(eval("table.concat(taps, ',')"), "42");
    EXPECT_EQ(eval("seen"), "CCMenuItemLabel");
    // Balances menu:retain() above.
    mustRun("menu:release(); menu = nil");
}

TEST_F(ViewBindingTest, HandlersReplaceReleaseAndFollowTheItemState)
{
    mustRun("item = CCMenuItemFont:create('x'); item:setTag(5); item:registerScriptTapHandler(tapped)");
    auto* item = global<engine::CCMenuItem>("item");
    const int first = item->getScriptTapHandler();
    // Registering again replaces the first handler, which is then no longer stored.
    mustRun("item:registerScriptTapHandler(function(tag) taps[#taps + 1] = 'second ' .. tag end)");
    EXPECT_FALSE(handlerStored(first));
    // Only the first activate fires; the disabled item ignores the second.
    mustRun("item:activate(); item:setEnabled(false); item:activate(); item:setEnabled(true)");
    EXPECT_EQ(eval("table.concat(taps, ',')"), "second 5");
    // addChild with the item alone replaces its tag with -1.
    mustRun("menu = CCMenu:create(); menu:addChild(item); item:activate()");
    EXPECT_EQ(eval("taps[2]"), "second -1");
    const int second = item->getScriptTapHandler();
    // Unregistering twice causes no error. The handler is gone, and the last activate adds no tap.
    mustRun("item:unregisterScriptTapHandler(); item:unregisterScriptTapHandler(); item:activate()");
    EXPECT_FALSE(handlerStored(second));
    EXPECT_EQ(eval("#taps"), "2");
    // A menu takes only menu items as children.
    EXPECT_EQ(run("menu:addChild(CCSprite:create())"),
              "error in function 'addChild'.\n     argument #2 is 'CCSprite'; 'CCMenuItem' expected.\n");
    EXPECT_EQ(run("item:registerScriptTapHandler('tapped')"),
              "error in function 'registerScriptTapHandler'.\n     argument #2 is 'string'; 'function' expected.\n");
}

TEST_F(ViewBindingTest, ToggleAdvancesBeforeItsHandlerRuns)
{
    // Index 2 is the last of three sub-items, so activating wraps to 0 before the handler reads
    // the index.
    mustRun("toggle = CCMenuItemToggle:create(CCMenuItemFont:create('a'));"
            "toggle:addSubItem(CCMenuItemFont:create('b')); toggle:addSubItem(CCMenuItemFont:create('c'));"
            "toggle:setSelectedIndex(2);"
            "toggle:registerScriptTapHandler(function() taps[#taps + 1] = toggle:getSelectedIndex() end);"
            "toggle:activate()");
    EXPECT_EQ(eval("taps[1]"), "0");
    // An item Lua already knows keeps its own type when pushed as "CCMenuItem".
    EXPECT_EQ(eval("tolua.type(toggle:selectedItem())"), "CCMenuItemFont");
}

TEST_F(ViewBindingTest, MenuItemFactoriesAndColours)
{
    // Four nodes are more than either sprite form takes; #5 counts the class table as #1.
    EXPECT_EQ(
        run("CCMenuItemSprite:create(CCNode:create(), CCNode:create(), CCNode:create(), CCNode:create())"),
        "error in function 'create'.\n     argument #5 is 'CCNode'; '[no object]' expected; create takes (CCNode, "
        "CCNode, CCNode) or (CCNode, CCNode).\n");
    mustRun("sprite = CCMenuItemSprite:create(CCNode:create(), CCNode:create())");
    // The two-node form leaves the disabled image unset.
    EXPECT_EQ(eval("sprite:getDisabledImage()"), "nil");
    mustRun("label = CCMenuItemLabel:create(CCLabelTTF:create('a', 'Helvetica', 12));"
            "label:setDisabledColor(ccc3(1, 2, 3)); disabled = label:getDisabledColor();"
            "label:setDisabledColor(ccc3(9, 8, 7)); a = label:getColor(); b = label:getColor()");
    // disabled is a reference, so it shows 9 after the second setDisabledColor.
    EXPECT_EQ(eval("tolua.type(disabled) .. ' ' .. disabled.r"), "const ccColor3B 9");
    // getColor answers a fresh copy on each call, so a and b differ.
    EXPECT_EQ(eval("tolua.type(a) .. ' ' .. tostring(a ~= b)"), "ccColor3B true");
    mustRun("label:setColor(disabled)"); // a const colour is copied as any other
    EXPECT_EQ(eval("label:getColor().g"), "8");
    mustRun("label:setOpacityModifyRGB(true)");
    // The label item reports false whatever is set.
    EXPECT_EQ(eval("label:isOpacityModifyRGB()"), "false");
    EXPECT_EQ(eval("tolua.type(CCMenuItemImage:create())"), "CCMenuItemImage");
    // setFontSize changes the size of items made after it. big keeps 40 after the default goes
    // back to 32.
    mustRun("CCMenuItemFont:setFontSize(40); big = CCMenuItemFont:create('b'); CCMenuItemFont:setFontSize(32)");
    EXPECT_EQ(eval("big:fontSizeObj() .. ' ' .. CCMenuItemFont:fontSize()"), "40 32");
}

TEST_F(ViewBindingTest, LabelFactoriesFollowTheirChains)
{
    const std::string dir = testsupport::makeTempDir("luafont");
    rendertest::writeFile(dir + "/page.png",
                          rendertest::encodePng(16, 16, 4, std::vector<unsigned char>(16 * 16 * 4, 255)));
    // A font description with one glyph, id 65, on the single 16 x 16 page written just above.
    std::ofstream(dir + "/f.fnt") << "info face=\"T\" size=8\ncommon lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\n"
                                     "page id=0 file=\"page.png\"\nchars count=1\n"
                                     "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n";
    lua_pushstring(L, (dir + "/f.fnt").c_str());
    lua_setglobal(L, "fnt");
    mustRun("bm = CCLabelBMFont:create('A', fnt)");
    EXPECT_EQ(eval("tolua.type(bm) .. ' ' .. bm:getString()"), "CCLabelBMFont A");
    // The empty form makes a label with an empty string.
    EXPECT_EQ(eval("CCLabelBMFont:create():getString()"), "");
    // Five arguments ending in nil match no form. The nil sits where the CCPoint form takes its
    // point, counted as #6.
    EXPECT_EQ(run("CCLabelBMFont:create('A', fnt, 100, 0, nil)"),
              "error in function 'create'.\n     argument #6 is 'nil'; '[no object]' expected; create takes (string, "
              "string, [number], [number]), (string, string, number, number, CCPoint) or ().\n");
    mustRun("colour = bm:getColor(); bm:setColor(ccc3(10, 20, 30))");
    EXPECT_EQ(eval("tolua.type(colour) .. ' ' .. colour.g"), "const ccColor3B 20");
    // setColor reached through CCAtlasNode refuses a CCLabelBMFont as self.
    EXPECT_EQ(run("CCAtlasNode.setColor(bm, colour)"),
              "error in function 'setColor'.\n     argument #1 is 'CCLabelBMFont'; 'CCAtlasNode' expected.\n");

    mustRun("ttf = CCLabelTTF:create('hi', 'Helvetica', 16)");
    // The plain form gives horizontal alignment 1, vertical 0 and zero dimensions.
    EXPECT_EQ(eval("ttf:getHorizontalAlignment() .. ' ' .. ttf:getVerticalAlignment() .. ' ' .. "
                   "ttf:getDimensions().width"),
              "1 0 0");
    mustRun("boxed = CCLabelTTF:create('hi', 'Helvetica', 16, CCSize(50, 20), kCCTextAlignmentRight)");
    // The boxed form takes the right alignment it is given, read back as 2.
    EXPECT_EQ(eval("boxed:getHorizontalAlignment() .. ' ' .. boxed:getVerticalAlignment()"), "2 0");
    mustRun("size = boxed:getDimensions(); size.width = 5");
    // getDimensions answers a copy, so changing size leaves boxed at 50.
    EXPECT_EQ(eval("boxed:getDimensions().width"), "50");
    EXPECT_EQ(
        run("boxed:setDimensions(ttf:getDimensions()); CCLabelTTF:create('a', 'b')"),
        "error in function 'create'.\n     argument #4 is '[no object]'; 'number' expected; create takes (string, "
        "string, number, CCSize, number, number), (string, string, number, CCSize, number), (string, string, "
        "number) or ().\n");
}

TEST_F(ViewBindingTest, CameraGettersAnswerThreeNumbers)
{
    mustRun("camera = CCCamera(); camera:setEyeXYZ(1, 2, 3)");
    // getEyeXYZ takes three placeholder numbers and answers the eye's three coordinates.
    EXPECT_EQ(eval("select('#', camera:getEyeXYZ(0, 0, 0))"), "3");
    EXPECT_EQ(eval("table.concat({camera:getEyeXYZ(0, 0, 0)}, ',')"), "1,2,3");
    // The placeholders are required: without them #2 is missing.
    EXPECT_EQ(run("camera:getEyeXYZ()"),
              "error in function 'getEyeXYZ'.\n     argument #2 is '[no object]'; 'number' expected.\n");
    mustRun("camera:restore()");
    // restore puts the eye's z back at CCCamera:getZEye().
    EXPECT_EQ(eval("select(3, camera:getEyeXYZ(0, 0, 0)) == CCCamera:getZEye()"), "true");
    mustRun("camera:setDirty(true)");
    EXPECT_EQ(eval("camera:isDirty()"), "true");
    mustRun("camera:setDirty(false)");
    EXPECT_EQ(eval("camera:isDirty()"), "false");
    EXPECT_EQ(eval("type(camera:description())"), "string");
    // No delete is bound for the camera.
    EXPECT_EQ(eval("CCCamera.delete"), "nil");
}

} // namespace
