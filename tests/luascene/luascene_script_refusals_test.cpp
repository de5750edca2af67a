// Calls a script can make by mistake that used to end the process: each is refused with a
// Lua error or a log line and no effect, and the engine keeps drawing afterwards.
#include <fstream>

#include "engine/base/CCLog.h"
#include "engine/render/CCTextureAtlas.h"
#include "tests/luascene/luascene_support.h"

namespace {

class ScriptRefusals : public luascene::SceneTest
{
  protected:
    void showAndDraw(const std::string& node)
    {
        ASSERT_EQ(run("local scene = CCScene:create(); scene:addChild(" + node +
                      ");"
                      "local d = CCDirector:sharedDirector();"
                      "if d:getRunningScene() then d:replaceScene(scene) else d:runWithScene(scene) end"),
                  "");
        luascene::drawFrame();
        luascene::drawFrame();
    }
};

TEST_F(ScriptRefusals, NilChildrenAreLuaErrors)
{
    EXPECT_EQ(errorOf("CCMenu.addChild, CCMenu:create(), nil"), "addChild: the child is nil");
    EXPECT_EQ(errorOf("CCNode.addChild, CCNode:create(), nil, 1"), "addChild: the child is nil");
}

TEST_F(ScriptRefusals, NodeLoopsAreRefused)
{
    ASSERT_EQ(run("a = CCNode:create(); b = CCNode:create(); c = CCNode:create(); a:addChild(b); b:addChild(c)"), "");
    for (const char* call : {"a:addChild(a)", "c:addChild(a)", "b:addChild(a, 3)", "c:addChild(a, 1, 2)"}) {
        EXPECT_NE(logOf(call).find("Node: a node cannot be a child of itself or of its own descendant"),
                  std::string::npos)
            << call;
    }
    EXPECT_NE(logOf("CCNode:create():addChild(c)").find("the child already has a parent"), std::string::npos);
    EXPECT_EQ(eval("a:getChildrenCount() .. b:getChildrenCount() .. c:getChildrenCount()"), "110");
    EXPECT_EQ(eval("tolua.type(a:getParent()) .. ' ' .. c:getParent():getParent():getTag()"), "nil -1");
    // A script restates only the links the tree has: a cleared link would hide b from c's
    // cycle check, and a link to a node that does not hold c would outlive that node.
    EXPECT_EQ(errorOf("c.setParent, c, nil"),
              "setParent: the node is still a child of its parent; use removeFromParent");
    EXPECT_EQ(errorOf("c.setParent, c, a"), "setParent: the node is not a child of the given parent; use addChild");
    EXPECT_EQ(run("c:setParent(b); a:setParent(nil)"), "");
    EXPECT_NE(logOf("c:addChild(a)").find("a child of itself or of its own descendant"), std::string::npos);
    EXPECT_EQ(eval("c:getParent() == b"), "true");
    showAndDraw("a");
}

// Every way into the scene graph refuses a subtree that would leave the tree more than 1,024
// levels deep (a deep subtree under a deep parent as well), with one log line, and takes one
// that just fits.
TEST_F(ScriptRefusals, TreesPastTheDepthBoundAreRefused)
{
    const std::string png = luascene::solidPng("deep.png", 4, 4, 9, 9, 9);
    // `chain(n)`: a fresh chain of n nodes, its top returned (n - 1 levels below it). p424 lies
    // 424 levels below its top, the others 425.
    ASSERT_EQ(run("function chain(n) local top = CCNode:create(); local bottom = top"
                  "  for i = 2, n do local c = CCNode:create(); bottom:addChild(c); bottom = c end"
                  "  return top, bottom end"
                  "; root, p424 = chain(425); root:retain()"
                  "; n425 = CCNode:create(); p424:addChild(n425); s425 = CCSprite:create('" +
                  png +
                  "'); p424:addChild(s425)"
                  "; batch425 = CCParticleBatchNode:create('" +
                  png + "'); p424:addChild(batch425)"),
              "");
    const struct
    {
        const char* attach; // sets `made` and tries to hang it in the tree
        bool refused;
    } cases[] = {
        {"made = chain(600); p424:addChild(made); kept = made", false},
        {"made = chain(600); n425:addChild(made)", true},
        {"made = chain(600); n425:addChild(made, 1)", true},
        {"made = chain(600); n425:addChild(made, 1, 2)", true},
        {"made = chain(600); s425:addChild(made)", true},
        {"made = CCParticleFire:create(); made:addChild((chain(599))); batch425:addChild(made)", true},
        {"made = kept; made:retain(); made:removeFromParentAndCleanup(false); n425:addChild(made)", true},
    };
    const std::string refusal = "Node: a child is refused: the tree would be more than 1024 levels deep";
    for (const auto& c : cases) {
        const std::string log = logOf(c.attach);
        const size_t line = log.find(refusal);
        EXPECT_EQ(line != std::string::npos, c.refused) << c.attach << "\n" << log;
        EXPECT_EQ(log.find(refusal, line + 1), std::string::npos) << "one line: " << c.attach;
        EXPECT_EQ(eval("made:getParent() == nil"), c.refused ? "true" : "false") << c.attach;
    }
    ASSERT_EQ(run("kept:release(); root:release()"), "");
}

// A table standing for an object of another class (tolua.inherit) reaches field accessors
// through its class table: the receiver is checked, not read as the accessor's record.
TEST_F(ScriptRefusals, FieldAccessorsCheckTheirReceiver)
{
    ASSERT_EQ(run("tolua.inherit(ccQuad3, CCSize(1, 2))"), "");
    EXPECT_NE(run("ccQuad3.bl = ccVertex3F()").find("invalid 'self'"), std::string::npos);
    EXPECT_NE(run("local y = ccQuad3.tr").find("invalid 'self'"), std::string::npos);
    EXPECT_EQ(eval("ccp(3, 4).y"), "4");
}

TEST_F(ScriptRefusals, TextureDataFromScriptsIsNotFreed)
{
    ASSERT_EQ(run("texture = CCTextureCache:sharedTextureCache():addImage('" +
                  luascene::solidPng("refusal.png", 4, 4, 9, 9, 9) + "')"),
              "");
    for (const char* value : {"texture", "CCPoint(1, 2)", "CCNode:create()"}) {
        EXPECT_NE(logOf(std::string("texture:releaseData(") + value + ")").find("releaseData"), std::string::npos);
    }
    EXPECT_EQ(eval("texture:getPixelsWide()"), "4");
}

TEST_F(ScriptRefusals, BatchKeepsItsAtlasAndRefusesForeignSprites)
{
    const std::string png = luascene::solidPng("batch.png", 8, 8, 200, 0, 0);
    ASSERT_EQ(run("batch = CCSpriteBatchNode:create('" + png + "'); atlas = batch:getTextureAtlas()"), "");
    EXPECT_NE(logOf("batch:setTextureAtlas(nil)").find("needs an atlas"), std::string::npos);
    EXPECT_EQ(eval("batch:getTextureAtlas() == atlas"), "true");
    ASSERT_EQ(run("inside = CCSprite:createWithTexture(batch:getTexture()); batch:addChild(inside);"
                  "loose = CCSprite:createWithTexture(batch:getTexture());"
                  "withNode = CCSprite:createWithTexture(batch:getTexture()); withNode:addChild(CCNode:create())"),
              "");
    EXPECT_EQ(eval("atlas:getTotalQuads()"), "1");
    // Each helper refuses a sprite outside the batch: 0, or the index it was given.
    const struct
    {
        const char* call;
        const char* result;
    } cases[] = {
        {"batch:atlasIndexForChild(loose, 0)", "0"},      {"batch:highestAtlasIndexInChild(loose)", "0"},
        {"batch:lowestAtlasIndexInChild(withNode)", "0"}, {"batch:highestAtlasIndexInChild(withNode)", "0"},
        {"batch:rebuildIndexInOrder(withNode, 7)", "7"},  {"batch:rebuildIndexInOrder(loose, 3)", "3"},
    };
    for (const auto& c : cases) {
        engine::CCLogWriteCounts(); // each case starts the log afresh: its lines are written, not counted
        testing::internal::CaptureStderr();
        EXPECT_EQ(eval(c.call), c.result) << c.call;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("takes a sprite of this batch"), std::string::npos)
            << c.call;
    }
    EXPECT_EQ(eval("batch:highestAtlasIndexInChild(inside) .. batch:atlasIndexForChild(inside, 0)"), "00");
    EXPECT_EQ(errorOf("batch.atlasIndexForChild, batch, nil, 0"), "atlasIndexForChild: the sprite is nil");
    showAndDraw("batch");
}

