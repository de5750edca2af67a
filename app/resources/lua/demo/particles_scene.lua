-- The particles showcase: an ember fire from our own particle description file, and a star
-- gliding across the window and back with a motion streak trailing behind it.
local support = require("lua.demo.support")
local showcase = require("lua.demo.showcase")

local particles = {}

particles.BACKGROUND = ccc4(16, 16, 28, 255)
particles.STREAK_COLOUR = ccc3(60, 200, 255)
-- Where the fire burns and the row the star travels along, as fractions of the window.
particles.FIRE_AT = { x = 0.5, y = 0.7 }
particles.STAR_ROW = 0.35
particles.STAR_SPEED = 120 -- points per second

-- The fire, when the particle classes are reachable from scripts.
local function fire(w, h)
    if not CCParticleSystemQuad then
        return nil
    end
    local system = CCParticleSystemQuad:create("particles/ember.plist")
    if system then
        system:setPosition(ccp(w * particles.FIRE_AT.x, h * particles.FIRE_AT.y))
    end
    return system
end

-- A star moving right at a steady speed, fed to the streak's head every frame.
local function starWithStreak(w, h, scene)
    local streak = CCMotionStreak:create(0.8, -1, 28, particles.STREAK_COLOUR, "particles/streak.png")
    scene:addChild(streak)
    CCSpriteFrameCache:sharedSpriteFrameCache():addSpriteFramesWithFile("images/sheet.plist")
    local star = CCSprite:createWithSpriteFrameName("star.png")
    star:setPosition(ccp(w * 0.1, h * particles.STAR_ROW))
    scene:addChild(star)
    -- Across and back for as long as the scene is shown.
    local leg = w * 0.8 / particles.STAR_SPEED
    star:runAction(CCRepeatForever:create(CCSequence:createWithTwoActions(CCMoveBy:create(leg, ccp(w * 0.8, 0)),
        CCMoveBy:create(leg, ccp(-w * 0.8, 0)))))
    star:scheduleUpdateWithPriorityLua(function()
        streak:setPosition(ccp(star:getPositionX(), star:getPositionY()))
    end, 0)
    particles.star = star
end

function particles.create()
    local w, h = support.winSize()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(particles.BACKGROUND))
    support.heading(scene, "Particles", "An ember fire; a star with a motion streak")
    local system = fire(w, h)
    if system then
        scene:addChild(system)
    end
    starWithStreak(w, h, scene)
    scene:addChild(showcase.backMenu(w, h))
    return scene
end

function particles.show()
    support.present(particles.create())
end

return particles
