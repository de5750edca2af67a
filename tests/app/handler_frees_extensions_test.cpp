// Script handlers of widgets, controls, views, armatures and the updater that let go of what
// ran them, from a main script in the client. Each case hangs a small tree whose objects only
// the tree holds (a script's variable keeps no object alive), then, on a frame of its own,
// triggers a handler that takes the object it belongs to, or its parent, out of the tree. The
// call that ran the handler must finish without touching what was freed: the check line after
// it names the case, and a client that died names the first case without one. The client runs
// with glibc's malloc perturbation and without its thread cache, so that freed memory is
// overwritten at once and a read of it fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// An armature of one bone whose only movement lasts two frames and sends a frame event.
const char* const kArmatureXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<skeleton name="tiny" frameRate="60" version="2.0">
  <armatures><armature name="tiny"><b name="body" z="1"/></armature></armatures>
  <animations><animation name="tiny">
    <mov name="wave" dr="2" to="0" drTW="2" lp="0" twE="NaN">
      <b name="body" sc="1" dl="0"><f engine_x="0" engine_y="0" dr="1" evt="step"/><f engine_x="4" engine_y="0" dr="1"/></b>
    </mov>
  </animation></animations>
</skeleton>
)";

// An armature whose bone shows another armature, the one above: the bone's update updates it.
const char* const kNestedArmatureXml = R"(<?xml version="1.0" encoding="UTF-8"?>
<skeleton name="nest" frameRate="60" version="2.0">
  <armatures><armature name="outer"><b name="arm" z="1"><d isArmature="1" name="tiny"/></b></armature></armatures>
  <animations><animation name="outer">
    <mov name="hold" dr="2" to="0" drTW="2" lp="1" twE="NaN"><b name="arm" sc="1" dl="0"><f dI="0" dr="2"/></b></mov>
  </animation></animations>
</skeleton>
)";

// Runs as one chunk after the check helper and the VERSION_URL line: every case is built before
// the first frame, then a scheduled function skips frames 1 and 2 and starts one case at a time.
// After a case's run, each frame adds to its frames count and, once its handler was heard, to
// settled. The check comes at settled 2 or frames 400. A handler heard during run is checked two
// frames later, and the updater's late report two frames after it arrives. A case never heard
// fails after 400 frames with "heard 0". A case with no gone, like the updater's, passes on being
// heard alone.
const char* const kHandlerFreesScript = R"lua(
local director = CCDirector:sharedDirector()
local scene = CCScene:create()
local ui = UILayer:create()
scene:addChild(ui)
director:runWithScene(scene)
CCArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfo("tiny.xml")
CCArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfo("nest.xml")

-- Holders: a layout on the UI layer, and a plain node on the scene. Views and controls are
-- made without frame updates and touches where the case does not need them: the scheduler and
-- the touch dispatcher would hold them to the end of the frame once they leave.
local function layout()
  local holder = UILayout:create()
  holder:setSize(CCSize(640, 1136))
  ui:addWidget(holder)
  return holder
end
local function node(child)
  local holder = CCNode:create()
  scene:addChild(holder)
  holder:addChild(child)
  return holder
end
local function still(widget) widget:setUpdateEnabled(false) return widget end
local function untouched(layer) layer:setTouchEnabled(false) return layer end
-- The touch sequence the UI layer's input manager drives, through the bound calls (both keep
-- the widget through its own call, so what can be freed under it is everything else).
local function tap(widget)
  local at = widget:getWorldPosition()
  widget:onTouchBegan(at)
  widget:onTouchEnded(at)
end
-- A widget (of `kind`, a plain one by default) whose render node runs `reaction` on `event`.
local function widgetOn(event, reaction, kind)
  local widget = (kind or UIWidget):create()
  widget:getRenderer():registerScriptHandler(function(e) if e == event then reaction() end end)
  return widget
end

