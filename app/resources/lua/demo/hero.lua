-- Hero: the skeletal knight (armature/knight.*, drawn by the demo's asset script) idles in the
-- middle of the screen; the "Attack" control button (or a tap on the knight) plays its attack,
-- a second-long sword swing whose "hit" frame flashes a label, and the knight goes back to
-- idling when the attack completes.
local support = require("lua.demo.support")
local config = require("lua.demo.config")

local hero = {}

hero.SCALE = 3

local function flashLabel(w, h)
    local label = CCLabelTTF:create("HIT!", config.fontName, 56)
    label:setColor(ccc3(255, 220, 40))
    label:setPosition(ccp(w / 2, h * 0.72))
    label:setVisible(false)
    return label
end

local function attackButton(w, h, attack)
    local background = CCScale9Sprite:create("extensions/editbox_background.png")
    local title = CCLabelTTF:create("Attack", config.fontName, 40)
    local button = CCControlButton:create(title, background)
    button:setPreferredSize(CCSize(260, 90))
    button:setBackgroundSprite(background)
    button:setTitleColorForState(ccc3(30, 30, 60), CCControlStateNormal)
    button:setPosition(ccp(w / 2, h * 0.22))
    button:addHandleOfControlEvent(function(_, _, event)
        support.log("demo: hero button " .. support.controlEventName(event))
        attack()
    end, CCControlEventTouchUpInside)
    return button
end

function hero.create()
    local w, h = support.winSize()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(ccc4(24, 40, 36, 255)))
    support.heading(scene, "Hero", "A skeletal knight; Attack swings its sword")

    CCArmatureDataManager:sharedArmatureDataManager():addArmatureFileInfo(
        "armature/knight.png", "armature/knight.plist", "armature/knight.xml")
    local armature = CCArmature:create("knight")
    armature:setPosition(ccp(w / 2, h * 0.36))
    armature:setScale(hero.SCALE)
    scene:addChild(armature)

    local flash = flashLabel(w, h)
    scene:addChild(flash)
    local animation = armature:getAnimation()
    animation:play("idle")
    animation:addMovementEventLuaCallBack(function(_, kind, id)
        if id == "attack" and kind == LOOP_COMPLETE then
            flash:setVisible(false)
            animation:play("idle")
        end
    end)
    armature:addFrameEventLuaCallBack(function(bone, name)
        support.log("demo: hero frame event " .. name)
        flash:setVisible(true)
    end)
    local function attack()
        animation:play("attack")
    end

    local layer = CCLayer:create()
    layer:setTouchEnabled(true)
    layer:registerScriptTouchHandler(function(event, x, y)
        if event == "began" then
            local box = armature:boundingBox()
            return box:containsPoint(ccp(x, y))
        elseif event == "ended" then
            attack()
        end
    end)
    scene:addChild(layer)
    local button = attackButton(w, h, attack)
    scene:addChild(button)

    -- The scene's parts, for scripts that drive them.
    hero.parts = { armature = armature, button = button, flash = flash }
    scene:addChild(require("lua.demo.showcase").backMenu(w, h))
    return scene
end

function hero.show()
    support.present(hero.create())
end

return hero
