-- Draw-node benchmark for the peer engine (LÖVE 11.4) in its own API: the same 10,000
-- segments drawn every frame with love.graphics.line into a window-sized Canvas, which is
-- then drawn to the screen. The frame loop is a plain love.run without the default sleep, each
-- frame closed one behind as our surface closes ours (bench/common/frame_clock.lua).
--   love bench/drawnode/peer
local source = love.filesystem.getSource()
local segments = dofile(source .. "/../lua/segments.lua")

function love.run()
    local graphics = love.graphics
    local w, h = graphics.getDimensions()
    assert(w == segments.width and h == segments.height, "unexpected window size")
    local canvas = graphics.newCanvas(w, h)
    local line = graphics.line
    local x1, y1, x2, y2 = segments.x1, segments.y1, segments.x2, segments.y2
    local tick = segments.ticker()
    return function()
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then return 0 end
        end
        if not tick() then return 0 end
        graphics.setCanvas(canvas)
        graphics.clear(0, 0, 0, 1)
        graphics.setColor(0.4, 0.8, 1, 1)
        graphics.setLineWidth(segments.lineWidth)
        for i = 1, segments.count do line(x1[i], y1[i], x2[i], y2[i]) end
        graphics.setCanvas()
        graphics.origin()
        graphics.clear(0, 0, 0)
        graphics.setColor(1, 1, 1, 1)
        graphics.draw(canvas)
        graphics.present()
        segments.closeFrame()
    end
end
