// The armature family as scripts see it: movement and frame handlers added through the
// armature and its animation, bones and their display managers, the refusals that keep
// script-made objects sound, and the userdata of an armature that left its scene.
#include <gtest/gtest.h>

#include "engine/base/CCLog.h"
#include "extensions/lua/LuaExtensionModules.h"
#include "game/LuaGameModule.h"
#include "tests/armature/armature_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

class LuaArmature : public armaturetest::ArmatureTest
{
  protected:
    void SetUp() override
    {
        armaturetest::ArmatureTest::SetUp();
        static const bool registered = [this] {
            installGameExtensionLuaModules();
            return registerGameLuaModule(L) == 1;
        }();
        ASSERT_TRUE(registered);
        manager()->addArmatureFileInfo(armaturetest::fixture("fixture.xml").c_str());
        ok("arm = CCArmature:create('fixture'); arm:retain(); anim = arm:getAnimation()"
           "; record = function(...) local parts = {} for i = 1, select('#', ...) do local v = select(i, ...)"
           " parts[i] = type(v) == 'userdata' and tolua.type(v) or tostring(v) end"
           " events[#events + 1] = table.concat(parts, ':') end"
           "; step = function(n) for i = 1, n do arm:update(1 / 60) end end");
    }
    void TearDown() override
    {
        run("arm:release(); arm = nil; anim = nil");
        armaturetest::ArmatureTest::TearDown();
    }
    void ok(const std::string& code) { ASSERT_EQ(run(code), "") << code; }
};

TEST_F(LuaArmature, MovementHandlersOfArmatureAndAnimationShareOneList)
{
    ok("first = arm:addMovementEventLuaCallBack(function(a, kind, id) record('arm', tolua.type(a), kind, id) end)"
       "; second = anim:addMovementEventLuaCallBack(function(a, kind, id) record('anim', tolua.type(a), kind, id) end)"
       "; anim:play('walk')");
    EXPECT_EQ(eval("first > 0 and second > first"), "true");
    ok("step(2)");
    EXPECT_EQ(events(), "arm:CCArmature:0:walk anim:CCArmature:0:walk");
    ok("step(30)");
    EXPECT_EQ(events(), "arm:CCArmature:0:walk anim:CCArmature:0:walk arm:CCArmature:2:walk anim:CCArmature:2:walk");
    EXPECT_EQ(eval("anim:getCurrentMovementID()"), "walk");
    ok("anim:stop()");
    EXPECT_EQ(eval("anim:getCurrentMovementID()"), "");

    // A removed id stops its calls; a second removal does nothing.
    ok("events = {}; anim:removeMovementEventLuaCallBack(first); anim:removeMovementEventLuaCallBack(first)"
       "; anim:play('walk'); step(2)");
    EXPECT_EQ(events(), "anim:CCArmature:0:walk");
}

// Speeds and seconds per frame at the edges, as scripts give them: a zero-like span per frame or
// an endless speed ends a pass every step, an endless span holds the play, and a speed that is
// not a number or is negative is refused. Either way the play goes on to its end.
TEST_F(LuaArmature, SpeedsAndFrameSpansAtTheEdgesEndPassesHoldOrAreRefused)
{
    struct Case
    {
        const char* setup;
        int steps;
        const char* events;
        const char* speed;
    };
    const Case cases[] = {
        {"", 30, "0 2", "1"},
        {"anim:setSpeedScale(0/0)", 30, "0 2", "1"},
        {"anim:setSpeedScale(-2)", 30, "0 2", "1"},
        {"anim:setSpeedScale(1/0)", 2, "0 2", "inf"},
        {"anim:setSpeedScale(1e30)", 2, "0 2", "1.0000000150475e+30"},
        {"anim:setAnimationInternal(0)", 2, "0 2", "1"},
        {"anim:setAnimationInternal(-1)", 2, "0 2", "1"},
        {"anim:setAnimationInternal(0/0)", 2, "0 2", "1"},
        {"anim:setAnimationInternal(1/0)", 30, "", "1"},
    };
    ok("arm:addMovementEventLuaCallBack(function(a, kind) record(kind) end)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.setup);
        ok(std::string("events = {}; anim:setSpeedScale(1); anim:setAnimationInternal(1 / 60)\n") + c.setup +
           "\nanim:play('walk'); step(" + std::to_string(c.steps) + ")");
        EXPECT_EQ(events(), c.events);
        EXPECT_EQ(eval("anim:getSpeedScale()"), c.speed);
    }
}