// A particle system the batch has no room for is refused with the count it asked for, worded
// for one particle as for many; the batch keeps what it holds and still draws.
TEST_F(ScriptRefusals, ParticleBatchPastItsRoomNamesTheParticlesAsked)
{
    const std::string full = std::to_string(engine::CCTextureAtlas::kMaxCapacity);
    ASSERT_EQ(run("batch = CCParticleBatchNode:create('" + luascene::solidPng("spark.png", 4, 4, 9, 9, 9) +
                  "'); function particles(n) local s = CCParticleSystemQuad:create(); s:initWithTotalParticles(n);"
                  " return s end; batch:addChild(particles(" +
                  full + "))"),
              "");
    EXPECT_NE(logOf("batch:addChild(particles(1))").find("no room for 1 more particle (limit " + full + ")"),
              std::string::npos);
    EXPECT_NE(logOf("batch:addChild(particles(2))").find("no room for 2 more particles (limit " + full + ")"),
              std::string::npos);
    EXPECT_EQ(eval("batch:getChildrenCount()"), "1");
    showAndDraw("batch");
}

TEST_F(ScriptRefusals, LongBitmapFontTextKeepsTheGlyphsThatFit)
{
    // The page sits next to the font file.
    const std::string png = luascene::solidPng("glyphs.png", 16, 16, 255, 255, 255);
    const std::string dir = png.substr(0, png.rfind('/'));
    std::ofstream(dir + "/f.fnt") << "info face=\"T\" size=8\ncommon lineHeight=10 base=8 scaleW=16 scaleH=16 pages=1\n"
                                     "page id=0 file=\"glyphs.png\"\nchars count=1\n"
                                     "char id=65 x=0 y=0 width=8 height=8 xoffset=0 yoffset=0 xadvance=8 page=0\n";
    const std::string longText = "string.rep('A', " + std::to_string(engine::CCTextureAtlas::kMaxCapacity + 100) + ")";
    const std::string font = "'" + dir + "/f.fnt'";
    const std::string fits = std::to_string(engine::CCTextureAtlas::kMaxCapacity);
    ASSERT_EQ(run("label = CCLabelBMFont:create('AA', " + font + ")"), "");
    EXPECT_NE(logOf("label:setString(" + longText + ")").find("more glyphs than a label holds"), std::string::npos);
    EXPECT_EQ(eval("label:getChildrenCount()"), fits);
    EXPECT_NE(logOf("created = CCLabelBMFont:create(" + longText + ", " + font + ")").find("more glyphs"),
              std::string::npos);
    EXPECT_EQ(eval("created:getChildrenCount()"), fits);
    showAndDraw("label");
}

