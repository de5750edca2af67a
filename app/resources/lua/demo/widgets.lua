-- Widgets: a panel laid out with a button, a check box, a slider, labels and an image, all
-- made through the widget bindings from the sheet ui/widgets.plist. The button and the check
-- box report to Lua, each putting its own event on the status line; the slider's handler shows
-- its percent. "Layout file" shows the same
-- kinds of widget read from a layout file (lua.demo.widgets_layout).
local support = require("lua.demo.support")
local config = require("lua.demo.config")

local widgets = {}

-- Tags of the "Layout file" menu and its item.
widgets.TAG = { layoutMenu = 200, layoutFile = 2 }

local PLIST = UI_TEX_TYPE_PLIST

local function label(text, size, x, y)
    local l = UILabel:create()
    l:setFontName(config.fontName)
    l:setFontSize(size)
    l:setText(text)
    l:setPosition(CCPoint(x, y))
    return l
end

local function button(x, y, status)
    local b = UIButton:create()
    b:loadTextures("button_normal.png", "button_pressed.png", "button_disabled.png", PLIST)
    b:setScale9Size(CCSize(240, 80))
    b:setTitleText("Press")
    b:setTitleFontName(config.fontName)
    b:setTitleFontSize(32)
    b:setPosition(CCPoint(x, y))
    b:setTouchEnabled(true)
    b:addTouchEventListener(function(sender, event)
        if event == TOUCH_EVENT_ENDED then
            status:setText("Button pressed")
            support.log("demo: widgets button")
        end
    end)
    return b
end

local function checkBox(x, y, status)
    local box = UICheckBox:create()
    box:loadTextures("checkbox_bg.png", "checkbox_bg_selected.png", "checkbox_cross.png", "checkbox_bg_disabled.png",
        "checkbox_cross_disabled.png", PLIST)
    box:setScale(2)
    box:setPosition(CCPoint(x, y))
    box:setTouchEnabled(true)
    box:addEventListenerCheckBox(function(sender, selected)
        status:setText(selected and "Check box ticked" or "Check box cleared")
        support.log("demo: widgets check box " .. tostring(selected))
    end)
    return box
end

local function slider(x, y, readout)
    local s = UISlider:create()
    s:loadBarTexture("slider_bar.png", PLIST)
    s:loadProgressBarTexture("slider_progress.png", PLIST)
    s:loadSlidBallTextures("slider_ball.png", "slider_ball.png", "", PLIST)
    s:setScale9Size(CCSize(400, 16))
    s:setPosition(CCPoint(x, y))
    s:setTouchEnabled(true)
    s:setPercent(40)
    s:addPercentChangedEvent(function(sender)
        readout:setText("Slider " .. sender:getPercent())
    end)
    return s
end

local function image(x, y)
    local view = UIImageView:create()
    view:loadTexture("panel.png", PLIST)
    view:setScale9Size(CCSize(120, 120))
    view:setPosition(CCPoint(x, y))
    return view
end

-- The panel (560 x 640, bottom left at (40, 0.16 h)) and its children in panel coordinates.
local function panel(w, h)
    local layout = UILayout:create()
    layout:setBackGroundColorType(LAYOUT_COLOR_SOLID)
    layout:setBackGroundColor(ccc3(50, 60, 100))
    layout:setSize(CCSize(560, 640))
    layout:setPosition(CCPoint(40, h * 0.175))

    local status = label("Tap a widget", 30, 280, 590)
    local readout = label("Slider 40", 28, 280, 190)
    local parts = {
        status = status,
        readout = readout,
        button = button(160, 480, status),
        checkBox = checkBox(420, 480, status),
        slider = slider(280, 250, readout),
        image = image(280, 90),
    }
    for _, widget in pairs(parts) do
        layout:addChild(widget)
    end
    parts.layout = layout
    return parts
end

function widgets.create()
    local w, h = support.winSize()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(30, 30, 44, 255)))
    support.heading(scene, "Widgets", "Sheet widgets reporting touches to Lua")

    CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile("ui/widgets.plist")
    local layer = UILayer:create()
    local parts = panel(w, h)
    layer:addWidget(parts.layout)
    scene:addChild(layer)
    -- The scene's widgets, for scripts that drive them.
    widgets.parts = parts
    scene:addChild(require("lua.demo.showcase").backMenu(w, h))
    local fromFile = support.menuItem("Layout file", config.fontName, 32, widgets.TAG.layoutFile, function()
        require("lua.demo.widgets_layout").show(widgets.show)
    end)
    scene:addChild(support.menu({ fromFile }, w * 0.8, h * support.BACK_Y, widgets.TAG.layoutMenu))
    return scene
end

function widgets.show()
    support.present(widgets.create())
end

return widgets
