-- The benchmark scenes' wall clock, glFinish through the FFI and the process's page faults,
-- shared by both engines.
local ffi = require("ffi")

ffi.cdef [[
typedef struct { long sec; long nsec; } bench_timespec;
int clock_gettime(int clock, bench_timespec* out);
void glFinish(void);
]]

local M = {}

local timespec = ffi.new("bench_timespec")
function M.now()
    ffi.C.clock_gettime(1, timespec) -- CLOCK_MONOTONIC
    return tonumber(timespec.sec) + tonumber(timespec.nsec) * 1e-9
end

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
function M.minorFaults()
    local file = io.open("/proc/self/stat", "r")
    if not file then return nil end
    local stat = file:read("*a")
    file:close()
    local fields = {}
    for field in stat:match("%) (.*)"):gmatch("%S+") do fields[#fields + 1] = field end
    return tonumber(fields[8]) -- the fields after the command name start at field 3
end

-- " faults_per_frame=X" for the faults since `atStart` over `frames` frames, or "" where
-- faults cannot be read.
function M.faultsPerFrame(atStart, frames)
    local faults = M.minorFaults()
    if not faults or not atStart then return "" end
    return string.format(" faults_per_frame=%.1f", (faults - atStart) / frames)
end

return M
