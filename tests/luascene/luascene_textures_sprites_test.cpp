// Textures, atlases, the texture cache, sprites, batch nodes, sprite frames and their cache
// from Lua, with images written at test time.
#include "tests/luascene/luascene_support.h"

namespace {

class TextureSpriteBindings : public luascene::SceneTest {
protected:
    void SetUp() override {
        luascene::SceneTest::SetUp();
        // The path of an 8x8 solid red PNG is spliced into the Lua source between single quotes,
        // so the path must not contain a quote. ASSERT inside SetUp stops the test before its body
        // runs if writing the image or the assignment fails.
        ASSERT_EQ(run("file = '" + luascene::solidPng("red.png", 8, 8, 255, 0, 0) + "'"), "");
    }
};

TEST_F(TextureSpriteBindings, TextureParametersAndFormats) {
    // Both ways of making the struct from Lua are checked: the call form and new_local.
    ASSERT_EQ(run("p = ccTexParams(); q = ccTexParams:new_local()"), "");
    // The sum is 0 only when every field of both fresh structs starts at zero.
    EXPECT_EQ(eval("p.minFilter + p.magFilter + p.wrapS + p.wrapT + q.wrapT"), "0");
    // The field setter checks the Lua type. A string assigned to a numeric field raises tolua's
    // assignment error, and the whole message must match.
    EXPECT_EQ(errorOf("function() p.wrapS = 'x' end"),
              "invalid type in variable assignment.\n     value is 'string'; 'number' expected.\n");
    // The texture is loaded from the image written in SetUp, so its size below comes from the 8x8
    // arguments given to solidPng.
    ASSERT_EQ(run("tex = CCTextureCache:sharedTextureCache():addImage(file)"), "");
    EXPECT_EQ(eval("tolua.type(tex) .. tex:getPixelsWide() .. 'x' .. tex:getPixelsHigh()"), "CCTexture2D8x8");
    // Loading the same path again must give back the texture already in the cache rather than a
    // second one.
    EXPECT_EQ(eval("CCTextureCache:sharedTextureCache():addImage(file) == tex"), "true");
    // The result is a concatenation: the format name, then its bit count, then, after a space, the
    // count for format index 6.
    EXPECT_EQ(eval("tex:stringForFormat() .. tex:bitsPerPixelForFormat() .. ' ' .. tex:bitsPerPixelForFormat(6)"),
              "RGBA888832 16");
    // An unknown format index raises no error. The binding hands back this unsigned number instead
    // of nil.
    EXPECT_EQ(eval("tex:bitsPerPixelForFormat(99)"), "4294967295");
    // A missing file gives nil, not a Lua error, so scripts can test the result.
    EXPECT_EQ(eval("CCTextureCache:sharedTextureCache():addImage('no-such-image.png')"), "nil");
    // The parameters are set with the GL constants, then nil is passed as the parameter block.
    // Both calls must run without raising.
    ASSERT_EQ(run("p.minFilter = GL_NEAREST; p.magFilter = GL_NEAREST; p.wrapS = GL_REPEAT; p.wrapT = GL_REPEAT"
                  "; tex:setTexParameters(p); tex:setTexParameters(nil)"),
              "");
}

TEST_F(TextureSpriteBindings, AtlasKeepsItsOwnQuadStorage) {
    // setQuads copies the Lua quad into the atlas. The quad is then dropped and collected, so
    // reading 42 afterwards shows the atlas does not point into Lua-owned memory. setQuads(nil)
    // must leave the copied quad in place.
    ASSERT_EQ(run("atlas = CCTextureAtlas:create(file, 4); quad = ccV3F_C4B_T2F_Quad(); quad.tl.vertices.x = 42"
                  "; atlas:setQuads(quad); atlas:setQuads(nil); quad = nil; collectgarbage()"),
              "");
    // Capacity stays at the 4 given to create, and one quad is counted after setQuads.
    EXPECT_EQ(eval("atlas:getCapacity() .. ' ' .. atlas:getTotalQuads()"), "4 1");
    EXPECT_EQ(eval("atlas:getQuads().tl.vertices.x"), "42") << "the quad was copied into slot 0";
    // Drawing one quad, drawing with a start index, and moving a quad within the four-slot
    // capacity must all run without raising.
    ASSERT_EQ(run("atlas:drawNumberOfQuads(1); atlas:drawNumberOfQuads(1, 0); atlas:moveQuadsFromIndex(0, 1)"),
              "");
}

TEST_F(TextureSpriteBindings, BatchNodeCapacityDefaultsTo29) {
    // With the capacity left out, the atlas gets 29 slots.
    EXPECT_EQ(eval("CCSpriteBatchNode:create(file):getTextureAtlas():getCapacity()"), "29");
    // A capacity of 0 is treated as "use the default", not as an empty atlas.
    EXPECT_EQ(eval("CCSpriteBatchNode:create(file, 0):getTextureAtlas():getCapacity()"), "29");
    EXPECT_EQ(eval("CCSpriteBatchNode:create(file, 5):getTextureAtlas():getCapacity()"), "5");
    // Setting the atlas the batch already holds must keep it usable. The next line checks that it
    // is unchanged.
    ASSERT_EQ(run("batch = CCSpriteBatchNode:createWithTexture(CCTextureCache:sharedTextureCache():addImage(file))"
                  "; atlas = batch:getTextureAtlas(); batch:setTextureAtlas(atlas)"),
              "");
    // The `and` yields the capacity only when the atlas is the same object, so "29" proves both.
    EXPECT_EQ(eval("batch:getTextureAtlas() == atlas and atlas:getCapacity()"), "29");
    ASSERT_EQ(run("s = CCSprite:createWithTexture(batch:getTexture()); batch:addChild(s)"), "");
    // addChild links the sprite back to the batch. The descendant count then shows it was recorded
    // once.
    EXPECT_EQ(eval("s:getBatchNode() == batch and batch:getDescendants():count()"), "1");
}

TEST_F(TextureSpriteBindings, SpriteFactoriesAndTheirOverloads) {
    EXPECT_EQ(eval("tolua.type(CCSprite:create())"), "CCSprite");
    EXPECT_EQ(eval("CCSprite:create(file):getContentSize().width"), "8");
    // The rect overload sizes the texture rect from the rect given, 3 high, not from the 8x8
    // image.
    EXPECT_EQ(eval("CCSprite:create(file, CCRectMake(0, 0, 2, 3)):getTextureRect().size.height"), "3");
    // A missing image file and an unknown frame name both give nil rather than an error.
    EXPECT_EQ(eval("CCSprite:create('no-such-image.png')"), "nil");
    EXPECT_EQ(eval("CCSprite:createWithSpriteFrameName('no-such-frame')"), "nil");
    // Called with a dot and a string first, the class argument is missing. tolua reports argument
    // #1 as the wrong type.
    EXPECT_EQ(errorOf("CCSprite.create, file"),
              "error in function 'create'.\n     argument #1 is 'string'; 'CCSprite' expected.\n");
    // The second argument marks the rect as rotated. The last one is the untrimmed size.
    ASSERT_EQ(run("s = CCSprite:create(file); s:setTextureRect(CCRectMake(0, 0, 4, 4), true, CCSizeMake(4, 4))"),
              "");
    EXPECT_EQ(eval("s:isTextureRectRotated()"), "true");
}

TEST_F(TextureSpriteBindings, SpriteColoursAnchorsAndFrames) {
    ASSERT_EQ(run("s = CCSprite:create(file); plain = CCNodeRGBA:create()"), "");
    // getColor on a CCNodeRGBA returns a const colour, and setColor must still accept it.
    ASSERT_EQ(run("plain:setColor(ccc3(5, 6, 7)); s:setColor(plain:getColor())"), "") << "a const colour is copied";
    EXPECT_EQ(eval("s:getColor().b"), "7");
    // copy keeps (10, 20, 30) even after the sprite is set to black. The next check shows it is a
    // copy, not a view of the sprite's colour.
    ASSERT_EQ(run("s:setColor(ccc3(10, 20, 30)); copy = s:getColor(); s:setColor(copy); s:setColor(ccc3(0, 0, 0))"),
              "");
    EXPECT_EQ(eval("tolua.type(copy) .. copy.g"), "ccColor3B20") << "a copy keeps its colour";
    ASSERT_EQ(run("frame = CCSpriteFrame:create(file, CCRectMake(0, 0, 4, 4)); frame:setOffset(ccp(0.25, 0.5))"),
              "");
    // The frame's offset is a const point. Both the sprite's and the plain node's setAnchorPoint
    // must take it.
    ASSERT_EQ(run("s:setAnchorPoint(frame:getOffset())"), "") << "a sprite takes a const point";
    ASSERT_EQ(run("n = CCNode:create(); n:setAnchorPoint(frame:getOffset())"), "") << "and so does a node";
    EXPECT_EQ(eval("n:getAnchorPoint().y"), "0.5");
    // displayFrame is called twice so that the check below can compare two separately returned
    // values.
    ASSERT_EQ(run("s:setDisplayFrame(frame); one = s:displayFrame(); two = s:displayFrame()"), "");
    // The two calls give distinct Lua values, yet each one is recognised as the frame on display.
    EXPECT_EQ(eval("one ~= two and s:isFrameDisplayed(one) and s:isFrameDisplayed(two)"), "true");
    ASSERT_EQ(run("frame:setOriginalSize(CCSizeMake(9, 9))"), "");
    // setOriginalSize changes the size in points to 9, while the size in pixels stays at the 4
    // from the frame's rect.
    EXPECT_EQ(eval("frame:getOriginalSize().width .. ' ' .. frame:getOriginalSizeInPixels().width"), "9 4");
    ASSERT_EQ(run("offset = frame:getOffset(); frame:setOffset(ccp(1, 2))"), "");
    // offset was read before setOffset(1, 2). Seeing 2 afterwards shows that getOffset returns a
    // view, not a copy.
    EXPECT_EQ(eval("offset.y"), "2") << "the offset is a view of the frame's record";
}

TEST_F(TextureSpriteBindings, FrameCacheStoresAndForgetsFrames) {
    // The cache is shared by the whole process, so the frame gets a distinctive name and is
    // removed at the end of the test.
    ASSERT_EQ(run("cache = CCSpriteFrameCache:sharedSpriteFrameCache()"
                  "; cache:addSpriteFrame(CCSpriteFrame:create(file, CCRectMake(0, 0, 2, 2)), 'luascene-frame')"),
              "");
    EXPECT_EQ(eval("tolua.type(cache:spriteFrameByName('luascene-frame'))"), "CCSpriteFrame");
    // A sprite made from the cached name takes its 2-wide size from the frame's rect.
    EXPECT_EQ(eval("CCSprite:createWithSpriteFrameName('luascene-frame'):getContentSize().width"), "2");
    ASSERT_EQ(run("cache:removeSpriteFrameByName('luascene-frame')"), "");
    EXPECT_EQ(eval("cache:spriteFrameByName('luascene-frame')"), "nil");
}

}  // namespace
