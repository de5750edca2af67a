// Bindings of the action manager, the motion streak and the animation classes: their overload
// chains, the records they take and give (references, copies), and nil objects reaching the
// engine as null without a crash.
#include <string>
#include <vector>

#include "engine/actions/CCActionManager.h"
#include "engine/actions/CCAnimate.h"
#include "engine/base/CCSet.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCMotionStreak.h"
#include "engine/render/CCSprite.h"
#include "engine/runtime/CCDirector.h"
#include "host/GLSurface.h"
#include "tests/luaactions/LuaBindingTestSupport.h"
#include "tests/render/RenderTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

// Each test needs a GL context for textures. SetUp writes a 4 x 4 all-white PNG into a fresh
// temporary directory and publishes its path as the Lua global png.
class AnimationStreakBindingTest : public luaactions::LuaBindingTest
{
  protected:
    void SetUp() override
    {
        // Asserting here stops the test before any Lua runs when no context can be made.
        ASSERT_TRUE(rendertest::ensureGLContext());
        LuaBindingTest::SetUp();
        const std::string dir = testsupport::makeTempDir("luastreak");
        rendertest::writeFile(dir + "/white.png",
                              rendertest::encodePng(4, 4, 4, std::vector<unsigned char>(4 * 4 * 4, 255)));
        lua_pushstring(L, (dir + "/white.png").c_str());
        lua_setglobal(L, "png");
    }
};

TEST_F(AnimationStreakBindingTest, ActionManagerMembersReachTheDirectorsManager)
{
    // The manager is the director's own, so the action stays registered across chunks. The script
    // retains node so it survives between chunks; node:release() at the end balances it.
    mustRun("manager = CCDirector:sharedDirector():getActionManager(); node = CCNode:create(); node:retain();"
            "action = CCDelayTime:create(5); action:setTag(3); manager:addAction(action, node, false)");
    EXPECT_EQ(eval("manager:numberOfRunningActionsInTarget(node)"), "1");
    EXPECT_EQ(eval("manager:getActionByTag(3, node) == action"), "true");
    EXPECT_EQ(eval("manager:getActionByTag(4, node)"), "nil");
    // pauseAllRunningActions answers the set of targets it paused, here the one node.
    mustRun("paused = manager:pauseAllRunningActions()");
    EXPECT_EQ(eval("tolua.type(paused)"), "CCSet");
    EXPECT_EQ(global<engine::CCSet>("paused")->count(), 1u);
    // Resuming that set, then pausing and resuming node alone, must all run without error.
    mustRun("manager:resumeTargets(paused); manager:pauseTarget(node); manager:resumeTarget(node)");
    mustRun("manager:removeActionByTag(3, node)");
    EXPECT_EQ(eval("manager:numberOfRunningActionsInTarget(node)"), "0");
    // Nil objects reach the engine as null, which ignores them.
    mustRun("manager:removeAllActionsFromTarget(nil); manager:removeAction(nil); manager:addAction(nil, nil, true);"
            "manager:resumeTargets(nil); manager:pauseTarget(nil)");
    // A nil target counts zero running actions.
    EXPECT_EQ(eval("manager:numberOfRunningActionsInTarget(nil)"), "0");
    // The paused flag has no default: leaving it out fails at #4, with the manager counted as #1.
    EXPECT_EQ(run("manager:addAction(action, node)"),
              "error in function 'addAction'.\n     argument #4 is '[no object]'; 'boolean' expected.\n");
    EXPECT_EQ(run("manager:removeActionByTag('x', node)"),
              "error in function 'removeActionByTag'.\n     argument #2 is 'string'; 'number' expected.\n");
    mustRun("node:release()");
}

