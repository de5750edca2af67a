-- Bunnymark for the peer engine (LÖVE 11.4), written in its own API as the fair counterpart
-- of ours: "plain" draws every sprite with its own love.graphics.draw, "batch" rebuilds one
-- SpriteBatch every frame and draws it once. Shares bunnies.lua (settings, motion, timing)
-- with our scene; the frame loop is a plain love.run without the default sleep, each frame
-- closed one behind as our surface closes ours (bench/common/frame_clock.lua).
--   love bench/bunnymark/peer
local source = love.filesystem.getSource()
local bunnies = dofile(source .. "/../lua/bunnies.lua")

local image
local batch
local drawSprites

local function loadImage()
    local file = assert(io.open(source .. "/../sprite.png", "rb"))
    local bytes = file:read("*a")
    file:close()
    return love.graphics.newImage(love.filesystem.newFileData(bytes, "sprite.png"))
end

function love.load()
    local w, h = love.graphics.getDimensions()
    assert(w == bunnies.width and h == bunnies.height, string.format("window is %dx%d", w, h))
    image = loadImage()
    local half = bunnies.spriteSize / 2
    local x, y = bunnies.x, bunnies.y
    local draw = love.graphics.draw
    if bunnies.variant == "batch" then
        batch = love.graphics.newSpriteBatch(image, bunnies.warmCount, "stream")
        drawSprites = function()
            batch:clear()
            for i = 1, bunnies.count do batch:add(x[i], y[i], 0, 1, 1, half, half) end
            draw(batch)
        end
    else
        drawSprites = function()
            for i = 1, bunnies.count do draw(image, x[i], y[i], 0, 1, 1, half, half) end
        end
    end
end

function love.run()
    love.load()
    local running = true
    local tick = bunnies.schedule(function() end, function() running = false end)
    local graphics = love.graphics
    return function()
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then return 0 end
        end
        if not tick() then running = false end
        if not running then return 0 end
        graphics.origin()
        graphics.clear(0, 0, 0)
        drawSprites()
        graphics.present()
        bunnies.closeFrame()
    end
end
