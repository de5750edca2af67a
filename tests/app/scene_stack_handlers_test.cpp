// Handlers that change what is shown while the engine is changing it, run from a main script in
// the client: the scene stack changed by the exit or cleanup handler of a scene the director is
// taking away (in a switch, in popToRootScene), a transition from a scene that has left, and a
// layer multiplexer switched again by the layer it is taking away. Every node hears enter, exit
// and cleanup at most once per stay, and what ends up shown is one scene or one layer that has
// entered. Every scene that leaves the stack, by whatever way, hears its cleanup and goes.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// The events heard by the node named `name`, in order, from its "heard NAME EVENT" lines.
std::string eventsOf(const std::string& output, const std::string& name)
{
    const std::string mark = "heard " + name + " ";
    std::string events;
    for (size_t at = output.find(mark); at != std::string::npos; at = output.find(mark, at + 1)) {
        const size_t start = at + mark.size();
        events += (events.empty() ? "" : " ") + output.substr(start, output.find('\n', start) - start);
    }
    return events;
}

// The stack is [bottom, leaving] with leaving running (bottom never entered); on the second
// frame the script changes the stack with `change`. A node on the leaving scene keeps a node of
// its own, which it releases on its cleanup as a game lets go of what a scene kept, and when it
// hears `popOn` it pops every scene left: the director ends. A second cleanup released the kept
// node twice: "the object was destroyed". A scene popped that never entered hears its cleanup
// alone.
const char* const kEndScript = R"lua(
local director = CCDirector:sharedDirector()
local function counted(node, name, react)
  node:registerScriptHandler(function(event)
    io.stderr:write("heard ", name, " ", event, "\n")
    if react then react(event) end
  end)
  return node
end
local bottom, leaving = counted(CCScene:create(), "bottom"), counted(CCScene:create(), "leaving")
local incoming = counted(CCScene:create(), "incoming")
incoming:retain() -- until the change
local kept = CCNode:create()
kept:retain()
leaving:addChild(counted(CCNode:create(), "child", function(event)
  if event == "cleanup" then kept:release() end
  if event == popOn then for i = 1, 3 do director:popScene() end end
end))
director:runWithScene(bottom)
director:pushScene(leaving)
local frames = 0
director:getScheduler():scheduleScriptFunc(function()
  frames = frames + 1
  if frames == 2 then change(director, incoming) incoming:release() end
end, 0, false)
)lua";

struct EndCase
{
    const char* name;
    const char* change;
    const char* popOn;
    const char* incoming; // what the scene the change brings in hears
};

TEST(SceneStackHandlers, TheLastScenePoppedInAHandlerOfALeavingSceneEndsTheDirectorWithOneCleanup)
{
    const char* const replace = "director:replaceScene(incoming)";
    const char* const fade = "director:replaceScene(CCTransitionFade:create(0.05, incoming))";
    const char* const toRoot = "director:popToRootScene()";
    const EndCase cases[] = {
        {"replaced", replace, "exit", "cleanup"},
        {"replaced", replace, "cleanup", "cleanup"},
        // The transition has entered its incoming scene and takes it away as it goes.
        {"replaced through a transition", fade, "exit", "enter exit cleanup"},
        {"replaced through a transition", fade, "cleanup", "enter exit cleanup"},
        {"popped to the root", toRoot, "exit", ""},
        {"popped to the root", toRoot, "cleanup", ""},
        {"pushed over", "director:pushScene(incoming)", "exit", "cleanup"},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", popped on " + c.popOn);
        const std::string script = std::string("local popOn = \"") + c.popOn +
                                   "\"\nlocal function change(director, incoming) " + c.change + " end\n" + kEndScript;
        const testsupport::ClientRun run = testsupport::runClient(
            CLIENT_PATH, "", "--headless --frames 60 --resources " + testsupport::makeGameFolder("scene-end", script));
        EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 4000);
        EXPECT_EQ(eventsOf(run.err, "leaving"), "enter exit cleanup");
        EXPECT_EQ(eventsOf(run.err, "child"), "enter exit cleanup");
        EXPECT_EQ(eventsOf(run.err, "incoming"), c.incoming);
        EXPECT_EQ(eventsOf(run.err, "bottom"), "cleanup");
        EXPECT_EQ(run.err.find("[LUA ERROR]"), std::string::npos) << run.err.substr(0, 4000);
    }
}

// Counts of the events a node hears ("enter/exit/cleanup" as `shown` gives them); `react` runs
// on the first of each.
const char* const kCountedEvents = R"lua(
local function counted(node, react)
  local count = {enter = 0, exit = 0, cleanup = 0}
  node:registerScriptHandler(function(event)
    count[event] = count[event] + 1
    if react and count[event] == 1 then react(event) end
  end)
  return count
