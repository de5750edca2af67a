-- The publisher kit's banner adverts: starting the account kits, as the game does at launch,
-- starts the banner view, which shows the advert service's banners over this scene and turns
-- to the next every 5 seconds until one is closed, tapped or the scene exits. "Web login" opens
-- the publisher's web login page, whose links log in.
local support = require("lua.demo.support")
local config = require("lua.demo.config")

local banners = {}

banners.TAG = { menu = 200, webLogin = 1 }

function banners.create()
    local w, h = support.winSize()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(30, 30, 46, 255)))
    support.heading(scene, "Banner adverts", "Advert banners turn over the game every 5 s",
        h * 0.8)
    LuaOC:LuaOCCallFunctionNoParameter_returnNull("morvik_sdk", "sdk_init")
    support.log("demo: banners started")
    scene:registerScriptHandler(function(event)
        if event == "exit" then
            support.hideBanners()
        end
    end)
    local login = support.menuItem("Web login", config.fontName, 40, banners.TAG.webLogin, function()
        LuaOC:LuaOCCallFunctionNoParameter_returnNull("DUVedoroza", "showLoginView")
    end)
    scene:addChild(support.menu({ login }, w / 2, h * 0.45, banners.TAG.menu))
    scene:addChild(require("lua.demo.showcase").backMenu(w, h))
    return scene
end

function banners.show()
    support.present(banners.create())
end

return banners