TEST_F(ScriptRefusals, MultiplexKeepsTheShownLayer)
{
    ASSERT_EQ(run("first = CCLayer:create(); second = CCLayer:create();"
                  "m = CCLayerMultiplex:createWithArray(CCArray:createWithObject(first)); m:addLayer(second)"),
              "");
    EXPECT_NE(logOf("m:switchToAndReleaseMe(0)").find("is the one shown"), std::string::npos);
    EXPECT_EQ(eval("first:getParent() == m"), "true");
    ASSERT_EQ(run("m:switchToAndReleaseMe(1)"), "");
    EXPECT_EQ(eval("second:getParent() == m and first:getParent() == nil"), "true");
    EXPECT_NE(logOf("m:switchTo(0)").find("no layer at index 0"), std::string::npos) << "released: a hole";
    showAndDraw("m");
}

TEST_F(ScriptRefusals, MenuItemHeldOnlyByItsZoomSurvivesStoppingIt)
{
    ASSERT_EQ(run("item = CCMenuItemFont:create('x'); item:selected()"), "");
    luatest::drainPools(); // from here only the running zoom holds the item
    for (const char* call : {"item:selected()", "item:unselected()", "item:activate()"}) {
        ASSERT_EQ(run("if not tolua.isnull(item) then " + std::string(call) + " end"), "") << call;
    }
    EXPECT_EQ(eval("tolua.isnull(item)"), "true") << "freed once the method was done with it";
}

