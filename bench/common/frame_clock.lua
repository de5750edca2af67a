-- The benchmark scenes' wall clock, glFinish through the FFI, the process's page faults and the
-- share of its CPU time its other threads take, shared by both engines.
local ffi = require("ffi")

ffi.cdef [[
typedef struct { long sec; long nsec; } bench_timespec;
int clock_gettime(int clock, bench_timespec* out);
void glFinish(void);
]]

local M = {}

local timespec = ffi.new("bench_timespec")
local function seconds(clock)
    ffi.C.clock_gettime(clock, timespec)
    return tonumber(timespec.sec) + tonumber(timespec.nsec) * 1e-9
end
local kMonotonic, kProcessCpu, kThreadCpu = 1, 2, 3

function M.now() return seconds(kMonotonic) end

-- glFinish of the process's GL library: the client links it; the peer loads it through SDL.
local function findFinish()
    local ok, fn = pcall(function() return ffi.C.glFinish end)
    if ok then return fn end
    for _, name in ipairs({"libGL.so.1", "libOpenGL.so.0", "libGLESv2.so.2"}) do
        local loaded, lib = pcall(ffi.load, name)
        if loaded then
            local found, f = pcall(function() return lib.glFinish end)
            if found then return f end
        end
    end
    error("no glFinish in this process")
end
M.glFinish = findFinish()

-- Minor page faults of the process so far (field 10 of /proc/self/stat), or nil where that
-- file does not exist. Reported per frame: a heap that shrinks after each frame faults its
-- pages in again in the next one.
local function minorFaults()
    local file = io.open("/proc/self/stat", "r")
    if not file then return nil end
    local stat = file:read("*a")
    file:close()
    local fields = {}
    for field in stat:match("%) (.*)"):gmatch("%S+") do fields[#fields + 1] = field end
    return tonumber(fields[8]) -- the fields after the command name start at field 3
end

-- What the frames from now on cost beyond their time: pass it to M.perFrame after them.
function M.mark()
    return {faults = minorFaults(), process = seconds(kProcessCpu), thread = seconds(kThreadCpu)}
end

-- " faults_per_frame=X raster_share=S" for the frames since `mark`: the minor page faults per
-- frame (left out where they cannot be read) and the share of the process's CPU time taken
-- by threads other than this one. On Mesa's software GL those are the rasteriser's workers
-- (llvmpipe), whose work is the same pixels in both engines.
function M.perFrame(mark, frames)
    if not mark then return "" end
    local faults = minorFaults()
    local text = faults and mark.faults and string.format(" faults_per_frame=%.1f", (faults - mark.faults) / frames) or ""
    local process, thread = seconds(kProcessCpu) - mark.process, seconds(kThreadCpu) - mark.thread
    return text .. string.format(" raster_share=%.2f", process > 0 and (process - thread) / process or 0)
end

return M
