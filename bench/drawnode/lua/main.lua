-- Draw-node benchmark for our client: 10,000 segments in one CCDrawNode, drawn every frame
-- into a window-sized CCRenderTexture that the scene shows. Run with
--   client --resources bench/drawnode --headless
local here = debug.getinfo(1, "S").source:match("^@(.*[/\\])") or ""
local segments = dofile(here .. "segments.lua")

function __G__TRACKBACK__(message)
    io.stderr:write("segments: ", tostring(message), "\n", debug.traceback(), "\n")
    os.exit(3)
end

local director = CCDirector:sharedDirector()
local size = director:getWinSize()
assert(size.width == segments.width and size.height == segments.height, "unexpected window size")

local draw = CCDrawNode:create()
draw:retain()
local colour = ccc4f(0.4, 0.8, 1, 1)
local radius = segments.lineWidth / 2
local h = segments.height
for i = 1, segments.count do
    draw:drawSegment(ccp(segments.x1[i], h - segments.y1[i]), ccp(segments.x2[i], h - segments.y2[i]), radius, colour)
end

local scene = CCScene:create()
local canvas = CCRenderTexture:create(segments.width, segments.height)
canvas:setPosition(ccp(segments.width / 2, segments.height / 2))
scene:addChild(canvas)

local tick = segments.ticker()
director:getScheduler():scheduleScriptFunc(function()
    if not tick() then
        director:endToLua()
        return
    end
    canvas:beginWithClear(0, 0, 0, 1)
    draw:visit()
    canvas:endToLua()
end, 0, false)

director:runWithScene(scene)
