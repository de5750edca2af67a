-- Window of the peer engine's draw-node benchmark: the size of ours, no vsync, no audio.
function love.conf(t)
    t.identity = "segments"
    t.window.title = "segments"
    t.window.width = 640
    t.window.height = 1136
    t.window.vsync = 0
    t.window.highdpi = false
    t.modules.audio = false
    t.modules.sound = false
    t.modules.joystick = false
    t.modules.physics = false
end
