-- The benchmark scenes' wall clock and glFinish through the FFI, shared by both engines.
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

return M