end
local function shown(count) return count.enter .. "/" .. count.exit .. "/" .. count.cleanup end
)lua";

// Runs `cases`, a script of framed cases with the counted events, in the client for `frames`
// frames: every case holds and no script error is reported.
testsupport::ClientRun runCountedCases(const char* tag, const char* cases, int frames)
{
    const std::string script =
        std::string(testsupport::kScriptCheck) + testsupport::kFramedCases + kCountedEvents + cases;
    const testsupport::ClientRun run = testsupport::runClient(
        CLIENT_PATH, "",
        "--headless --frames " + std::to_string(frames) + " --resources " + testsupport::makeGameFolder(tag, script));
    EXPECT_EQ(run.exitCode, 0);
    testsupport::expectFramedCasesPassed(run);
    EXPECT_EQ(run.err.find("[LUA ERROR]"), std::string::npos) << run.err.substr(0, 4000);
    return run;
}

// popToRootScene over [root, middle, top] with top running; a handler of a scene it pops asks
// for a scene of its own. The request is carried out on the stack as it stands after the pop:
// the new scene is pushed over the root or replaces it, and it runs, entered once. A root
// replaced hears its cleanup, though it never entered.
const char* const kPopToRootScript = R"lua(
local director = CCDirector:sharedDirector()
director:runWithScene(CCScene:create())
local function heard(count, expected) return shown(count) == expected end

local requests = {
  push = function(scene) director:pushScene(scene) end,
  replace = function(scene) director:replaceScene(scene) end,
}
local function case(asker, event, request)
  local c = {name = "the " .. asker .. "'s " .. event .. " handler asks for " .. request}
  c.setup = function()
    c.scenes = {root = CCScene:create(), middle = CCScene:create(), top = CCScene:create()}
    c.asked = CCScene:create()
    c.asked:retain()
    c.counts = {asked = counted(c.asked)}
    for name, scene in pairs(c.scenes) do
      c.counts[name] = counted(scene, name == asker and function(e)
        if e == event then requests[request](c.asked) end
      end)
    end
    director:popToRootScene() -- what the case before left over its root
    director:replaceScene(c.scenes.root)
    director:pushScene(c.scenes.middle)
    director:pushScene(c.scenes.top)
  end
  c.run = function() director:popToRootScene() end
  c.holds = function()
    local k = c.counts
    local good = director:getRunningScene() == c.asked and c.asked:isRunning() and heard(k.asked, "1/0/0")
      and heard(k.top, "1/1/1") and heard(k.middle, "0/0/1")
      and heard(k.root, request == "replace" and "0/0/1" or "0/0/0")
    c.asked:release()
    return good, "asked " .. shown(k.asked), "top " .. shown(k.top), "middle " .. shown(k.middle),
      "root " .. shown(k.root)
  end
  return c
end
runCases({
  case("top", "cleanup", "push"), case("top", "cleanup", "replace"),
  case("top", "exit", "push"), case("top", "exit", "replace"),
  case("middle", "cleanup", "push"), case("middle", "cleanup", "replace"),
})
)lua";

TEST(SceneStackHandlers, ASceneAskedForWhilePoppingToTheRootRunsEnteredOnce)
{
    runCountedCases("pop-to-root", kPopToRootScript, 30);
}

// Scenes taken off the stack by every way there is, while they run or while they wait: each
// hears its cleanup once, after its exit if it had entered, and goes ("gone": the script's
// reference is null). Each scene of a case has an update handler, through which the scheduler
// holds it until its cleanup, as a game's scenes often do; a scene that missed its cleanup stayed
// for the rest of the run. `firstTick` runs on a scene's first update; frames: setup (the root
// enters), run, and two for what the ticks ask.
const char* const kEveryLeavingSceneGoesScript = R"lua(
local director = CCDirector:sharedDirector()
director:runWithScene(CCScene:create())
local function fade(scene) return CCTransitionFade:create(60, scene) end -- never done in a case

