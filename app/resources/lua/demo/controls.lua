-- Controls: a control button, a switch, a stepper, a slider, a potentiometer, a colour picker
-- tinting a swatch, an edit box, and a table of 100 rows whose count, sizes and cells come
-- from Lua handlers over a Lua list. Each control's events go to a status line and the log.
-- The heading sits where every scene's does, clear of the window's top edge.
local support = require("lua.demo.support")
local config = require("lua.demo.config")

local controls = {}

local ROW_HEIGHT = 48
local TABLE_SIZE = CCSize(440, 192) -- four rows: the controls above keep clear of it on every device
local ROW_COLOURS = { ccc3(40, 90, 150), ccc3(60, 120, 180) }
local LABEL_TAG, BACKGROUND_TAG = 1, 2
local EDIT_FONT_SIZE = 26

local function image(name)
    return "extensions/" .. name
end

-- The rows the table shows: its data source reads this list only.
local function rowList()
    local rows = {}
    for i = 1, 100 do
        rows[i] = { text = "Row " .. i, colour = ROW_COLOURS[i % 2 + 1] }
    end
    return rows
end

local function newCell()
    local cell = CCTableViewCell:new()
    local background = CCLayerColor:create(ccc4(0, 0, 0, 255), TABLE_SIZE.width, ROW_HEIGHT - 4)
    cell:addChild(background, 0, BACKGROUND_TAG)
    local label = CCLabelTTF:create("", config.fontName, 26)
    label:setAnchorPoint(ccp(0, 0.5))
    label:setPosition(ccp(16, (ROW_HEIGHT - 4) / 2))
    cell:addChild(label, 1, LABEL_TAG)
    return cell
end

-- A table view fed by Lua: handlers for the row count, each row's size and each row's cell.
local function rowTable(rows, report)
    local view = CCTableView:create(TABLE_SIZE)
    view:setVerticalFillOrder(kCCTableViewFillTopDown)
    view:registerScriptHandler(function()
        return #rows
    end, CCTableView.kNumberOfCellsInTableView)
    view:registerScriptHandler(function()
        return ROW_HEIGHT, TABLE_SIZE.width
    end, CCTableView.kTableCellSizeForIndex)
    view:registerScriptHandler(function(table, index)
        local cell = table:dequeueCell() or newCell()
        local row = rows[index + 1]
        tolua.cast(cell:getChildByTag(LABEL_TAG), "CCLabelTTF"):setString(row.text)
        tolua.cast(cell:getChildByTag(BACKGROUND_TAG), "CCLayerColor"):setColor(row.colour)
        return cell
    end, CCTableView.kTableCellSizeAtIndex)
    view:registerScriptHandler(function(_, cell)
        report("table", rows[cell:getIdx() + 1].text)
    end, CCTableView.kTableCellTouched)
    view:reloadData()
    return view
end

local function button(report)
    local title = CCLabelTTF:create("Press", config.fontName, 32)
    local background = CCScale9Sprite:create(image("editbox_background.png"))
    local b = CCControlButton:create(title, background)
    b:setPreferredSize(CCSize(180, 70))
    b:setTitleColorForState(ccc3(30, 30, 60), CCControlStateNormal)
    b:addHandleOfControlEvent(function(_, _, event)
        report("button", support.controlEventName(event))
    end, CCControlEventTouchUpInside)
    return b
end

local function switch(report)
    local s = CCControlSwitch:create(CCSprite:create(image("switch_mask.png")), CCSprite:create(image("switch_on.png")),
        CCSprite:create(image("switch_off.png")), CCSprite:create(image("switch_thumb.png")))
    s:setScale(1.5)
    s:addHandleOfControlEvent(function(_, sender)
        report("switch", tolua.cast(sender, "CCControlSwitch"):isOn() and "on" or "off")
    end, CCControlEventValueChanged)
    return s
end

