// Layers and scenes from Lua: the script touch, keypad and accelerometer handlers with their
// records and events, the colour and gradient layers' overloads and colour records, and a
// scripted scene that the director draws headless, read back from the surface.
#include <cmath>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCSet.h"
#include "engine/render/CCLayer.h"
#include "engine/runtime/CCAccelerometer.h"
#include "engine/runtime/CCScriptSupport.h"
#include "engine/runtime/CCTouch.h"
#include "tests/luascene/luascene_support.h"

using namespace engine;

namespace {

// Scene tests that also define a Lua helper, show, which starts or swaps the running scene.
class LayerBindings : public luascene::SceneTest {
protected:
    void SetUp() override {
        // The base setup must run first, because it prepares the Lua state that run uses.
        luascene::SceneTest::SetUp();
        // Runs a scene, or replaces the one running; the switch happens at the next frame.
        ASSERT_EQ(run("function show(scene) local d = CCDirector:sharedDirector()"
                      " if d:getRunningScene() then d:replaceScene(scene) else d:runWithScene(scene) end end"),
                  "");
    }
};

TEST_F(LayerBindings, TouchHandlerRecordsItsFlags) {
    ASSERT_EQ(run("layer = CCLayer:create(); layer:registerScriptTouchHandler(function() end)"), "");
    CCLayer* layer = global<CCLayer>("layer");
    ASSERT_NE(layer, nullptr);
    CCTouchScriptHandlerEntry* entry = layer->getScriptTouchHandlerEntry();
    ASSERT_NE(entry, nullptr);
    // Registering with only a function gives the defaults: single touch, priority 0, no
    // swallowing.
    EXPECT_FALSE(entry->isMultiTouches());
    EXPECT_EQ(entry->getPriority(), 0);
    EXPECT_FALSE(entry->getSwallowsTouches());
    // The first id is kept so the test can later confirm that it was released.
    const int firstId = entry->getHandler();

    // The three extra arguments are the multi-touch flag, the priority and the swallowing flag, in
    // that order. All three are read back below.
    ASSERT_EQ(run("layer:registerScriptTouchHandler(function() end, true, -128, true)"), "");
    entry = layer->getScriptTouchHandlerEntry();
    EXPECT_TRUE(entry->isMultiTouches());
    EXPECT_EQ(entry->getPriority(), -128);
    EXPECT_TRUE(entry->getSwallowsTouches());
    // The dropped record (and with it the first id) goes when the frame's pool drains.
    layer->retain();
    CCAutoreleasePoolStack::sharedPoolStack()->getCurrentPool()->clear();
    CCLuaStack* stack = CCLuaEngine::sharedLuaEngine()->luaStack();
    EXPECT_EQ(stack->pushHandlerFunction(firstId), 0) << "the first record's id was released";
    // The live record's id still refers to a function, which pushHandlerFunction pushes and
    // reports with 1.
    EXPECT_EQ(stack->pushHandlerFunction(entry->getHandler()), 1);
    // That push left the function on the Lua stack, so the stack is cleared here.
    lua_settop(L, 0);
    // Handing the extra reference back to the pool undoes the retain above.
    layer->autorelease();
    // The handler argument must be a function, and nil is refused.
    EXPECT_EQ(errorOf("layer.registerScriptTouchHandler, layer, nil"),
              "error in function 'registerScriptTouchHandler'.\n     argument #2 is 'nil'; 'function' expected.\n");
    ASSERT_EQ(run("layer:unregisterScriptTouchHandler()"), "");
    // Unregistering drops the record entirely, so the entry becomes null.
    EXPECT_EQ(layer->getScriptTouchHandlerEntry(), nullptr);
}

TEST_F(LayerBindings, TapReachesTheHandlerInDesignPoints) {
    ASSERT_EQ(run("calls = {}; scene = CCScene:create(); layer = CCLayer:create(); scene:addChild(layer)"
                  "; layer:registerScriptTouchHandler(function(phase, x, y)"
                  "    calls[#calls + 1] = {phase, x, y}; return true end)"
                  "; layer:setTouchEnabled(true); show(scene)"),
              "");
    // The scene switch made by show only takes effect at the next frame, so one frame is drawn
    // before the tap.
    luascene::drawFrame();
    luascene::tap(100, 200);  // design (100, 112) from the top, 88 pixels of letterbox above
    // One tap reaches the handler twice, as began and ended.
    ASSERT_EQ(eval("#calls"), "2");
    EXPECT_EQ(eval("calls[1][1] .. ' ' .. calls[2][1]"), "began ended");
    const double x = std::stod(eval("calls[1][2]"));
    const double y = std::stod(eval("calls[1][3]"));
    EXPECT_NEAR(x, 100, 0.75);
    // The handler gets GL points with the origin at the bottom, so the design y of 112 from the
    // top becomes 960 - 112 = 848. The tolerance of 0.75 covers the pixel-to-point scaling.
    EXPECT_NEAR(y, 960 - 112, 0.75);
}

TEST_F(LayerBindings, MultiTouchKeypadAndAccelerometerEvents) {
    ASSERT_EQ(run("got = {}; layer = CCLayer:create()"
                  "; layer:registerScriptTouchHandler(function(phase, t) got.touches = {phase, unpack(t)} end, true)"
                  "; layer:registerScriptKeypadHandler(function(k) got.key = k end)"
                  "; layer:registerScriptAccelerateHandler(function(...) got.accel = {...} end)"),
              "");
    CCLayer* layer = global<CCLayer>("layer");
    ASSERT_NE(layer, nullptr);
    CCSet* touches = CCSet::create();
    for (int id : {0, 1}) {
        // Each touch is released after being added, leaving the set as its only owner.
        CCTouch* touch = new CCTouch();
        // Touch 0 is at (10, 20) and touch 1 at (30, 40) in view coordinates.
        touch->setTouchInfo(id, 10.f + 20 * id, 20.f + 20 * id);
        touches->addObject(touch);
        touch->release();
    }
    layer->ccMultiTouchBegan(touches, nullptr);
    // 7 values are the phase plus two touches times three values each (x, y, id).
    ASSERT_EQ(eval("#got.touches"), "7");
    EXPECT_EQ(eval("got.touches[1]"), "began");
    // Each touch gives x and y in GL points (through the inverse projection, whose eye
    // distance leaves the plane within a point of 1:1), then its id, in the set's order.
    int index = 2;
    // Walking the set gives the same order the flat array used.
    for (CCObject* object : *touches) {
        auto* touch = static_cast<CCTouch*>(object);
        SCOPED_TRACE(touch->getID());
        EXPECT_NEAR(std::stod(eval("got.touches[" + std::to_string(index) + "]")), touch->getLocationInView().x, 1.0);
        EXPECT_NEAR(std::stod(eval("got.touches[" + std::to_string(index + 1) + "]")),
                    960 - touch->getLocationInView().y, 1.0);
        EXPECT_EQ(eval("got.touches[" + std::to_string(index + 2) + "]"), std::to_string(touch->getID()));
        index += 3;
    }

    layer->onBackKey();
    // The keypad handler gets the key as a string name.
    EXPECT_EQ(eval("got.key"), "backClicked");
    layer->onMenuKey();
    EXPECT_EQ(eval("got.key"), "menuClicked");
    CCAcceleration acceleration;
    acceleration.x = 0.5;
    acceleration.y = -0.25;
    acceleration.z = 1;
    acceleration.timestamp = 3;
    layer->onAcceleration(&acceleration);
    // The accelerometer handler gets x, y, z and the timestamp as four arguments, in that order.
    EXPECT_EQ(eval("table.concat(got.accel, ',')"), "0.5,-0.25,1,3");
    ASSERT_EQ(run("layer:unregisterScriptKeypadHandler(); got.key = nil"), "");
    layer->onMenuKey();
    // After unregistering, a menu key leaves got.key at nil, so no handler ran.
    EXPECT_EQ(eval("got.key"), "nil");
}

TEST_F(LayerBindings, ColourAndGradientLayerOverloadsAndColours) {
    // Without a size, the colour layer takes the 640-point window width.
    EXPECT_EQ(eval("CCLayerColor:create(ccc4(1, 2, 3, 4)):getContentSize().width"), "640");
    EXPECT_EQ(eval("CCLayerColor:create(ccc4(1, 2, 3, 4), 100, 50):getContentSize().height"), "50");
    // Giving a width without a height fits neither overload, so slot 4 is reported missing.
    EXPECT_EQ(errorOf("CCLayerColor.create, CCLayerColor, ccc4(1, 2, 3, 4), 100"),
              "error in function 'create'.\n     argument #4 is '[no object]'; 'number' expected; create takes "
              "(ccColor4B, number, number) or (ccColor4B).\n");
    EXPECT_EQ(eval("tolua.type(CCLayerGradient:create())"), "CCLayerGradient");
    EXPECT_EQ(eval("CCLayerGradient:create(ccc4(255, 0, 0, 255), ccc4(0, 0, 255, 255)):getEndColor().b"), "255");
    EXPECT_EQ(eval("CCLayerGradient:create(ccc4(1, 0, 0, 255), ccc4(0, 0, 1, 255), ccp(0, 1)):getVector().y"), "1");
    // A lone number matches no gradient overload, so some refusal message is expected.
    EXPECT_NE(errorOf("CCLayerGradient.create, CCLayerGradient, 1"), "nil");

    ASSERT_EQ(run("rgba = CCLayerRGBA:create(); view = rgba:getColor(); rgba:setColor(ccc3(9, 8, 7))"
                  "; solid = CCLayerColor:create(ccc4(1, 2, 3, 255)); copy = solid:getColor()"
                  "; solid:setColor(ccc3(4, 5, 6))"),
              "");
    // The RGBA layer's getColor is a const view, so it already shows the later setColor value 9.
    EXPECT_EQ(eval("tolua.type(view) .. view.r"), "const ccColor3B9") << "a view of the layer's colour";
    // The colour layer's getColor is a plain copy, so it keeps the 1 it had when taken.
    EXPECT_EQ(eval("tolua.type(copy) .. copy.r"), "ccColor3B1") << "a copy of the moment it was taken";
    EXPECT_EQ(eval("tolua.type(rgba.__CCRGBAProtocol__)"), "CCRGBAProtocol");
    // new needs an explicit init and delete. new_local is left to the Lua collector, which
    // collectgarbage runs.
    ASSERT_EQ(run("made = CCLayerRGBA:new(); made:init(); made:delete()"
                  "; local kept = CCLayerRGBA:new_local(); kept = nil; collectgarbage()"),
              "");
    ASSERT_EQ(run("m = CCLayerMultiplex:createWithLayer(CCLayer:create()); m:addLayer(CCLayer:create())"
                  "; m:switchTo(1)"),
              "");
    // The multiplex holds two layers but keeps only the selected one as a child, so the count is
    // 1.
    EXPECT_EQ(eval("m:getChildrenCount()"), "1");
}

TEST_F(LayerBindings, ScriptedSceneIsDrawn) {
    // The image is an 8 by 8 red square, so a scale of 4 makes the sprite 32 points wide.
    const std::string image = luascene::solidPng("scene-red.png", 8, 8, 255, 0, 0);
    ASSERT_EQ(run("scene = CCScene:create(); scene:addChild(CCLayerColor:create(ccc4(0, 0, 255, 255)))"
                  "; sprite = CCSprite:create('" + image + "'); sprite:setPosition(ccp(320, 480)); sprite:setScale(4)"
                  "; scene:addChild(sprite); show(scene)"),
              "");
    luascene::drawFrame();
    // The surface has a letterbox below the scene, so scene rows are offset by kLetterbox.
    const int sceneBottom = luascene::kLetterbox;
    EXPECT_EQ(luascene::surfacePixel(320, sceneBottom + 480), (std::vector<uint8_t>{255, 0, 0, 255}))
        << "the sprite, 32 points wide around the centre";
    // 40 points right of the centre lies outside the sprite's 16-point half-width, so the blue
    // layer shows.
    EXPECT_EQ(luascene::surfacePixel(320 + 40, sceneBottom + 480), (std::vector<uint8_t>{0, 0, 255, 255}))
        << "the colour layer beside it";
    // A point near the scene's bottom-left corner is also covered by the blue layer.
    EXPECT_EQ(luascene::surfacePixel(10, sceneBottom + 10), (std::vector<uint8_t>{0, 0, 255, 255}));
    EXPECT_EQ(eval("CCDirector:sharedDirector():getRunningScene() == scene"), "true");
}

}  // namespace

