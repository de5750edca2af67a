-- The tile-map showcase: a meadow map read from its TMX file scrolls left under a parallax
-- node, with a band of far hills moving at half its speed behind it. The script reads the
-- map's property and object group and turns the pool named "pool" into sand at run time.
local support = require("lua.demo.support")
local showcase = require("lua.demo.showcase")

local tilemap = {}

tilemap.SKY = ccc4(110, 170, 230, 255)
tilemap.HILLS = ccc4(70, 110, 90, 255)
tilemap.SCALE = 2          -- the map's 16-pixel tiles drawn 32 points wide
tilemap.SPEED = 30         -- points per second the map scrolls left
tilemap.SAND = 4           -- gid of the sand tile
tilemap.EDITED = ccp(16, 5) -- the water cell the script paves with sand

-- The centre of a cell of the ground layer in world coordinates.
function tilemap.cellCentre(cell)
    local layer = tilemap.map:layerNamed("ground")
    local corner = layer:positionAt(cell)
    local size = tilemap.map:getTileSize()
    return layer:convertToWorldSpace(ccp(corner.x + size.width / 2, corner.y + size.height / 2))
end

local function loadMap()
    local map = CCTMXTiledMap:create("tilemap/meadow.tmx")
    support.log("tilemap: " .. map:propertyNamed("title"):getCString())
    local pool = map:objectGroupNamed("spots"):objectNamed("pool")
    support.log("tilemap: pool at " .. pool:valueForKey("x"):getCString())
    map:layerNamed("ground"):setTileGID(tilemap.SAND, tilemap.EDITED)
    map:setScale(tilemap.SCALE)
    map:setAnchorPoint(ccp(0, 0))
    return map
end

function tilemap.create()
    local w, h = support.winSize()
    local scene = CCScene:create()
    scene:addChild(CCLayerColor:create(tilemap.SKY))
    local parallax = CCParallaxNode:create()
    local hills = CCLayerColor:create(tilemap.HILLS, w * 2, h * 0.25)
    parallax:addChild(hills, 0, ccp(0.5, 1), ccp(0, h * 0.2))
    tilemap.map = loadMap()
    parallax:addChild(tilemap.map, 1, ccp(1, 1), ccp(0, h * 0.1))
    parallax:runAction(CCMoveBy:create(20, ccp(-tilemap.SPEED * 20, 0)))
    scene:addChild(parallax)
    scene:addChild(showcase.backMenu(w, h))
    return scene
end

function tilemap.show()
    support.present(tilemap.create())
end

return tilemap