TEST_F(AnimationStreakBindingTest, MotionStreakCreateTriesTheTextureFormFirst)
{
    // a is given the texture, b a path to the same image, and c no texture at all.
    mustRun("texture = CCTextureCache:sharedTextureCache():addImage(png);"
            "a = CCMotionStreak:create(0.5, -1, 20, ccc3(1, 2, 3), texture);"
            "b = CCMotionStreak:create(0.5, -1, 20, ccc3(1, 2, 3), png);"
            "c = CCMotionStreak:create(0.5, -1, 20, ccc3(1, 2, 3), nil)");
    EXPECT_EQ(eval("tolua.type(a) .. ' ' .. tostring(a:getTexture() == texture)"), "CCMotionStreak true");
    // b's path yields the same cached texture object that a was given.
    EXPECT_EQ(eval("b:getTexture() == texture"), "true");
    EXPECT_EQ(eval("c:getTexture()"), "nil");
    // A fade time of 0 makes create answer nil.
    EXPECT_EQ(eval("CCMotionStreak:create(0, 1, 20, ccc3(1, 2, 3), texture)"), "nil");
    const std::string forms = "; create takes (number, number, number, ccColor3B, string) or (number, number, "
                              "number, ccColor3B, CCTexture2D).\n";
    // A nil colour stops both forms at the colour, so #5 is reported and both forms are listed.
    EXPECT_EQ(run("CCMotionStreak:create(0.5, 1, 20, nil, texture)"),
              "error in function 'create'.\n     argument #5 is 'nil'; 'value' expected" + forms);
    // The texture form took the texture: the extra argument is what no form takes.
    EXPECT_EQ(run("CCMotionStreak:create(0.5, 1, 20, ccc3(1, 2, 3), texture, 1)"),
              "error in function 'create'.\n     argument #7 is 'number'; '[no object]' expected" + forms);
}

TEST_F(AnimationStreakBindingTest, MotionStreakMembers)
{
    // colour is a reference to the streak's own colour, typed const ccColor3B.
    mustRun("s = CCMotionStreak:create(1, 1, 8, ccc3(10, 20, 30), nil); colour = s:getColor()");
    EXPECT_EQ(eval("tolua.type(colour) .. ' ' .. colour.g"), "const ccColor3B 20");
    mustRun("s:tintWithColor(ccc3(40, 50, 60))");
    EXPECT_EQ(eval("colour.r"), "40") << "the reference follows the streak's colour";
    mustRun("s:tintWithColor(ccc3(1, 2, 3)); s:tintWithColor(colour)"); // its own colour, copied
    EXPECT_EQ(eval("s:getColor().b"), "3");
    mustRun("s:setColor(colour)");
    mustRun("blend = s:getBlendFunc(); blend.src = GL_ONE");
    EXPECT_EQ(eval("s:getBlendFunc().src"), "770") << "the blend function comes back as a copy";
    mustRun("s:setOpacity(100); s:setOpacityModifyRGB(true)");
    // Whatever is set, the streak answers opacity 0 and false for opacity-modified colour.
    EXPECT_EQ(eval("s:getOpacity() .. ' ' .. tostring(s:isOpacityModifyRGB())"), "0 false");
    EXPECT_EQ(eval("tostring(s:isFastMode()) .. ' ' .. tostring(s:isStartingPositionInitialized())"), "true false");
    // setPosition marks the starting position as set, and setFastMode(false) turns fast mode off.
    mustRun("s:setPosition(ccp(5, 6)); s:setFastMode(false)");
    EXPECT_EQ(eval("tostring(s:isFastMode()) .. ' ' .. tostring(s:isStartingPositionInitialized())"), "false true");
    EXPECT_EQ(eval("s:getPositionX()"), "0") << "setPosition feeds the head, the node stays";
    EXPECT_EQ(run("s:setPosition(nil)"),
              "error in function 'setPosition'.\n     argument #2 is 'nil'; 'value' expected.\n");
    // Reset, a nil texture and the copied blend are all accepted. The script set that blend's src
    // to GL_ONE, so src reads 1 below.
    mustRun("s:reset(); s:setTexture(nil); s:setBlendFunc(blend)");
    auto* streak = global<engine::CCMotionStreak>("s");
    ASSERT_NE(streak, nullptr);
    EXPECT_EQ(streak->getBlendFunc().src, 1u);
    // A dot call with a plain CCNode as self fails the type check on #1.
    EXPECT_EQ(run("CCMotionStreak.reset(CCNode:create())"),
              "error in function 'reset'.\n     argument #1 is 'CCNode'; 'CCMotionStreak' expected.\n");
}

