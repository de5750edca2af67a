// Tiled-map layers: building the atlas from the tile ids, tile sprites on request, and tile
// edits that keep the atlas in cell order.
#include "engine/render/CCTMXLayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCTMXObjectGroup.h"
#include "engine/render/CCTMXXMLParser.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/CCTextureCache.h"
#include "engine/runtime/CCDirector.h"

namespace engine {

namespace {

// The cells of the layer that hold a tile.
unsigned int tilesIn(const CCTMXLayerInfo* layerInfo)
{
    // A layer without a tile array has no tiles; otherwise every cell whose gid is nonzero counts,
    // since gid 0 marks an empty cell.
    if (!layerInfo->m_pTiles)
        return 0;
    // The cell count is width times height, computed in float and truncated, and the scan reads
    // that many entries of the tile array.
    const auto cells = static_cast<size_t>(layerInfo->m_tLayerSize.width * layerInfo->m_tLayerSize.height);
    return static_cast<unsigned int>(
        std::count_if(layerInfo->m_pTiles, layerInfo->m_pTiles + cells, [](uint32_t gid) { return gid != 0; }));
}

// Read afresh on every call rather than cached, so each caller gets the director's current content
// scale factor.
float directorScale()
{
    return CCDirector::sharedDirector()->getContentScaleFactor();
}

// Divides origin and size alike: a pixel rect (64, 32, 32, 32) at scale 2 becomes (32, 16, 16, 16)
// in points.
CCRect scaledDown(const CCRect& rect, float scale)
{
    return CCRect(rect.origin.x / scale, rect.origin.y / scale, rect.size.width / scale, rect.size.height / scale);
}

} // namespace

CCTMXLayer::~CCTMXLayer()
{
    // The tile array is released with free because it comes from layerInfo->handOverTiles() or
    // from calloc in haveTiles().
    std::free(m_pTiles);
}

CCTMXLayer* CCTMXLayer::create(CCTMXTilesetInfo* tileset, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    auto* layer = new CCTMXLayer();
    // A null layer info or map info fails before init is tried; on any failure the new layer is
    // released, and on success it is returned autoreleased. A null tileset is allowed.
    if (!layerInfo || !mapInfo || !layer->initWithLayerInfo(tileset, layerInfo, mapInfo)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool CCTMXLayer::initWithLayerInfo(CCTMXTilesetInfo* tileset, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    // A size that ccTMXUsableSize rejects stops init before any texture or atlas is made.
    if (!ccTMXUsableSize(layerInfo->m_tLayerSize)) {
        CCLogError("TMXLayer: layer '%s' has an unusable size", layerInfo->m_sName.c_str());
        return false;
    }
    // total counts every cell, empty or not, and becomes m_uTileCount; the atlas capacity below
    // counts only filled cells, at least 1 and at most kMaxCapacity: a 10x10 layer with 37 tiles
    // gets 37, an empty one gets 1.
    const float total = layerInfo->m_tLayerSize.width * layerInfo->m_tLayerSize.height;
    // One atlas of the layer's tiles from the start: growing it while they are placed would
    // copy and upload the quads once per growth step.
    const auto capacity = std::min(std::max(tilesIn(layerInfo), 1u), CCTextureAtlas::kMaxCapacity);
    CCTexture2D* texture = nullptr;
    // Without a tileset the atlas is made with no texture; a tileset whose image does not load
    // fails init.
    if (tileset) {
        texture = CCTextureCache::sharedTextureCache()->addImage(tileset->m_sSourceImage.c_str());
        if (!texture) {
            CCLogError("TMXLayer: tileset image '%s' does not load", tileset->m_sSourceImage.c_str());
            return false;
        }
    }
    if (!initWithTextureCapacity(texture, capacity))
        return false;

    m_sLayerName = layerInfo->m_sName;
    m_tLayerSize = layerInfo->m_tLayerSize;
    // Any earlier array is freed before the layer takes the layer info's array, which it frees
    // itself from then on.
    std::free(m_pTiles);
    m_pTiles = layerInfo->handOverTiles();
    m_uTileCount = static_cast<unsigned int>(total);
    m_uMinGID = layerInfo->m_uMinGID;
    m_uMaxGID = layerInfo->m_uMaxGID;
    m_cOpacity = layerInfo->m_cOpacity;
    // The layer keeps a dictionary created from the layer info's properties; applyEngineProperties
    // reads cc_vertexz and cc_alpha_func from it.
    setProperties(CCDictionary::createWithDictionary(layerInfo->getProperties()));
    m_fContentScaleFactor = directorScale();
    setTileSet(tileset);
    m_tMapTileSize = mapInfo->getTileSize();
    m_uLayerOrientation = static_cast<unsigned int>(mapInfo->getOrientation());

    // offsetForLayer reads the map tile size and orientation, so it has to come after both are set
    // above.
    const CCPoint offset = offsetForLayer(layerInfo->m_tOffset);
    setPosition(CCPoint(offset.x / directorScale(), offset.y / directorScale()));
    m_atlasIndexArray.clear();
    m_atlasIndexArray.reserve(capacity);
    // With this flag set, isUsableCell accepts cells; releaseMap clears it.
    m_bHasAtlasIndexArray = true;
    setContentSize(CCSize(m_tLayerSize.width * m_tMapTileSize.width / directorScale(),
                          m_tLayerSize.height * m_tMapTileSize.height / directorScale()));
    // Vertex z stays fixed at 0 until applyEngineProperties finds a cc_vertexz property.
    m_bUseAutomaticVertexZ = false;
    m_nVertexZvalue = 0;
    return true;
}

void CCTMXLayer::setTileSet(CCTMXTilesetInfo* tileset)
{
    m_pTileSet = tileset;
}

void CCTMXLayer::setProperties(CCDictionary* properties)
{
    m_pProperties = properties;
}

CCString* CCTMXLayer::propertyNamed(const char* name)
{
    return ccTMXPropertyNamed(m_pProperties, name);
}

void CCTMXLayer::releaseMap()
{
    // After this, every cell access logs and fails in isUsableCell, the tile count is zero and the
    // index array gives back its memory.
    std::free(m_pTiles);
    m_pTiles = nullptr;
    m_uTileCount = 0;
    m_atlasIndexArray.clear();
    m_atlasIndexArray.shrink_to_fit();
    m_bHasAtlasIndexArray = false;
}

// ---- geometry ----

bool CCTMXLayer::isUsableCell(const CCPoint& cell, const char* operation)
{
    // A layer whose map was released rejects every cell, whatever its coordinates.
    if (!m_bHasAtlasIndexArray) {
        CCLogError("TMXLayer: %s on layer '%s' without tiles", operation, m_sLayerName.c_str());
        return false;
    }
    // The coordinates must lie inside the layer and their linear index below m_uTileCount;
    // fractional coordinates pass and are truncated by cellIndex.
    if (!(cell.x >= 0 && cell.y >= 0 && cell.x < m_tLayerSize.width && cell.y < m_tLayerSize.height) ||
        cellIndex(cell) >= m_uTileCount) {
        CCLogError("TMXLayer: %s at (%g, %g) outside layer '%s'", operation, double(cell.x), double(cell.y),
                   m_sLayerName.c_str());
        return false;
    }
    return true;
}

unsigned int CCTMXLayer::cellIndex(const CCPoint& cell) const
{
    // Row-major index: cell (3, 2) on a layer 10 wide is 3 + 2 * 10 = 23, and (3.6, 2) truncates
    // to the same 23.
    return static_cast<unsigned int>(cell.x + cell.y * m_tLayerSize.width);
}

uint32_t CCTMXLayer::gidOfCell(unsigned int z) const
{
    // Without a tile array, every cell reads as empty.
    return m_pTiles ? m_pTiles[z] : 0u;
}

bool CCTMXLayer::haveTiles()
{
    if (m_pTiles)
        return true;
    // A zeroed array means every cell is empty; if calloc fails, the error is logged and false
    // stops the caller's edit.
    m_pTiles = static_cast<uint32_t*>(std::calloc(m_uTileCount, sizeof(uint32_t)));
    if (!m_pTiles)
        CCLogError("TMXLayer: no memory for the %u cells of layer '%s'", m_uTileCount, m_sLayerName.c_str());
    return m_pTiles != nullptr;
}

CCRect CCTMXLayer::tileRectForGID(uint32_t gid, float scale)
{
    // Without a tileset the rect is empty; otherwise the tileset's pixel rect is converted to
    // points.
    return scaledDown(m_pTileSet ? m_pTileSet->rectForGID(gid) : CCRect(), scale);
}

// Offsets are given in tiles. Orthogonal moves x right and y down: (1, 2) with 32x16 tiles gives
// (32, -32). Isometric with the same tiles gives ((1 - 2) * 16, 8 * (-3)) = (-16, -24). Any other
// orientation gets no offset.
CCPoint CCTMXLayer::offsetForLayer(const CCPoint& offsetInTiles)
{
    const float tw = m_tMapTileSize.width;
    const float th = m_tMapTileSize.height;
    switch (m_uLayerOrientation) {
    case CCTMXOrientationOrtho:
        return CCPoint(offsetInTiles.x * tw, -offsetInTiles.y * th);
    case CCTMXOrientationIso:
        return CCPoint((offsetInTiles.x - offsetInTiles.y) * tw * 0.5f,
                       th * 0.5f * (-offsetInTiles.x - offsetInTiles.y));
    default:
        return CCPoint(0, 0);
    }
}

CCPoint CCTMXLayer::positionAt(const CCPoint& cell)
{
    return positionAt(cell, directorScale());
}

// Rows count from the top while positions count from the bottom. Orthogonal, h 10, 32x32 tiles:
// cell (2, 0) is at (64, 288). Isometric, w = h = 10, 64x32 tiles: cell (0, 0) is at (32 * 9, 16 *
// 18) = (288, 288). An unknown orientation gives (0, 0). The result is divided by scale.
CCPoint CCTMXLayer::positionAt(const CCPoint& cell, float scale) const
{
    const float tw = m_tMapTileSize.width;
    const float th = m_tMapTileSize.height;
    const float w = m_tLayerSize.width;
    const float h = m_tLayerSize.height;
    CCPoint position;
    switch (m_uLayerOrientation) {
    case CCTMXOrientationOrtho:
        position = CCPoint(cell.x * tw, (h - cell.y - 1) * th);
        break;
    case CCTMXOrientationIso:
        position = CCPoint(tw * 0.5f * (w + cell.x - cell.y - 1), th * 0.5f * (2 * h - cell.x - cell.y - 2));
        break;
    case CCTMXOrientationHex: {
        // Odd columns sit half a tile lower.
        const float shift = std::fmod(std::trunc(cell.x), 2.0f) == 1.0f ? -th * 0.5f : 0.0f;
        // Hex columns step three quarters of a tile: cell (1, 0) with h 10 and th 32 is at (0.75 *
        // tw, 288 - 16 = 272).
        position = CCPoint(cell.x * tw * 3 * 0.25f, th * (h - cell.y - 1) + shift);
        break;
    }
    default:
        break;
    }
    return CCPoint(position.x / scale, position.y / scale);
}

int CCTMXLayer::tileVertexZ(const CCPoint& cell)
{
    // Unless the cc_vertexz property is "automatic", every tile gets the same fixed value.
    if (!m_bUseAutomaticVertexZ)
        return m_nVertexZvalue;
    switch (m_uLayerOrientation) {
    case CCTMXOrientationOrtho:
        // Rows nearer the top sit further back: h 10, row 3 gives -7 and row 0 gives -10.
        return static_cast<int>(-(m_tLayerSize.height - cell.y));
    case CCTMXOrientationIso: {
        const auto sum = static_cast<unsigned int>(m_tLayerSize.width + m_tLayerSize.height);
        // Isometric z grows toward the front corner: w = h = 10, cell (2, 3) gives -(20 - 5) =
        // -15. Any other orientation gets 0.
        return static_cast<int>(-(float(sum) - (cell.x + cell.y)));
    }
    default:
        return 0;
    }
}

// ---- building ----

void CCTMXLayer::applyEngineProperties()
{
    CCString* vertexZ = propertyNamed("cc_vertexz");
    if (!vertexZ)
        return;
    // Any value other than "automatic" is read as an integer fixed z for every tile.
    if (vertexZ->getString() != "automatic") {
        m_nVertexZvalue = vertexZ->intValue();
        return;
    }
    // Automatic z switches to the alpha-test shader, whose threshold is cc_alpha_func, or 0
    // without it.
    m_bUseAutomaticVertexZ = true;
    CCString* alphaFunc = propertyNamed("cc_alpha_func");
    const float alpha = alphaFunc ? alphaFunc->floatValue() : 0.0f;
    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColorAlphaTest);
    // Without that program the shader is left alone, but automatic z stays on.
    if (!program)
        return;
    setShaderProgram(program);
    // The program is activated before the uniform is set, so the value lands in this program.
    program->activate();
    program->setUniformFloat(glGetUniformLocation(program->getProgram(), kCCUniformAlphaTestValue), alpha);
}

// Cells are visited row by row in ascending cell index, and each row stops at m_uTileCount. The
// gid is passed by reference, so a visitor may rewrite it.
template <class Visit> void CCTMXLayer::forEachCell(Visit visit)
{
    const auto width = static_cast<unsigned int>(m_tLayerSize.width);
    const auto height = static_cast<unsigned int>(m_tLayerSize.height);
    for (unsigned int y = 0; y < height; ++y)
        for (unsigned int x = 0; x < width && x + y * width < m_uTileCount; ++x)
            visit(x, y, m_pTiles[x + y * width]);
}

// Tiles beyond the atlas limit in cell order are cleared to 0. The count keeps running past the
// limit, so the log gives both the total and how many were dropped.
void CCTMXLayer::keepOneAtlasOfTiles()
{
    // The atlas was made for the layer's tiles, so one smaller than the most an atlas holds
    // already holds them all: the walk is for layers that may not fit.
    if (m_pobTextureAtlas->getCapacity() < CCTextureAtlas::kMaxCapacity)
        return;
    unsigned int tiles = 0;
    forEachCell([&tiles](unsigned int, unsigned int, uint32_t& gid) {
        if (gid != 0 && ++tiles > CCTextureAtlas::kMaxCapacity)
            gid = 0;
    });
    if (tiles > CCTextureAtlas::kMaxCapacity)
        CCLogError("TMXLayer: layer '%s' has %u tiles, past one atlas's %u; the last %u are dropped",
                   m_sLayerName.c_str(), tiles, CCTextureAtlas::kMaxCapacity, tiles - CCTextureAtlas::kMaxCapacity);
}

// The tileset learns the texture's pixel size and the texture gets alias parameters; the engine
// properties are applied even when there are no tiles to place.
void CCTMXLayer::setupTiles()
{
    CCTexture2D* texture = getTexture();
    if (m_pTileSet && texture) {
        m_pTileSet->m_tImageSize = texture->getContentSizeInPixels();
        texture->setAliasTexParameters();
    }
    applyEngineProperties();
    if (!m_pTiles || !m_pTileSet)
        return;
    // The atlas is filled once; a second fill would list cells twice.
    if (!m_atlasIndexArray.empty() || !m_bHasAtlasIndexArray) {
        CCLogError("TMXLayer: tiles of layer '%s' are already set up", m_sLayerName.c_str());
        return;
    }
    keepOneAtlasOfTiles();
    // For each gid, with its flip bits, this holds the quad, offset and size of the first tile
    // placed through the sprite path; later tiles of that gid copy the quad and only move its
    // corners.
    std::unordered_map<uint32_t, PlacedTile> firstOfGid;
    const float scale = directorScale();
    // Cells come in ascending index, so each quad is appended and m_atlasIndexArray stays sorted.
    forEachCell([&](unsigned int x, unsigned int y, const uint32_t& tile) {
        const uint32_t gid = tile; // a refused tile is cleared in the array, not here
        if (gid == 0)
            return;
        const CCPoint cell{float(x), float(y)};
        // Only the first tile of a gid goes through the tile sprite; a turned tile always
        // does (its corners are not a moved copy of another's).
        const auto first = firstOfGid.find(gid);
        // When the atlas has no room left, appendLikeTile fails and the tile goes through the
        // sprite path instead.
        const bool placed = first != firstOfGid.end() && appendLikeTile(first->second, cell, scale);
        // The cached quad is read from the reused sprite straight after appendTile configured it
        // for this gid; refused tiles and turned tiles are never cached.
        if (!placed && appendTile(gid, cell) && !(gid & kCCTMXTileDiagonalFlag))
            firstOfGid.emplace(gid, PlacedTile{m_pReusedTile->getQuad(), m_pReusedTile->getOffsetPosition(),
                                               m_pReusedTile->getTextureRect().size});
        // The range starts from the layer info's values and widens with every nonzero gid seen
        // here.
        m_uMinGID = std::min(m_uMinGID, gid);
        m_uMaxGID = std::max(m_uMaxGID, gid);
    });
}

// This path never grows the atlas: it appends at the end while room is left and changes nothing
// when it is full.
bool CCTMXLayer::appendLikeTile(const PlacedTile& first, const CCPoint& cell, float scale)
{
    CCTextureAtlas* atlas = m_pobTextureAtlas;
    const auto index = static_cast<unsigned int>(m_atlasIndexArray.size());
    if (index >= atlas->getCapacity())
        return false; // the sprite path grows the atlas or refuses the tile
    // The tile sprite's transform: at its position, anchored at its corner, neither scaled
    // nor turned.
    const CCPoint position = positionAt(cell, scale);
    // The copy keeps the first tile's texture coordinates and colors; the corners are set again
    // from this cell's position, the first tile's offset and size, and this cell's vertex z.
    ccV3F_C4B_T2F_Quad quad = first.quad;
    CCSprite::placeQuadCorners(quad, __CCAffineTransformMake(1.f, 0.f, 0.f, 1.f, position.x, position.y), first.offset,
                               first.size, float(tileVertexZ(cell)));
    // The quad and its cell are added together, so entry i of m_atlasIndexArray names the cell of
    // quad i.
    atlas->insertQuad(&quad, index);
    m_atlasIndexArray.push_back(cellIndex(cell));
    return true;
}

CCSprite* CCTMXLayer::reusableTileForRect(const CCRect& rect)
{
    // The first call creates the sprite from the rect; later calls reset its rect. The layer is
    // set as its batch node, but the sprite is never added as a child.
    if (!m_pReusedTile) {
        m_pReusedTile = RetainedRef<CCSprite>::adopt(new CCSprite());
        m_pReusedTile->initFromTextureRectRotated(getTexture(), rect, false);
        m_pReusedTile->setBatchNode(this);
        return m_pReusedTile;
    }
    // Without a batch node while the rectangle changes, so the sprite rebuilds its own quad.
    m_pReusedTile->setBatchNode(nullptr);
    m_pReusedTile->setTextureRect(rect, false, rect.size);
    m_pReusedTile->setBatchNode(this);
    return m_pReusedTile;
}

// The sprite is shared by many tiles, so position, z, anchor, opacity, flips and rotation are all
// reset before this gid's flags are applied.
void CCTMXLayer::configureTileSprite(CCSprite* sprite, const CCPoint& cell, uint32_t gid)
{
    const CCPoint position = positionAt(cell);
    sprite->setPosition(position);
    sprite->setVertexZ(float(tileVertexZ(cell)));
    sprite->setAnchorPoint(CCPoint(0, 0));
    sprite->setOpacity(m_cOpacity);
    sprite->setFlipX(false);
    sprite->setFlipY(false);
    sprite->setRotation(0.0f);
    if (gid & kCCTMXTileDiagonalFlag) {
        const CCSize size = sprite->getContentSize();
        sprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
        // A turned tile rotates about its centre, with width and height swapped, so its position
        // moves by half of each to keep the tile in its cell.
        sprite->setPosition(CCPoint(position.x + size.height * 0.5f, position.y + size.width * 0.5f));
        const uint32_t flips = gid & (kCCTMXTileHorizontalFlag | kCCTMXTileVerticalFlag);
        // With the diagonal flag: vertical alone gives 270, horizontal alone gives 90, both give
        // 90 mirrored, and neither gives 270 mirrored.
        if (flips == kCCTMXTileVerticalFlag) {
            sprite->setRotation(270.0f);
        } else if (flips == kCCTMXTileHorizontalFlag) {
            sprite->setRotation(90.0f);
        } else {
            sprite->setRotation(flips ? 90.0f : 270.0f);
            sprite->setFlipX(true);
        }
        return;
    }
    if (gid & kCCTMXTileHorizontalFlag)
        sprite->setFlipX(true);
    if (gid & kCCTMXTileVerticalFlag)
        sprite->setFlipY(true);
}

// Success is judged by whether the atlas gained a quad: an unchanged count means the quad was
// refused.
bool CCTMXLayer::placeTileQuad(uint32_t gid, const CCPoint& cell, unsigned int index)
{
    CCSprite* sprite = reusableTileForRect(tileRectForGID(gid, directorScale()));
    configureTileSprite(sprite, cell, gid);
    const unsigned int before = m_pobTextureAtlas->getTotalQuads();
    placeSpriteQuad(sprite, index);
    if (m_pobTextureAtlas->getTotalQuads() == before) {
        CCLogError("TMXLayer: layer '%s' is past one atlas's %u tiles; tile refused", m_sLayerName.c_str(),
                   CCTextureAtlas::kMaxCapacity);
        return false;
    }
    return true;
}

// The new quad goes at the end of the atlas; a refused tile clears its cell, so the cell reads as
// empty.
bool CCTMXLayer::appendTile(uint32_t gid, const CCPoint& cell)
{
    const auto index = static_cast<unsigned int>(m_atlasIndexArray.size());
    if (!placeTileQuad(gid, cell, index)) {
        m_pTiles[cellIndex(cell)] = 0;
        return false;
    }
    m_atlasIndexArray.push_back(cellIndex(cell));
    return true;
}

// ---- atlas positions ----

unsigned int CCTMXLayer::atlasIndexOfTile(unsigned int z) const
{
    // Finds where z is in the sorted cell list, or where it would go: in [3, 7, 12], z 7 gives 1
    // and z 8 gives 2.
    auto found = std::lower_bound(m_atlasIndexArray.begin(), m_atlasIndexArray.end(), z);
    return static_cast<unsigned int>(found - m_atlasIndexArray.begin());
}

bool CCTMXLayer::quadOfTile(unsigned int z, unsigned int* atlasIndex) const
{
    *atlasIndex = atlasIndexOfTile(z);
    // atlasIndex is set either way; true only when that entry is exactly z, that is, when the cell
    // has a quad.
    return *atlasIndex < m_atlasIndexArray.size() && m_atlasIndexArray[*atlasIndex] == z;
}

unsigned int CCTMXLayer::atlasIndexForNewTile(unsigned int z) const
{
    // Finds the insertion point after any equal entries: in [3, 7, 12], z 8 gives 2.
    auto found = std::upper_bound(m_atlasIndexArray.begin(), m_atlasIndexArray.end(), z);
    return static_cast<unsigned int>(found - m_atlasIndexArray.begin());
}

void CCTMXLayer::shiftSpriteIndices(unsigned int from, int delta)
{
    // Each child sprite at or past from moves by delta: after an insert at 2, a sprite at 2 moves
    // to 3, keeping sprites in line with their quads.
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object)
    {
        // This class's addChild only logs, so tile sprites from tileAt are the children expected
        // here.
        auto* sprite = static_cast<CCSprite*>(object);
        if (sprite->getAtlasIndex() >= from)
            sprite->setAtlasIndex(sprite->getAtlasIndex() + delta);
    }
}

// ---- tile access ----

CCSprite* CCTMXLayer::tileAt(const CCPoint& cell)
{
    if (!isUsableCell(cell, "tileAt"))
        return nullptr;
    const unsigned int z = cellIndex(cell);
    // Flip bits are masked off, so only the gid picks the tile rect.
    const uint32_t gid = gidOfCell(z) & kCCFlippedMask;
    if (gid == 0)
        return nullptr;
    // A tile sprite is tagged with its cell index, so later calls for the same cell return the
    // same sprite.
    if (auto* existing = static_cast<CCSprite*>(getChildByTag(static_cast<int>(z))))
        return existing;
    unsigned int atlasIndex = 0;
    // A cell with a gid but no quad, such as a tile refused when the atlas was full, gets no
    // sprite.
    if (!quadOfTile(z, &atlasIndex))
        return nullptr;
    auto* tile = new CCSprite();
    tile->initFromTextureRect(getTexture(), tileRectForGID(gid, directorScale()));
    tile->setBatchNode(this);
    tile->setPosition(positionAt(cell));
    tile->setVertexZ(float(tileVertexZ(cell)));
    tile->setAnchorPoint(CCPoint(0, 0));
    tile->setOpacity(m_cOpacity);
    // The sprite takes over the cell's existing quad at atlasIndex, tagged by cell; release
    // balances the new above.
    registerSpriteNoQuad(tile, static_cast<int>(atlasIndex), static_cast<int>(z));
    tile->release();
    return tile;
}

uint32_t CCTMXLayer::tileGIDAt(const CCPoint& cell)
{
    if (!isUsableCell(cell, "tileGIDAt"))
        return 0;
    // The gid is returned without flip bits; an unusable or empty cell gives 0.
    return gidOfCell(cellIndex(cell)) & kCCFlippedMask;
}

void CCTMXLayer::setTileGID(uint32_t gid, const CCPoint& cell)
{
    setTileGID(gid, cell, 0);
}

void CCTMXLayer::setTileGID(uint32_t gid, const CCPoint& cell, uint32_t flags)
{
    if (!isUsableCell(cell, "setTileGID"))
        return;
    if (gid != 0 && !m_pTileSet) {
        CCLogError("TMXLayer: layer '%s' has no tileset to draw gid %u from", m_sLayerName.c_str(), gid);
        return;
    }
    const unsigned int z = cellIndex(cell);
    const uint32_t current = gidOfCell(z);
    // The gid and the flip flags are compared separately; a cell already holding both is left
    // untouched.
    if (gid == (current & kCCFlippedMask) && flags == (current & kCCFlipedAll))
        return;
    // Setting a tile on a layer without a tile array first allocates an empty one.
    if (gid != 0 && !haveTiles())
        return;
    unsigned int atlasIndex = 0;
    // Clearing removes the tile; an empty cell, or one with no quad, gets an inserted quad; a cell
    // with a tile sprite updates that sprite; otherwise the quad is rewritten in place.
    if (gid == 0) {
        removeTileAt(cell);
    } else if ((current & kCCFlippedMask) == 0 || !quadOfTile(z, &atlasIndex)) {
        insertTile(gid | flags, cell);
    } else if (auto* sprite = static_cast<CCSprite*>(getChildByTag(static_cast<int>(z)))) {
        const CCRect rect = tileRectForGID(gid, directorScale());
        sprite->setTextureRect(rect, false, rect.size);
        // Without flags the sprite keeps its earlier position, rotation and flips; only its rect
        // changes.
        if (flags)
            configureTileSprite(sprite, cell, gid | flags);
        m_pTiles[z] = gid | flags;
    } else {
        replaceTile(gid | flags, cell);
    }
}

void CCTMXLayer::insertTile(uint32_t gid, const CCPoint& cell)
{
    const unsigned int z = cellIndex(cell);
    // The insert position keeps the cell list sorted; if the quad is refused, the cell and the
    // list stay unchanged.
    const unsigned int index = atlasIndexForNewTile(z);
    if (!placeTileQuad(gid, cell, index))
        return;
    m_atlasIndexArray.insert(m_atlasIndexArray.begin() + index, z);
    // The reused tile is not a child, so only real tile sprites move.
    shiftSpriteIndices(index, 1);
    m_pTiles[z] = gid;
}

void CCTMXLayer::replaceTile(uint32_t gid, const CCPoint& cell)
{
    // Uses the scale stored at init rather than the director's current one.
    CCSprite* sprite = reusableTileForRect(tileRectForGID(gid, m_fContentScaleFactor));
    const unsigned int z = cellIndex(cell);
    configureTileSprite(sprite, cell, gid);
    // The reused sprite is pointed at the cell's existing quad, and updateTransform rewrites that
    // quad for the new gid.
    sprite->setAtlasIndex(atlasIndexOfTile(z));
    sprite->setDirty(true);
    sprite->updateTransform();
    m_pTiles[z] = gid;
}

void CCTMXLayer::removeTileAt(const CCPoint& cell)
{
    if (!isUsableCell(cell, "removeTileAt"))
        return;
    const unsigned int z = cellIndex(cell);
    if ((gidOfCell(z) & kCCFlippedMask) == 0)
        return;
    unsigned int atlasIndex = 0;
    const bool drawn = quadOfTile(z, &atlasIndex);
    // The cell is cleared even when it had no quad.
    m_pTiles[z] = 0;
    if (!drawn)
        return;
    // The list entry goes first; a tile sprite is then removed through the batch node's own
    // removeChild. Otherwise the quad is removed here and later sprites shift down by one.
    m_atlasIndexArray.erase(m_atlasIndexArray.begin() + atlasIndex);
    if (auto* sprite = static_cast<CCSprite*>(getChildByTag(static_cast<int>(z)))) {
        CCSpriteBatchNode::removeChild(sprite, true);
        return;
    }
    m_pobTextureAtlas->removeQuadAtIndex(atlasIndex);
    shiftSpriteIndices(atlasIndex, -1);
}

void CCTMXLayer::addChild(CCNode*, int, int)
{
    // Every child is refused: tiles change only through setTileGID.
    CCLogError("TMXLayer: children cannot be added to a layer; use setTileGID");
}

void CCTMXLayer::removeChild(CCNode* child, bool cleanup)
{
    auto* sprite = dynamic_cast<CCSprite*>(child);
    // Only a sprite this layer holds is removed; its cell is cleared when its atlas index has an
    // entry in the cell list.
    if (!sprite || !holdsChild(sprite))
        return;
    if (m_pTiles && sprite->getAtlasIndex() < m_atlasIndexArray.size()) {
        const unsigned int z = m_atlasIndexArray[sprite->getAtlasIndex()];
        m_pTiles[z] = 0;
        m_atlasIndexArray.erase(m_atlasIndexArray.begin() + sprite->getAtlasIndex());
    }
    CCSpriteBatchNode::removeChild(sprite, cleanup);
}

} // namespace engine