local function case(name, spec)
  local c = {name = name}
  c.setup = function()
    director:popToRootScene() -- what the case before left over its root
    c.scenes, c.counts = {}, {}
    for _, n in ipairs(spec.scenes) do
      local scene, ticked = CCScene:create(), false
      c.scenes[n] = scene
      c.counts[n] = counted(scene, spec.react and spec.react[n] and function(e) spec.react[n](c, e) end)
      scene:scheduleUpdateWithPriorityLua(function()
        if not ticked and spec.firstTick and spec.firstTick[n] then spec.firstTick[n](c) end
        ticked = true
      end, 0)
    end
    director:replaceScene(c.scenes.root)
    if spec.setup then spec.setup(c) end
  end
  c.run = function() spec.run(c) end
  c.holds = function()
    local good, got = true, {}
    for n, expected in pairs(spec.expected) do
      local scene = c.scenes[n]
      local state = tolua.isnull(scene) and "gone" or scene:isRunning() and "running" or "kept"
      local seen = shown(c.counts[n]) .. " " .. state
      good = good and seen == expected
      got[#got + 1] = n .. " " .. seen
    end
    return good, table.concat(got, ", ")
  end
  return c
end
local function pop() director:popScene() end
runCases({
  case("a pushed scene popped, its child's cleanup handler replaces the root", {
    scenes = {"root", "pushed", "new"},
    setup = function(c)
      local child = CCNode:create()
      counted(child, function(e) if e == "cleanup" then director:replaceScene(c.scenes.new) end end)
      c.scenes.pushed:addChild(child)
    end,
    run = function(c) director:pushScene(c.scenes.pushed) end,
    firstTick = {pushed = pop},
    expected = {root = "1/1/1 gone", pushed = "1/1/1 gone", new = "1/0/0 running"}}),
  case("popToRootScene from three scenes, the top's cleanup handler replaces the root", {
    scenes = {"root", "middle", "top", "new"},
    react = {top = function(c, e) if e == "cleanup" then director:replaceScene(c.scenes.new) end end},
    run = function(c) director:pushScene(c.scenes.middle) director:pushScene(c.scenes.top) end,
    firstTick = {top = function() director:popToRootScene() end},
    expected = {root = "1/1/1 gone", middle = "0/0/1 gone", top = "1/1/1 gone", new = "1/0/0 running"}}),
  case("two scenes popped in one frame", {
    scenes = {"root", "middle", "top"},
    run = function(c) director:pushScene(c.scenes.middle) director:pushScene(c.scenes.top) end,
    firstTick = {top = function() pop() pop() end},
    expected = {root = "2/1/0 running", middle = "0/0/1 gone", top = "1/1/1 gone"}}),
  case("a scene replaced before it entered", {
    scenes = {"root", "first", "second"},
    run = function(c) director:replaceScene(c.scenes.first) director:replaceScene(c.scenes.second) end,
    expected = {root = "1/1/1 gone", first = "0/0/1 gone", second = "1/0/0 running"}}),
  case("a scene pushed over the one that replaces the running scene", {
    scenes = {"root", "replacing", "pushed"},
    run = function(c) director:replaceScene(c.scenes.replacing) director:pushScene(c.scenes.pushed) end,
    expected = {root = "1/1/1 gone", replacing = "0/0/0 kept", pushed = "1/0/0 running"}}),
  case("a transition replaced before it hands over", {
    scenes = {"root", "incoming", "new"},
    run = function(c) director:replaceScene(fade(c.scenes.incoming)) end,
    firstTick = {incoming = function(c) director:replaceScene(c.scenes.new) end},
    expected = {root = "1/1/1 gone", incoming = "1/1/1 gone", new = "1/0/0 running"}}),
  case("a pushed transition popped before it hands over", {
    scenes = {"root", "incoming"},
    run = function(c) director:pushScene(fade(c.scenes.incoming)) end,
    firstTick = {incoming = pop},
    expected = {root = "2/1/0 running", incoming = "1/1/1 gone"}}),
  case("popToRootScene while a transition pushed over a pushed scene runs", {
    scenes = {"root", "pushed", "incoming"},
    setup = function(c) director:pushScene(c.scenes.pushed) end,
    run = function(c) director:pushScene(fade(c.scenes.incoming)) end,
    firstTick = {incoming = function() director:popToRootScene() end},
    expected = {root = "1/0/0 running", pushed = "1/1/1 gone", incoming = "1/1/1 gone"}}),
  case("a scene pushed over a transition popped again", {
    scenes = {"root", "incoming", "pushed"},
    run = function(c) director:replaceScene(fade(c.scenes.incoming)) end,
    firstTick = {incoming = function(c) director:pushScene(c.scenes.pushed) end, pushed = pop},
    expected = {pushed = "1/1/1 gone"}}),
}, 4)
)lua";

TEST(SceneStackHandlers, EverySceneThatLeavesTheStackHearsItsCleanupOnceAndGoes)
{
    runCountedCases("leaving-goes", kEveryLeavingSceneGoesScript, 40);
}