TEST_F(AnimationStreakBindingTest, AnimationFactoriesAndMembers)
{
    // frames holds one 2 x 2 sprite frame cut from the white texture. timed gives that frame 0.5 s
    // per unit.
    mustRun("texture = CCTextureCache:sharedTextureCache():addImage(png); frames = CCArray:create();"
            "frames:addObject(CCSpriteFrame:createWithTexture(texture, CCRectMake(0, 0, 2, 2)));"
            "plain = CCAnimation:createWithSpriteFrames(frames);"
            "timed = CCAnimation:createWithSpriteFrames(frames, 0.5)");
    // Without a delay the delay per unit is 0. One frame of one unit at 0.5 lasts 0.5.
    EXPECT_EQ(eval("plain:getDelayPerUnit() .. ' ' .. timed:getDuration()"), "0 0.5");
    EXPECT_EQ(eval("CCAnimation:create():getFrames():count()"), "0");
    // A CCArray and one number match neither (CCArray, number, number) nor the empty form, so the
    // missing #4 is reported.
    EXPECT_EQ(
        run("CCAnimation:create(frames, 0.1)"),
        "error in function 'create'.\n     argument #4 is '[no object]'; 'number' expected; create takes (CCArray, "
        "number, number) or ().\n");
    mustRun("anim = CCAnimation:create(timed:getFrames(), 0.25, 3); anim:addSpriteFrameWithTexture(texture, "
            "CCRectMake(0, 0, 1, 1)); anim:setRestoreOriginalFrame(true); anim:setLoops(2)");
    // The reused frame and the added texture frame are one unit each, so the total is 2 delay
    // units. setLoops(2) sets the loop count read here.
    EXPECT_EQ(eval("anim:getTotalDelayUnits() .. ' ' .. anim:getLoops() .. ' ' .. "
                   "tostring(anim:getRestoreOriginalFrame())"),
              "2 2 true");
    mustRun("copied = anim:copy()");
    // The copy comes back with retain count 1 and both frames, and the script releases it by hand
    // next.
    EXPECT_EQ(eval("tolua.type(copied) .. ' ' .. copied:retainCount() .. ' ' .. copied:getFrames():count()"),
              "CCAnimation 1 2");
    mustRun("copied:release(); copied = nil");
    // A nil frame array, a nil sprite frame and a nil file name are all taken without error.
    EXPECT_EQ(run("anim:setFrames(nil); anim:addSpriteFrame(nil); anim:addSpriteFrameWithFileName(nil)"), "");
}

