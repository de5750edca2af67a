-- The benchmark scenes' wall clock, the peer's frame closing, the wait for frames still queued,
-- the process's page faults and the share of its CPU time its other threads take, shared by
-- both engines.
local ffi = require("ffi")

ffi.cdef [[
typedef struct { long sec; long nsec; } bench_timespec;
int clock_gettime(int clock, bench_timespec* out);
void glFlush(void);
void glFinish(void);
void* eglGetCurrentDisplay(void);
void* eglGetCurrentContext(void);
const char* eglQueryString(void* display, int32_t name);
void* eglGetProcAddress(const char* name);
typedef void* (*bench_create_sync)(void* display, uint32_t type, const int32_t* attributes);
typedef int32_t (*bench_client_wait_sync)(void* display, void* sync, int32_t flags, uint64_t timeout);
typedef uint32_t (*bench_destroy_sync)(void* display, void* sync);
]]

local M = {}

local timespec = ffi.new("bench_timespec")
local function seconds(clock)
    ffi.C.clock_gettime(clock, timespec)
    return tonumber(timespec.sec) + tonumber(timespec.nsec) * 1e-9
end
local kMonotonic, kProcessCpu, kThreadCpu = 1, 2, 3

function M.now() return seconds(kMonotonic) end

-- A function of the process's GL library: the client links it; the peer loads it through SDL.
local function find(name)
    local ok, fn = pcall(function() return ffi.C[name] end)
    if ok then return fn end
    for _, library in ipairs({"libGL.so.1", "libOpenGL.so.0", "libGLESv2.so.2"}) do
        local loaded, lib = pcall(ffi.load, library)
        if loaded then
            local found, f = pcall(function() return lib[name] end)
            if found then return f end
        end
    end
    error("no " .. name .. " in this process")
end

-- closeFrame() for the peer's scenes, called right after their present, which headless
-- neither flushes nor waits: the frame goes to the rasteriser and the call returns once the
-- frame before it is drawn, through the same EGL fence our surface's present waits on
-- (host/FrameFences.cpp), so both engines keep one frame in flight. Without EGL fences it
-- waits for the frame itself, as our surface does then. Our scenes do not call it.
local function frameCloser()
    local glFlush, glFinish = find("glFlush"), find("glFinish")
    local loaded, egl = pcall(ffi.load, "libEGL.so.1")
    if not loaded or egl.eglGetCurrentContext() == nil then return glFinish end
    local display = egl.eglGetCurrentDisplay()
    local extensions = egl.eglQueryString(display, 0x3055) -- EGL_EXTENSIONS
    if extensions == nil or not (" " .. ffi.string(extensions) .. " "):find(" EGL_KHR_fence_sync ", 1, true) then
        return glFinish
    end
    local create = ffi.cast("bench_create_sync", egl.eglGetProcAddress("eglCreateSyncKHR"))
    local wait = ffi.cast("bench_client_wait_sync", egl.eglGetProcAddress("eglClientWaitSyncKHR"))
    local destroy = ffi.cast("bench_destroy_sync", egl.eglGetProcAddress("eglDestroySyncKHR"))
    local kFence, kFlushCommands, kForever = 0x30F9, 1, ffi.cast("uint64_t", -1)
    local previous
    return function()
        glFlush()
        local fence = create(display, kFence, nil)
        if previous then
            wait(display, previous, kFlushCommands, kForever)
            destroy(display, previous)
        end
        if fence == nil then glFinish() end
        previous = fence ~= nil and fence or nil
    end
end

local close -- made on the first call, when the peer's context is current
function M.closeFrame()
    close = close or frameCloser()
    close()
end

-- Seconds until the driver has drawn every frame handed to it. Start-to-start frame times
-- leave out what a run left queued in the driver: one frame when frames are closed one
-- behind, all of the backlog where a present neither flushes nor waits.
function M.drain()
    local start = M.now()
    find("glFinish")()
    return M.now() - start
end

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

-- " faults_per_frame=X raster_share=S cpu_ms=C main_cpu_ms=M" for the frames since `mark`:
-- the minor page faults per frame (left out where they cannot be read), the share of the
-- process's CPU time taken by threads other than this one, and the CPU time per frame of
-- the process and of this thread. On Mesa's software GL the other threads are the
-- rasteriser's workers (llvmpipe), whose work is the same pixels in both engines. Where the
-- machine has no core to spare, the process's CPU time per frame, not how its threads
-- overlap, sets the frame rate.
function M.perFrame(mark, frames)
    if not mark then return "" end
    local faults = minorFaults()
    local text = faults and mark.faults and string.format(" faults_per_frame=%.1f", (faults - mark.faults) / frames) or ""
    local process, thread = seconds(kProcessCpu) - mark.process, seconds(kThreadCpu) - mark.thread
    return text .. string.format(" raster_share=%.2f cpu_ms=%.1f main_cpu_ms=%.1f",
                                 process > 0 and (process - thread) / process or 0, process / frames * 1000,
                                 thread / frames * 1000)
end

return M