TEST_F(LuaArmature, OneFunctionAddedTwiceIsCalledTwice)
{
    ok("f = function(a, kind) record(kind) end; one = arm:addMovementEventLuaCallBack(f)"
       "; two = arm:addMovementEventLuaCallBack(f); anim:play('walk'); step(2)");
    EXPECT_EQ(eval("one ~= two"), "true");
    EXPECT_EQ(events(), "0 0");
}

TEST_F(LuaArmature, AFrameHandlerHearsOnlyLaterFramesAndABadIndexChangesNothing)
{
    ok("anim:play('walk'); step(8)");
    ok("arm:addFrameEventLuaCallBack(function(bone, name, origin, current) record(tolua.type(bone), name) end)");
    ok("step(3)");
    EXPECT_EQ(events(), "");
    ok("anim:play('walk'); step(20)");
    EXPECT_EQ(eval("events[1]"), "CCBone:step");

    ok("anim:play('walk'); step(3); before = anim:getCurrentMovementID(); anim:playByIndex(99)");
    EXPECT_EQ(eval("anim:getCurrentMovementID() == before"), "true");
    EXPECT_EQ(eval("anim:getMovementCount()"), "1");
}

TEST_F(LuaArmature, BonesAndTheirDisplayManagers)
{
    EXPECT_EQ(eval("CCBone:create('b'):getName()"), "b");
    EXPECT_EQ(eval("CCBone:create():getName()"), "");
    ok("b = CCBone:create('b'); b:setName(nil)");
    EXPECT_EQ(eval("b:getName()"), "");
    ok("dm = CCBone:create('fresh'):getDisplayManager()");
    EXPECT_EQ(eval("dm:getCurrentDisplayIndex()"), "-1");
    EXPECT_EQ(eval("tostring(dm:getDisplayRenderNode())"), "nil");

    ok("body = arm:getBone('body'); dm = body:getDisplayManager(); r = dm:getBoundingBox()");
    for (const char* point : {"0, 0", "r:getMidX(), r:getMidY()", "r:getMaxX() + 5, r:getMidY()"})
        EXPECT_EQ(eval("dm:containPoint(" + std::string(point) + ") == dm:containPoint(ccp(" + point + "))"), "true")
            << point;

    // Blend kinds travel as opaque values; opacities take numbers too.
    ok("other = CCBone:create('o'); body:setBlendType(other:getBlendType()); body:setOpacity(300)");
    EXPECT_EQ(eval("tolua.type(body:getBlendType())"), "CCBlendType");
    EXPECT_EQ(eval("body:getOpacity()"), "44");
    EXPECT_EQ(eval("tolua.type(arm.__CCBlendProtocol__)"), "CCBlendProtocol");
    EXPECT_EQ(eval("CCArmatureDataManager:sharedArmatureDataManager():getArmatureData('unknown')"), "nil");

    // Scripts get copies of the containers the family reads as one kind: what they put into
    // them never reaches the armature, its bones or the data manager.
    ok("node = CCNode:create(); displays = dm:getDecorativeDisplayList():count()\n"
       "arm:getBoneDic():setObject(node, 'body'); dm:getDecorativeDisplayList():addObject(node)\n"
       "local colliders = body:getColliderBodyList(); if colliders then colliders:addObject(node) end\n"
       "m = CCArmatureDataManager:sharedArmatureDataManager(); m:getArmatureDatas():setObject(node, 'fixture')\n"
       "m:getAnimationDatas():setObject(node, 'fixture'); m:getTextureDatas():setObject(node, 'fixture')");
    EXPECT_EQ(eval("tolua.type(arm:getBone('body')) .. ' ' .. tostring(arm:getBone('body') == body)"), "CCBone true");
    EXPECT_EQ(eval("dm:getDecorativeDisplayList():count() - displays .. ' ' .. "
                   "tostring(dm:getDecorativeDisplayByIndex(displays))"),
              "0 nil");
    EXPECT_EQ(eval("tolua.type(m:getArmatureData('fixture'))"), "CCArmatureData");
}

