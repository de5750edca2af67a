-- Particle mark for the peer engine (LÖVE 11.4), the counterpart of bench/particles.cpp in
-- its own API: N live particles of one 16 x 16 image in one ParticleSystem, emitted at
-- N / life per second from the middle of the window (spread over 320 points), rising at
-- 100 +- 50 points per second within +-60 degrees of straight up and pulled down at 100
-- points per second squared. The pool is filled for one life, then each count is measured
-- over frames of update, clear, draw and present, each frame closed one behind as our surface
-- closes ours (bench/common/frame_clock.lua).
--   love bench/particlemark/peer
local clock = dofile(love.filesystem.getSource() .. "/../../common/frame_clock.lua")

local function env(name, default)
    local value = os.getenv(name)
    if value == nil or value == "" then return default end
    return value
end

local counts = {}
local countList = env("PARTICLE_COUNTS", "1000,2000,3000,5000,7500,10000,15000,20000,30000,50000,75000,100000")
for item in countList:gmatch("[^,%s]+") do
    counts[#counts + 1] = assert(tonumber(item), "bad count " .. item)
end
local warmup = tonumber(env("PARTICLE_WARMUP", "20"))
local measured = tonumber(env("PARTICLE_FRAMES", "100"))
local stopMs = tonumber(env("PARTICLE_STOP_MS", "1e9"))
local life, step = 2, 1 / 60

local nowSeconds = clock.now

local function loadImage()
    local source = love.filesystem.getSource()
    local file = assert(io.open(source .. "/../particle.png", "rb"))
    local bytes = file:read("*a")
    file:close()
    return love.graphics.newImage(love.filesystem.newFileData(bytes, "particle.png"))
end

local function makeSystem(image, n)
    local system = love.graphics.newParticleSystem(image, n)
    system:setPosition(320, 568)
    system:setEmissionArea("uniform", 160, 0)
    system:setEmissionRate(n / life)
    system:setParticleLifetime(life, life)
    system:setDirection(-math.pi / 2) -- y points down
    system:setSpread(math.rad(120))
    system:setSpeed(50, 150)
    system:setLinearAcceleration(0, 100, 0, 100)
    system:setColors(1, 1, 1, 1)
    for _ = 1, math.floor(life / step) + 1 do system:update(step) end
    return system
end

function love.run()
    local closeFrame = clock.closeFrame
    local image = loadImage()
    local graphics = love.graphics
    local index, frame, system, times, atStart = 0, 0, nil, {}, nil

    local function begin()
        index, frame, times = index + 1, 0, {}
        if index > #counts then return false end
        system = makeSystem(image, counts[index])
        return true
    end

    local function report()
        local sum, sorted = 0, {}
        for i = 1, measured do
            sum = sum + times[i]
            sorted[i] = times[i]
        end
        table.sort(sorted)
        local mean = sum / measured * 1000
        io.write(string.format("particlemark engine=peer n=%d live=%d mean_ms=%.2f p95_ms=%.2f frames=%d%s\n",
                               counts[index], system:getCount(), mean,
                               sorted[math.max(1, math.ceil(measured * 0.95))] * 1000, measured,
                               clock.perFrame(atStart, measured)))
        io.flush()
        return mean
    end

    begin()
    return function()
        love.event.pump()
        for name in love.event.poll() do
            if name == "quit" then return 0 end
        end
        local start = nowSeconds()
        system:update(step)
        graphics.origin()
        graphics.clear(0, 0, 0)
        graphics.draw(system)
        graphics.present()
        closeFrame()
        frame = frame + 1
        if frame == warmup then atStart = clock.mark() end
        if frame > warmup then times[frame - warmup] = nowSeconds() - start end
        if frame == warmup + measured then
            if report() > stopMs or not begin() then return 0 end
        end
    end
end
