-- Helpers the demo's scenes share: checks for bindings, logging, the window size and the
-- scene switch.
local support = {}

function support.has(name)
    return rawget(_G, name) ~= nil
end

-- The names among `names` that no binding provides yet.
function support.missing(names)
    local absent = {}
    for _, name in ipairs(names) do
        if not support.has(name) then
            absent[#absent + 1] = name
        end
    end
    return absent
end

function support.log(text)
    if CCLuaLog then
        CCLuaLog(text)
    end
end

function support.winSize()
    local size = CCDirector:sharedDirector():getWinSize()
    return size.width, size.height
end

-- Shows `scene`: the first one runs, later ones replace the running scene with a fade.
function support.present(scene)
    local director = CCDirector:sharedDirector()
    if not director:getRunningScene() then
        director:runWithScene(scene)
    elseif support.has("CCTransitionFade") then
        director:replaceScene(CCTransitionFade:create(0.4, scene))
    else
        director:replaceScene(scene)
    end
end

-- A menu item showing `text` that calls `onTap`, or nil without menu bindings.
function support.menuItem(text, fontName, fontSize, onTap)
    if not (support.has("CCMenuItemLabel") and support.has("CCLabelTTF")) then
        return nil
    end
    local item = CCMenuItemLabel:create(CCLabelTTF:create(text, fontName, fontSize))
    item:registerScriptTapHandler(onTap)
    return item
end

-- A horizontal menu of the given items (nil entries skipped) centred at (x, y).
function support.menu(items, x, y)
    if not support.has("CCMenu") then
        return nil
    end
    local menu = CCMenu:create()
    for _, item in pairs(items) do
        menu:addChild(item)
    end
    menu:alignItemsHorizontallyWithPadding(48)
    menu:setPosition(ccp(x, y))
    return menu
end

return support
