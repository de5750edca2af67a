-- The account and sharing scene: logs in and out through the game's account-kit class and
-- shares through its WeChat class, both called by name through LuaOC; the state line shows
-- the user the kit reported, green when logged in. The kit tells the scripts of a login only
-- through sdk_getUID, so the line reads it while the scene runs. "Check for updates" asks the
-- publisher kit's version service about this version (the game's start passes none). The
-- banners the kits' start brings up go when the scene exits.
local support = require("lua.demo.support")
local config = require("lua.demo.config")

local account = {}

account.TAG = { menu = 200, login = 1, logout = 2, share = 3, update = 4, updateMenu = 201, state = 300 }

-- The version the update check reports: the application's bundleVersion.
account.VERSION = "1.2.0"

local SDK = "morvik_sdk"

local function sdk(method)
    return LuaOC:LuaOCCallFunctionNoParameter_returnString(SDK, method)
end

local function call(className, method)
    LuaOC:LuaOCCallFunctionNoParameter_returnNull(className, method)
end

-- Shows who is logged in, kept up to date until `stop` is called; returns the function that
-- refreshes the line and `stop`.
local function addStateLine(scene, w, h)
    local line = CCLabelTTF:create("", config.fontName, 40)
    line:setPosition(ccp(w / 2, h * 0.62))
    line:setTag(account.TAG.state)
    scene:addChild(line)
    local shown
    local function refresh()
        local uid = sdk("sdk_getUID")
        if uid == shown then
            return
        end
        shown = uid
        if uid == "" then
            line:setString("Not logged in")
            line:setColor(ccc3(160, 160, 170))
        else
            line:setString("Logged in as " .. uid)
            line:setColor(ccc3(90, 230, 120))
        end
        support.log("demo: account " .. (uid == "" and "none" or uid))
    end
    local scheduler = CCDirector:sharedDirector():getScheduler()
    local entry = scheduler:scheduleScriptFunc(refresh, 0.25, false)
    return refresh, function()
        scheduler:unscheduleScriptEntry(entry)
    end
end

function account.create()
    local w, h = support.winSize()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(22, 34, 40, 255)))
    -- The heading sits lower, as the banner scene's does: a banner may take the top edge.
    support.heading(scene, "Account", "Account kit login, sharing and the update check", h * 0.8)

    local refresh, stopStateLine = addStateLine(scene, w, h)
    -- Starting the kits starts their banners too, which belong to this scene only.
    scene:registerScriptHandler(function(event)
        if event == "exit" then
            stopStateLine()
            support.hideBanners()
        end
    end)
    call(SDK, "sdk_init")
    LuaOC:RegisterListener(SDK, "addLogOutListener:", refresh)
    refresh()

    local font, TAG = config.fontName, account.TAG
    local items = {
        support.menuItem("Log in", font, 40, TAG.login, function()
            call(SDK, "sdk_login")
            refresh()
        end),
        support.menuItem("Log out", font, 40, TAG.logout, function() call(SDK, "sdk_logout") end),
        support.menuItem("Share", font, 40, TAG.share, function()
            call("WeChat", "init_wechat")
            call("WeChat", "share_wechat_image")
        end),
    }
    scene:addChild(support.menu(items, w / 2, h * 0.4, TAG.menu))
    local update = support.menuItem("Check for updates", font, 40, TAG.update, function()
        CCLuaObjcBridge.callStaticMethod("DUVedoroza", "appVersionUpdateWithVersionNumber",
            { versionNumber = account.VERSION })
    end)
    scene:addChild(support.menu({ update }, w / 2, h * 0.3, TAG.updateMenu))
    scene:addChild(require("lua.demo.showcase").backMenu(w, h))
    return scene
end

function account.show()
    support.present(account.create())
end

return account