// Objects made with `new` are usable or refuse with an error; holders keep what they get.
TEST_F(LuaArmature, ScriptMadeObjectsNeverLeaveAHolderWithAHalfBuiltObject)
{
    struct Case
    {
        const char* call;
        const char* error;
    };
    const Case refused[] = {
        {"CCArmatureAnimation:new():play('walk')", "play: the animation has no armature yet"},
        {"arm:setAnimation(nil)", "setAnimation: an armature needs an animation"},
        {"anim:init(CCArmature:create('fixture'))", "init: an armature's own animation stays with its armature"},
        {"local given = CCArmatureAnimation:create(arm); arm:setAnimation(given); "
         "given:init(CCArmature:create('fixture'))",
         "init: an armature's own animation stays with its armature"},
        {"arm:setAnimation(CCArmatureAnimation:create(CCArmature:create('fixture')))",
         "setAnimation: the animation plays another armature"},
        {"CCArmature:create('fixture'):setAnimation(anim)", "setAnimation: the animation plays another armature"},
        {"CCBone:create('x'):setParentBone(arm:getBone('body'))", "setParentBone: the bone is not a child"},
        {"CCBone:create('body'):setArmature(arm)", "setArmature: the armature does not hold the bone"},
        {"CCBone:create('x'):setDisplayManager(nil)", "setDisplayManager: a bone needs a display manager"},
    };
    for (const Case& c : refused)
        EXPECT_NE(errorOf("function() " + std::string(c.call) + " end").find(c.error), std::string::npos) << c.call;

    // A script-made animation keeps its armature past the frame that made it.
    ok("made = CCArmatureAnimation:new(); made:init(CCArmature:create('fixture'))");
    luatest::drainPools();
    ok("made:play('walk'); made:update(1 / 60); made:delete(); made = nil");
    ok("bone = CCBone:new(); bone:addDisplay(CCSprite:create(), 0); bone:changeDisplayByIndex(0, true)"
       "; bone:setDisplayManager(CCDisplayManager:new()); bone:getDisplayManager():removeDisplay(0); bone:delete()");
    ok("arm:setAnimation(CCArmatureAnimation:create(arm))");
    luatest::drainPools();
    ok("arm:getAnimation():play('walk'); step(2)");
    // A selector a script made passes the check but is never called.
    EXPECT_TRUE(luatest::raisesMismatch(L,
                                        "CCArmatureDataManager.addArmatureFileInfoAsync, "
                                        "CCArmatureDataManager:sharedArmatureDataManager(), 'a.xml', arm, arm",
                                        "addArmatureFileInfoAsync"));
    static SEL_SCHEDULE nothing = nullptr;
    tolua_pushusertype(L, &nothing, "SEL_SCHEDULE");
    lua_setglobal(L, "selector");
    ok("CCArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfoAsync("
       "'" +
       armaturetest::fixture("fixture.json") + "', arm, selector)");
    for (int i = 0; i < 5; ++i)
        luascene::drawFrame();
}

