// What a handler lets go of that an engine call under way still holds: each row of the table in
// the README's "Letting go inside a handler". A case builds a small tree that only the tree
// holds, lets go of it from a handler (a scheduled function, an action's call-func, a tap, a
// setter's exit handler) and notes, right there, what is null for the script. What the table
// says an engine call holds must not be null there, nor later in the same frame; it must be null
// on the next frame, and what nothing holds must be null at once. The client's application
// object runs in a process of its own and gets real taps, so the touch rows go the way a
// player's tap goes; freed memory is filled, so a hold that came too short crashes the run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "tests/app/InProcessClient.h"
#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

// Its own names: the program's files share compilation units.
namespace handlerholds {
namespace {

// An armature of one bone without a display.
const char* const kArmatureXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<skeleton name="one" frameRate="60" version="2.0">
  <armatures><armature name="one"><b name="body" z="1"/></armature></armatures>
  <animations><animation name="one">
    <mov name="still" dr="2" to="0" drTW="2" lp="1" twE="NaN"><b name="body" sc="1" dl="0"><f dr="2"/></b></mov>
  </animation></animations>
</skeleton>
)";

// Each case has kSpan frames: its setup on the first, its run on the second, a tap on the third
// and fourth (down, then up, handled before the fourth frame's updates), and its check line on
// the first frame of the next case.
constexpr int kSpan = 6;

// The Lua script that builds every case and drives it from one scheduled function. It uses SPAN
// and check without defining them, so it only runs behind the prelude that holdsGame puts ahead of
// it. Each frame computes index = floor((frame - 1) / SPAN) + 1 and step = (frame - 1) % SPAN.
// With SPAN 6, frame 7 gives index 2 and step 0, so case 1's verdict is checked before case 2 is
// set up. A case's run on step 1 takes the elseif branch, so the c.at branch first runs on the
// next frame, where later is 1 and nextFrame is noted.
const char* const kHoldCases = R"lua(
local director = CCDirector:sharedDirector()
local scene = CCScene:create()
director:runWithScene(scene)
CCArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfo("one.xml")
local middle = ccp(320, 568)
local function newHolder() local h = CCNode:create() scene:addChild(h) return h end

-- A case: setup(c) fills c.objects (name -> object) and hangs them from c.h; `run`, when
-- given, lets go on the next frame, else a tap's handler does. c.held names the objects an
-- engine call holds to the end of the frame (with c.untilHandler, to the end of the handler),
-- c.gone those that are null on the next line. The code that lets go calls noted(c) right
-- after; c.again(c), when given, runs later in the frame that let go.
local cases = {}
local function add(case) cases[#cases + 1] = case end

local frame, inUpdate = 0, false
local function nullNow(c)
  local null = {}
  for name, object in pairs(c.objects) do null[name] = tolua.isnull(object) end
  return null
end
local function noted(c)
  c.at, c.byInput, c.nextLine = frame, not inUpdate, nullNow(c)
end
local function verdict(c)
  if not c.nextLine or not c.nextFrame then return false, "never let go" end
  for _, name in ipairs(c.held) do
    if c.nextLine[name] then return false, name .. " null on the next line" end
    if c.untilHandler then
      if not c.sameFrame[name] then return false, name .. " alive after the handler" end
    elseif c.sameFrame and c.sameFrame[name] then
      return false, name .. " null later in the frame"
    end
    if not c.nextFrame[name] then return false, name .. " alive on the next frame" end
  end
  for _, name in ipairs(c.gone) do
    if not c.nextLine[name] then return false, name .. " alive on the next line" end
  end
  if c.holds then return c.holds(c) end
  return true
end

-- The scheduler's step: what it updates every frame stays to the end of the step.
local function letGoInUpdate(name, make)
  add({name = name, held = {"held"}, gone = {"holder", "plain"},
    setup = function(c)
      c.h = newHolder()
      c.objects = {holder = c.h, held = make(c.h), plain = CCNode:create()}
      c.h:addChild(c.objects.plain)
    end,
    run = function(c) c.h:removeFromParentAndCleanup(true) noted(c) end})
end
letGoInUpdate("a node with a frame update, let go in a scheduled function", function(h)
  local n = CCNode:create()
  h:addChild(n)
  n:scheduleUpdateWithPriorityLua(function() end, 0)
  return n
end)
letGoInUpdate("a particle system, let go in a scheduled function", function(h)
  local p = CCParticleSun:create()
  h:addChild(p)
  return p
end)
add({name = "an armature and its own animation, let go in a scheduled function",
  held = {"armature", "animation"}, gone = {"holder"},
  setup = function(c)
    c.h = newHolder()
    local a = CCArmature:create("one")
    c.h:addChild(a)
    c.objects = {holder = c.h, armature = a, animation = a:getAnimation()}
  end,
  run = function(c) c.h:removeFromParentAndCleanup(true) noted(c) end})

-- The action manager's step: an action's target stays to the end of its step, in its tree.
add({name = "an action's target, let go in the action's call-func",
  held = {"target"}, gone = {"holder"},
  setup = function(c)
    c.h = newHolder()
    local t = CCNode:create()
    c.h:addChild(t)
    c.objects = {holder = c.h, target = t}
    t:runAction(CCSequence:createWithTwoActions(CCDelayTime:create(0.01),
      CCCallFuncN:create(function() c.h:removeFromParentAndCleanup(true) noted(c) end)))
  end})

-- The touch dispatcher: a layer that takes touches stays to the end of the frame it left in.
local function menuOf(item)
  local menu = CCMenu:create()
  menu:setPosition(middle)
  menu:addChild(item)
  return menu
end
local function spriteItem() return CCMenuItemSprite:create(CCSprite:create("tile.png"), CCSprite:create("tile.png")) end
add({name = "a menu item and its menu, let go in the item's tap handler",
  held = {"item", "menu"}, gone = {"holder"},
  setup = function(c)
    c.h, c.taps = newHolder(), 0
    local item = spriteItem()
    local menu = menuOf(item)
    c.h:addChild(menu)
    c.objects = {holder = c.h, item = item, menu = menu}
    item:registerScriptTapHandler(function()
      c.taps = c.taps + 1
      if c.taps == 1 then c.h:removeFromParentAndCleanup(true) noted(c) end
    end)
  end,
  -- Still an item, so activate() runs its handler again; it is no longer running.
  again = function(c) c.running = c.objects.item:isRunning() c.objects.item:activate() end,
  holds = function(c) return c.taps == 2 and c.running == false, "taps " .. c.taps end})
add({name = "a menu item, let go from its menu by its own tap handler",
  held = {"item"}, gone = {}, untilHandler = true,
  setup = function(c)
    c.h = newHolder()
    local item = spriteItem()
    c.h:addChild(menuOf(item))
    c.objects = {item = item}
    item:registerScriptTapHandler(function() item:removeFromParentAndCleanup(true) noted(c) end)
  end})
add({name = "a menu and its item, let go by the exit handler of the label that setLabel replaces",
  held = {"item", "menu"}, gone = {"holder", "label"},
  setup = function(c)
    c.h = newHolder()
    local label = CCLabelTTF:create("old", "", 20)
    local item = CCMenuItemLabel:create(label)
    local menu = menuOf(item)
    menu:setPosition(ccp(0, 0))
    c.h:addChild(menu)
    c.objects = {holder = c.h, item = item, menu = menu, label = label}
    label:registerScriptHandler(function(event)
      if event == "exit" then c.h:removeFromParentAndCleanup(true) end
    end)
  end,
  run = function(c) c.objects.item:setLabel(CCLabelTTF:create("new", "", 20)) noted(c) end})
add({name = "a layer that takes touches, let go in a scheduled function",
  held = {"layer", "child"}, gone = {"holder"},
  setup = function(c)
    c.h = newHolder()
    local layer = CCLayer:create()
    layer:setTouchEnabled(true)
    local child = CCNode:create()
    layer:addChild(child)
    c.h:addChild(layer)
    c.objects = {holder = c.h, layer = layer, child = child}
  end,
  run = function(c) c.h:removeFromParentAndCleanup(true) noted(c) end})
add({name = "a layer that takes keys, let go in a scheduled function",
  held = {"layer"}, gone = {"holder"},
  setup = function(c)
    c.h = newHolder()
    local layer = CCLayer:create()
    layer:setKeypadEnabled(true)
    c.h:addChild(layer)
    c.objects = {holder = c.h, layer = layer}
  end,
  run = function(c) c.h:removeFromParentAndCleanup(true) noted(c) end})
add({name = "a control button and its popup, let go in the button's handler",
  held = {"button"}, gone = {"popup"},
  setup = function(c)
    local popup = CCLayer:create()
    local button = CCControlButton:create("Close", "", 40)
    button:setPosition(middle)
    popup:addChild(button)
    scene:addChild(popup)
    c.objects = {popup = popup, button = button}
    button:addHandleOfControlEvent(function()
      popup:removeFromParentAndCleanup(true) noted(c)
    end, CCControlEventTouchUpInside)
  end})

-- A control's event hands the control to its handler, and holds it to the end of the frame.
add({name = "a control without touches, let go in its event handler",
  held = {"button"}, gone = {"holder"},
  setup = function(c)
    c.h = newHolder()
    local button = CCControlButton:create("Go", "", 40)
    button:setTouchEnabled(false)
    c.h:addChild(button)
    c.objects = {holder = c.h, button = button}
    button:addHandleOfControlEvent(function() c.h:removeFromParentAndCleanup(true) noted(c) end,
      CCControlEventTouchUpInside)
  end,
  run = function(c) c.objects.button:sendActionsForControlEvents(CCControlEventTouchUpInside) end})

-- A widget's own event: the widget stays for its listener.
add({name = "a button widget, let go in its touch listener",
  held = {"button"}, gone = {"layout"}, untilHandler = true,
  setup = function(c)
    local ui = UILayer:create()
    scene:addChild(ui)
    local layout = UILayout:create()
    ui:addWidget(layout)
    local button = UIButton:create()
    button:setTouchEnabled(true)
    button:loadTextures("tile.png", "tile.png", "")
    button:setPosition(middle)
    layout:addChild(button)
    c.objects = {layout = layout, button = button}
    button:addTouchEventListener(function(_, event)
      if event == TOUCH_EVENT_ENDED then layout:removeFromParent() noted(c) end
    end)
  end})

-- Anything else goes on the next line: the widgets of a widget tree taken out, and a node with
-- updates let go outside the scheduler.
add({name = "the widgets of a widget tree, let go in a scheduled function",
  held = {}, gone = {"layout", "image", "inner"},
  setup = function(c)
    local ui = UILayer:create()
    scene:addChild(ui)
    local layout, inner = UILayout:create(), UILayout:create()
    ui:addWidget(layout)
    local image = UIImageView:create()
    image:loadTexture("tile.png")
    layout:addChild(inner)
    inner:addChild(image)
    c.objects = {layout = layout, image = image, inner = inner}
  end,
  run = function(c) c.objects.layout:removeFromParent() noted(c) end})
add({name = "a node with a frame update, let go in a tap handler",
  held = {}, gone = {"holder", "updated"},
  setup = function(c)
    c.h = newHolder()
    local n = CCNode:create()
    c.h:addChild(n)
    n:scheduleUpdateWithPriorityLua(function() end, 0)
    local item = spriteItem()
    scene:addChild(menuOf(item))
    c.objects = {holder = c.h, updated = n}
    item:registerScriptTapHandler(function() c.h:removeFromParentAndCleanup(true) noted(c) end)
  end})

io.stderr:write("cases ", #cases, "\n")
director:getScheduler():scheduleScriptFunc(function()
  frame = frame + 1
  inUpdate = true
  local index, step = math.floor((frame - 1) / SPAN) + 1, (frame - 1) % SPAN
  local c = cases[index]
  if step == 0 and index > 1 then check(cases[index - 1].name, verdict(cases[index - 1])) end
  if c then
    if step == 0 then c.setup(c)
    elseif step == 1 and c.run then c.run(c)
    elseif c.at then
      -- Input comes before the frame's updates: the next update is still the frame that let go.
      local later = frame - c.at - (c.byInput and 1 or 0)
      if later == 0 then
        c.sameFrame = nullNow(c)
        if c.again then c.again(c) end
      elseif later == 1 and not c.nextFrame then
        c.nextFrame = nullNow(c)
      end
    end
  end
  inUpdate = false
end, 0, false)
)lua";

// Builds the game folder the client runs. It writes the main script plus the two files the cases
// load: tile.png for the sprites, menu items and the button widget, and one.xml for the armature.
std::string holdsGame()
{
    // The script is the check prelude, then "local SPAN = 6", then the cases. Pasting kSpan in
    // here keeps the script's frame split equal to the frames runHoldCases feeds each case, so
    // taps land on steps 2 and 3.
    const std::string bundle =
        testsupport::makeGameFolder("handler-holds", std::string(testsupport::kScriptCheck) +
                                                         "local SPAN = " + std::to_string(kSpan) + "\n" + kHoldCases);
    // A plain image is enough: the cases only need something of a size that can be touched at the
    // middle of the screen.
    testsupport::Screenshot tile;
    // At 64 by 64, a tile centred at ccp(320, 568) covers the point the tap hits.
    tile.width = tile.height = 64;
    // The tile holds 64 * 64 * 4 = 16384 bytes, one RGBA quad per pixel, each byte set to 200.
    tile.rgba.assign(64 * 64 * 4, 200);
    // A failed write is reported but the folder is still returned, so the run goes on and the
    // cases that load the tile show the failure as a failed check.
    EXPECT_TRUE(testsupport::writePng(bundle + "/tile.png", tile));
    // The script's addArmatureFileInfo("one.xml") reads this file, and CCArmature:create("one")
    // picks the armature named inside it.
    std::ofstream(bundle + "/one.xml") << kArmatureXml;
    return bundle;
}

// Launches the client's application object on the cases and taps in each case's span; the
// check lines go to standard error.
void runHoldCases(int cases)
{
    // The lambda runs inside the launched application and is the only source of frames and input.
    // The script's scheduled function counts frames from the calls it makes here.
    apptest::runApplication(holdsGame(), "handler-holds", [cases] {
        // Each pass covers one case's span of kSpan frames. The passes must run in step with the
        // script's index arithmetic, or a tap would fall on another case's setup.
        for (int i = 0; i < cases; ++i) {
            // These are the case's step 0 (setup) and step 1 (run, for cases that have one).
            apptest::runFrames(2);
            // Per the span layout, the touch goes down on the third frame and up before the fourth
            // frame's updates. Tap cases put their item or button at middle and see it there.
            // Cases without a tap handler get it too and ignore it.
            apptest::tapMiddle();
            // With kSpan 6 this adds two frames, for a total of 2 + 2 + 2 = 6. The first of these
            // is where a tap case's sameFrame is noted, since its handler ran before that frame's
            // update. The second is where its nextFrame is noted.
            apptest::runFrames(kSpan - 4);
        }
    });
}

// Passes only if every case in the table prints its ok line, in order, and nothing crashes on the
// filled freed memory along the way.
TEST(HandlerHolds, WhatAnEngineCallHoldsGoesAtTheEndOfTheFrame)
{
    // Must list the script's case names word for word and in the order add() registers them. The
    // pattern built below needs each one to appear after the one before it.
    const char* const names[] = {
        "a node with a frame update, let go in a scheduled function",
        "a particle system, let go in a scheduled function",
        "an armature and its own animation, let go in a scheduled function",
        "an action's target, let go in the action's call-func",
        "a menu item and its menu, let go in the item's tap handler",
        "a menu item, let go from its menu by its own tap handler",
        "a menu and its item, let go by the exit handler of the label that setLabel replaces",
        "a layer that takes touches, let go in a scheduled function",
        "a layer that takes keys, let go in a scheduled function",
        "a control button and its popup, let go in the button's handler",
        "a control without touches, let go in its event handler",
        "a button widget, let go in its touch listener",
        "the widgets of a widget tree, let go in a scheduled function",
        "a node with a frame update, let go in a tap handler",
    };
    // The count comes from the size of this array, so adding a case to the script without adding
    // its name here makes the "cases N" line mismatch. (.|\n)* lets the match run across the log
    // lines in between.
    std::string expected = "cases " + std::to_string(std::size(names)) + "\n(.|\n)*";
    // The names hold no regex metacharacters, so each matches literally. A case whose verdict
    // fails prints no "ok " line for its name, and the whole pattern then fails.
    for (const char* name : names)
        expected += std::string("ok ") + name + "(.|\n)*";
    // The threadsafe style starts the child by running the test binary again rather than forking.
    // The fresh process then reads GLIBC_TUNABLES at startup, which a process that is already
    // running would not.
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // a fresh process, started with the setting below
    // Set before EXPECT_EXIT so the child starts with it. Freed blocks are then filled, and a
    // script object that a hold came too short for reads garbage and crashes instead of passing by
    // chance.
    setenv("GLIBC_TUNABLES", testsupport::kFilledFreesTunables, 1);
    // Exit code 0 alone is not enough: the child's standard error must also match the expected
    // pattern, which carries the count and every ok line.
    EXPECT_EXIT(runHoldCases(static_cast<int>(std::size(names))), testing::ExitedWithCode(0), expected);
    // Cleared again so that children started later by other tests in this process do not inherit
    // the filled-frees setting.
    unsetenv("GLIBC_TUNABLES");
}

} // namespace
} // namespace handlerholds
