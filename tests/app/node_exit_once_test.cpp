// Exit and cleanup handlers that change the tree around their own node, run from a main
// script in the client: each counts the events it gets, and every node hears one exit per
// stay in the running scene and one cleanup per removal. A handler that empties its node's
// parent used to be sent the same exit again from within, nesting until the script stack ran
// out, and a removal nested in another sent a child that had left a second cleanup.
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

// Removals with cleanup nested in the handlers of the nodes they remove, run from a main
// script in the client. Each case hangs parent > {c1, c2, c3} on the running layer; each child
// keeps a node of its own (retained) and releases it on its cleanup, as a script cleaning up
// after itself does, and counts the events it hears. One child's handler asks for a second
// removal while the script's own runs; every child hears enter, exit and cleanup once, and no
// release reaches a destroyed node. A child that heard a second cleanup released its kept node
// twice: "the object was destroyed".
const char* const kCleanupOnceScript = R"lua(
local scene = CCScene:create()
local layer = CCLayer:create()
scene:addChild(layer)
local director = CCDirector:sharedDirector()
director:runWithScene(scene)

local function hang()
  local case = {parent = CCNode:create(), children = {}, counts = {}}
  case.parent:retain() -- read after it has left, in one case
  for i = 1, 3 do
    local child = CCNode:create()
    child:retain() -- read after it has left
    local kept = CCNode:create()
    kept:retain()
    local count = {enter = 0, exit = 0, cleanup = 0}
    child:registerScriptHandler(function(event)
      count[event] = (count[event] or 0) + 1
      if event == "cleanup" then kept:release() end
      local reaction = case.reactions and case.reactions[i .. " " .. event]
      if reaction and count[event] == 1 then reaction(case) end
    end)
    case.children[i], case.counts[i] = child, count
    case.parent:addChild(child, 0, i)
  end
  layer:addChild(case.parent)
  return case
end

local removeAll = function(c) c.parent:removeAllChildrenWithCleanup(true) end
local cases = {
  {name = "remove-all in remove-all", take = removeAll, reactions = {["2 exit"] = removeAll}},
  {name = "remove-all in remove-all, on cleanup", take = removeAll, reactions = {["2 cleanup"] = removeAll}},
  {name = "removeChild in remove-all", take = removeAll,
   reactions = {["2 exit"] = function(c) c.parent:removeChild(c.children[1], true) end}},
  {name = "removeFromParent in remove-all", take = removeAll,
   reactions = {["2 cleanup"] = function(c) c.children[1]:removeFromParentAndCleanup(true) end}},
  {name = "remove-all in removeChild", take = function(c) c.parent:removeChild(c.children[2], true) end,
   reactions = {["2 exit"] = removeAll}},
  {name = "remove-all in removeFromParent", take = function(c) c.children[2]:removeFromParentAndCleanup(true) end,
   reactions = {["2 cleanup"] = removeAll}},
  {name = "remove-all in the parent's cleanup", take = function(c) c.parent:removeFromParentAndCleanup(true) end,
   reactions = {["2 cleanup"] = removeAll}},
}
for _, case in ipairs(cases) do
  local hung = hang()
  hung.reactions = case.reactions
  case.hung = hung
end

local frames = 0
director:getScheduler():scheduleScriptFunc(function()
  frames = frames + 1
  if frames == 2 then
    for _, case in ipairs(cases) do
      case.take(case.hung)
      local shown, good = {}, case.hung.parent:getChildrenCount() == 0
      for i, count in ipairs(case.hung.counts) do
        good = good and count.enter == 1 and count.exit == 1 and count.cleanup == 1
          and case.hung.children[i]:getParent() == nil
        shown[i] = "c" .. i .. "=" .. count.enter .. "/" .. count.exit .. "/" .. count.cleanup
        case.hung.children[i]:release()
      end
      check(case.name, good, table.concat(shown, " "))
      case.hung.parent:release()
    end
  end
end, 0, false)
)lua";

TEST(NodeCleanupOnce, RemovalsNestedInHandlersSendOneCleanupPerRemoval)
{
    const std::string bundle =
        testsupport::makeGameFolder("cleanup-once", std::string(testsupport::kScriptCheck) + kCleanupOnceScript);
    const testsupport::ClientRun run =
        testsupport::runClient(CLIENT_PATH, "", "--headless --frames 4 --resources " + bundle);
    ASSERT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
    testsupport::expectChecksPassed(run, {"remove-all in remove-all", "remove-all in remove-all, on cleanup",
                                          "removeChild in remove-all", "removeFromParent in remove-all",
                                          "remove-all in removeChild", "remove-all in removeFromParent",
                                          "remove-all in the parent's cleanup"});
    EXPECT_EQ(run.err.find("[LUA ERROR]"), std::string::npos) << run.err.substr(0, 4000);
    EXPECT_EQ(run.err.find("destroyed"), std::string::npos) << run.err.substr(0, 4000);
}

} // namespace
