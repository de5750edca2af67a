-- Render nodes: a health bar and a cooldown dial (progress timers driven by progress
-- actions), a red panel clipped by a diamond through the stencil buffer, and a draw node's
-- dot and thick segment.
local support = require("lua.demo.support")
local config = require("lua.demo.config")

local renderNodes = {}

-- A sprite of w x h units on the shared white texture, tinted.
local function solidSprite(w, h, colour)
    local sprite = CCSprite:create()
    sprite:setTextureRect(CCRectMake(0, 0, w, h))
    sprite:setColor(colour)
    return sprite
end

-- A bar that fills from the left to 75 % and a dial that sweeps to 60 %.
local function progress(w, h)
    local node = CCNode:create()
    local bar = CCProgressTimer:create(solidSprite(400, 40, ccc3(60, 200, 90)))
    bar:setType(kCCProgressTimerTypeBar)
    bar:setMidpoint(ccp(0, 0.5))
    bar:setBarChangeRate(ccp(1, 0))
    bar:setPosition(ccp(w / 2, h * 0.75))
    bar:runAction(CCProgressFromTo:create(1.0, 0, 75))
    node:addChild(bar)

    local dial = CCProgressTimer:create(solidSprite(120, 120, ccc3(240, 150, 40)))
    dial:setPosition(ccp(w / 2, h * 0.655))
    dial:runAction(CCProgressTo:create(1.0, 60))
    node:addChild(dial)
    return node
end

-- A red panel with a white stripe, visible only inside a diamond-shaped stencil.
local function clipped(w, h)
    local diamond = CCLayerColor:create(ccc4(255, 255, 255, 255), 240, 240)
    diamond:ignoreAnchorPointForPosition(false)
    diamond:setAnchorPoint(ccp(0.5, 0.5))
    diamond:setRotation(45)
    diamond:setPosition(ccp(w / 2, h * 0.43))
    local clip = CCClippingNode:create(diamond)
    local panel = CCLayerColor:create(ccc4(220, 40, 40, 255), 340, 340)
    panel:setPosition(ccp(w / 2 - 170, h * 0.43 - 170))
    clip:addChild(panel)
    local stripe = CCLayerColor:create(ccc4(250, 250, 250, 255), 340, 24)
    stripe:setPosition(ccp(w / 2 - 170, h * 0.43 + 60))
    clip:addChild(stripe)
    return clip
end

-- A yellow disc and a blue segment with round ends.
local function shapes(w, h)
    local draw = CCDrawNode:create()
    draw:drawDot(ccp(w * 0.25, h * 0.22), 50, ccc4f(1, 0.9, 0.2, 1))
    draw:drawSegment(ccp(w * 0.55, h * 0.2), ccp(w * 0.85, h * 0.24), 14, ccc4f(0.3, 0.5, 1, 1))
    return draw
end

function renderNodes.create()
    local w, h = support.winSize()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(30, 30, 44, 255)))
    support.heading(scene, "Render nodes", "Progress timers, stencil clipping, shapes")
    scene:addChild(progress(w, h))
    scene:addChild(clipped(w, h))
    scene:addChild(shapes(w, h))
    scene:addChild(require("lua.demo.showcase").backMenu(w, h))
    return scene
end

function renderNodes.show()
    support.present(renderNodes.create())
end

return renderNodes
