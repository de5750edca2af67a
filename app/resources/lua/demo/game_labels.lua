-- The game's own labels: an outlined title drawn by the stroked label and a counter drawn by
-- the number label from a strip of ten digit cells.
local support = require("lua.demo.support")
local config = require("lua.demo.config")

local gameLabels = {}

-- Tags of the scene's nodes, for tests.
gameLabels.TAG = { title = 1, counter = 2 }

local function addTitle(scene, w, h)
    local title = CCLabelTTFStroke:create()
    title:setFontName(config.fontName)
    title:setFontSize(72)
    title:setColor(ccc3(255, 255, 255))
    title:setStrokeColor(ccc3(220, 30, 30))
    title:setStrokeSize(3)
    title:setString("Stroked")
    title:setPosition(ccp(w / 2, h * 0.7))
    title:setTag(gameLabels.TAG.title)
    scene:addChild(title)
end

-- A number label showing `value`, five times the strip's size, counting up every second.
local function addCounter(scene, w, h)
    local counter = ZelNumLabel:create("images/digits.png", 10)
    counter:setColor(ccc3(255, 220, 0))
    counter:setScale(5)
    counter:setPosition(ccp(w / 2 - 150, h * 0.4))
    counter:setTag(gameLabels.TAG.counter)
    scene:addChild(counter)
    local value = 2024
    local function show()
        counter:reset()
        for digit in tostring(value):gmatch("%d") do
            counter:addNum(tonumber(digit))
        end
    end
    show()
    local scheduler = CCDirector:sharedDirector():getScheduler()
    local entry = scheduler:scheduleScriptFunc(function()
        value = value + 1
        show()
    end, 1, false)
    scene:registerScriptHandler(function(event)
        if event == "exit" then
            scheduler:unscheduleScriptEntry(entry)
        end
    end)
end

function gameLabels.show()
    local w, h = support.winSize()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(20, 40, 70, 255)))
    support.heading(scene, "Game labels", "A stroked label and a counting number label")
    addTitle(scene, w, h)
    addCounter(scene, w, h)
    scene:addChild(require("lua.demo.showcase").backMenu(w, h))
    support.present(scene)
end

return gameLabels
