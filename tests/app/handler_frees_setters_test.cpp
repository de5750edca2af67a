// Setters that replace a child of their own object: they remove the old child with cleanup and
// go on writing into the object. Here the old child's cleanup handler lets go of that object
// (or of the node holding it), which only the tree held, so the setter's object loses its last
// reference inside its own call. The client must finish the call, what the handler let go of
// must be gone for the script on the next line, and the client must go on running. Freed memory is
// filled in these runs, so a setter that went on with freed memory crashes the client.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

const char* const kSetterCases = R"lua(
local director = CCDirector:sharedDirector()
local scene = CCScene:create()
director:runWithScene(scene)
local ui = UILayer:create()
scene:addChild(ui)
local function image() return CCSprite:create("tile.png") end
local function childAt(node, index) return tolua.cast(node:getChildren():objectAtIndex(index), "CCNode") end
-- The child of `node` at z order `z`.
local function childAtZ(node, z)
  for i = 0, node:getChildrenCount() - 1 do
    local c = childAt(node, i)
    if c:getZOrder() == z then return c end
  end
end

-- Takes a node or a widget out of its parent.
local function leave(o)
  if o.removeFromParent then o:removeFromParent() else o:removeFromParentAndCleanup(true) end
end

local cases = {}
-- `build(h)` makes the owner on the holder `h` and returns the owner, the old child and what
-- the child's cleanup lets go of ("owner": the owner leaves its parent, "holder": the holder
-- leaves the scene); `set(owner)` is the setter call.
local function add(name, build, set)
  local h, owner, dropped, goneAtOnce
  cases[#cases + 1] = {name = name,
    setup = function()
      h = CCNode:create()
      scene:addChild(h)
      local old, lets
      owner, old, lets = build(h)
      dropped = lets == "holder" and h or owner
      local done = false
      old:registerScriptHandler(function(event)
        if event ~= "cleanup" or done then return end
        done = true
        if lets == "holder" then h:removeFromParentAndCleanup(true) else leave(owner) end
      end)
    end,
    run = function()
      set(owner)
      goneAtOnce = tolua.isnull(dropped)
    end,
    holds = function() return goneAtOnce and tolua.isnull(owner) end}
end

-- A widget on a layout of the UI layer; removeFromParent takes it from the layout.
local function onLayout(h, widget)
  local layout = UILayout:create()
  ui:addWidget(layout)
  layout:addChild(widget)
  return widget
end
local function node(h, n) h:addChild(n) return n end

for _, setter in ipairs({"setNormalImage", "setSelectedImage", "setDisabledImage"}) do
  local getter = "get" .. setter:sub(4)
  add("menu item " .. setter, function(h)
    local item = node(h, CCMenuItemSprite:create(image(), image(), image()))
    return item, item[getter](item), "owner"
  end, function(item) item[setter](item, image()) end)
end
local function button(h)
  local b = CCControlButton:create("go", "", 24)
  b:setTouchEnabled(false)
  return node(h, b)
end
add("control button setBackgroundSpriteForState", function(h)
  local b = button(h)
  return b, b:getBackgroundSpriteForState(CCControlStateNormal), "owner"
end, function(b) b:setBackgroundSpriteForState(CCScale9Sprite:create("tile.png"), CCControlStateNormal) end)
add("control button setTitleLabelForState", function(h)
  local b = button(h)
  return b, b:getTitleLabelForState(CCControlStateNormal), "owner"
end, function(b) b:setTitleLabelForState(CCLabelTTF:create("x", "", 20), CCControlStateNormal) end)
add("scroll view setContainer", function(h)
  local view = CCScrollView:create(CCSize(200, 200), CCNode:create())
  view:setTouchEnabled(false)
  node(h, view)
  return view, view:getContainer(), "owner"
end, function(view) view:setContainer(CCNode:create()) end)
add("image view setScale9Enabled", function(h)
  local view = UIImageView:create()
  view:loadTexture("tile.png")
  onLayout(h, view)
  return view, view:getVirtualRenderer(), "owner"
end, function(view) view:setScale9Enabled(true) end)
add("slider setScale9Enabled", function(h)
  local slider = UISlider:create()
  slider:loadBarTexture("tile.png")
  onLayout(h, slider)
  return slider, slider:getVirtualRenderer(), "owner"
end, function(slider) slider:setScale9Enabled(true) end)
add("stroked label setString", function(h)
  local label = node(h, CCLabelTTFStroke:create())
  label:setString("a")
  return label, childAt(label, 0), "holder"
end, function(label) label:setString("b") end)
add("nine-slice sprite setCapInsets", function(h)
  local sprite = node(h, CCScale9Sprite:create("tile.png"))
  return sprite, childAt(sprite, 0), "holder"
end, function(sprite) sprite:setCapInsets(CCRect(4, 4, 8, 8)) end)
-- A layout with a background image (z -1) or a solid colour (z -2).
local function layoutWith(colour)
  return function(h)
    local layout = UILayout:create()
    layout:setSize(CCSize(64, 64))
    if colour then layout:setBackGroundColorType(1) else layout:setBackGroundImage("tile.png") end
    ui:addWidget(layout)
    return layout, childAtZ(layout:getRenderer(), colour and -2 or -1), "owner"
  end
end
add("layout removeBackGroundImage", layoutWith(false), function(l) l:removeBackGroundImage() end)
add("layout setBackGroundImageScale9Enabled", layoutWith(false), function(l) l:setBackGroundImageScale9Enabled(true) end)
add("layout setBackGroundColorType", layoutWith(true), function(l) l:setBackGroundColorType(2) end)

runCases(cases)
)lua";

TEST(HandlerFreesSetters, AnOldChildsCleanupLetsGoOfTheSettersObject)
{
    testsupport::runFramedCasesFilled(CLIENT_PATH,
                                      testsupport::makeFramedCasesGame("handler-frees-setters", kSetterCases), 60);
}

} // namespace
