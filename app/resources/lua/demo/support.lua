-- Helpers the demo's scenes share: logging, the window size, the scene switch, headings and
-- menus.
local config = require("lua.demo.config")

local support = {}

support.HEADING_SIZE = 44
support.CAPTION_SIZE = 24
-- The height of every scene's Back, a fraction of the window's: the same in each scene, and
-- above the band along the bottom edge where the account kits' banners show (up to 50 points
-- of the screen, 100 of the design's pixels on a phone), so a tap on Back never lands on one.
support.BACK_Y = 0.135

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

-- A scene's heading at height `y` (default near the top) and under it a caption, one line
-- saying what the scene shows, wrapped within the window should it run long.
function support.heading(scene, title, caption, y)
    local w, h = support.winSize()
    y = y or h * 0.93
    local heading = CCLabelTTF:create(title, config.fontName, support.HEADING_SIZE)
    heading:setPosition(ccp(w / 2, y))
    scene:addChild(heading)
    local line = CCLabelTTF:create(caption, config.fontName, support.CAPTION_SIZE, CCSizeMake(w - 60, 0),
        kCCTextAlignmentCenter)
    line:setColor(ccc3(200, 210, 230))
    line:setAnchorPoint(ccp(0.5, 1)) -- lines it wraps into grow downwards, away from the heading
    line:setPosition(ccp(w / 2, y - support.HEADING_SIZE * 0.75))
    scene:addChild(line)
    return heading, line
end

-- Takes the publisher kit's banners down. The scenes that start them call it as they exit, so
-- the banners never cover a later scene's Back or heading.
function support.hideBanners()
    LuaOC:LuaOCCallFunctionNoParameter_returnNull("DUVedoroza", "hideBannerView")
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
