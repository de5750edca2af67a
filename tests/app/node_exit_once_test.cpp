// Exit handlers that change the tree around their own node, run from a main script in the
// client: each counts the events it gets, and every node hears one exit per stay in the
// running scene. A handler that empties its node's parent used to be sent the same exit again
// from within, nesting until the script stack ran out.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// Each case hangs holder > {node > inner, sibling} on the running layer, then takes the node
// out in its own way on the first frame. The node's exit handler empties the node's parent,
// or moves the node to another running node. The bound on the exits a handler acts on only
// ends the nesting of an engine that sends the exit again from within.
const char* const kExitOnceScript = R"lua(
local scene = CCScene:create()
local layer = CCLayer:create()
scene:addChild(layer)
local director = CCDirector:sharedDirector()
director:runWithScene(scene)

local other = CCNode:create()
layer:addChild(other)
local reactions = {
  empty = function(node) node:getParent():removeAllChildrenWithCleanup(true) end,
  move = function(node) node:retain() node:removeFromParentAndCleanup(false) other:addChild(node) node:release() end,
}
local function counting(node, reaction)
  local count = {enter = 0, exit = 0, cleanup = 0}
  node:registerScriptHandler(function(event)
    count[event] = (count[event] or 0) + 1
    if event == "exit" and reaction and count.exit <= 50 then reaction(node) end
  end)
  return count
end
local function hang(parent, reaction)
  local holder, node, inner, sibling = CCNode:create(), CCNode:create(), CCNode:create(), CCNode:create()
  local case = {holder = holder, node = node, inner = inner,
    counts = {node = counting(node, reactions[reaction]), inner = counting(inner), sibling = counting(sibling)}}
  node:addChild(inner)
  holder:addChild(node)
  holder:addChild(sibling)
  parent:addChild(holder)
  return case
end
local function heard(count, enter, exit, cleanup)
  return count.enter == enter and count.exit == exit and count.cleanup == cleanup
end
local function shown(count) return count.enter .. "/" .. count.exit .. "/" .. count.cleanup end

local cases = {
  {name = "removeChild", reaction = "empty", take = function(c) c.holder:removeChild(c.node, true) end},
  {name = "removeAllChildren", reaction = "empty", take = function(c) c.holder:removeAllChildrenWithCleanup(true) end},
  {name = "removeFromParent", reaction = "empty", take = function(c) c.node:removeFromParentAndCleanup(true) end},
  {name = "parent leaves", reaction = "empty", take = function(c) c.holder:removeFromParentAndCleanup(true) end},
  {name = "moved", reaction = "move", take = function(c) c.holder:removeFromParentAndCleanup(true) end},
}
for _, case in ipairs(cases) do
  local hung = hang(layer, case.reaction)
  for k, v in pairs(hung) do case[k] = v end
end
local leaving = hang(layer, "empty")

local frames = 0
director:getScheduler():scheduleScriptFunc(function()
  frames = frames + 1
  if frames == 1 then
    for _, case in ipairs(cases) do
      case.take(case)
      local n, i, s = case.counts.node, case.counts.inner, case.counts.sibling
      if case.reaction == "move" then
        check(case.name, heard(n, 2, 1, 0) and heard(i, 1, 0, 0) and heard(s, 1, 1, 1)
          and case.node:isRunning() and case.inner:isRunning() and case.node:getParent() == other,
          shown(n), shown(i), shown(s))
      else
        check(case.name, heard(n, 1, 1, 1) and heard(i, 1, 1, 1) and heard(s, 1, 1, 1), shown(n), shown(i), shown(s))
      end
    end
  elseif frames == 2 then
    director:replaceScene(CCTransitionFade:create(0.1, CCScene:create()))
  elseif frames == 20 then
    local n, i, s = leaving.counts.node, leaving.counts.inner, leaving.counts.sibling
    check("scene replaced", heard(n, 1, 1, 1) and heard(i, 1, 1, 1) and heard(s, 1, 1, 1), shown(n), shown(i), shown(s))
  end
end, 0, false)
)lua";

TEST(NodeExitOnce, ExitHandlersChangingTheTreeHearOneExitPerStay)
{
    const std::string bundle =
        testsupport::makeGameFolder("exit-once", std::string(testsupport::kScriptCheck) + kExitOnceScript);
    const testsupport::ClientRun run =
        testsupport::runClient(CLIENT_PATH, "", "--headless --frames 24 --resources " + bundle);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    testsupport::expectChecksPassed(
        run, {"removeChild", "removeAllChildren", "removeFromParent", "parent leaves", "moved", "scene replaced"});
    EXPECT_EQ(run.err.find("[LUA ERROR]"), std::string::npos) << run.err.substr(0, 4000);
}

} // namespace