TEST_F(ScriptRefusals, SpritesTakeOnlyTheBatchNodeThatHoldsThem)
{
    const std::string image = luascene::solidPng("batchlink.png", 4, 4, 1, 2, 3);
    ASSERT_EQ(run("batch = CCSpriteBatchNode:create('" + image + "', 4); member = CCSprite:create('" + image +
                  "'); batch:addChild(member); lone = CCSprite:create('" + image + "'); lone:retain()"),
              "");
    EXPECT_EQ(errorOf("lone.setBatchNode, lone, batch"),
              "setBatchNode: the sprite is not in that batch node; add it as a child");
    ASSERT_EQ(run("member:setBatchNode(batch)"), "") << "restating the link";
    luatest::drainPools(); // the batch is gone; the lone sprite never pointed at it
    EXPECT_EQ(eval("tostring(lone:getBatchNode())"), "nil");
    ASSERT_EQ(run("lone:release()"), "");
}

TEST_F(ScriptRefusals, MenuItemsKeepTheImagesAndLabelsScriptsTakeOutOfThem)
{
    ASSERT_EQ(run("items = {CCMenuItemSprite:create(CCSprite:create(), CCSprite:create(), CCSprite:create()),"
                  " CCMenuItemFont:create('font'), CCMenuItemLabel:create(CCLabelTTF:create('label', 'Arial', 12)),"
                  " CCMenuItemToggle:create(CCMenuItemFont:create('toggle'))}"
                  "; menu = CCMenu:create(); menu:retain(); for _, item in ipairs(items) do menu:addChild(item) end"),
              "");
    for (int item = 1; item <= 4; ++item)
        ASSERT_EQ(luatest::stripDescendants(L, "items[" + std::to_string(item) + "]"), "") << item;
    ASSERT_EQ(run("for _, item in ipairs(items) do item:selected(); item:setEnabled(false); item:unselected() end"
                  "; items[2]:setString('again'); items[4]:setSelectedIndex(0)"),
              "");
    EXPECT_EQ(eval("tolua.cast(items[2]:getLabel(), 'CCLabelTTF'):getString()"), "again");
    ASSERT_EQ(run("menu:release()"), "");
}

// Nodes a node draws, selects or holds without adopting them as children: one that is the
// node or holds it is refused with a log line, and the node keeps what it had and draws.
TEST_F(ScriptRefusals, PartsThatWouldLeadBackToTheirNodeAreRefused)
{
    ASSERT_EQ(run("holder = CCNode:create(); holder:retain()"), "");
    const struct
    {
        const char* call; // hangs `made` under holder and hands it a node that holds it
        const char* kept; // true when the call changed nothing
        const char* log;
    } refusals[] = {
        {"sprite = CCSprite:create(); holder:addChild(sprite); made = CCProgressTimer:create(CCSprite:create())"
         "; sprite:addChild(made); made:setSprite(sprite)",
         "made:getSprite() ~= sprite", "ProgressTimer: the sprite is refused: it is this node or holds it"},
        {"made = CCMenuItemSprite:create(CCSprite:create(), CCSprite:create()); holder:addChild(made)"
         "; made:setNormalImage(holder)",
         "made:getNormalImage() ~= holder", "Node: a node cannot be a child of itself or of its own descendant"},
        {"made = CCMenuItemLabel:create(CCLabelTTF:create('x', 'Arial', 12)); holder:addChild(made)"
         "; made:setLabel(holder)",
         "made:getLabel() ~= holder", "Node: a node cannot be a child of itself or of its own descendant"},
        {"made = CCMenuItemToggle:create(CCMenuItemFont:create('a')); holder:addChild(made); made:addSubItem(made)"
         "; made:setSelectedIndex(1); made:selected(); made:unselected(); made:activate()",
         "made:getSubItems():count() == 1", "MenuItemToggle: a sub-item is refused: it is this node or holds it"},
        {"made = CCMenuItemToggle:create(CCMenuItemFont:create('a')); holder:addChild(made)"
         "; made:setSubItems(CCArray:createWithObject(made)); made:setEnabled(false)",
         "made:getSubItems():count() == 0", "MenuItemToggle: a sub-item is refused: it is this node or holds it"},
    };
    for (const auto& refusal : refusals) {
        EXPECT_NE(logOf(refusal.call).find(refusal.log), std::string::npos) << refusal.call;
        EXPECT_EQ(eval(refusal.kept), "true") << refusal.call;
        ASSERT_EQ(run("made:removeFromParentAndCleanup(true)"), "");
    }
    ASSERT_EQ(run("holder:addChild(CCProgressTimer:create(CCSprite:create())); holder:release()"), "");
    showAndDraw("holder");
}

