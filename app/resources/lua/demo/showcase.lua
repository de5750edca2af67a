-- The showcase scene reached from the title's "More": one menu item for each subsystem
-- scene listed in showcase_entries, and a way back to the title.
local support = require("lua.demo.support")
local config = require("lua.demo.config")

local showcase = {}

-- Tags: the Back menu, the entries' menu, Back, and the entries (firstEntry, firstEntry + 1, ...).
showcase.TAG = { menu = 100, entries = 101, back = 1, firstEntry = 11 }

showcase.entries = require("lua.demo.showcase_entries")

local function entryMenu(w, h)
    local menu = CCMenu:create()
    for i, entry in ipairs(showcase.entries) do
        local item = support.menuItem(entry[1], config.fontName, 34, showcase.TAG.firstEntry + i - 1, function()
            require(entry[2]).show()
        end)
        menu:addChild(item, 0, item:getTag())
    end
    menu:alignItemsVerticallyWithPadding(10)
    menu:setPosition(ccp(w / 2, h * 0.49))
    menu:setTag(showcase.TAG.entries)
    return menu
end

-- A menu with one "Back" item that returns to the showcase, for the entries' scenes.
function showcase.backMenu(w, h)
    local back = support.menuItem("Back", config.fontName, 40, showcase.TAG.back, function()
        showcase.show()
    end)
    return support.menu({ back }, w / 2, h * support.BACK_Y, showcase.TAG.menu)
end

function showcase.create()
    local w, h = support.winSize()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(30, 30, 44, 255)))
    support.heading(scene, "Showcase", "Each entry shows one part of the engine")
    scene:addChild(entryMenu(w, h))
    local back = support.menuItem("Back", config.fontName, 40, showcase.TAG.back, function()
        require("lua.demo.title_scene").show()
    end)
    scene:addChild(support.menu({ back }, w / 2, h * support.BACK_Y, showcase.TAG.menu))
    return scene
end

function showcase.show()
    support.present(showcase.create())
end

return showcase
