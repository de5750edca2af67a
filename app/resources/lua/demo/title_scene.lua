-- The title scene: gradient sky, sprites from the sheet, the Chinese title in the game's
-- stroked label, a rich-text line, a score (a bitmap-font word and number-label digits), a
-- menu and the server status line.
local support = require("lua.demo.support")
local config = require("lua.demo.config")
local serverStatus = require("lua.demo.server_status")

local title = {}

-- Tags of the nodes other code looks up: the menu and its items, and the sheet sprites
-- (firstSprite, firstSprite + 1, ...).
title.TAG = { menu = 100, spin = 1, hop = 2, about = 3, more = 4, firstSprite = 11 }

local SPRITE_FRAMES = { "ship.png", "star.png", "gem.png", "coin.png" }

local RICH_TEXT = "[s 30][c ffffff]Collect [c ffd24a]stars[c ffffff] and [c ff7ad0]gems[c ffffff],\n"
    .. "[m 2][b 202040][c 7fd4ff]dodge[m 0][c ffffff] the rest!"

local function addBackground(scene)
    scene:addChild(CCLayerGradient:create(ccc4(18, 22, 64, 255), ccc4(110, 36, 104, 255)))
end

local function addSprites(scene, w, h)
    CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile("images/sheet.plist")
    local sprites = {}
    for i, name in ipairs(SPRITE_FRAMES) do
        local sprite = CCSprite:createWithSpriteFrameName(name)
        sprite:setPosition(ccp(w * i / 5, h * 0.5))
        sprite:setTag(title.TAG.firstSprite + i - 1)
        scene:addChild(sprite)
        sprites[i] = sprite
    end
    return sprites
end

local function addTitle(scene, w, h)
    local name = CCLabelTTFStroke:create()
    name:setFontName(config.fontName)
    name:setFontSize(80)
    name:setColor(ccc3(255, 228, 110))
    name:setStrokeColor(ccc3(90, 40, 10))
    name:setStrokeSize(2)
    name:setString("星际远征")
    name:setPosition(ccp(w / 2, h * 0.82))
    scene:addChild(name)
    local subtitle = CCLabelTTF:create("Star Expedition", config.fontName, 32)
    subtitle:setPosition(ccp(w / 2, h * 0.82 - 70))
    scene:addChild(subtitle)
end

-- The rich text lays the markup out in centred lines; its render node carries the laid-out
-- size, so it is placed like any other node.
local function addRichText(scene, w, h)
    local text = PageText:create()
    text:setWidth(w - 80)
    text:setHAlignment(1)
    text:parse(RICH_TEXT)
    local lines = text:getRanderNode()
    lines:setAnchorPoint(ccp(0.5, 0.5))
    lines:setPosition(ccp(w / 2, h * 0.65))
    scene:addChild(lines)
end

-- A score that counts up while the scene is shown: a bitmap-font word and the points in a
-- number label, twice the digit strip's size, the pair centred as the number grows. Returns
-- its stop function.
local function addScore(scene, w, h)
    local y, gap, digitScale = math.floor(h * 0.4), 16, 2
    local word = CCLabelBMFont:create("SCORE", "fonts/pixel.fnt")
    word:setAnchorPoint(ccp(0, 0.5))
    scene:addChild(word)
    local digits = ZelNumLabel:create("images/digits.png", 10)
    digits:setScale(digitScale)
    scene:addChild(digits)
    local points = 0
    local function show()
        digits:reset()
        for digit in tostring(points):gmatch("%d") do
            digits:addNum(tonumber(digit))
        end
        local wordWidth = word:getContentSize().width
        local left = math.floor((w - wordWidth - gap - digits:getContentSize().width * digitScale) / 2)
        word:setPosition(ccp(left, y))
        digits:setPosition(ccp(left + wordWidth + gap, y - 20))
    end
    show()
    local scheduler = CCDirector:sharedDirector():getScheduler()
    local entry = scheduler:scheduleScriptFunc(function()
        points = points + 10
        show()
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
    local font, size, TAG = config.fontName, 40, title.TAG
    local items = {
        support.menuItem("Spin", font, size, TAG.spin, function() spin(sprites) end),
        support.menuItem("Hop", font, size, TAG.hop, function() hop(sprites) end),
        support.menuItem("About", font, size, TAG.about, function() require("lua.demo.about_scene").show() end),
        support.menuItem("More", font, size, TAG.more, function() require("lua.demo.showcase").show() end),
    }
    scene:addChild(support.menu(items, w / 2, h * 0.28, TAG.menu))
end

-- The game-server status at the bottom; returns the function that stops watching.
local function addStatusLine(scene, w)
    local line = CCLabelTTF:create("", config.fontName, 24)
    line:setPosition(ccp(w / 2, 48))
    scene:addChild(line)
    return serverStatus.watch(config.server, function(text, rgb)
        line:setString(text)
        line:setColor(ccc3(rgb[1], rgb[2], rgb[3]))
    end)
end

function title.create()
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
            stopScore()
            stopStatus()
        end
    end)
    return scene
end

function title.show()
    support.present(title.create())
end

return title
