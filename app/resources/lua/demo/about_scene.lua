-- A second scene reached from the title's menu, with a way back.
local support = require("lua.demo.support")
local config = require("lua.demo.config")

local about = {}

about.TAG = { menu = 100, back = 1 }

local BODY = "A small example of a game on this engine: scenes, sprites, labels, menus and actions, "
    .. "all driven from Lua."

function about.show()
    local w, h = support.winSize()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(24, 40, 48, 255)))
    local heading = CCLabelTTF:create("关于 About", config.fontName, 56)
    heading:setPosition(ccp(w / 2, h * 0.8))
    scene:addChild(heading)
    local body = CCLabelTTF:create(BODY, config.fontName, 28, CCSizeMake(w - 80, 0), kCCTextAlignmentCenter)
    body:setPosition(ccp(w / 2, h * 0.6))
    scene:addChild(body)
    local back = support.menuItem("Back", config.fontName, 40, about.TAG.back, function()
        require("lua.demo.title_scene").show()
    end)
    scene:addChild(support.menu({ back }, w / 2, h * support.BACK_Y, about.TAG.menu))
    support.present(scene)
end

return about
