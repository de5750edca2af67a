-- The audio engine: a music loop plays while the scene is shown; tapping "Play effect"
-- plays a short sound and shows the id the engine gave it.
local support = require("lua.demo.support")
local config = require("lua.demo.config")
local showcase = require("lua.demo.showcase")

local sound = {}

sound.TAG = { menu = 102, effect = 1, status = 20 }
sound.MUSIC = "sounds/loop.wav"
sound.EFFECT = "sounds/tap.wav"

local function describe(audio, effectId)
    return string.format("music %s, effects volume %.1f\nlast effect: %s",
        audio:isBackgroundMusicPlaying() and "playing" or "silent", audio:getEffectsVolume(),
        effectId and tostring(effectId) or "none")
end

function sound.create()
    local w, h = support.winSize()
    local audio = SimpleAudioEngine:sharedEngine()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(40, 24, 56, 255)))
    support.heading(scene, "Sound", "Music loops; Play effect plays a sound", h * 0.85)

    local status = CCLabelTTF:create("", config.fontName, 28, CCSizeMake(w - 80, 0), kCCTextAlignmentCenter)
    status:setPosition(ccp(w / 2, h * 0.62))
    status:setTag(sound.TAG.status)
    scene:addChild(status)

    local play = support.menuItem("Play effect", config.fontName, 44, sound.TAG.effect, function()
        local id = audio:playEffect(sound.EFFECT)
        support.log("sound: effect " .. tostring(id))
        status:setString(describe(audio, id))
    end)
    scene:addChild(support.menu({ play }, w / 2, h * 0.4, sound.TAG.menu))
    scene:addChild(showcase.backMenu(w, h))

    scene:registerScriptHandler(function(event)
        if event == "enter" then
            audio:preloadEffect(sound.EFFECT)
            audio:playBackgroundMusic(sound.MUSIC, true)
            support.log("sound: music " .. tostring(audio:isBackgroundMusicPlaying()))
            status:setString(describe(audio))
        elseif event == "exit" then
            audio:stopBackgroundMusic()
        end
    end)
    return scene
end

function sound.show()
    support.present(sound.create())
end

return sound
