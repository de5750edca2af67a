-- Shared by the bunnymark scenes of both engines: settings from the environment, the sprites'
-- motion, the wall clock and the peer's frame closing (bench/common/frame_clock.lua), and the
-- measurement schedule with its one report line per sprite count. Each scene supplies only
-- how sprites are made and shown.
--
-- Environment (all optional):
--   BUNNY_ENGINE   name printed in the report ("ours", "peer")
--   BUNNY_VARIANT  "plain" (one node / one draw per sprite) or "batch"
--   BUNNY_JIT      "on" or "off" (jit.off() before anything runs)
--   BUNNY_COUNTS   comma-separated sprite counts, ascending (default 1000 ... 100000)
--   BUNNY_WARMUP   frames run before measuring each count (default 20)
--   BUNNY_FRAMES   frames measured per count (default 100)
--   BUNNY_WARM_COUNT, BUNNY_WARM_FRAMES  process warm-up before the first count
--                  (default 20000 sprites for 60 frames)
--   BUNNY_STOP_MS  stop once a count of 10,000 or more takes longer than this on average
--                  (default: never); the 10,000 figure is always measured
local here = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or ""
local clock = dofile(here .. "../../common/frame_clock.lua")

local M = {}

local function env(name, default)
    local value = os.getenv(name)
    if value == nil or value == "" then return default end
    return value
end

local function numbers(text)
    local list = {}
    for item in text:gmatch("[^,%s]+") do list[#list + 1] = assert(tonumber(item), "bad count " .. item) end
    return list
end

M.engine = env("BUNNY_ENGINE", "ours")
M.variant = env("BUNNY_VARIANT", "plain")
M.jit = env("BUNNY_JIT", "on")
M.counts = numbers(env("BUNNY_COUNTS", "1000,2000,3000,5000,7500,10000,12500,15000,20000,30000,50000,100000"))
M.warmupFrames = tonumber(env("BUNNY_WARMUP", "20"))
M.measuredFrames = tonumber(env("BUNNY_FRAMES", "100"))
M.warmCount = tonumber(env("BUNNY_WARM_COUNT", "20000"))
M.warmCountFrames = tonumber(env("BUNNY_WARM_FRAMES", "60"))
M.stopMs = tonumber(env("BUNNY_STOP_MS", "1e9"))
assert(M.variant == "plain" or M.variant == "batch", "BUNNY_VARIANT must be plain or batch")

if M.jit == "off" then
    jit.off()
    jit.flush()
end

-- The window and sprite geometry; both scenes use the same size and bounds.
M.width, M.height = 640, 1136
M.spriteSize = 32
local half = M.spriteSize / 2
local minX, maxX, minY, maxY = half, M.width - half, half, M.height - half
local gravity = 0.5

-- Sprite state, y pointing down, positions are sprite centres.
M.x, M.y = {}, {}
local vx, vy = {}, {}
M.count = 0

math.randomseed(7)
local random = math.random

-- Grows the state to n sprites; new ones start anywhere in the window.
function M.grow(n)
    local x, y = M.x, M.y
    for i = M.count + 1, n do
        x[i] = minX + random() * (maxX - minX)
        y[i] = minY + random() * (maxY - minY)
        vx[i] = random() * 10 - 5
        vy[i] = random() * 10 - 5
    end
    M.count = n
end

-- One frame of motion: velocity, gravity, and elastic bounces off the window edges, so the
-- sprites stay spread over the window instead of settling at the bottom.
function M.move()
    local x, y = M.x, M.y
    for i = 1, M.count do
        local px, py, sx, sy = x[i] + vx[i], y[i] + vy[i], vx[i], vy[i] + gravity
        if px > maxX then
            px, sx = maxX, -sx
        elseif px < minX then
            px, sx = minX, -sx
        end
        if py > maxY then
            py, sy = maxY, -sy
        elseif py < minY then
            py, sy = minY, -sy
        end
        x[i], y[i], vx[i], vy[i] = px, py, sx, sy
    end
end

local nowSeconds, mark = clock.now, clock.mark
M.closeFrame = clock.closeFrame -- the peer's scene calls it after its present

-- The schedule: the process warm-up, then per count a warm-up and a measured run.
-- `resize(n)` makes the scene show n sprites (0 removes all); `done()` ends the program.
function M.schedule(resize, done)
    local steps = {{count = M.warmCount, warm = M.warmCountFrames, measure = 0}}
    for _, n in ipairs(M.counts) do steps[#steps + 1] = {count = n, warm = M.warmupFrames, measure = M.measuredFrames} end
    local stepIndex, frame, last = 0, 0, nil
    local times = {}
    local atStart

    local function report(step)
        local sum, sorted = 0, {}
        for i = 1, step.measure do
            sum = sum + times[i]
            sorted[i] = times[i]
        end
        table.sort(sorted)
        local mean = sum / step.measure * 1000
        local p95 = sorted[math.max(1, math.ceil(step.measure * 0.95))] * 1000
        local costs = clock.perFrame(atStart, step.measure)
        local drain = clock.drain() -- after the counters: not the measured frames' own cost
        io.write(string.format("bunnymark engine=%s variant=%s jit=%s n=%d mean_ms=%.2f p95_ms=%.2f frames=%d%s"
                                   .. " drain_ms=%.1f\n",
                               M.engine, M.variant, M.jit, step.count, mean, p95, step.measure, costs, drain * 1000))
        io.flush()
        return mean
    end

    local function begin(index)
        stepIndex, frame = index, 0
        local step = steps[index]
        atStart = mark()
        if index == 2 then
            resize(0) -- after the process warm-up, start again from no sprites
            M.count = 0
        end
        M.grow(step.count)
        resize(step.count)
    end

    -- Called once at the start of every frame, before the sprites move. A frame's time runs to
    -- the next frame's start: with one frame in flight that is the steady frame rate.
    return function()
        local now = nowSeconds()
        if stepIndex == 0 then
            begin(1)
        else
            frame = frame + 1
            local step = steps[stepIndex]
            if frame == step.warm then atStart = mark() end
            if frame > step.warm then times[frame - step.warm] = now - last end
            if frame == step.warm + step.measure then
                local mean = step.measure > 0 and report(step) or 0
                if stepIndex == #steps or (mean > M.stopMs and step.count >= 10000) then
                    done()
                    return false
                end
                begin(stepIndex + 1)
            end
        end
        last = nowSeconds()
        M.move()
        return true
    end
end

return M
