// Objects a script made, in the client. One handed to the engine (as the receiver or an
// argument of a call) and then let go of inside a handler that an engine method working on it
// runs is null for the script on the next line and deleted only after that method: freed memory
// is filled in these runs, so a method that went on with freed memory crashes the client. One
// that only scripts ever had is deleted as the script lets go of it, in a handler too: what it
// held is let go on the next line.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

const char* const kScriptsOwnCases = R"lua(
local director = CCDirector:sharedDirector()
local scene = CCScene:create()
director:runWithScene(scene)
local function image() return CCSprite:create("tile.png") end
local function newHolder() local h = CCNode:create() scene:addChild(h) return h end
-- Runs react() the first time `node` hears `event`.
local function on(node, event, react)
  local done = false
  node:registerScriptHandler(function(e) if e == event and not done then done = true react() end end)
end

local cases = {}
local function add(name, setup, run, holds)
  cases[#cases + 1] = {name = name, setup = setup, run = run, holds = holds}
end

-- Handed to the engine, let go of inside a handler of a method working on it: the script's
-- reference is the last one.
do
  local item, gone
  add("made menu item, receiver of setNormalImage: the old image's cleanup handler lets go of it",
      function()
        item = CCMenuItemSprite:create(image(), image())
        item:retain()
        on(item:getNormalImage(), "cleanup", function() item:release() gone = tolua.isnull(item) end)
      end,
      function() item:setNormalImage(image()) end,
      function() return gone end)
end
do
  local layer, gone
  add("new layer, receiver of removeAllChildren: its first child's cleanup handler lets go of it",
      function()
        layer = CCLayerRGBA:new()
        local first = CCNode:create()
        layer:addChild(first) layer:addChild(CCNode:create())
        on(first, "cleanup", function() layer:release() gone = tolua.isnull(layer) end)
      end,
      function() layer:removeAllChildrenWithCleanup(true) end,
      function() return gone end)
end
do
  local h, multiplex, gone
  add("made multiplexer, argument of addChild: its layer's enter handler takes it out and lets go of it",
      function()
        h = newHolder()
        local layer = CCLayer:create()
        multiplex = CCLayerMultiplex:createWithLayer(layer)
        multiplex:retain()
        on(layer, "enter", function() h:removeChild(multiplex, true) multiplex:release() gone = tolua.isnull(multiplex) end)
      end,
      function() h:addChild(multiplex) end,
      function() return gone end)
end
do
  local h, item, gone
  add("made menu item, argument of addChild: its image's enter handler takes it out and lets go of it",
      function()
        h = newHolder()
        local normal = image()
        item = CCMenuItemSprite:create(normal, image())
        item:retain()
        on(normal, "enter", function() h:removeChild(item, true) item:release() gone = tolua.isnull(item) end)
      end,
      function() h:addChild(item) end,
      function() return gone end)
end

-- Only scripts had it: what it held is let go at once. `kept` is held by the script and by the
-- array that the case lets go of, and by nothing else (before, the array waited, and kept it).
local kept, array, count
local function keptIn(make)
  return function()
    kept = CCNode:create()
    kept:retain()
    array = make()
  end
end
local function keptAlone()
  local alone = tolua.isnull(array) and count == 1
  kept:release()
  return alone
end
local function madeArray() local a = CCArray:createWithObject(kept) a:retain() return a end
add("made array, let go of by the script", keptIn(madeArray),
    function() array:release() count = kept:retainCount() end, keptAlone)
add("copied array, let go of by the script", keptIn(function() return CCArray:createWithObject(kept):copy() end),
    function() array:release() count = kept:retainCount() end, keptAlone)
do
  local item
  add("made array, let go of in a menu item's tap handler",
      function()
        keptIn(madeArray)()
        item = CCMenuItemSprite:create(image(), image())
        item:retain()
        item:registerScriptTapHandler(function() array:release() count = kept:retainCount() end)
      end,
      function() item:activate() end,
      function() item:release() return keptAlone() end)
end

runCases(cases)
)lua";

TEST(HandlerFreesScriptsOwn, HandedObjectsWaitForTheMethodAndOnlyScriptsOwnGoAtOnce)
{
    testsupport::runFramedCasesFilled(CLIENT_PATH,
                                      testsupport::makeFramedCasesGame("handler-frees-own", kScriptsOwnCases), 30);
}

} // namespace
