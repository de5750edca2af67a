-- Window of the peer engine's tile-map mark: the size of ours, no vsync, no audio.
function love.conf(t)
    t.identity = "tilemark"
    t.window.title = "tilemark"
    t.window.width = 640
    t.window.height = 1136
    t.window.vsync = 0
    t.window.highdpi = false
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
