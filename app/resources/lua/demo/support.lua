-- Helpers the demo's scenes share: logging, the window size, the scene switch and menus.
local support = {}

function support.log(text)
    CCLuaLog(text)
end

function support.winSize()
    local size = CCDirector:sharedDirector():getWinSize()
    return size.width, size.height
end

-- Shows `scene`: the first one runs, later ones replace the running scene.
function support.present(scene)
    local director = CCDirector:sharedDirector()
    if director:getRunningScene() then
        director:replaceScene(scene)
    else
        director:runWithScene(scene)
    end
end

-- A menu item showing `text` that calls `onTap`; `tag` lets the scene find it again.
function support.menuItem(text, fontName, fontSize, tag, onTap)
    local item = CCMenuItemLabel:create(CCLabelTTF:create(text, fontName, fontSize))
    item:setTag(tag)
    item:registerScriptTapHandler(onTap)
    return item
end

-- A horizontal menu of the given items centred at (x, y).
function support.menu(items, x, y, tag)
    local menu = CCMenu:create()
    for _, item in ipairs(items) do
        menu:addChild(item, 0, item:getTag()) -- a menu gives its items the tag passed here
    end
    menu:alignItemsHorizontallyWithPadding(48)
    menu:setPosition(ccp(x, y))
    menu:setTag(tag)
    return menu
end

-- The words for a control event's code, for status lines and the log.
local CONTROL_EVENTS = {
    { CCControlEventTouchDown, "touch down" },
    { CCControlEventTouchDragInside, "drag inside" },
    { CCControlEventTouchDragOutside, "drag outside" },
    { CCControlEventTouchDragEnter, "drag enter" },
    { CCControlEventTouchDragExit, "drag exit" },
    { CCControlEventTouchUpInside, "touch up inside" },
    { CCControlEventTouchUpOutside, "touch up outside" },
    { CCControlEventTouchCancel, "touch cancel" },
    { CCControlEventValueChanged, "value changed" },
}

function support.controlEventName(event)
    for _, known in ipairs(CONTROL_EVENTS) do
        if known[1] == event then
            return known[2]
        end
    end
    return "event " .. tostring(event)
end

return support
