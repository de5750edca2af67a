-- The title scene: gradient sky, sprites from the sheet, the Chinese title rendered by the
-- platform, a rich-text line, a bitmap-font score, a menu and the server status line.
local support = require("lua.demo.support")
local config = require("lua.demo.config")
local serverStatus = require("lua.demo.server_status")

local title = {}

local function addBackground(scene)
    if support.has("CCLayerGradient") then
        scene:addChild(CCLayerGradient:create(ccc4(18, 22, 64, 255), ccc4(110, 36, 104, 255)))
    end
end

local function addSprites(scene, w, h)
    local sprites = {}
    if not (support.has("CCSpriteFrameCache") and support.has("CCSprite")) then
        return sprites
    end
    CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile("images/sheet.plist")
    for i, name in ipairs({ "ship.png", "star.png", "gem.png", "coin.png" }) do
        local sprite = CCSprite:createWithSpriteFrameName(name)
        if sprite then
            sprite:setPosition(ccp(w * i / 5, h * 0.5))
            scene:addChild(sprite)
            sprites[#sprites + 1] = sprite
        end
    end
    return sprites
end

local function addTitle(scene, w, h)
    if not support.has("CCLabelTTF") then
        return
    end
    local name = CCLabelTTF:create("星际远征", config.fontName, 80)
    name:setColor(ccc3(255, 228, 110))
    name:setPosition(ccp(w / 2, h * 0.82))
    scene:addChild(name)
    local subtitle = CCLabelTTF:create("Star Expedition", config.fontName, 32)
    subtitle:setPosition(ccp(w / 2, h * 0.82 - 70))
    scene:addChild(subtitle)
end

local function addRichText(scene, w, h)
    if not support.has("PageText") then
        return
    end
    local text = PageText:create()
    text:setWidth(w - 80)
    text:setHAlignment(1)
    text:parse("[s 30][c ffffff]Collect [c ffd24a]stars[c ffffff] and [c ff7ad0]gems[c ffffff],\n"
        .. "[m 2][b 202040][c 7fd4ff]dodge[m 0][c ffffff] the rest!")
    text:setPosition(ccp(40, h * 0.62))
    scene:addChild(text)
end

local function addScore(scene, w, h)
    if not support.has("CCLabelBMFont") then
        return
    end
    local score = CCLabelBMFont:create("SCORE 0", "fonts/pixel.fnt")
    score:setPosition(ccp(w / 2, h * 0.4))
    scene:addChild(score)
    local points = 0
    local scheduler = CCDirector:sharedDirector():getScheduler()
    local entry = scheduler:scheduleScriptFunc(function()
        points = points + 10
        score:setString("SCORE " .. points)
    end, 0.5, false)
    return function()
        scheduler:unscheduleScriptEntry(entry)
    end
end

local function spin(sprites)
    for i, sprite in ipairs(sprites) do
        sprite:runAction(CCRotateBy:create(0.5 + i * 0.1, 360))
    end
end

local function hop(sprites)
    for i, sprite in ipairs(sprites) do
        sprite:runAction(CCSequence:createWithTwoActions(CCDelayTime:create(i * 0.08),
            CCJumpBy:create(0.6, ccp(0, 0), 90, 1)))
    end
end

local function addMenu(scene, w, h, sprites)
    local items = {
        support.menuItem("Spin", config.fontName, 40, function() spin(sprites) end),
        support.menuItem("Hop", config.fontName, 40, function() hop(sprites) end),
        support.menuItem("About", config.fontName, 40, function() require("lua.demo.about_scene").show() end),
    }
    local menu = support.menu(items, w / 2, h * 0.28)
    if menu then
        scene:addChild(menu)
    end
end

local function addStatusLine(scene, w)
    if not support.has("CCLabelTTF") then
        return
    end
    local line = CCLabelTTF:create("", config.fontName, 24)
    line:setPosition(ccp(w / 2, 48))
    scene:addChild(line)
    return serverStatus.watch(config.server, function(text, rgb)
        line:setString(text)
        line:setColor(ccc3(rgb[1], rgb[2], rgb[3]))
    end)
end

-- The bindings the parts of this scene use, beyond the director and scenes.
local PARTS = { "CCLayerGradient", "CCSpriteFrameCache", "CCSprite", "CCLabelTTF", "PageText", "CCLabelBMFont",
    "CCMenu", "CCMenuItemLabel", "TcpManager" }

function title.create()
    local absent = support.missing(PARTS)
    if #absent > 0 then
        support.log("demo: shown without " .. table.concat(absent, ", "))
    end
    local w, h = support.winSize()
    local scene = CCScene:create()
    addBackground(scene)
    local sprites = addSprites(scene, w, h)
    addTitle(scene, w, h)
    addRichText(scene, w, h)
    local stopScore = addScore(scene, w, h)
    addMenu(scene, w, h, sprites)
    local stopStatus = addStatusLine(scene, w)
    -- What runs on a schedule stops when the scene leaves the screen.
    scene:registerScriptHandler(function(event)
        if event == "exit" then
            if stopScore then
                stopScore()
            end
            if stopStatus then
                stopStatus()
            end
        end
    end)
    return scene
end

function title.show()
    support.present(title.create())
end

return title