TEST_F(AnimationStreakBindingTest, ArraysOfTheWrongObjectsAreLeftOutNotCrashedOn)
{
    // junk holds no sprite frames, only a node and an empty animation frame.
    mustRun("texture = CCTextureCache:sharedTextureCache():addImage(png); junk = CCArray:create();"
            "junk:addObject(CCNode:create()); junk:addObject(CCAnimationFrame:new());"
            "fromSprites = CCAnimation:createWithSpriteFrames(junk, 0.1);"
            "fromFrames = CCAnimation:create(junk, 0.1, 1)");
    // createWithSpriteFrames keeps neither object, while create keeps only the CCAnimationFrame.
    EXPECT_EQ(eval("fromSprites:getFrames():count() .. ' ' .. fromFrames:getFrames():count()"), "0 1");
    // Frames put in afterwards, and a frame without a sprite frame, are passed over when played.
    mustRun("fromFrames:getFrames():addObject(CCNode:create());"
            "sprite = CCSprite:createWithTexture(texture); animate = CCAnimate:create(fromFrames);"
            "backwards = animate:reverse()");
    for (const char* name : {"animate", "backwards"}) {
        auto* action = global<engine::CCAnimate>(name);
        ASSERT_NE(action, nullptr) << name;
        // Starting and then updating at 0.5 and 1.0 passes over the late node and the frame
        // without a sprite frame; neither may crash, forwards or reversed.
        action->startWithTarget(global<engine::CCSprite>("sprite"));
        action->update(0.5f);
        action->update(1.f);
    }
    // Indexes 1 and 0 of the cached animation point at the node and the empty frame, and both
    // calls must pass without error.
    mustRun("CCAnimationCache:sharedAnimationCache():addAnimation(fromFrames, 'junk');"
            "sprite:setDisplayFrameWithAnimationName('junk', 1); sprite:setDisplayFrameWithAnimationName('junk', 0)");
}

TEST_F(AnimationStreakBindingTest, AnimationFramesAreBuiltByScripts)
{
    // frame is made with new and initialised with 3 delay units and nil user info. local_frame is
    // made by calling the class.
    mustRun("texture = CCTextureCache:sharedTextureCache():addImage(png);"
            "frame = CCAnimationFrame:new(); frame:initWithSpriteFrame(CCSpriteFrame:createWithTexture(texture, "
            "CCRectMake(0, 0, 2, 2)), 3, nil); local_frame = CCAnimationFrame()");
    EXPECT_EQ(eval("tolua.type(frame) .. ' ' .. frame:getDelayUnits()"), "CCAnimationFrame 3");
    EXPECT_EQ(eval("tolua.type(local_frame)"), "CCAnimationFrame");
    EXPECT_EQ(eval("tolua.type(frame:getSpriteFrame())"), "CCSpriteFrame");
    mustRun("info = CCDictionary:create(); frame:setUserInfo(info); frame:setDelayUnits(1.5)");
    // The user info comes back as the same dictionary, and delay units may be fractional.
    EXPECT_EQ(eval("tostring(frame:getUserInfo() == info) .. ' ' .. frame:getDelayUnits()"), "true 1.5");
    // frame, made with new, is freed by delete, while local_frame is only dropped before
    // collectgarbage runs.
    mustRun("frame:setSpriteFrame(nil); frame:delete(); frame = nil; local_frame = nil; collectgarbage()");
}

TEST_F(AnimationStreakBindingTest, TheAnimationCacheKeepsAnimationsByName)
{
    // The shared cache maps the name to the animation until the name is removed.
    mustRun("cache = CCAnimationCache:sharedAnimationCache(); cache:addAnimation(CCAnimation:create(), 'walk')");
    EXPECT_EQ(eval("tolua.type(cache:animationByName('walk'))"), "CCAnimation");
    mustRun("cache:removeAnimationByName('walk')");
    EXPECT_EQ(eval("cache:animationByName('walk')"), "nil");
    // Purging drops the shared cache, so the cache fetched afterwards no longer knows 'run'.
    mustRun("cache:addAnimation(CCAnimation:create(), 'run'); CCAnimationCache:purgeSharedAnimationCache()");
    EXPECT_EQ(eval("CCAnimationCache:sharedAnimationCache():animationByName('run')"), "nil");
    // Nil and empty dictionaries, a missing file, a nil animation and a nil name must all pass
    // without error.
    mustRun("cache = CCAnimationCache:sharedAnimationCache(); cache:addAnimationsWithDictionary(nil);"
            "cache:addAnimationsWithFile('missing.plist'); cache:addAnimationsWithDictionary(CCDictionary:create());"
            "cache:addAnimation(nil, 'x'); cache:removeAnimationByName(nil)");
    EXPECT_EQ(eval("cache:animationByName(nil)"), "nil");
}

} // namespace
