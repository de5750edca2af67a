-- Bunnymark for our client: N sprites of one texture move and bounce each frame, either as
-- plain sprites under a layer or inside one CCSpriteBatchNode (BUNNY_VARIANT). Run with
--   client --resources bench/bunnymark --headless
-- headless runs frames back to back, the surface's present keeping one frame in flight. See
-- bunnies.lua for the settings and bench/run.sh for the comparison.
local here = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or ""
local bunnies = dofile(here .. "bunnies.lua")

function __G__TRACKBACK__(message)
    io.stderr:write("bunnymark: ", tostring(message), "\n", debug.traceback(), "\n")
    os.exit(3)
end

local director = CCDirector:sharedDirector()
local size = director:getWinSize()
assert(size.width == bunnies.width and size.height == bunnies.height,
       string.format("window is %dx%d, expected %dx%d", size.width, size.height, bunnies.width, bunnies.height))

local scene = CCScene:create()
local layer = CCLayer:create()
scene:addChild(layer)
local texture = CCTextureCache:sharedTextureCache():addImage("sprite.png")
assert(texture, "sprite.png not found")
-- A batch node holds at most 16,384 sprites (16-bit vertex indices): larger counts fill
-- several batch nodes, one after the other, as a game would.
local kBatchCapacity = 16384
local batches = {}
local function parentFor(index)
    if bunnies.variant ~= "batch" then return layer end
    local slot = math.floor((index - 1) / kBatchCapacity) + 1
    if not batches[slot] then
        batches[slot] = CCSpriteBatchNode:createWithTexture(texture, kBatchCapacity)
        layer:addChild(batches[slot])
    end
    return batches[slot]
end

local sprites = {}
local function resize(n)
    if n == 0 then
        layer:removeAllChildrenWithCleanup(true)
        batches, sprites = {}, {}
        return
    end
    for i = #sprites + 1, n do
        local sprite = CCSprite:createWithTexture(texture)
        parentFor(i):addChild(sprite)
        sprites[i] = sprite
    end
end

local tick = bunnies.schedule(resize, function() director:endToLua() end)
local height = bunnies.height
local x, y = bunnies.x, bunnies.y
director:getScheduler():scheduleScriptFunc(function()
    if not tick() then return end
    for i = 1, bunnies.count do
        sprites[i]:setPosition(x[i], height - y[i])
    end
end, 0, false)

director:runWithScene(scene)