// A transition asked for after the running scene has had its exit and cleanup, by the script
// after popToRootScene or by the scene's own exit handler while a replacement comes in: the
// transition plays from that scene, which hears no second cleanup when it ends.
const char* const kLateTransitionScript = R"lua(
local director = CCDirector:sharedDirector()
director:runWithScene(CCScene:create())
local function fadeTo(scene) director:replaceScene(CCTransitionFade:create(0.05, scene)) end

local function case(name, react, change)
  local c = {name = name}
  c.setup = function()
    director:popToRootScene() -- what the case before left over its root
    c.root, c.leaving, c.target = CCScene:create(), CCScene:create(), CCScene:create()
    c.target:retain()
    c.counts = {leaving = counted(c.leaving, react and function(e) if e == "exit" then react(c) end end),
                target = counted(c.target)}
    director:replaceScene(c.root)
    director:pushScene(c.leaving)
  end
  c.run = function() change(c) end
  c.holds = function()
    local k = c.counts
    local good = director:getRunningScene() == c.target and shown(k.leaving) == "1/1/1" and shown(k.target) == "1/0/0"
    c.target:release()
    return good, "leaving " .. shown(k.leaving), "target " .. shown(k.target)
  end
  return c
end
runCases({
  case("a transition after popToRootScene", nil, function(c) director:popToRootScene() fadeTo(c.target) end),
  case("a transition from the exit handler of a replaced scene", function(c) fadeTo(c.target) end,
       function() director:replaceScene(CCScene:create()) end),
  case("a transition from the exit handler of a popped scene", function(c) fadeTo(c.target) end,
       function() director:popScene() end),
}, 20)
)lua";

TEST(SceneStackHandlers, ATransitionFromASceneThatHasLeftDoesNotCleanItAgain)
{
    runCountedCases("late-transition", kLateTransitionScript, 70);
}

// A multiplexer of three layers on the running scene shows layer 1 and switches to layer 2;
// a handler of a layer asks for a switch to layer 3. One taken away by the switch is refused
// (the multiplexer is between two layers then); the incoming layer's enter handler switches on
// from the layer shown. Either way the multiplexer shows exactly one layer.
const char* const kMultiplexScript = R"lua(
local director = CCDirector:sharedDirector()
director:runWithScene(CCScene:create())

local function case(operation, asker, event, expected)
  local c = {name = operation .. " again from layer " .. asker .. "'s " .. event .. " handler"}
  c.setup = function()
    c.layers = {CCLayer:create(), CCLayer:create(), CCLayer:create()}
    local list = CCArray:create()
    for _, layer in ipairs(c.layers) do list:addObject(layer) end
    c.multiplex = CCLayerMultiplex:createWithArray(list)
    c.counts = {}
    for i, layer in ipairs(c.layers) do
      c.counts[i] = counted(layer, i == asker and function(e)
        if e == event then c.multiplex[operation](c.multiplex, 2) end
      end)
    end
    director:getRunningScene():addChild(c.multiplex)
  end
  c.run = function() c.multiplex[operation](c.multiplex, 1) end
  c.holds = function()
    local m, k = c.multiplex, c.counts
    local got = {}
    for i = 1, 3 do got[i] = shown(k[i]) end
    local child = m:getChildrenCount() == 1 and m:getChildren():objectAtIndex(0)
    return child == c.layers[expected.shown] and table.concat(got, " ") == expected.heard, m:getChildrenCount(),
      table.concat(got, " ")
  end
  return c
end
local refused = {shown = 2, heard = "1/1/1 1/0/0 0/0/0"}
runCases({
  case("switchTo", 1, "exit", refused), case("switchTo", 1, "cleanup", refused),
  case("switchToAndReleaseMe", 1, "exit", refused), case("switchToAndReleaseMe", 1, "cleanup", refused),
  case("switchTo", 2, "enter", {shown = 3, heard = "1/1/1 1/1/1 1/0/0"}),
  case("switchToAndReleaseMe", 2, "enter", {shown = 3, heard = "1/1/1 1/1/1 1/0/0"}),
})
)lua";

TEST(SceneStackHandlers, AMultiplexerSwitchedAgainByItsLayersShowsOneLayer)
{
    const testsupport::ClientRun run = runCountedCases("multiplex-again", kMultiplexScript, 30);
    for (const char* operation : {"switchTo", "switchToAndReleaseMe"}) {
        const std::string line = std::string("Engine: LayerMultiplex: ") + operation +
                                 " 2 refused: called while the shown layer is taken away, from one of its handlers";
        EXPECT_NE(run.err.find(line), std::string::npos) << line << "\n" << run.err.substr(0, 4000);
    }
}

} // namespace
