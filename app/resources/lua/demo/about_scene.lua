-- A second scene reached from the title's menu, with a way back.
local support = require("lua.demo.support")
local config = require("lua.demo.config")

local about = {}

function about.show()
    local w, h = support.winSize()
    local scene = CCScene:create()
    if support.has("CCLayerColor") then
        scene:addChild(CCLayerColor:create(ccc4(24, 40, 48, 255)))
    end
    if support.has("CCLabelTTF") then
        local heading = CCLabelTTF:create("关于 About", config.fontName, 56)
        heading:setPosition(ccp(w / 2, h * 0.8))
        scene:addChild(heading)
        local body = CCLabelTTF:create("A small example of a game on this engine:\nscenes, sprites, labels, "
            .. "menus and actions,\nall driven from Lua.", config.fontName, 28, CCSizeMake(w - 80, 0), 1)
        body:setPosition(ccp(w / 2, h * 0.6))
        scene:addChild(body)
    end
    local back = support.menuItem("Back", config.fontName, 40, function()
        require("lua.demo.title_scene").show()
    end)
    local menu = support.menu({ back }, w / 2, h * 0.25)
    if menu then
        scene:addChild(menu)
    end
    support.present(scene)
end

return about