local function stepper(report)
    local s = CCControlStepper:create(CCSprite:create(image("stepper_minus.png")),
        CCSprite:create(image("stepper_plus.png")))
    s:setMaximumValue(10)
    s:addHandleOfControlEvent(function(_, sender)
        report("stepper", tolua.cast(sender, "CCControlStepper"):getValue())
    end, CCControlEventValueChanged)
    return s
end

local function slider(report)
    local s = CCControlSlider:create(image("slider_track.png"), image("slider_progress.png"), image("slider_thumb.png"))
    s:setMaximumValue(100)
    s:setValue(30)
    s:addHandleOfControlEvent(function(_, sender)
        report("slider", math.floor(tolua.cast(sender, "CCControlSlider"):getValue() + 0.5))
    end, CCControlEventValueChanged)
    return s
end

local function potentiometer(report)
    local p = CCControlPotentiometer:create(image("knob_track.png"), image("knob_progress.png"),
        image("knob_thumb.png"))
    p:setValue(0.6)
    p:addHandleOfControlEvent(function(_, sender)
        report("potentiometer", string.format("%.2f", tolua.cast(sender, "CCControlPotentiometer"):getValue()))
    end, CCControlEventValueChanged)
    return p
end

-- The picker and the swatch its colour tints.
local function picker(report)
    local swatch = CCSprite:create(image("swatch.png"))
    swatch:setScale(4)
    local p = CCControlColourPicker:create()
    p:setColor(ccc3(60, 180, 120))
    swatch:setColor(p:getColor())
    p:addHandleOfControlEvent(function(_, sender)
        local colour = tolua.cast(sender, "CCControlColourPicker"):getColor()
        swatch:setColor(colour)
        report("colour", colour.r .. "," .. colour.g .. "," .. colour.b)
    end, CCControlEventValueChanged)
    return p, swatch
end

local function editBox(report)
    local box = CCEditBox:create(CCSize(440, 56), CCScale9Sprite:create(image("editbox_background.png")))
    box:setFontColor(ccc3(30, 30, 60))
    -- The box's own choice, two thirds of its height, fills it to the borders.
    box:setFont(config.fontName, EDIT_FONT_SIZE)
    box:setPlaceholderFont(config.fontName, EDIT_FONT_SIZE)
    box:setPlaceHolder("Your name")
    box:registerScriptEditBoxHandler(function(name)
        report("edit box", name .. " " .. box:getText())
    end)
    return box
end

function controls.create()
    local w, h = support.winSize()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(28, 32, 48, 255)))
    support.heading(scene, "Controls", "Controls report each event on the line below")
    local status = CCLabelTTF:create("", config.fontName, 26)
    status:setPosition(ccp(w / 2, h * 0.845))
    scene:addChild(status)
    local function report(kind, value)
        local text = kind .. " " .. tostring(value)
        status:setString(text)
        support.log("demo: controls " .. text)
    end

    local parts = { rows = rowList() }
    local function place(name, node, x, y)
        node:setPosition(ccp(x, y))
        scene:addChild(node)
        parts[name] = node
    end
    place("button", button(report), w * 0.22, h * 0.785)
    place("switch", switch(report), w * 0.53, h * 0.785)
    place("stepper", stepper(report), w * 0.81, h * 0.785)
    place("slider", slider(report), w * 0.3, h * 0.68)
    place("potentiometer", potentiometer(report), w * 0.78, h * 0.68)
    local colourPicker, swatch = picker(report)
    place("picker", colourPicker, w * 0.3, h * 0.52)
    place("swatch", swatch, w * 0.7, h * 0.52)
    place("editBox", editBox(report), w / 2, h * 0.385)
    place("table", rowTable(parts.rows, report), (w - TABLE_SIZE.width) / 2, h * 0.175)

    -- The scene's parts, for scripts that drive them.
    controls.parts = parts
    scene:addChild(require("lua.demo.showcase").backMenu(w, h))
    return scene
end

function controls.show()
    support.present(controls.create())
end

return controls
