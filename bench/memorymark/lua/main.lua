-- What one script call lets go of, in memory: the call runs on the third frame and lets go of
-- many objects (MEMORY_CASE), and the resident size is read at the call's start and five frames
-- after it. Run with
--   client --resources bench/memorymark --headless --frames 10
-- and the peak resident size measured from outside (bench/script_memory.sh).
--   drawnodes  1,000,000 CCDrawNode:new() and release()
--   images     sixty 4 MiB images, each made, filled and released
--   pairs      100,000 parent and child node pairs in a layer removed, 100,000 new ones added
--   sprites    1,000,000 parent and child sprite pairs in a layer removed, 1,000,000 new ones added
local case = os.getenv("MEMORY_CASE") or "drawnodes"

function __G__TRACKBACK__(message)
    io.stderr:write("memorymark: ", tostring(message), "\n", debug.traceback(), "\n")
    os.exit(3)
end

local function residentKb()
    local statm = assert(io.open("/proc/self/statm"))
    local _, pages = statm:read("*n", "*n")
    statm:close()
    return pages * 4
end

local director = CCDirector:sharedDirector()
local scene = CCScene:create()
local layer = CCLayer:create()
scene:addChild(layer)

local function addPairs(count, class)
    for _ = 1, count do
        local parent = class:create()
        parent:addChild(class:create())
        layer:addChild(parent)
    end
end

local calls = {
    drawnodes = function()
        for _ = 1, 1000000 do
            local node = CCDrawNode:new()
            node:release()
        end
    end,
    images = function()
        local pixels = string.rep("\200", 1024 * 1024 * 4)
        for _ = 1, 60 do
            local image = CCImage:new()
            image:initWithImageData(pixels, #pixels, CCImage.kFmtRawData, 1024, 1024, 8)
            image:release()
        end
    end,
    pairs = function()
        layer:removeAllChildrenWithCleanup(true)
        addPairs(100000, CCNode)
    end,
    sprites = function()
        layer:removeAllChildrenWithCleanup(true)
        addPairs(1000000, CCSprite)
    end,
}
local call = assert(calls[case], "MEMORY_CASE is one of drawnodes, images, pairs, sprites")
if case == "pairs" then addPairs(100000, CCNode) elseif case == "sprites" then addPairs(1000000, CCSprite) end

local frame, before = 0, nil
director:getScheduler():scheduleScriptFunc(function()
    frame = frame + 1
    if frame == 3 then
        collectgarbage("collect")
        before = residentKb()
        call()
    elseif frame == 8 then
        collectgarbage("collect")
        io.stdout:write(string.format("memorymark case=%s before_kb=%d later_kb=%d\n", case, before, residentKb()))
        io.stdout:flush()
    end
end, 0, false)
director:runWithScene(scene)
