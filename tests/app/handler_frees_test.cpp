// Script handlers that let go of what the engine method running them works on, run in the
// client: the node whose method it is, the child it works on, the list it walks. Each case
// builds a small tree held by nothing but the tree, then sets off a handler that takes the
// tree apart (a removal's exit or cleanup, enter and exit as a subtree comes and goes, a
// frame update, a call action, a notification, a menu item, a scene change, a touch, a tilt).
// The method that ran the handler used to go on with freed memory: the client died. Freed
// memory is filled in these runs, so reading it crashes rather than finding the old contents.
// The keypad's back and menu keys are no keys of this client: nothing dispatches them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/app/InProcessClient.h"
#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"
#include "tests/tilemap/TileMapTestSupport.h"

namespace {

// A game folder with `script` after the check and case harnesses, a 32 x 32 tile image and a
// 2 x 2 map of it.
std::string makeHandlerGame(const std::string& tag, const std::string& script)
{
    // The script goes after both harness texts in one file, so names it uses without defining
    // them, such as runCases and check, can come from the harness texts. makeGameFolder returns
    // the folder's path, and the tile image and map below are written into that folder.
    const std::string bundle =
        testsupport::makeGameFolder(tag, std::string(testsupport::kScriptCheck) + testsupport::kFramedCases + script);
    // The tile is 32 x 32 pixels so that it matches the tilewidth and tileheight the map declares
    // for its tileset and its cells.
    testsupport::Screenshot tile;
    tile.width = tile.height = 32;
    // Four bytes per pixel give 32 * 32 * 4 = 4096 bytes, all set to 200. Every pixel is therefore
    // the same grey with alpha 200, and the sprites drawn from the tile are neither empty nor
    // fully transparent.
    tile.rgba.assign(32 * 32 * 4, 200);
    // EXPECT rather than ASSERT, so a failed write is recorded but the folder is still returned.
    // The client run then fails too, because the script's CCSprite:create("tile.png") calls and
    // the map's image source would find no file.
    EXPECT_TRUE(testsupport::writePng(bundle + "/tile.png", tile));
    // The map is 2 x 2 orthogonal, with one tileset that starts at gid 1 and uses tile.png, and
    // one layer named "ground" whose four cells all hold gid 1. The script's "tile layer" kind
    // looks up layerNamed("ground") and reads tileAt for cells (0, 0) and (1, 0). These calls find
    // sprites only because the name matches and those cells are non-zero. The temporary stream is
    // closed at the end of the statement, so the file is complete before the folder is returned.
    std::ofstream(bundle + "/map.tmx") << tilemaptest::mapDocument(
        "orientation=\"orthogonal\" width=\"2\" height=\"2\" tilewidth=\"32\" tileheight=\"32\"",
        "<tileset firstgid=\"1\" name=\"tile\" tilewidth=\"32\" tileheight=\"32\"><image source=\"tile.png\"/>"
        "</tileset><layer name=\"ground\" width=\"2\" height=\"2\">" +
            tilemaptest::dataElement({1, 1, 1, 1}, tilemaptest::Packing::Plain) + "</layer>");
    // The path is passed to the client as its --resources folder.
    return bundle;
}

// The script builds a list of cases and hands it to runCases. In each case, setup builds a small
// tree held only by the tree and registers a handler, and run starts the engine method that fires
// that handler. holds then checks the outcome, usually that the holder lost every child or kept
// the expected count. Cases with a nil run rely on a frame: an update, an action step or a
// particle system that finishes. The main loop alone adds 8 kinds × 6 removals × 2 reactions = 96
// cases. stage() looks up the running scene on each call, so holders made after a scene change
// hang from the new scene.
const char* const kHandlerCases = R"lua(
local director = CCDirector:sharedDirector()
director:runWithScene(CCScene:create())
local function stage() return director:getRunningScene() end
local scheduler = director:getScheduler()
local center = CCNotificationCenter:sharedNotificationCenter()
local function image() return CCSprite:create("tile.png") end
-- A new child for `p`, a node of `kind`: a particle system for a particle batch, else a sprite
-- of its texture.
local function newChildOf(kind, p)
  if kind ~= "particle batch" then return CCSprite:createWithTexture(p:getTexture()) end
  local s = CCParticleSun:create()
  s:setTotalParticles(10)
  s:setTexture(p:getTexture())
  return s
end
-- A node on the running scene that the case hangs what it builds from.
local function newHolder() local h = CCNode:create() stage():addChild(h) return h end
-- A node the script holds until the case's run hands it to the tree.
local function kept(node) node:retain() return node end
-- Runs react() the first time `node` hears `event`.
local function on(node, event, react)
  local done = false
  node:registerScriptHandler(function(e) if e == event and not done then done = true react() end end)
end

-- What a handler does to the tree it is in: its holder (the node on the running scene the case
-- hangs its tree from) lets go of everything, or the parent under removal leaves the holder.
local reactions = {
  ["holder empties"] = function(t) t.holder:removeAllChildrenWithCleanup(true) end,
  ["parent leaves"] = function(t) t.parent:removeFromParentAndCleanup(true) end,
}

-- A tree whose `top` hangs from the holder and whose `parent` holds `child` and `sibling`,
-- made by make() and tagged 1 and 2.
local function tree(top, parent, make)
  local t = {top = top, parent = parent, child = make(), sibling = make()}
  parent:addChild(t.child, 0, 1) parent:addChild(t.sibling, 0, 2)
  return t
end

-- Trees of each node kind with its own removal code. (A running menu is held by the touch
-- dispatcher as well.)
local kinds = {
  node = function()
    local p = CCNode:create()
    return tree(p, p, function() return CCNode:create() end)
  end,
  sprite = function()
    local p = image()
    return tree(p, p, image)
  end,
  ["sprite batch"] = function()
    local p = CCSpriteBatchNode:create("tile.png")
    return tree(p, p, function() return newChildOf("sprite batch", p) end)
  end,
  ["batched sprite"] = function()
    local batch = CCSpriteBatchNode:create("tile.png")
    local p = newChildOf("sprite batch", batch)
    batch:addChild(p)
    return tree(batch, p, function() return newChildOf("sprite batch", batch) end)
  end,
  ["tile layer"] = function()
    local map = CCTMXTiledMap:create("map.tmx")
    local p = map:layerNamed("ground")
    -- A tile's sprite keeps the tag its cell gives it: removeTileAt finds it by that.
    return {top = map, parent = p, child = p:tileAt(ccp(0, 0)), sibling = p:tileAt(ccp(1, 0))}
  end,
  ["particle batch"] = function()
    local p = CCParticleBatchNode:create("tile.png", 100)
    return tree(p, p, function() return newChildOf("particle batch", p) end)
  end,
  parallax = function()
    local p = CCParallaxNode:create()
    local t = {top = p, parent = p, child = CCNode:create(), sibling = CCNode:create()}
    p:addChild(t.child, 0, ccp(0.5, 0.5), ccp(0, 0)) p:addChild(t.sibling, 0, ccp(2, 2), ccp(0, 0))
    t.child:setTag(1) t.sibling:setTag(2)
    return t
  end,
  menu = function()
    local p = CCMenu:create()
    return tree(p, p, function() return CCMenuItemSprite:create(image(), image()) end)
  end,
}

-- Hangs a tree of `kind` from a new holder; the child reacts the first time it hears `event`.
local function hang(kind, event, reaction)
  local t = kinds[kind]()
  t.holder = newHolder()
  t.holder:addChild(t.top)
  on(t.child, event, function() reactions[reaction](t) end)
  return t
end

local removals = {
  {"removeChild", "cleanup", function(t) t.parent:removeChild(t.child, true) end},
  {"removeChild", "exit", function(t) t.parent:removeChild(t.child, false) end},
  {"removeChildByTag", "cleanup", function(t) t.parent:removeChildByTag(t.child:getTag(), true) end},
  {"removeAllChildren", "cleanup", function(t) t.parent:removeAllChildrenWithCleanup(true) end},
  {"removeAllChildren", "exit", function(t) t.parent:removeAllChildrenWithCleanup(false) end},
  {"removeFromParent", "cleanup", function(t) t.child:removeFromParentAndCleanup(true) end},
}

local cases = {}
local function add(name, setup, run, holds)
  cases[#cases + 1] = {name = name, setup = setup, run = run, holds = holds}
end

-- Every removal of every kind, its child's handler letting go of the parent under removal.
-- The holder keeps the tile map or batch a parent that leaves was in.

for _, kind in ipairs({"node", "sprite", "sprite batch", "batched sprite", "tile layer", "particle batch", "parallax", "menu"}) do
  for _, removal in ipairs(removals) do
    for _, reaction in ipairs({"holder empties", "parent leaves"}) do
      local t, left
      local name, event, remove = removal[1], removal[2], removal[3]
      add(kind .. ": " .. name .. ", " .. event .. " handler: " .. reaction,
          function()
            t = hang(kind, event, reaction)
            left = (reaction == "parent leaves" and t.top ~= t.parent) and 1 or 0
          end,
          function() remove(t) end,
          function() return t.holder:getChildrenCount() == left end)
    end
  end
end

-- A tile's cleanup handler, when its layer clears the tile.
for _, reaction in ipairs({"holder empties", "parent leaves"}) do
  local t
  add("tile layer: removeTileAt, cleanup handler: " .. reaction,
      function() t = hang("tile layer", "cleanup", reaction) end,
      function() t.parent:removeTileAt(ccp(0, 0)) end,
      function() return t.holder:getChildrenCount() == (reaction == "parent leaves" and 1 or 0) end)
end
-- A particle system that takes itself out when its last particle dies, on a frame update.
do
  local h
  add("particle system removed when done: its cleanup handler empties the holder",
      function()
        h = newHolder()
        local s = CCParticleSun:create()
        s:setTotalParticles(5) s:setDuration(0.01) s:setLife(0.01) s:setLifeVar(0) s:setAutoRemoveOnFinish(true)
        h:addChild(s) h:addChild(CCNode:create())
        on(s, "cleanup", function() h:removeAllChildrenWithCleanup(true) end)
      end, nil,
      function() return h:getChildrenCount() == 0 end)
end

-- Enter and exit propagation.
for _, kind in ipairs({"CCNode", "CCLayer"}) do
  local h, x
  add("enter: a child of a " .. kind .. " empties the parent of it entering",
      function()
        h, x = newHolder(), kept(CCNode:create())
        local p, c = _G[kind]:create(), CCNode:create()
        x:addChild(p) p:addChild(c) p:addChild(CCNode:create())
        on(c, "enter", function() x:removeAllChildrenWithCleanup(true) end)
      end,
      function() h:addChild(x) x:release() end,
      function() return x:getChildrenCount() == 0 end)
end
do
  local h, n
  add("addChild: the child's enter handler gives back the script's reference and leaves",
      function()
        h, n = newHolder(), kept(CCNode:create())
        on(n, "enter", function() n:release() n:removeFromParentAndCleanup(true) end)
      end,
      function() h:addChild(n) end,
      function() return h:getChildrenCount() == 0 end)
end
-- A new holder, and on it an empty parent of `kind`.
local function emptyParentOnHolder(kind)
  local h, p = newHolder(), kinds[kind]().parent
  p:removeAllChildrenWithCleanup(true)
  h:addChild(p)
  return h, p
end
for _, kind in ipairs({"sprite", "sprite batch", "particle batch"}) do
  local h, p
  add("addChild to a " .. kind .. ": the child's enter handler empties the holder",
      function() h, p = emptyParentOnHolder(kind) end,
      function()
        local c = newChildOf(kind, p)
        on(c, "enter", function() h:removeAllChildrenWithCleanup(true) end)
        p:addChild(c)
      end,
      function() return h:getChildrenCount() == 0 end)
end
-- A batch's new child that leaves again on its enter: the batch keeps no part of it.
for _, kind in ipairs({"sprite batch", "particle batch"}) do
  local h, p, c, left
  add("addChild to a " .. kind .. ": the child's enter handler takes it out again",
      function() h, p = emptyParentOnHolder(kind) end,
      function()
        c = newChildOf(kind, p)
        on(c, "enter", function() c:removeFromParentAndCleanup(true) end)
        p:addChild(c)
        left = p:getChildrenCount() == 0 and c:getBatchNode() == nil
          and (kind ~= "sprite batch" or p:getDescendants():count() == 0)
      end,
      function() return left end)
end
do
  local h, x
  add("exit: a child's exit handler empties the parent leaving",
      function()
        h = newHolder()
        x = CCNode:create()
        local p, c = CCNode:create(), CCNode:create()
        h:addChild(x) x:addChild(p) p:addChild(c) p:addChild(CCNode:create())
        on(c, "exit", function() x:removeAllChildrenWithCleanup(true) end)
      end,
      function() h:removeAllChildrenWithCleanup(true) end,
      function() return h:getChildrenCount() == 0 end)
end
do
  local h
  add("clipping node: the stencil's exit handler empties the holder",
      function()
        h = newHolder()
        local stencil = CCNode:create()
        local clip = CCClippingNode:create(stencil)
        clip:addChild(CCNode:create())
        h:addChild(clip)
        on(stencil, "exit", function() h:removeAllChildrenWithCleanup(true) end)
      end,
      function() stage():removeChild(h, true) end)
end

-- Layers a multiplexer switches between, menu items and toggles.
for _, switch in ipairs({"switchTo", "switchToAndReleaseMe"}) do
  local h, m
  add("multiplexer " .. switch .. ": the shown layer's exit handler empties the holder",
      function()
        h = newHolder()
        local layers = CCArray:create()
        local shown = CCLayer:create()
        layers:addObject(shown) layers:addObject(CCLayer:create())
        m = CCLayerMultiplex:createWithArray(layers)
        h:addChild(m)
        on(shown, "exit", function() h:removeAllChildrenWithCleanup(true) end)
      end,
      function() m[switch](m, 1) end,
      function() return h:getChildrenCount() == 0 end)
end
for _, how in ipairs({"setSelectedIndex", "activate"}) do
  local h, toggle
  add("menu toggle " .. how .. ": the shown item's exit handler empties the holder",
      function()
        h = newHolder()
        local first = CCMenuItemSprite:create(image(), image())
        toggle = CCMenuItemToggle:create(first)
        toggle:addSubItem(CCMenuItemSprite:create(image(), image()))
        h:addChild(toggle)
        on(first, "exit", function() h:removeAllChildrenWithCleanup(true) end)
      end,
      function() if how == "activate" then toggle:activate() else toggle:setSelectedIndex(1) end end,
      function() return h:getChildrenCount() == 0 end)
end
for _, kind in ipairs({"sprite", "label"}) do
  local h, item
  add("menu item (" .. kind .. ") tap handler empties the holder",
      function()
        h = newHolder()
        item = kind == "sprite" and CCMenuItemSprite:create(image(), image())
          or CCMenuItemLabel:create(CCLabelTTF:create("x", "", 20))
        local menu = CCMenu:create()
        menu:addChild(item)
        h:addChild(menu)
        item:registerScriptTapHandler(function() h:removeAllChildrenWithCleanup(true) end)
      end,
      function() item:activate() end,
      function() return h:getChildrenCount() == 0 end)
end

-- Scheduler.
do
  local h
  add("update handler empties the holder of its node",
      function()
        h = newHolder()
        local p, q = CCNode:create(), CCNode:create()
        h:addChild(p) h:addChild(q)
        q:scheduleUpdateWithPriorityLua(function() end, 1)
        p:scheduleUpdateWithPriorityLua(function() h:removeAllChildrenWithCleanup(true) end, 0)
      end, nil,
      function() return h:getChildrenCount() == 0 end)
end
do
  local h
  add("update handler replaces itself, then its node leaves",
      function()
        h = newHolder()
        local p = CCNode:create()
        h:addChild(p)
        p:scheduleUpdateWithPriorityLua(function()
          p:scheduleUpdateWithPriorityLua(function() end, 0)
          p:removeFromParentAndCleanup(true)
        end, 0)
      end, nil,
      function() return h:getChildrenCount() == 0 end)
end
do
  local h
  add("scheduled function unschedules itself and empties a holder",
      function()
        h = newHolder()
        h:addChild(CCNode:create())
      end,
      function()
        local id
        id = scheduler:scheduleScriptFunc(function()
          scheduler:unscheduleScriptEntry(id)
          h:removeAllChildrenWithCleanup(true)
        end, 0, false)
      end,
      function() return h:getChildrenCount() == 0 end)
end

-- Actions.
local function callAfterStep(handler, forever)
  local step = CCSequence:createWithTwoActions(CCDelayTime:create(0), CCCallFuncN:create(handler))
  return forever and CCRepeatForever:create(step) or step
end
for _, case in ipairs({
  {"call handler empties the holder of the action's target", false, function(h, p) h:removeAllChildrenWithCleanup(true) end},
  {"call handler stops its target's actions and removes it", false, function(h, p) p:stopAllActions() p:removeFromParentAndCleanup(true) end},
  {"call handler in a repeat removes its target", true, function(h, p) p:removeFromParentAndCleanup(true) end},
}) do
  local h
  add(case[1],
      function()
        h = newHolder()
        local p = CCNode:create()
        h:addChild(p)
        p:addChild(CCNode:create())
        p:runAction(callAfterStep(function() case[3](h, p) end, case[2]))
      end, nil,
      function() return h:getChildrenCount() == 0 end)
end

-- Notifications: an observer takes its own target and another's out of the tree, and leaves.
do
  local h, p, q
  add("observer removes its target and another's, and leaves",
      function()
        h = newHolder()
        p, q = CCNode:create(), CCNode:create()
        h:addChild(p) h:addChild(q)
        center:registerScriptObserver(p, function()
          center:unregisterScriptObserver(p, "handler frees")
          h:removeAllChildrenWithCleanup(true)
        end, "handler frees")
        center:registerScriptObserver(q, function() q:removeFromParentAndCleanup(true) end, "handler frees")
      end,
      function() center:postNotification("handler frees") end,
      function() return h:getChildrenCount() == 0 end)
end

-- Scene changes: the running scene changes from here on.
do
  local s
  add("scene change: a child of the entering scene empties its parent on enter",
      function()
        s = kept(CCScene:create())
        local p, c = CCNode:create(), CCNode:create()
        s:addChild(p) p:addChild(c) p:addChild(CCNode:create())
        on(c, "enter", function() s:removeAllChildrenWithCleanup(true) end)
      end,
      function() director:replaceScene(s) s:release() end,
      function() return stage():getChildrenCount() == 0 end)
end
do
  add("scene change: a child of the leaving scene empties it on exit",
      function()
        local p, c = CCNode:create(), CCNode:create()
        stage():addChild(p) p:addChild(c)
        local leaving = stage()
        on(c, "exit", function() leaving:removeAllChildrenWithCleanup(true) end)
      end,
      function() director:replaceScene(CCScene:create()) end)
end
do
  local s
  add("transition: a child of the incoming scene empties it on enter",
      function()
        s = kept(CCScene:create())
        local p, c = CCNode:create(), CCNode:create()
        s:addChild(p) p:addChild(c)
        on(c, "enter", function() s:removeAllChildrenWithCleanup(true) end)
      end,
      function() director:replaceScene(CCTransitionFade:create(0.02, s)) s:release() end)
end
do
  local s
  add("scene change: the leaving scene's exit handler replaces the scene again",
      function()
        local c = CCNode:create()
        stage():addChild(c)
        on(c, "exit", function() director:replaceScene(CCScene:create()) end)
        s = kept(CCScene:create())
      end,
      function() director:replaceScene(s) s:release() end)
end
do
  local s
  add("transition: a child of the outgoing scene empties it on exit",
      function()
        local c, leaving = CCNode:create(), stage()
        leaving:addChild(c)
        on(c, "exit", function() leaving:removeAllChildrenWithCleanup(true) end)
        s = kept(CCScene:create())
      end,
      function() director:replaceScene(CCTransitionFade:create(0.02, s)) s:release() end)
end
do
  local s
  add("pushed scene: its child's enter handler pops it again",
      function()
        s = kept(CCScene:create())
        local c = CCNode:create()
        s:addChild(c)
        on(c, "enter", function() director:popScene() end)
      end,
      function() director:pushScene(s) s:release() end)
end

runCases(cases)
)lua";

// The cases run in a separate client process, with freed memory filled, for a bounded number of
// frames. The test passes only on a clean exit, with every framed case reported as passed and no
// Lua error printed.
TEST(HandlerFrees, HandlersThatLetGoOfWhatTheirMethodWorksOn)
{
    // One game folder serves the whole case list. The cases share a single client run, so a crash
    // in any case fails all of them together.
    const std::string bundle = makeHandlerGame("handler-frees", kHandlerCases);
    // The tunables setting is handed to the client as an environment entry, so only the client's
    // allocator fills freed memory, not this test process. --frames 400 ends the headless run
    // after that many frames, so the later cases must all fit within that count.
    const testsupport::ClientRun run =
        testsupport::runClient(CLIENT_PATH, std::string("GLIBC_TUNABLES=") + testsupport::kFilledFreesTunables,
                               "--headless --frames 400 --resources " + bundle);
    // Reading filled freed memory is expected to crash the client. A crash shows up here as a
    // non-zero code rather than as a failed case.
    EXPECT_EQ(run.exitCode, 0);
    // The case results are read from the run's captured output. A case that never reported, for
    // instance because frames ran out, counts as a failure here.
    testsupport::expectFramedCasesPassed(run);
    // A Lua error inside a handler does not change the exit code, so the error text is searched
    // for separately in standard error. The whole stream is printed when it is found.
    EXPECT_EQ(run.err.find("[LUA ERROR]"), std::string::npos) << run.err;
}

// The running scene is replaced by a scene the script kept and lets go of at once, and the
// last scene is popped before the replacement comes, by the script or by the exit handler of
// a node on the leaving scene: nothing comes next, and the director ends.
const char* const kPopTheReplacement = R"lua(
local director = CCDirector:sharedDirector()
director:runWithScene(CCScene:create())
local function pop(name) director:popScene() check(name, true) end
local kept
runCases({{name = "replaced",
  setup = function()
    kept = CCScene:create() kept:retain()
    if byLeaving then
      local c = CCNode:create()
      director:getRunningScene():addChild(c)
      c:registerScriptHandler(function(e) if e == "exit" then pop("popped by the leaving scene") end end)
    end
  end,
  run = function()
    director:replaceScene(kept) kept:release()
    if not byLeaving then pop("popped by the script") end
  end}})
)lua";

