-- The resource updater and the HTTP helpers: reads the server's version file with a blocking
-- GET and compares it with the client's version (the panel turns green when an update is
-- offered, grey when up to date, red without an answer), then lets the updater fetch the same
-- file and, when it is newer, download and unpack the package, reporting each step.
-- The unpacked update's note and banner then show in the scene.
-- "Web page" opens the notice page over the game with its back button.
-- The URLs point at the demo's local server (127.0.0.1:47080 unless DEMO_UPDATE_SERVER=host:port
-- names another); scripts that run the demo may set them first.
local support = require("lua.demo.support")
local settings = require("lua.demo.config")

local server = os.getenv("DEMO_UPDATE_SERVER") or "127.0.0.1:47080"
local updater = {
    versionUrl = "http://" .. server .. "/version.txt",
    packageUrl = "http://" .. server .. "/package.zip",
    pageUrl = "https://example.com/",
}

updater.TAG = { panel = 200, verdict = 201, status = 202, bar = 203, pageMenu = 204, update = 205, page = 1 }

-- The updater's error codes.
local ERRORS = { [0] = "cannot write a file", [1] = "network", [2] = "no new version", [3] = "cannot unpack" }
updater.COLOURS = {
    offered = ccc4(40, 140, 60, 255),
    current = ccc4(90, 90, 100, 255),
    unreachable = ccc4(160, 50, 45, 255),
}

-- The verdict on the server's version text: "offered", "current" or "unreachable".
local function judge(text)
    local version = text and text:match("^%s*(%d+%.%d+[%.%d]*)")
    if not version then
        return "unreachable", "No answer from " .. updater.versionUrl
    end
    local ours = ZelFileUtils:getVersionInteger(config:getClientVersion())
    local theirs = ZelFileUtils:getVersionInteger(version)
    if theirs > ours then
        return "offered", "Version " .. version .. " offered (" .. theirs .. " > " .. ours .. ")"
    end
    return "current", "Up to date: " .. version .. " (" .. theirs .. ")"
end

-- A centred label, wrapped to `width` when given.
local function label(text, size, x, y, tag, width)
    local node = width and CCLabelTTF:create(text, settings.fontName, size, CCSizeMake(width, 0), kCCTextAlignmentCenter)
        or CCLabelTTF:create(text, settings.fontName, size)
    node:setPosition(ccp(x, y))
    if tag then
        node:setTag(tag)
    end
    return node
end

-- The unpacked update: its banner with its note over it, or nil when the files are not there.
local function updateView(storage, x, y)
    local file = io.open(storage .. "update/notes.txt", "r")
    if not file then
        return nil
    end
    local notes = file:read("*a")
    file:close()
    local banner = CCSprite:create(storage .. "update/banner.png")
    if not banner then
        return nil
    end
    banner:setPosition(ccp(x, y))
    local size = banner:getContentSize()
    local text = label(notes, 20, size.width / 2, size.height / 2, nil, size.width - 16)
    banner:addChild(text)
    return banner
end

-- Starts the updater on the version file; its reports go to `show(text)`, `progress(0..1)`
-- and `unpacked()`.
local function runUpdater(storage, show, progress, unpacked)
    local assets = AssetsManager:getInstance()
    assets:init()
    assets:setListener(function(kind, a, b)
        if kind == ASSETSMANAGER_MESSAGE_VERSION_INFO then
            local verdict = judge(a)
            show("Updater: version file read (" .. verdict .. ")")
            if verdict == "offered" then
                assets:update(updater.packageUrl, storage)
            end
        elseif kind == ASSETSMANAGER_MESSAGE_PROGRESS then
            progress(b > 0 and a / b or 0)
        elseif kind == ASSETSMANAGER_MESSAGE_UPDATE_SUCCEED then
            progress(1)
            show("Updater: update unpacked")
            unpacked()
        elseif kind == ASSETSMANAGER_MESSAGE_ERROR then
            show("Updater: error: " .. (ERRORS[a] or tostring(a)))
        end
        support.log("demo: updater report " .. table.concat({ kind, tostring(a), tostring(b) }, ","))
    end)
    assets:updateVersioninfo(updater.versionUrl)
    return assets
end

function updater.create()
    local w, h = support.winSize()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(24, 26, 36, 255)))
    support.heading(scene, "Updater & HTTP", "A version check and an update download over HTTP")

    local verdict, text = judge(Utils:GetConnectByAddress(updater.versionUrl))
    support.log("demo: version check " .. verdict .. ": " .. text)
    local panel = CCLayerColor:create(updater.COLOURS[verdict], w * 0.84, h * 0.16)
    panel:setPosition(ccp(w * 0.08, h * 0.64))
    panel:setTag(updater.TAG.panel)
    scene:addChild(panel)
    scene:addChild(label("Client " .. config:getClientVersion(), 30, w / 2, h * 0.76))
    scene:addChild(label(text, 26, w / 2, h * 0.69, updater.TAG.verdict, w * 0.8))

    local facts = "MD5('demo') " .. Utils:getMD5("demo"):sub(1, 12) .. "...   " ..
        "3725 s = " .. Utils:getStandardTime(3725)
    scene:addChild(label(facts, 22, w / 2, h * 0.57))

    local status = label("Updater: checking...", 26, w / 2, h * 0.45, updater.TAG.status)
    scene:addChild(status)
    local track = CCLayerColor:create(ccc4(60, 60, 70, 255), w * 0.7, 16)
    track:setPosition(ccp(w * 0.15, h * 0.39))
    scene:addChild(track)
    local bar = CCLayerColor:create(ccc4(120, 200, 255, 255), 0, 16)
    bar:setPosition(ccp(w * 0.15, h * 0.39))
    bar:setTag(updater.TAG.bar)
    scene:addChild(bar)

    local storage = ZelFileUtils:getSDPath() .. "demo-update/"
    ZelFileUtils:createDirectory(storage)
    local assets = runUpdater(storage, function(line)
        status:setString(line)
    end, function(fraction)
        bar:changeWidth(w * 0.7 * fraction)
    end, function()
        local view = updateView(storage, w / 2, h * 0.335)
        if view then
            view:setTag(updater.TAG.update)
            scene:addChild(view)
        end
    end)
    -- The labels go with the scene: no report may reach them afterwards.
    scene:registerScriptHandler(function(event)
        if event == "exit" then
            assets:close()
        end
    end)
    local page = support.menuItem("Web page", settings.fontName, 36, updater.TAG.page, function()
        Utils:openUrlIn(updater.pageUrl)
    end)
    scene:addChild(support.menu({ page }, w / 2, h * 0.22, updater.TAG.pageMenu))
    scene:addChild(require("lua.demo.showcase").backMenu(w, h))
    return scene
end

function updater.show()
    support.present(updater.create())
end

return updater