// delete and the collector give up the script's own reference only: what an armature or a
// bone holds stays alive and in use.
TEST_F(LuaArmature, DeleteAndCollectorsReleaseOnlyWhatTheScriptTook)
{
    for (const char* held : {"arm:getBone('body')", "anim", "arm:getBone('body'):getDisplayManager()"})
        EXPECT_NE(errorOf("function() " + std::string(held) + ":delete() end").find("holds no reference"),
                  std::string::npos)
            << held;
    ok("made = CCBone:new(); made:init('made'); arm:addBone(made, 'body'); made:delete(); made = nil"
       "; do local kept = CCBone:new_local(); kept:init('kept'); arm:addBone(kept, 'body') end"
       "; collectgarbage(); collectgarbage()");
    luatest::drainPools();
    for (const char* name : {"body", "made", "kept"})
        EXPECT_EQ(eval(std::string("arm:getBone('") + name + "'):getName()"), name);
    EXPECT_EQ(eval("arm:getBone('made'):getParentBone():getName()"), "body");
    ok("anim:play('walk'); step(3); arm:getBone('body'):getDisplayManager():getCurrentDisplayIndex()");
}

// The bone tree is walked recursively each frame: a bone under a second parent, a loop and a
// change of parent past the depth bound are refused with a log line and leave the tree as it was.
TEST_F(LuaArmature, BoneTreesStayTreesWithinTheDepthBound)
{
    ok("a = CCBone:create('a'); b = CCBone:create('b'); c = CCBone:create('c'); arm:addBone(a, '')"
       "; arm:addBone(b, 'a'); arm:addBone(c, '')");
    const struct
    {
        const char* call;
        const char* log;
    } refusals[] = {
        {"b:addChildBone(a)", "a cannot become a child of itself or of its own descendant"},
        {"a:addChildBone(a)", "a cannot become a child of itself or of its own descendant"},
        {"c:addChildBone(b)", "b is already a child bone"},
    };
    for (const auto& refusal : refusals) {
        engine::CCLogWriteCounts(); // each case starts the log afresh: its lines are written, not counted
        testing::internal::CaptureStderr();
        ok(refusal.call);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(refusal.log), std::string::npos) << refusal.call;
    }
    EXPECT_EQ(
        eval("tostring(a:getParentBone()) .. ' ' .. b:getParentBone():getName() .. ' ' .. tostring(c:getParentBone())"),
        "nil a nil");
    // c tops a chain 1,023 bones deep: it fits under a (1 + 1,023 levels), not under b.
    ok("local last = c; for i = 1, 1023 do local n = CCBone:create('n' .. i); last:addChildBone(n); last = n end");
    testing::internal::CaptureStderr();
    ok("arm:changeBoneParent(c, 'b')");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("the bone tree would be more than 1024 levels deep"),
              std::string::npos);
    EXPECT_EQ(eval("tostring(c:getParentBone())"), "nil");
    ok("arm:changeBoneParent(c, 'a'); step(2)");
    EXPECT_EQ(eval("c:getParentBone():getName()"), "a");
}

// The armature draws and enters a bone's display and child armature through the bone: one
// that holds the bone would draw itself forever, and a manager made for another bone would
// show its displays where no check looked. Each is refused with a log line.
TEST_F(LuaArmature, ABoneTakesNoDisplayChildArmatureOrManagerThatLeadsBackToIt)
{
    ok("body = arm:getBone('body'); holder = CCNode:create(); holder:retain(); holder:addChild(arm)"
       "; other = CCDisplayManager:create(CCBone:create('other'))");
    const struct
    {
        const char* call;
        const char* kept; // true when the call changed nothing
        const char* log;
    } refusals[] = {
        {"body:addDisplay(arm, 0); body:changeDisplayByIndex(0, true)", "body:getDisplayRenderNode() ~= arm",
         "Armature: a bone's display is refused: it is this node or holds it"},
        {"body:addDisplay(holder, 0); body:changeDisplayByIndex(0, true)", "body:getDisplayRenderNode() ~= holder",
         "Armature: a bone's display is refused: it is this node or holds it"},
        {"body:setChildArmature(arm)", "body:getChildArmature() == nil",
         "Armature: a bone's child armature is refused: it is this node or holds it"},
        {"body:setDisplayManager(other)", "body:getDisplayManager() ~= other",
         "Armature: bone body is refused a display manager made for another bone"},
    };
    for (const auto& refusal : refusals) {
        engine::CCLogWriteCounts(); // each case starts the log afresh: its lines are written, not counted
        testing::internal::CaptureStderr();
        ok(refusal.call);
        EXPECT_NE(testing::internal::GetCapturedStderr().find(refusal.log), std::string::npos) << refusal.call;
        EXPECT_EQ(eval(refusal.kept), "true") << refusal.call;
    }
    ok("step(3); holder:visit(); holder:removeAllChildrenWithCleanup(true); holder:release()");
}