namespace {

// nil where an engine object is needed passes the argument checks; the call must then be
// refused or ignored, never crash.
TEST_F(LayerBindings, NilObjectsNeverCrash) {
    // A real texture file gives the sprite, batch and atlas valid objects to call the nil
    // arguments on.
    const std::string file = luascene::solidPng("nil-check.png", 4, 4, 0, 255, 0);
    ASSERT_EQ(run("node = CCNode:create(); sprite = CCSprite:create('" + file + "')"
                  "; batch = CCSpriteBatchNode:create('" + file + "'); arr = CCArray:create()"
                  "; d = CCDirector:sharedDirector(); cache = CCTextureCache:sharedTextureCache()"
                  "; frames = CCSpriteFrameCache:sharedSpriteFrameCache(); m = CCLayerMultiplex:create()"
                  "; atlas = CCTextureAtlas:create('" + file + "', 2)"),
              "");
    const char* const calls[] = {
        "node:addChild(nil)", "node:addChild(nil, 1)", "node:addChild(nil, 1, 2)", "sprite:addChild(nil)",
        "sprite:addChild(nil, 1, 2)", "sprite:reorderChild(nil, 1)", "sprite:removeChild(nil, true)",
        "batch:addChild(nil)", "batch:addChild(nil, 1)", "batch:addChild(nil, 1, 2)", "batch:reorderChild(nil, 1)",
        "batch:removeChild(nil, true)", "batch:lowestAtlasIndexInChild(nil)", "layer = CCLayer:create(); layer:addChild(nil)", "node:reorderChild(nil, 1)", "node:removeChild(nil, true)",
        "node:runAction(nil)", "node:stopAction(nil)", "node:convertTouchToNodeSpace(nil)",
        "node:convertTouchToNodeSpaceAR(nil)", "node:setParent(nil)", "node:setUserObject(nil)",
        "node:setShaderProgram(nil)", "node:setGrid(nil)", "node:setActionManager(nil)", "node:setScheduler(nil)",
        "arr:addObject(nil)", "arr:insertObject(nil, 0)", "arr:addObjectsFromArray(nil)", "arr:removeObjectsInArray(nil)",
        "arr:isEqualToArray(nil)", "CCArray:createWithArray(nil)", "CCDictionary:createWithDictionary(nil)",
        "CCDictionary:create():removeObjectsForKeys(nil)", "CCString:create('a'):isEqual(nil)",
        "d:runWithScene(nil)", "d:pushScene(nil)", "d:replaceScene(nil)", "d:setNotificationNode(nil)",
        "sprite:setDisplayFrame(nil)", "sprite:isFrameDisplayed(nil)", "sprite:setTexture(nil)",
        "sprite:setBatchNode(nil)", "sprite:setTextureAtlas(nil)", "sprite:setDisplayFrameWithAnimationName(nil, 0)",
        "CCSprite:createWithTexture(nil)", "CCSprite:createWithSpriteFrame(nil)", "CCSprite:create(nil)",
        "batch:appendChild(nil)", "batch:insertChild(nil, 0)", "batch:removeSpriteFromAtlas(nil)",
        "batch:rebuildIndexInOrder(nil, 0)", "batch:highestAtlasIndexInChild(nil)", "batch:atlasIndexForChild(nil, 0)",
        "batch:setTexture(nil)", "batch:setTextureAtlas(nil)", "CCSpriteBatchNode:createWithTexture(nil)",
        "CCSpriteFrame:createWithTexture(nil, CCRectMake(0, 0, 1, 1))", "CCSpriteFrame:create(nil, CCRectMake(0, 0, 1, 1))",
        "frames:addSpriteFrame(nil, 'x')", "frames:addSpriteFramesWithFile(nil)", "frames:removeSpriteFramesFromTexture(nil)",
        "frames:spriteFrameByName(nil)", "cache:addImage(nil)", "cache:addUIImage(nil, 'k')", "cache:removeTexture(nil)",
        "cache:textureForKey(nil)", "cache:removeTextureForKey(nil)", "cache:addPVRImage(nil)",
        "CCTextureAtlas:create(nil, 2)", "CCTextureAtlas:createWithTexture(nil, 2)",
        "atlas:updateQuad(nil, 0)", "atlas:insertQuad(nil, 0)",
        "m:addLayer(nil)", "CCLayerMultiplex:createWithArray(nil)", "CCLayerMultiplex:createWithLayer(nil)",
    };
    for (const char* call : calls) {
        SCOPED_TRACE(call);
        // The result is ignored, because each call only has to return, with or without an error.
        run(call);  // an error is fine; a crash is not
    }
    // None of the nil calls added a child or an array entry, so both counts are 0.
    EXPECT_EQ(eval("node:getChildrenCount() .. arr:count()"), "00");
    // Even with a z order given, a nil child is refused with a message naming the child.
    EXPECT_EQ(errorOf("node.addChild, node, nil, 1"), "addChild: the child is nil");
    EXPECT_EQ(errorOf("batch.appendChild, batch, nil"), "appendChild: the sprite is nil");
}

}  // namespace
