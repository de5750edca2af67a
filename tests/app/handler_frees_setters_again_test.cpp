// Setters that replace a child of their own object, called again from a handler of the child
// they take out (its cleanup, or its exit where the setter only takes it out of the tree).
// The later call wins: after the outer call the object has exactly one child in that role, the
// one the nested call gave or made, the getter names it, and a child made for a mode (a
// nine-slice image or a plain one) is of the kind the mode left in place says. Freed memory is
// filled in these runs, and CI runs them again under the address and undefined-behaviour
// sanitizers, where an image treated as the other kind is an error.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ClientProcess.h"
#include "tests/support/TestSupport.h"

namespace {

// add gives each case its own owner, heard and given. setup hangs the owner on a fresh holder and
// registers a handler on the old child that reacts once to c.event (cleanup by default) by calling
// set with "nested" and saving its result; run makes the outer call. holds passes only if the
// handler was heard, the role has count children (default 1), the getter's answer is among them,
// and stays holds. For the toggle, outer picks index 1 and nested index 2, so index 2 must stay.
// For removeDisplay, outer drops display 0 and nested shows index 1, which is then display 2.
const char* const kSetterAgainCases = R"lua(
local director = CCDirector:sharedDirector()
local scene = CCScene:create()
director:runWithScene(scene)
local ui = UILayer:create()
scene:addChild(ui)
local function image() return CCSprite:create("tile.png") end
local function children(node)
  local list = {}
  for i = 0, node:getChildrenCount() - 1 do
    list[#list + 1] = tolua.cast(node:getChildren():objectAtIndex(i), "CCNode")
  end
  return list
end
local function childrenWhere(node, test)
  local list = {}
  for _, c in ipairs(children(node)) do if test(c) then list[#list + 1] = c end end
  return list
end
local function isA(class) return function(c) return tolua.cast(c, class) ~= nil end end
local function isImage(c) return isA("CCSprite")(c) or isA("CCScale9Sprite")(c) end
local function atZ(z) return function(c) return c:getZOrder() == z end end
local function contains(list, node)
  for _, c in ipairs(list) do if c == node then return true end end
  return false
end

-- A case: `make(h)` builds the owner on the holder `h` (in the running scene) and returns it
-- with the child the setter takes out; that child's `event` handler ("cleanup" by default)
-- calls `set(owner, "nested")` once, while `set(owner, "outer")` runs. `set` returns what its
-- call gave, if anything. `role(owner)` lists the children in the setter's role, `count` of
-- them (default 1) must be left; `named(owner)`, the getter, names one of them, and
-- `stays(owner, role, given)` tells whether what the nested call gave or chose stays.
local cases = {}
local function add(c)
  local owner, heard, given
  cases[#cases + 1] = {name = c.name,
    setup = function()
      local h = CCNode:create()
      scene:addChild(h)
      local old
      owner, old = c.make(h)
      heard = false
      old:registerScriptHandler(function(event)
        if event ~= (c.event or "cleanup") or heard then return end
        heard = true
        given = c.set(owner, "nested")
      end)
    end,
    run = function() c.set(owner, "outer") end,
    holds = function()
      local role = c.role(owner)
      local named = not c.named or contains(role, c.named(owner))
      local stays = c.stays(owner, role, given)
      return heard and #role == (c.count or 1) and named and stays, "heard " .. tostring(heard),
        "in role " .. #role, "getter names it " .. tostring(named), "later call stays " .. tostring(stays)
    end}
end
local function givenStays(owner, role, given) return role[1] == given end

-- A widget on a layout of the UI layer.
local function onLayout(widget)
  local layout = UILayout:create()
  ui:addWidget(layout)
  layout:addChild(widget)
  return widget
end
local function node(h, n) h:addChild(n) return n end

for tag, setter in ipairs({"setNormalImage", "setSelectedImage", "setDisabledImage"}) do
  local getter = "get" .. setter:sub(4)
  add{name = "menu item " .. setter,
    make = function(h)
      local item = node(h, CCMenuItemSprite:create(image(), image(), image()))
      return item, item[getter](item)
    end,
    set = function(item) local given = image() item[setter](item, given) return given end,
    role = function(item) return childrenWhere(item, function(c) return c:getTag() == tag end) end,
    named = function(item) return item[getter](item) end,
    stays = function(item, role, given) return givenStays(item, role, given) and item:getChildrenCount() == 3 end}
end
add{name = "menu item setLabel",
  make = function(h)
    local item = node(h, CCMenuItemLabel:create(CCLabelTTF:create("a", "", 20)))
    return item, item:getLabel()
  end,
  set = function(item, call) local given = CCLabelTTF:create(call, "", 20) item:setLabel(given) return given end,
  role = children, named = function(item) return item:getLabel() end, stays = givenStays}
add{name = "menu toggle setSelectedIndex", event = "exit",
  make = function(h)
    local function item(text) return CCMenuItemLabel:create(CCLabelTTF:create(text, "", 20)) end
    local toggle = node(h, CCMenuItemToggle:create(item("a")))
    toggle:addSubItem(item("b"))
    toggle:addSubItem(item("c"))
    return toggle, toggle:selectedItem()
  end,
  set = function(toggle, call)
    local index = call == "outer" and 1 or 2
    toggle:setSelectedIndex(index)
    return tolua.cast(toggle:getSubItems():objectAtIndex(index), "CCNode")
  end,
  role = children, named = function(toggle) return toggle:selectedItem() end,
  stays = function(toggle, role, given) return givenStays(toggle, role, given) and toggle:getSelectedIndex() == 2 end}

local function button(h)
  local b = CCControlButton:create("go", "", 24)
  b:setTouchEnabled(false)
  return node(h, b)
end
add{name = "control button setBackgroundSpriteForState",
  make = function(h)
    local b = button(h)
    return b, b:getBackgroundSpriteForState(CCControlStateNormal)
  end,
  set = function(b)
    local given = CCScale9Sprite:create("tile.png")
    b:setBackgroundSpriteForState(given, CCControlStateNormal)
    return given
  end,
  role = function(b) return childrenWhere(b, isA("CCScale9Sprite")) end,
  named = function(b) return b:getBackgroundSpriteForState(CCControlStateNormal) end, stays = givenStays}
add{name = "control button setTitleLabelForState",
  make = function(h)
    local b = button(h)
    return b, b:getTitleLabelForState(CCControlStateNormal)
  end,
  set = function(b, call)
    local given = CCLabelTTF:create(call, "", 20)
    b:setTitleLabelForState(given, CCControlStateNormal)
    return given
  end,
  role = function(b) return childrenWhere(b, isA("CCLabelTTF")) end,
  named = function(b) return b:getTitleLabelForState(CCControlStateNormal) end, stays = givenStays}
add{name = "scroll view setContainer",
  make = function(h)
    local view = CCScrollView:create(CCSize(200, 200), CCNode:create())
    view:setTouchEnabled(false)
    node(h, view)
    return view, view:getContainer()
  end,
  set = function(view) local given = CCNode:create() view:setContainer(given) return given end,
  role = children, named = function(view) return view:getContainer() end, stays = givenStays}

-- Scale-9 switched on, and off again by the old image's cleanup: one image of each kind the
-- widget shows stays, a plain one, and the widget acts on it as on a plain one.
local function plainImages(count)
  return function(widget, role)
    for _, c in ipairs(role) do
      if isA("CCScale9Sprite")(c) or not isA("CCSprite")(c) then return false end
    end
    return #role == count
  end
end
local function scale9(make, count, flips)
  return {make = make, count = count,
    set = function(widget, call) widget:setScale9Enabled(call == "outer") end,
    role = function(widget) return childrenWhere(widget:getRenderer(), isImage) end,
    named = function(widget) return widget:getVirtualRenderer() end,
    stays = function(widget, role)
      if not plainImages(count)(widget, role) then return false end
      if not flips then return true end
      widget:setFlipX(true)
      return widget:isFlipX()
    end}
end
local function named(name, c) c.name = name return c end
add(named("image view setScale9Enabled", scale9(function()
  local view = UIImageView:create()
  view:loadTexture("tile.png")
  onLayout(view)
  return view, view:getVirtualRenderer()
end, 1, true)))
add(named("button setScale9Enabled", scale9(function()
  local b = UIButton:create()
  b:loadTextures("tile.png", "tile.png", "tile.png")
  onLayout(b)
  return b, b:getVirtualRenderer()
end, 3, true)))
add(named("slider setScale9Enabled", scale9(function()
  local slider = UISlider:create()
  slider:loadBarTexture("tile.png")
  slider:loadProgressBarTexture("tile.png")
  onLayout(slider)
  return slider, slider:getVirtualRenderer()
end, 2, false)))

-- A layout with a background image (z -1) or a solid colour (z -2).
local function layoutWith(colour)
  return function()
    local layout = UILayout:create()
    layout:setSize(CCSize(64, 64))
    if colour then layout:setBackGroundColorType(1) else layout:setBackGroundImage("tile.png") end
    ui:addWidget(layout)
    return layout, childrenWhere(layout:getRenderer(), atZ(colour and -2 or -1))[1]
  end
end
local function background(l) return childrenWhere(l:getRenderer(), atZ(-1)) end
add{name = "layout removeBackGroundImage, set again", make = layoutWith(false),
  set = function(l, call) if call == "outer" then l:removeBackGroundImage() else l:setBackGroundImage("tile.png") end end,
  role = background, stays = function(l) return l:getBackGroundImageTextureSize().width == 16 end}
for _, nested in ipairs({true, false}) do
  add{name = "layout setBackGroundImageScale9Enabled, then " .. tostring(nested), make = layoutWith(false),
    set = function(l, call) l:setBackGroundImageScale9Enabled(call == "outer" or nested) end,
    role = background, stays = function(l, role) return isA("CCScale9Sprite")(role[1]) == nested end}
end
add{name = "layout setBackGroundColorType", make = layoutWith(true),
  set = function(l, call) l:setBackGroundColorType(call == "outer" and 2 or 1) end,
  role = function(l) return childrenWhere(l:getRenderer(), atZ(-2)) end,
  stays = function(l, role) return isA("CCLayerColor")(role[1]) and not isA("CCLayerGradient")(role[1]) end}

add{name = "stroked label setString",
  make = function(h)
    local label = node(h, CCLabelTTFStroke:create())
    label:setString("a")
    return label, children(label)[1]
  end,
  set = function(label, call) label:setString(call == "outer" and "b" or "ccc") end,
  role = children,
  stays = function(label, role)
    return label:getString() == "ccc" and role[1]:getContentSize().width == label:getContentSize().width
  end}
add{name = "rich text drawn again",
  make = function(h)
    local page = node(h, PageText:create())
    page:parse("a")
    page:draw()
    return page, children(page)[1]
  end,
  set = function(page, call)
    page:parse(call == "outer" and "b" or "ccc")
    page:draw()
  end,
  role = children,
  stays = function(page, role) return role[1]:getChildrenCount() == 3 end}
add{name = "nine-slice sprite setCapInsets",
  make = function(h)
    local sprite = node(h, CCScale9Sprite:create("tile.png"))
    return sprite, children(sprite)[1]
  end,
  set = function(sprite, call)
    local insets = call == "outer" and CCRect(4, 4, 8, 8) or CCRect(2, 3, 5, 6)
    sprite:setCapInsets(insets)
  end,
  role = children,
  stays = function(sprite, role)
    local r = sprite:getCapInsets()
    return role[1]:getChildrenCount() == 9 and r.origin.x == 2 and r.origin.y == 3 and r.size.width == 5
      and r.size.height == 6
  end}

add{name = "nine-slice sprite setSpriteFrame",
  make = function(h)
    local sprite = node(h, CCScale9Sprite:create("tile.png"))
    return sprite, children(sprite)[1]
  end,
  set = function(sprite, call)
    local side = call == "outer" and 16 or 8
    sprite:setSpriteFrame(CCSpriteFrame:create("tile.png", CCRect(0, 0, side, side)))
  end,
  role = children,
  stays = function(sprite, role)
    return role[1]:getChildrenCount() == 9 and sprite:getOriginalSize().width == 8
  end}

-- A bone of displays 0, 1 and 2, showing 0. It shows one display at a time: the one shown
-- runs, the others do not (a display taken off the bone is gone). The nested call shows
-- display 2.
local displays = {}
local function bone(h)
  local figure = node(h, CCArmature:create(""))
  local b = CCBone:create("b")
  figure:addBone(b, "")
  displays[b] = {}
  for i = 0, 2 do
    displays[b][i] = image()
    b:addDisplay(displays[b][i], i)
  end
  b:changeDisplayByIndex(0, true)
  return b, b:getDisplayRenderNode()
end
local function running(b)
  local list = {}
  for i = 0, 2 do
    local d = displays[b][i]
    if not tolua.isnull(d) and d:isRunning() then list[#list + 1] = d end
  end
  return list
end
local function shown(b) return b:getDisplayRenderNode() end
add{name = "bone changeDisplayByIndex", event = "exit", make = bone,
  set = function(b, call) b:changeDisplayByIndex(call == "outer" and 1 or 2, true) end,
  role = running, named = shown, stays = function(b, role) return role[1] == displays[b][2] end}
-- Display 0 leaves the list, so display 2 is at index 1.
add{name = "bone removeDisplay", event = "exit", make = bone,
  set = function(b, call) if call == "outer" then b:removeDisplay(0) else b:changeDisplayByIndex(1, true) end end,
  role = running, named = shown,
  stays = function(b, role)
    return role[1] == displays[b][2] and b:getDisplayManager():getCurrentDisplayIndex() == 1
  end}

runCases(cases)
)lua";

// Menu item setters are tagged by their ipairs index (normal 1, selected 2, disabled 3), so the
// role is the children with that tag, and the item must still have three children. In the scale-9
// cases the outer call turns scale-9 on and the nested call turns it off, so only plain images may
// remain: one for the image view, three for the button, two for the slider. The image view and
// button must also flip. The nine-slice cases expect the nested values: insets (2, 3, 5, 6) and an
// 8-pixel frame.
TEST(HandlerFreesSettersAgain, TheLaterCallOfASetterFromItsOldChildsHandlerStays)
{
    // The layout cases find their child by z-order: -1 for a background image, -2 for a colour.
    // The colour-type case passes when a CCLayerColor that is not a gradient is left, and the
    // stroked label must keep the nested "ccc" with its child as wide as the label. The run is
    // kept so its stderr can be searched below.
    const testsupport::ClientRun run = testsupport::runFramedCasesFilled(
        CLIENT_PATH, testsupport::makeFramedCasesGame("handler-setters-again", kSetterAgainCases), 80);
    // A nested call that did its work leaves nothing for the outer one to refuse.
    EXPECT_EQ(run.err.find("already has a parent"), std::string::npos) << run.err;
}

} // namespace
