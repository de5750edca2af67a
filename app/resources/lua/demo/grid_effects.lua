-- Grid effects and transitions: the scene comes in through a fade, and a red and blue panel
-- wobbles under a waves effect drawn through the grid for as long as the scene is shown.
local support = require("lua.demo.support")
local config = require("lua.demo.config")

local grid = {}

-- Two panels side by side, meeting at the middle of the window, bent by endless waves.
local function wobblingPanels(w, h)
    local node = CCNode:create()
    node:addChild(CCLayerColor:create(ccc4(200, 60, 60, 255), w / 2, h))
    local right = CCLayerColor:create(ccc4(60, 120, 220, 255), w / 2, h)
    right:setPosition(ccp(w / 2, 0))
    node:addChild(right)
    node:runAction(CCRepeatForever:create(CCWaves:create(2.0, CCSizeMake(16, 24), 2, 40, false, true)))
    return node
end

function grid.create()
    local w, h = support.winSize()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(30, 30, 44, 255)))
    scene:addChild(wobblingPanels(w, h))
    support.heading(scene, "Grid effects", "Panels bent by a waves grid effect")
    scene:addChild(require("lua.demo.showcase").backMenu(w, h))
    return scene
end

function grid.show()
    local scene = grid.create()
    local director = CCDirector:sharedDirector()
    if director:getRunningScene() then
        director:replaceScene(CCTransitionFade:create(0.4, scene))
    else
        director:runWithScene(scene)
    end
end

return grid