// Each run pops the only scene left right after replaceScene has taken it. The director must then
// end with exit code 0 instead of going on to the replacement scene, which the script has already
// released.
TEST(HandlerFrees, PoppingTheSceneJustReplacedEndsTheDirector)
{
    // For false, the script itself pops right after replaceScene. For true, the pop comes from the
    // exit handler of a node on the scene that is leaving.
    for (const bool byLeaving : {false, true}) {
        // The prefix turns the flag into a chunk-level local, which the raw script after it can
        // see. Without it, byLeaving would be a nil global, the exit handler would never be
        // registered, and both runs would pop from the script.
        const std::string script =
            std::string("local byLeaving = ") + (byLeaving ? "true" : "false") + kPopTheReplacement;
        // Each pass builds its own game folder and starts its own client, with freed memory filled
        // as in the main test. Only 10 frames are allowed, because the director is expected to end
        // almost at once.
        const testsupport::ClientRun run = testsupport::runClient(
            CLIENT_PATH, std::string("GLIBC_TUNABLES=") + testsupport::kFilledFreesTunables,
            "--headless --frames 10 --resources " + makeHandlerGame("handler-frees-pop", script));
        // On a failure the client's output is printed, which shows where the client stopped.
        EXPECT_EQ(run.exitCode, 0) << run.output;
        // The check is reported only after popScene returns inside the client. Seeing the one name
        // that matches the flag shows that the pop came from the path under test and did not
        // crash.
        testsupport::expectChecksPassed(run, {byLeaving ? "popped by the leaving scene" : "popped by the script"});
    }
}