TEST_F(ScriptRefusals, NodeHeldOnlyByItsSchedulerOrActionManagerSurvivesLosingThem)
{
    const std::pair<const char*, const char*> cases[] = {
        {"n:runAction(CCRepeatForever:create(CCRotateBy:create(1, 90)))", "n:setActionManager(nil)"},
        {"n:scheduleUpdateWithPriorityLua(function() end, 0)", "n:setScheduler(nil)"},
    };
    for (const auto& [hold, drop] : cases) {
        ASSERT_EQ(run(std::string("n = CCNode:create(); ") + hold), "") << hold;
        luatest::drainPools(); // from here only the scheduler or the action manager holds the node
        ASSERT_EQ(run(drop), "") << drop;
        EXPECT_EQ(eval("tolua.isnull(n)"), "true") << drop << ": freed once the call was done with it";
    }
}

TEST_F(ScriptRefusals, SpriteUnderAPlainNodeUpdatesItsTransform)
{
    ASSERT_EQ(run("local n = CCNode:create(); s = CCSprite:create(); n:addChild(s); s:setPosition(3, 4);"
                  "s:setDirty(true); s:updateTransform()"),
              "");
    EXPECT_EQ(eval("s:getPositionX()"), "3");
}

TEST_F(ScriptRefusals, FuzzerFindingsStayFixed)
{
    // A label made with new has no atlas until an init: its batch operations are refused.
    EXPECT_NE(logOf("b = CCLabelBMFont:new(); b:addChild(CCSprite:create()); b:increaseAtlasCapacity();"
                    "b:removeAllChildrenWithCleanup(true)")
                  .find("never initialised"),
              std::string::npos);
    EXPECT_EQ(eval("b:getChildrenCount()"), "0");
    ASSERT_EQ(run("b:release()"), "") << "new gave the script its reference";
    // Numbers outside an enumeration or an int reach the engine as harmless values.
    ASSERT_EQ(run("local d = CCDirector:sharedDirector(); local p = d:getProjection(); d:setProjection(99);"
                  "projection = d:getProjection(); d:setProjection(p)"),
              "");
    EXPECT_EQ(eval("projection"), "99");
    EXPECT_EQ(eval("tolua.type(CCLabelTTF:create('x', 'Arial', 1e14))"), "CCLabelTTF");
    EXPECT_EQ(eval("tolua.type(CCLabelTTF:create('x', 'Arial', 12, CCSize(0/0, 1e20), 0))"), "CCLabelTTF");
    // An atlas's quad reaches a script as a copy, which outlives the atlas growing.
    ASSERT_EQ(run("local batch = CCSpriteBatchNode:create('" + luascene::solidPng("grow.png", 4, 4, 1, 2, 3) +
                  "', 1); quad = batch:getTextureAtlas():getQuads(); batch:increaseAtlasCapacity()"),
              "");
    EXPECT_EQ(eval("tolua.type(quad) .. ' ' .. quad.tl.colors.r"), "ccV3F_C4B_T2F_Quad 0");
    // A batched sprite draws from its batch's atlas, also after the batch took another one.
    ASSERT_EQ(run("grown = CCSpriteBatchNode:create('" + luascene::solidPng("grow.png", 4, 4, 1, 2, 3) +
                  "', 1); member = CCSprite:createWithTexture(grown:getTexture()); grown:addChild(member);"
                  "grown:setTextureAtlas(CCTextureAtlas:createWithTexture(grown:getTexture(), 2))"),
              "");
    EXPECT_EQ(eval("member:getTextureAtlas() == grown:getTextureAtlas()"), "true");
    EXPECT_NE(logOf("member:setTextureAtlas(CCTextureAtlas:createWithTexture(grown:getTexture(), 2))").find("ignored"),
              std::string::npos);
    ASSERT_EQ(run("member:setTextureRect(CCRect(0, 0, 2, 2))"), "");
}