-- Each case builds its tree, names in `gone` what its handler frees and in `run` what
-- triggers the handler. The handler counts its calls and reacts to the first.
local cases = {}
local function case(name, build) cases[#cases + 1] = {name = name, build = build, heard = 0} end
local function first(c, reaction)
  return function(...) c.heard = c.heard + 1 if c.heard == 1 then reaction(...) end end
end

-- Widget events.
case("button touch removes its layout", function(c)
  local holder, button = layout(), UIButton:create()
  button:setTouchEnabled(true)
  holder:addChild(button)
  button:addTouchEventListener(first(c, function() holder:removeFromParent() end), TOUCH_EVENT_ENDED)
  c.gone, c.run = holder, function() tap(button) end
end)
case("check box selection removes the box", function(c)
  local holder, box = layout(), UICheckBox:create()
  holder:addChild(box)
  box:addEventListenerCheckBox(first(c, function() box:removeFromParent() end))
  c.gone, c.run = box, function() tap(box) end
end)
case("slider change removes the slider", function(c)
  local holder, slider = layout(), UISlider:create()
  slider:loadBarTexture("bar.png")
  holder:addChild(slider)
  slider:addPercentChangedEvent(first(c, function() slider:removeFromParent() end))
  c.gone, c.run = slider, function() slider:onTouchBegan(slider:getWorldPosition()) end
end)
case("page turn removes the page view", function(c)
  local holder, pages = layout(), UIPageView:create()
  pages:setSize(CCSize(200, 100))
  pages:addPage(UILayout:create())
  pages:addPage(UILayout:create())
  holder:addChild(pages)
  pages:addEventListenerPageView(first(c, function() pages:removeFromParent() end))
  c.gone, c.run = pages, function() pages:scrollToPage(1) end
end)
case("list item event removes the list", function(c)
  local holder, list = layout(), UIListViewExTwo:create()
  list:setItemModel("ui/demo_row.json")
  list:setSize(CCSize(280, 200))
  list:setCount(10)
  holder:addChild(still(list))
  c.gone, c.run = list, function()
    list:setListExTwoListener(first(c, function() list:removeFromParent() end))
    list:refreshView()
  end
end)

-- Widget trees changed by the render node handlers of the children they add or remove.
case("removeChild: the child's exit removes the parent", function(c)
  local holder = layout()
  local child = widgetOn("exit", first(c, function() holder:removeFromParent() end))
  holder:addChild(child)
  c.gone, c.run = holder, function() holder:removeChild(child) end
end)
case("removeAllChildren: a child's cleanup removes the parent", function(c)
  local holder = layout()
  holder:addChild(widgetOn("cleanup", first(c, function() holder:removeFromParent() end)))
  holder:addChild(UIWidget:create())
  c.gone, c.run = holder, function() holder:removeAllChildren() end
end)
case("addChild: the child's enter removes the parent", function(c)
  local holder, child = layout(), nil
  -- Kept by the script until it is added; on entering it lets go, leaving it to the tree.
  child = widgetOn("enter", first(c, function() child:release() holder:removeFromParent() end))
  child:retain()
  c.gone, c.run = holder, function() holder:addChild(child) end
end)
for _, kind in ipairs({"UIScrollView", "UIListView"}) do
  case(kind .. " removeChild: the child's exit removes the view", function(c)
    local holder, view = layout(), still(_G[kind]:create())
    holder:addChild(view)
    local child = widgetOn("exit", first(c, function() view:removeFromParent() end))
    view:addChild(child)
    c.gone, c.run = view, function() view:removeChild(child) end
  end)
end
case("list removeItem: the item's exit removes the list", function(c)
  local holder, list = layout(), still(UIListViewEx:create())
  holder:addChild(list)
  list:pushBackCustomItem(widgetOn("exit", first(c, function() list:removeFromParent() end)))
  c.gone, c.run = list, function() list:removeItem(0) end
end)
case("list view addChild: the child's enter removes the list", function(c)
  local holder, list, child = layout(), still(UIListView:create()), nil
  holder:addChild(list)
  child = widgetOn("enter", first(c, function() child:release() list:removeFromParent() end))
  child:retain()
  c.gone, c.run = list, function() list:addChild(child) end
end)
-- A page view (without frame updates) on its layout.
local function pageView()
  local pages = still(UIPageView:create())
  layout():addChild(pages)
  return pages
end
case("page view addPage: the page's enter removes the view", function(c)
  local pages, page = pageView(), nil
  page = widgetOn("enter", first(c, function() page:release() pages:removeFromParent() end), UILayout)
  page:retain()
  c.gone, c.run = pages, function() pages:addPage(page) end
end)
case("page view insertPage: the page's enter removes the view", function(c)
  local pages, page = pageView(), nil
  pages:addPage(UILayout:create())
  pages:addPage(UILayout:create())
  page = widgetOn("enter", first(c, function() page:release() pages:removeFromParent() end), UILayout)
  page:retain()
  c.gone, c.run = pages, function() pages:insertPage(page, 0) end
end)
case("page view removePage: the page's exit removes the view", function(c)
  local pages = pageView()
  local page = widgetOn("exit", first(c, function() pages:removeFromParent() end), UILayout)
  pages:addPage(page)
  c.gone, c.run = pages, function() pages:removePage(page) end
end)
case("page view removeAllPages: a page's cleanup removes the view", function(c)
  local pages = pageView()
  pages:addPage(widgetOn("cleanup", first(c, function() pages:removeFromParent() end), UILayout))
  pages:addPage(UILayout:create())
  c.gone, c.run = pages, function() pages:removeAllPages() end
end)

-- Controls and views.
case("control button event removes its parent", function(c)
  local button = untouched(CCControlButton:create("go", "", 24))
  local holder = node(button)
  button:addHandleOfControlEvent(first(c, function() holder:removeFromParentAndCleanup(true) end),
    CCControlEventTouchUpInside)
  c.gone, c.run = button, function() button:sendActionsForControlEvents(CCControlEventTouchUpInside) end
end)
case("potentiometer turn removes the potentiometer", function(c)
  local knob = untouched(CCControlPotentiometer:create("ball.png", "ball.png", "ball.png"))
  node(knob)
  knob:addHandleOfControlEvent(first(c, function() knob:removeFromParentAndCleanup(true) end),
    CCControlEventValueChanged)
  c.gone, c.run = knob, function() knob:ccTouchMoved(nil, nil) end
end)
for _, event in ipairs({
  {"scroll", CCScrollView.kScrollViewScroll, function(view) view:setContentOffset(ccp(0, -10)) end},
  {"zoom", CCScrollView.kScrollViewZoom, function(view) view:setZoomScale(2) end},
}) do
  case("scroll view " .. event[1] .. " removes the view", function(c)
    local view = untouched(CCScrollView:create(CCSize(200, 200), CCNode:create()))
    node(view)
    view:registerScriptHandler(first(c, function() view:removeFromParentAndCleanup(true) end), event[2])
    c.gone, c.run = view, function() event[3](view) end
  end)
end
-- A table of three cells whose handler of `event` removes it.
local function tableView(c, event)
  local view = untouched(CCTableView:create(CCSize(200, 200)))
  view:registerScriptHandler(function() return 3 end, CCTableView.kNumberOfCellsInTableView)
  view:registerScriptHandler(function() return 50, 200 end, CCTableView.kTableCellSizeForIndex)
  view:registerScriptHandler(function(t) return t:dequeueCell() or CCTableViewCell:new() end,
    CCTableView.kTableCellSizeAtIndex)
  view:registerScriptHandler(first(c, function() view:removeFromParentAndCleanup(true) end), event)
  node(view)
  c.gone = view
  return view
end
case("table cell request removes the table", function(c)
  local view = tableView(c, CCTableView.kTableCellSizeAtIndex)
  c.run = function() view:reloadData() end
end)
case("table scroll removes the table", function(c)
  local view = tableView(c, CCTableView.kTableViewScroll)
  c.run = function() view:setContentOffset(ccp(0, -10)) end
end)
case("edit box begin removes the box", function(c)
  local box = untouched(CCEditBox:create(CCSize(200, 40), CCScale9Sprite:create("ball.png")))
  node(box)
  local removeBox = first(c, function() box:removeFromParentAndCleanup(true) end)
  box:registerScriptEditBoxHandler(function(event) if event == "began" then removeBox() end end)
  c.gone, c.run = box, function() box:sendActionsForControlEvents(CCControlEventTouchUpInside) end
end)

-- Armatures: their update, on the frames after the play, sends the events.
local function armature(c, reaction, frameEvent)
  local figure = CCArmature:create("tiny")
  node(figure)
  local add = frameEvent and figure.addFrameEventLuaCallBack or figure.addMovementEventLuaCallBack
  add(figure, first(c, function() reaction(figure) end))
  c.gone, c.run = figure, function() figure:getAnimation():play("wave") end
end
local function removeArmature(figure) figure:removeFromParentAndCleanup(true) end
-- The animation that sends the event is the one let go.
local function replaceAnimation(c)
  return function(figure)
    c.gone = figure:getAnimation()
    figure:setAnimation(CCArmatureAnimation:create(figure))
  end
end
case("armature movement event removes the armature", function(c) armature(c, removeArmature) end)
case("armature frame event removes the armature", function(c) armature(c, removeArmature, true) end)
case("armature movement event replaces the animation", function(c) armature(c, replaceAnimation(c)) end)
case("armature frame event replaces the animation", function(c) armature(c, replaceAnimation(c), true) end)
case("armature in a bone: its movement event removes the bone", function(c)
  local outer = CCArmature:create("outer")
  node(outer)
  local arm = outer:getBone("arm")
  local inner = arm:getChildArmature()
  -- Updated by its bone alone, and heard from after its play: its movement's events come
  -- inside the bone's update.
  inner:unscheduleUpdate()
  c.gone, c.run = arm, function()
    outer:getAnimation():play("hold")
    inner:getAnimation():play("wave")
    inner:addMovementEventLuaCallBack(first(c, function() outer:removeBone(arm, true) end))
  end
end)


-- The updater's report comes from its worker a few frames later.
case("updater report replaces its listener", function(c)
  local updater = AssetsManager:getInstance()
  updater:init()
  c.run = function()
    updater:setListener(first(c, function() updater:setListener(function() end) updater:close() end))
    updater:updateVersioninfo(VERSION_URL)
  end
end)

for _, c in ipairs(cases) do c.build(c) end

-- The trees were made before the first frame; once its autorelease pool is drained only they
-- hold their objects. From then on one case at a time: it runs on a frame of its own, and two
-- frames after its handler ran (what the frame's updates held is let go by then) the check
-- tells whether what the handler let go is gone. The client ends after the last check.
local frames, next, waiting = 0, 1, nil
director:getScheduler():scheduleScriptFunc(function()
  frames = frames + 1
  if frames < 3 then return end
  if waiting then
    waiting.frames = waiting.frames + 1
    if waiting.heard > 0 then waiting.settled = waiting.settled + 1 end
    if waiting.settled < 2 and waiting.frames < 400 then return end
    local gone = waiting.gone == nil or tolua.isnull(waiting.gone)
    check(waiting.name, waiting.heard > 0 and gone, "heard " .. waiting.heard, "gone " .. tostring(gone))
  end
  waiting = cases[next]
  if not waiting then
    director:endToLua()
    return
  end
  next = next + 1
  waiting.frames, waiting.settled = 0, 0
  waiting.run()
end, 0, false)
)lua";

// Writes a one-colour image of the given size into the game folder.
void writeImage(const std::string& path, int width, int height)
{
    // Fills an RGBA buffer of width × height pixels in which every byte, alpha included, is 200,
    // and hands it to writePng.
    testsupport::Screenshot image;
    image.width = width;
    image.height = height;
    // The width is widened to size_t before the multiplication, so the product is not taken in
    // int; bar.png at 100 × 10 gives 4000 bytes.
    image.rgba.assign(static_cast<size_t>(width) * height * 4, 200);
    // On a failed write the assertion returns from this helper only, with the path in the message;
    // the caller goes on building the folder, and the recorded fatal failure still fails the test.
    ASSERT_TRUE(testsupport::writePng(path, image)) << path;
}

// Builds the folder the client runs from. The script text is kScriptCheck, then a line making
// VERSION_URL a chunk local, then the cases. That order matters because a Lua local is visible
// only to code after it, and the updater case reads VERSION_URL. Nothing listens on that port, so
// the updater reports a failed transfer.
std::string handlerGame()
{
    // Nothing listens on the discard port: the updater reports a failed transfer.
    const std::string script = std::string(testsupport::kScriptCheck) +
                               "local VERSION_URL = 'http://127.0.0.1:9/version.txt'\n" + kHandlerFreesScript;
    // makeGameFolder yields the folder's path; every file below is written relative to it, under
    // the name the script asks for.
    const std::string bundle = testsupport::makeGameFolder("handler-frees-ext", script);
    // bar.png serves the slider's loadBarTexture; ball.png serves the potentiometer's three images
    // and the edit box's nine-slice background.
    writeImage(bundle + "/bar.png", 100, 10);
    writeImage(bundle + "/ball.png", 20, 20);
    // The names match the script's two addArmatureFileInfo calls. The script adds tiny.xml first,
    // and nest.xml's bone shows the armature named tiny, so that data is loaded before the outer
    // armature is created.
    std::ofstream(bundle + "/tiny.xml") << kArmatureXml;
    std::ofstream(bundle + "/nest.xml") << kNestedArmatureXml;
    // SOURCE_DIR names the source tree at build time; these resources are copied from it rather
    // than made here.
    const std::string resources = std::string(SOURCE_DIR) + "/app/resources/";
    // The copies keep their relative paths, so the list case's setItemModel("ui/demo_row.json")
    // resolves inside the bundle; the plist and image go into the same ui folder.
    for (const char* file : {"ui/demo_row.json", "ui/widgets.plist", "ui/widgets.png"}) {
        // copy_file does not make missing folders, so ui/ is made first; create_directories is a
        // no-op once it exists. copy_file with default options throws filesystem_error if the
        // target file is already there.
        std::filesystem::create_directories(std::filesystem::path(bundle + "/" + file).parent_path());
        std::filesystem::copy_file(resources + file, bundle + "/" + file);
    }
    return bundle;
}

// One client run covers all 29 cases. The test needs the client to end normally, every named check
// to pass and no Lua error to be printed.
TEST(HandlerFreesExtensions, HandlersThatFreeWhatRanThemLeaveTheClientRunning)
{
    const std::string bundle = handlerGame();
    // GLIBC_TUNABLES is set in the client's environment from kFilledFreesTunables. The client runs
    // headless with a frame count of 600 and reads its script and files from the bundle. The
    // script itself ends the client through endToLua after its last check.
    const testsupport::ClientRun run =
        testsupport::runClient(CLIENT_PATH, std::string("GLIBC_TUNABLES=") + testsupport::kFilledFreesTunables,
                               "--headless --frames 600 --resources " + bundle);
    // A non-zero code covers a crash from reading filled memory; the first 6000 characters of
    // output go into the failure message.
    EXPECT_EQ(run.exitCode, 0) << run.output.substr(0, 6000);
    // The names are listed in the order the script registers its cases and must match the strings
    // it builds letter for letter. The two loops expand to "UIScrollView/UIListView removeChild:
    // ..." and "scroll view scroll/zoom removes the view".
    testsupport::expectChecksPassed(run, {"button touch removes its layout",
                                          "check box selection removes the box",
                                          "slider change removes the slider",
                                          "page turn removes the page view",
                                          "list item event removes the list",
                                          "removeChild: the child's exit removes the parent",
                                          "removeAllChildren: a child's cleanup removes the parent",
                                          "addChild: the child's enter removes the parent",
                                          "UIScrollView removeChild: the child's exit removes the view",
                                          "UIListView removeChild: the child's exit removes the view",
                                          "list removeItem: the item's exit removes the list",
                                          "list view addChild: the child's enter removes the list",
                                          "page view addPage: the page's enter removes the view",
                                          "page view insertPage: the page's enter removes the view",
                                          "page view removePage: the page's exit removes the view",
                                          "page view removeAllPages: a page's cleanup removes the view",
                                          "control button event removes its parent",
                                          "potentiometer turn removes the potentiometer",
                                          "scroll view scroll removes the view",
                                          "scroll view zoom removes the view",
                                          "table cell request removes the table",
                                          "table scroll removes the table",
                                          "edit box begin removes the box",
                                          "armature movement event removes the armature",
                                          "armature frame event removes the armature",
                                          "armature movement event replaces the animation",
                                          "armature frame event replaces the animation",
                                          "armature in a bone: its movement event removes the bone",
                                          "updater report replaces its listener"});
    // Lua errors are looked for separately in stderr, besides the checks and the exit code; only
    // the first 4000 characters of stderr are shown.
    EXPECT_EQ(run.err.find("[LUA ERROR]"), std::string::npos) << run.err.substr(0, 4000);
}

} // namespace