// ---- input, as the window delivers it, to the client's application object in a process of
// its own

// Each case's span: setup, run (nothing), a tap, a tilt and a frame to settle; the harness's
// frames start with the second.
const char* const kInputCases = R"lua(
local director = CCDirector:sharedDirector()
director:runWithScene(CCScene:create())
local function newHolder()
  local h = CCNode:create()
  director:getRunningScene():addChild(h)
  return h
end
local cases = {}
local function add(name, build)
  local h
  cases[#cases + 1] = {name = name,
    setup = function() h = newHolder() build(h, function() h:removeAllChildrenWithCleanup(true) end) end,
    holds = function() return h:getChildrenCount() == 0 end}
end

-- A full-screen layer whose touch handler empties its holder on `phase`.
for _, multi in ipairs({false, true}) do
  for _, phase in ipairs({"began", "ended"}) do
    add("touch layer" .. (multi and " for all touches" or "") .. ": the " .. phase .. " handler removes the layer",
        function(h, empty)
          local layer = CCLayer:create()
          layer:registerScriptTouchHandler(function(event)
            if event == phase then empty() end
            return true
          end, multi)
          layer:setTouchEnabled(true)
          h:addChild(layer)
        end)
  end
end
add("menu item: the tap handler removes the menu", function(h, empty)
  local item = CCMenuItemSprite:create(CCSprite:create("tile.png"), CCSprite:create("tile.png"))
  item:registerScriptTapHandler(empty)
  local menu = CCMenu:create()
  menu:addChild(item)
  h:addChild(menu)
end)
add("accelerometer layer: the handler removes the layer", function(h, empty)
  local layer = CCLayer:create()
  layer:registerScriptAccelerateHandler(empty)
  layer:setAccelerometerEnabled(true)
  h:addChild(layer)
end)
runCases(cases, 7)
)lua";