TEST_F(ScriptRefusals, ContainersHoldingThemselvesHaveNoCopy)
{
    const char* cases[] = {
        "local a = CCArray:create(); a:addObject(a); return a",
        "local a, b = CCArray:create(), CCArray:create(); a:addObject(b); b:addObject(a); return a",
        "local d = CCDictionary:create(); d:setObject(d, 'me'); return d",
        "local d, a = CCDictionary:create(), CCArray:create(); d:setObject(a, 1); a:addObject(d); return a",
    };
    for (const char* make : cases) {
        ASSERT_EQ(run(std::string("function make() ") + make + " end"), "");
        engine::CCLogWriteCounts(); // each case starts the log afresh: its lines are written, not counted
        testing::internal::CaptureStderr();
        EXPECT_EQ(eval("make():copy()"), "nil") << make;
        EXPECT_NE(testing::internal::GetCapturedStderr().find("holds itself"), std::string::npos) << make;
    }
    // Sharing one element twice is no loop.
    EXPECT_EQ(eval("(function() local a, n = CCArray:create(), CCString:create('x'); a:addObject(n);"
                   "a:addObject(n); local c = tolua.cast(a:copy(), 'CCArray'); local count = c:count(); c:release(); "
                   "return count end)()"),
              "2");
}

TEST_F(ScriptRefusals, FactoriesThatCannotMakeTheirObjectGiveNil)
{
    // Each factory wraps a copy or an initialiser that refuses these arguments.
    const std::string png = "'" + luascene::solidPng("tiles.png", 8, 8, 1, 2, 3) + "'";
    ASSERT_EQ(run("selfArray = CCArray:create(); selfArray:addObject(selfArray);"
                  "selfDict = CCDictionary:create(); selfDict:setObject(selfDict, 'me');"
                  "loopedFrame = CCAnimationFrame:new(); loopedFrame:initWithSpriteFrame(nil, 1, selfDict)"),
              "");
    const std::string factories[] = {
        "CCArray:createWithArray(selfArray)",
        "CCDictionary:createWithDictionary(selfDict)",
        "loopedFrame:copy()",
        "CCAtlasNode:create(" + png + ", 4, 4, 100000)",
        "CCLabelAtlas:create(string.rep('a', 20000), " + png + ", 4, 4, 32)",
    };
    for (const std::string& factory : factories)
        EXPECT_EQ(eval(factory), "nil") << factory;
    // An animation with such a frame still reverses (the frame is shared).
    EXPECT_EQ(eval("tolua.type(tolua.cast(CCAnimate:create(CCAnimation:create(CCArray:createWithObject(loopedFrame),"
                   " 0.1, 1)):reverse(), 'CCAnimate'))"),
              "CCAnimate");
    // What has no loop is still copied.
    EXPECT_EQ(eval("CCArray:createWithArray(CCArray:createWithObject(CCString:create('x'))):count()"), "1");
    EXPECT_EQ(eval("CCDictionary:createWithDictionary(CCDictionary:create()):count()"), "0");
    EXPECT_EQ(eval("CCAtlasNode:create(" + png + ", 4, 4, 10):getQuadsToDraw()"), "10");
}

