// Objects a script nests inside each other a million deep, run in the client: containers in
// containers, nodes as each other's user object, animation frames through their user info,
// and every composite action. Each chain is copied, actions are run, then the script drops
// the chain: the client destroys it down to the innermost object without running out of
// stack. Copies of containers nested past the copy bound and actions nested past the nesting
// bound are refused with a log line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <ostream>
#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// Each case sets `first` (the innermost object, autoreleased) and `wrap(inner)` (a new
// autoreleased object holding `inner`, or nil when refused). Checks print "ok NAME" or "bad NAME".
const char* const kNestingPrologue = R"lua(
local scene = CCScene:create()
local first, wrap, action
)lua";

// Builds the chain, then one frame later (each level then held only by the one around it)
// copies it, runs it when it is an action, and drops it; the innermost object must be gone.
const char* const kNestingEpilogue = R"lua(
local top, depth = first, 1
while depth < 1000000 do
  local outer = wrap(top)
  if not outer then break end
  top, depth = outer, depth + 1
end
top:retain()
io.stderr:write("depth ", depth, "\n")
local node = CCNode:create()
scene:addChild(node)
local frames = 0
CCDirector:sharedDirector():getScheduler():scheduleScriptFunc(function()
  frames = frames + 1
  if frames == 1 then
    local copied = top:copy()
    io.stderr:write("copy ", tostring(copied ~= nil), "\n")
    if copied then copied:release() end
    if action then node:runAction(tolua.cast(top, "CCAction")) end
  elseif frames == 3 then
    node:stopAllActions()
    top:release()
    check("dropped", tolua.isnull(first))
  end
end, 0, false)
CCDirector:sharedDirector():runWithScene(scene)
)lua";

struct Nesting
{
    const char* name;
    const char* script;  // sets `wrap`, and `first` unless the chain is made of actions
    bool actions;        // the chain starts from kActions and is run
    int depth;           // the levels the script gets
    bool copied;         // whether the chain has a copy
    const char* refusal; // the log line of the refusal, or null
};

const char* const kContainerCopyRefusal = "copy: the containers nest more than 1024 deep and have no deep copy";

// The innermost action and the pieces wrapped around it: 1 s each, so a spawn needs no filler.
const char* const kActions = R"lua(
action = true
first = CCDelayTime:create(1)
local target = CCNode:create()
scene:addChild(target)
)lua";

const Nesting kNestings[] = {
    {"Arrays", R"lua(
first = CCArray:create()
wrap = function(inner) local a = CCArray:create() a:addObject(inner) return a end
)lua",
     false, 1000000, false, kContainerCopyRefusal},
    {"Dictionaries", R"lua(
first = CCDictionary:create()
wrap = function(inner) local d = CCDictionary:create() d:setObject(inner, 1) return d end
)lua",
     false, 1000000, false, kContainerCopyRefusal},
    {"Sets", R"lua(
-- Scripts get sets from the action manager and as copies.
first = CCDirector:sharedDirector():getActionManager():pauseAllRunningActions()
wrap = function(inner) local s = first:copy() s:addObject(inner) return s:autorelease() end
)lua",
     false, 1000000, true, nullptr},
    {"NodeUserObjects", R"lua(
first = CCNode:create()
wrap = function(inner) local n = CCNode:create() n:setUserObject(inner) return n end
)lua",
     false, 1000000, false, nullptr},
    {"FramesAndUserInfo", R"lua(
-- Frames and their user info by turns.
local function frame(info)
  local f = CCAnimationFrame:new()
  f:initWithSpriteFrame(nil, 1, info)
  return f:autorelease()
end
first = frame(nil)
local onFrame = true
wrap = function(inner)
  onFrame = not onFrame
  if onFrame then return frame(inner) end
  local info = CCDictionary:create()
  info:setObject(inner, 1)
  return info
end
)lua",
     false, 1000000, false, kContainerCopyRefusal},
    {"Sequences", R"lua(
wrap = function(inner) return CCSequence:createWithTwoActions(inner, CCDelayTime:create(1)) end
)lua",
     true, 1024, true, "Sequence: refused: the actions would nest more than 1024 deep"},
    {"Spawns", R"lua(
wrap = function(inner) return CCSpawn:createWithTwoActions(inner, CCDelayTime:create(1)) end
)lua",
     true, 1024, true, "Spawn: refused: the actions would nest more than 1024 deep"},
    {"Eases", R"lua(
wrap = function(inner) return CCEaseIn:create(inner, 2) end
)lua",
     true, 1024, true, "Ease: refused: the actions would nest more than 1024 deep"},
    {"Repeats", R"lua(
wrap = function(inner) return CCRepeat:create(inner, 1) end
)lua",
     true, 1024, true, "Repeat: refused: the actions would nest more than 1024 deep"},
    {"EndlessRepeats", R"lua(
wrap = function(inner) return CCRepeatForever:create(inner) end
)lua",
     true, 1024, true, "RepeatForever: refused: the actions would nest more than 1024 deep"},
    {"ReversedTimes", R"lua(
wrap = function(inner) return CCReverseTime:create(inner) end
)lua",
     true, 1024, true, "ReverseTime: refused: the actions would nest more than 1024 deep"},
    {"TargetedActions", R"lua(
wrap = function(inner) return CCTargetedAction:create(target, inner) end
)lua",
     true, 1024, true, "TargetedAction: refused: the actions would nest more than 1024 deep"},
    {"AmplitudeWrappers", R"lua(
wrap = function(inner) return CCAccelAmplitude:create(inner, 1) end
)lua",
     true, 1024, true, "Amplitude: refused: the actions would nest more than 1024 deep"},
};

// Names the case in test listings (instead of the record's bytes).
void PrintTo(const Nesting& nesting, std::ostream* out)
{
    *out << nesting.name;
}

class DeepNesting : public testing::TestWithParam<Nesting>
{
};

// One client run a chain: a crash in one leaves the others to be seen.
TEST_P(DeepNesting, TheClientCopiesRunsAndDropsTheChain)
{
    const Nesting& nesting = GetParam();
    const std::string bundle =
        testsupport::makeGameFolder("nesting", std::string(testsupport::kScriptCheck) + kNestingPrologue +
                                                   (nesting.actions ? kActions : "") + nesting.script + kNestingEpilogue);
    const testsupport::ClientRun run =
        testsupport::runClient(CLIENT_PATH, "", "--headless --frames 6 --resources " + bundle);
    const std::string output = run.output.substr(0, 4000);
    ASSERT_EQ(run.exitCode, 0) << output;
    EXPECT_NE(run.output.find("depth " + std::to_string(nesting.depth) + "\n"), std::string::npos) << output;
    EXPECT_NE(run.output.find(std::string("copy ") + (nesting.copied ? "true" : "false")), std::string::npos) << output;
    testsupport::expectChecksPassed(run, {"dropped"});
    if (nesting.refusal) {
        EXPECT_NE(run.err.find(nesting.refusal), std::string::npos) << output;
    }
}

INSTANTIATE_TEST_SUITE_P(Chains, DeepNesting, testing::ValuesIn(kNestings),
                         [](const testing::TestParamInfo<Nesting>& info) { return std::string(info.param.name); });

} // namespace