// These names must equal the ones the Lua add() builds, such as "touch layer" .. " for all
// touches" .. ": the " .. "began" .. " handler removes the layer". They must also keep the
// script's order: the touch loop runs multi false then true, and within each, began then ended,
// followed by the menu item and the accelerometer. The count, six, sets how many input passes
// runInputCases makes.
const char* const kInputCaseNames[] = {
    "touch layer: the began handler removes the layer",
    "touch layer: the ended handler removes the layer",
    "touch layer for all touches: the began handler removes the layer",
    "touch layer for all touches: the ended handler removes the layer",
    "menu item: the tap handler removes the menu",
    "accelerometer layer: the handler removes the layer",
};

// Launches the client's application object on the input cases and feeds each its tap and
// tilt; the check lines go to standard error.
void runInputCases()
{
    // The application object runs the input game under its own tag. The lambda drives frames and
    // input while that application runs.
    apptest::runApplication(makeHandlerGame("handler-input", kInputCases), "handler-input", [] {
        // Each pass serves one case, so six passes of three frames each give 18 frames in all.
        for (size_t i = 0; i < std::size(kInputCaseNames); ++i) {
            // Two frames cover the case's setup and its empty run before any input arrives,
            // following the case span described above the script.
            apptest::runFrames(2);
            // One tap at the middle of the screen reaches the full-screen touch layers and the
            // menu item case. A single tap gives both a began and an ended event, so both phases
            // of the touch cases fire from it.
            apptest::tapMiddle();
            // The tilt is sent in every pass, even though only the accelerometer case listens for
            // it. In other cases it goes nowhere, because nothing else registered an accelerate
            // handler.
            apptest::tiltRight();
            // One more frame lets the removal settle before the next case's setup starts.
            apptest::runFrames(1);
        }
    });
}

// The application runs inside a death test, so a crash from filled freed memory ends only the
// child process. The expected exit code and standard error output are then checked from outside.
TEST(HandlerFrees, InputHandlersThatRemoveTheirReceiver)
{
    // The fast style would only fork this process, whose allocator read its tunables at startup,
    // so the setting would have no effect. The threadsafe style starts the test binary again, and
    // that new process reads the environment set below.
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, started with the setting below
    // The names are used as regex text without escaping. This works because they hold only
    // letters, spaces and colons.
    std::string expected;
    for (const char* name : kInputCaseNames)
        expected += std::string("ok ") + name + ".*";
    // The last argument, 1, replaces any value the environment already held, so the child always
    // runs with freed memory filled.
    setenv("GLIBC_TUNABLES", testsupport::kFilledFreesTunables, 1);
    EXPECT_EXIT(runInputCases(), testing::ExitedWithCode(0), expected);
    // The setting is removed once the child has finished. Processes started later from this binary
    // then get their allocator settings only where a test hands them over explicitly.
    unsetenv("GLIBC_TUNABLES");
}

} // namespace
