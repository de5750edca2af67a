-- The tile-map showcase: a side view of a meadow read from its TMX file (rolling ground, pools,
-- trees, a cobbled path) scrolls left under a parallax node, with near hills moving at half its
-- speed and far mountains at a fifth in front of a sky gradient. The script reads the map's
-- property and object group and lays a plank across the pool named "pool" at run time.
local support = require("lua.demo.support")
local showcase = require("lua.demo.showcase")

local tilemap = {}

tilemap.SKY_TOP = ccc4(70, 120, 210, 255)
tilemap.SKY_BOTTOM = ccc4(170, 210, 240, 255)
tilemap.SCALE = 3           -- the map's 16-pixel tiles drawn 48 points wide
tilemap.SPEED = 30          -- points per second the map scrolls left
tilemap.PLANKS = 9          -- gid of the plank tile
tilemap.EDITED = ccp(10, 14) -- the pool's surface cell the script covers with a plank
-- How far each layer moves for a point the map moves: the farther, the less.
tilemap.RATIOS = { mountains = 0.2, hills = 0.5, map = 1 }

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
    local ground = map:layerNamed("ground")
    ground:setTileGID(tilemap.PLANKS, tilemap.EDITED)
    ground:getTexture():setAliasTexParameters() -- crisp pixels when scaled up
    map:setScale(tilemap.SCALE)
    map:setAnchorPoint(ccp(0, 0))
    return map
end

-- A band of the background drawn from its image, scaled up and anchored at its bottom left.
-- `scale` is how many points wide its pixels are drawn: the far band the larger.
local function band(file, scale)
    local sprite = CCSprite:create(file)
    sprite:setAnchorPoint(ccp(0, 0))
    sprite:setScale(scale)
    return sprite
end

function tilemap.create()
    local w, h = support.winSize()
    local scene = CCScene:create()
    scene:addChild(CCLayerGradient:create(tilemap.SKY_TOP, tilemap.SKY_BOTTOM))
    local parallax = CCParallaxNode:create()
    tilemap.mountains = band("tilemap/mountains.png", 6)
    parallax:addChild(tilemap.mountains, 0, ccp(tilemap.RATIOS.mountains, 1), ccp(0, h * 0.3))
    tilemap.hills = band("tilemap/hills.png", 4)
    parallax:addChild(tilemap.hills, 1, ccp(tilemap.RATIOS.hills, 1), ccp(0, h * 0.28))
    tilemap.map = loadMap()
    parallax:addChild(tilemap.map, 2, ccp(tilemap.RATIOS.map, 1), ccp(0, 0))
    parallax:runAction(CCMoveBy:create(20, ccp(-tilemap.SPEED * 20, 0)))
    scene:addChild(parallax)
    support.heading(scene, "Tile maps", "A scrolling tile map with parallax depth")
    scene:addChild(showcase.backMenu(w, h))
    return scene
end

function tilemap.show()
    support.present(tilemap.create())
end

return tilemap