// The animation an armature owns links back to it without holding it, so an armature given an
// animation made for it is freed once nothing else holds it. An animation the script still
// holds (one from `new`) plays nothing after that and no other armature takes it. An animation
// the armature let go of holds it again, until the script lets go of that animation too.
TEST_F(LuaArmature, AnArmatureIsFreedWhenOnlyTheAnimationItOwnsRefersToIt)
{
    const struct
    {
        const char* setup;
        bool heldByLetGoAnimation;
    } cases[] = {
        {"made:setAnimation(CCArmatureAnimation:create(made))", false},
        {"held = CCArmatureAnimation:new(); held:init(made); made:setAnimation(held)", false},
        {"held = CCArmatureAnimation:new(); held:init(made); made:setAnimation(held)"
         "; made:setAnimation(CCArmatureAnimation:create(made)); made:setAnimation(held)",
         false},
        {"held = CCArmatureAnimation:new(); held:init(made); made:setAnimation(held); made:setAnimation(first)", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setup);
        ok("held = nil; parent = CCNode:create(); parent:retain(); made = CCArmature:create('fixture')"
           "; parent:addChild(made); first = made:getAnimation()\n" +
           std::string(c.setup) + "\nmade:removeFromParentAndCleanup(true); parent:release()");
        luascene::drawFrame();
        if (c.heldByLetGoAnimation) {
            EXPECT_EQ(eval("tolua.isnull(made)"), "false");
            ok("held:play('walk'); held:update(1 / 60); held:delete()");
            luascene::drawFrame();
            EXPECT_EQ(eval("tolua.isnull(held)"), "true");
        }
        EXPECT_EQ(eval("tolua.isnull(made)"), "true");
        EXPECT_EQ(eval("tolua.isnull(first)"), "true");
        if (eval("held ~= nil and not tolua.isnull(held)") != "true")
            continue;
        ok("held:play('walk'); held:playByIndex(0); held:gotoAndPlay(1); held:gotoAndPause(2); held:update(1 / 60)"
           "; held:pause(); held:resume(); held:setSpeedScale(2); held:setAnimationInternal(1 / 30); held:stop()");
        EXPECT_EQ(eval("held:getCurrentMovementID()"), "");
        EXPECT_NE(errorOf("function() arm:setAnimation(held) end").find("the animation plays another armature"),
                  std::string::npos);
        ok("held:delete()");
    }
}

TEST_F(LuaArmature, AnArmatureThatLeftItsSceneLeavesDeadUserdata)
{
    ok("parent = CCNode:create(); parent:retain(); gone = CCArmature:create('fixture')"
       "; parent:addChild(gone); goneBone = gone:getBone('arm'); goneAnim = gone:getAnimation()"
       "; gone:removeFromParentAndCleanup(true); parent:release()");
    luatest::drainPools();
    for (const char* name : {"gone", "goneBone", "goneAnim"})
        EXPECT_EQ(eval(std::string("tolua.isnull(") + name + ")"), "true") << name;
    EXPECT_NE(errorOf("function() gone:getBone('arm') end").find("invalid 'self' in function 'getBone'"),
              std::string::npos);
    EXPECT_NE(errorOf("function() goneBone:getName() end").find("invalid 'self' in function 'getName'"),
              std::string::npos);
}

} // namespace
