-- Shared by the draw-node benchmark of both engines: the segments (fixed seed) and the
-- schedule that warms up, measures and reports one line (the clock is
-- bench/common/frame_clock.lua). Environment (optional): SEGMENTS_N (default 10000), SEGMENTS_WARMUP (20 frames),
-- SEGMENTS_FRAMES (100 measured frames), SEGMENTS_ENGINE (name in the report).
local here = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or ""
local clock = dofile(here .. "../../common/frame_clock.lua")

local M = {}

local function env(name, default)
    local value = os.getenv(name)
    return (value == nil or value == "") and default or value
end

M.engine = env("SEGMENTS_ENGINE", "ours")
M.count = tonumber(env("SEGMENTS_N", "10000"))
M.warmup = tonumber(env("SEGMENTS_WARMUP", "20"))
M.frames = tonumber(env("SEGMENTS_FRAMES", "100"))
M.width, M.height = 640, 1136
M.lineWidth = 2

-- Segment i runs from (x1[i], y1[i]) to (x2[i], y2[i]), y pointing down, 10 to 60 units long.
M.x1, M.y1, M.x2, M.y2 = {}, {}, {}, {}
math.randomseed(11)
for i = 1, M.count do
    local x, y = math.random() * M.width, math.random() * M.height
    local angle, length = math.random() * 2 * math.pi, 10 + math.random() * 50
    M.x1[i], M.y1[i] = x, y
    M.x2[i], M.y2[i] = x + math.cos(angle) * length, y + math.sin(angle) * length
end

local now, mark = clock.now, clock.mark
M.closeFrame = clock.closeFrame -- the peer's scene calls it after its present

-- Called at the start of every frame; false once the report is written. A frame's time runs
-- to the next frame's start: with one frame in flight that is the steady frame rate.
function M.ticker()
    local frame, last, sum, times, atStart = 0, nil, 0, {}, nil
    return function()
        local t = now()
        frame = frame + 1
        if frame == M.warmup + 1 then atStart = mark() end
        if frame > M.warmup + 1 then
            times[#times + 1] = t - last
            sum = sum + (t - last)
        end
        if #times == M.frames then
            table.sort(times)
            io.write(string.format("segments engine=%s n=%d mean_ms=%.2f p95_ms=%.2f frames=%d%s\n", M.engine,
                                   M.count, sum / M.frames * 1000, times[math.ceil(M.frames * 0.95)] * 1000,
                                   M.frames, clock.perFrame(atStart, M.frames)))
            io.flush()
            return false
        end
        last = t
        return true
    end
end

return M
