-- Tile-map mark for the peer engine (LÖVE 11.4), the counterpart of bench/tilemap.cpp in its
-- own API: a 120 x 120 map of 32 x 32 tiles from a 256 x 256 sheet of 64 tiles (the same
-- tile per cell), held in one SpriteBatch built at load, scrolled every frame across the
-- window, each frame closed one behind as our surface closes ours
-- (bench/common/frame_clock.lua).
--   love bench/tilemark/peer
local clock = dofile(love.filesystem.getSource() .. "/../../common/frame_clock.lua")

local function env(name, default)
    local value = os.getenv(name)
    if value == nil or value == "" then return default end
    return value
end

local warmup = tonumber(env("TILE_WARMUP", "20"))
local measured = tonumber(env("TILE_FRAMES", "300"))
local cells, tile, sheetTiles, scrollPerFrame = 120, 32, 8, 3

local nowSeconds = clock.now

-- The sheet the engine's mark writes: tile t is (4t, 255 - 3t, 8 * column within the tile).
local function sheet()
    local side = tile * sheetTiles
    local data = love.image.newImageData(side, side)
    data:mapPixel(function(x, y)
        local t = math.floor(y / tile) * sheetTiles + math.floor(x / tile)
        return t * 4 / 255, (255 - t * 3) / 255, (x % tile) * 8 % 256 / 255, 1
    end)
    local image = love.graphics.newImage(data)
    image:setFilter("nearest", "nearest")
    return image
end

local function gidAt(x, y) return 1 + (x * 7 + y * 13) % (sheetTiles * sheetTiles) end

local function build()
    local image = sheet()
    local quads = {}
    for t = 0, sheetTiles * sheetTiles - 1 do
        quads[t + 1] = love.graphics.newQuad((t % sheetTiles) * tile, math.floor(t / sheetTiles) * tile, tile, tile,
                                             image:getDimensions())
    end
    local batch = love.graphics.newSpriteBatch(image, cells * cells, "static")
    for y = 0, cells - 1 do
        for x = 0, cells - 1 do
            batch:add(quads[gidAt(x, y)], x * tile, y * tile)
        end
    end
    return batch
end

function love.run()
    local closeFrame = clock.closeFrame
    local graphics = love.graphics
    local loadStart = nowSeconds()
    local batch = build()
    local loadMs = (nowSeconds() - loadStart) * 1000
    local range = cells * tile - 640
    local frame, times, atStart = 0, {}, nil
    return function()
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then return 0 end
        end
        local start = nowSeconds()
        local scroll = (frame * scrollPerFrame) % range
        graphics.origin()
        graphics.clear(0, 0, 0)
        graphics.draw(batch, -scroll, -scroll * 0.5)
        graphics.present()
        closeFrame()
        frame = frame + 1
        if frame == warmup then atStart = clock.mark() end
        if frame > warmup then times[frame - warmup] = nowSeconds() - start end
        if frame == warmup + measured then
            local sum, sorted = 0, {}
            for i = 1, measured do
                sum = sum + times[i]
                sorted[i] = times[i]
            end
            table.sort(sorted)
            local mean = sum / measured * 1000
            io.write(string.format("tilemark engine=peer load_ms=%.1f mean_ms=%.2f p95_ms=%.2f fps=%.1f frames=%d%s\n",
                                   loadMs, mean, sorted[math.max(1, math.ceil(measured * 0.95))] * 1000,
                                   1000 / mean, measured, clock.perFrame(atStart, measured)))
            io.flush()
            return 0
        end
    end
end