TEST_F(ScriptRefusals, KeptArraysReachScriptsAsCopiesAndTakeOnlyTheirKind)
{
    // Editing what a getter returned leaves the owner's array as it was.
    ASSERT_EQ(run("parent = CCNode:create(); parent:addChild(CCNode:create());"
                  "parent:getChildren():addObject(CCString:create('not a node'));"
                  "toggle = CCMenuItemToggle:create(CCMenuItemFont:create('a'));"
                  "toggle:getSubItems():addObject(CCString:create('not an item'))"),
              "");
    EXPECT_EQ(eval("parent:getChildrenCount() .. ' ' .. parent:getChildren():count() .. ' ' .. "
                   "toggle:getSubItems():count()"),
              "1 1 1");
    ASSERT_EQ(run("parent:cleanup(); toggle:setEnabled(false)"), "");
    // Arrays handed in are checked, then kept as copies.
    EXPECT_EQ(errorOf("toggle.setSubItems, toggle, CCArray:createWithObject(CCString:create('x'))"),
              "setSubItems: the array holds an object that is not a CCMenuItem");
    EXPECT_EQ(errorOf("CCAnimation.setFrames, CCAnimation:create(), CCArray:createWithObject(CCNode:create())"),
              "setFrames: the array holds an object that is not a CCAnimationFrame");
    ASSERT_EQ(run("items = CCArray:createWithObject(CCMenuItemFont:create('b')); toggle:setSubItems(items);"
                  "items:addObject(CCString:create('late'))"),
              "");
    EXPECT_EQ(eval("toggle:getSubItems():count()"), "1");
    ASSERT_EQ(run("toggle:setEnabled(true)"), "");
    // A multiplex keeps only the layers of its array.
    EXPECT_EQ(eval("CCLayerMultiplex:createWithArray(CCArray:createWithObject(CCString:create('x')))"), "nil");
}

TEST_F(ScriptRefusals, CastChecksTheRealClass)
{
    ASSERT_EQ(run("node = CCNode:create(); sprite = CCSprite:create();"
                  "element = CCArray:createWithObject(CCSprite:create()):objectAtIndex(0)"),
              "");
    const struct
    {
        const char* expression;
        const char* type;
    } cases[] = {
        {"tolua.cast(node, 'CCArray')", "nil"},
        {"tolua.cast(node, 'CCSprite')", "nil"},
        {"tolua.cast(node, 'NoSuchClass')", "nil"},
        {"tolua.cast(sprite, 'CCNode')", "CCSprite"},
        {"tolua.cast(element, 'CCSprite')", "CCSprite"},
        {"tolua.cast(CCPoint(1, 2), 'CCSize')", "nil"},
        {"tolua.cast(CCPoint(1, 2), 'CCPoint')", "CCPoint"},
        {"tolua.cast(5, 'CCNode')", "nil"},
        {"tolua.cast(node)", "nil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(eval(std::string("tolua.type(") + c.expression + ")"), c.type) << c.expression;
    EXPECT_EQ(eval("tolua.type(node)"), "CCNode") << "a refused cast leaves the object's class alone";
}

TEST_F(ScriptRefusals, ClassTablesTakeFieldsAndRuntimeFunctionsCheckTheirArguments)
{
    ASSERT_EQ(run("CCSprite.tagTwice = function(self) return self:getTag() * 2 end; CCEaseBounceInOut.answer = 42"),
              "");
    EXPECT_EQ(eval("(function() local s = CCSprite:create(); s:setTag(4); return s:tagTwice() end)()"), "8");
    EXPECT_EQ(eval("CCEaseBounceInOut.answer"), "42");
    // Runtime functions called with too few or wrong values: errors, never a crash.
    for (const char* call : {"CCNode.__newindex, CCNode", "CCRepeat.__le, CCRepeat", "CCPoint.__add", "tolua.inherit",
                             "tolua.setpeer, CCNode:create(), 1", "tolua.getpeer"}) {
        ASSERT_EQ(run(std::string("pcall(") + call + ")"), "") << call;
    }
    EXPECT_NE(errorOf("tolua.setpeer, CCNode:create(), 1"), "");
    EXPECT_NE(errorOf("tolua.inherit, CCNode:create(), {}"), "");
}

} // namespace
