// The TGA-described tile map: quads are numbered column by column, bottom to top.
#include "engine/render/CCTileMapAtlas.h"

#include <string>

#include "engine/base/CCDictionary.h"
#include "engine/base/CCInteger.h"
#include "engine/base/CCLog.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/TgaImage.h"
#include "engine/runtime/CCDirector.h"

namespace engine {

namespace {

// Builds a cell's dictionary key from its two coordinates joined by a comma: cell (3, 12) becomes
// "3,12".
std::string cellKey(int x, int y)
{
    return std::to_string(x) + "," + std::to_string(y);
}

} // namespace

CCTileMapAtlas::~CCTileMapAtlas()
{
    releaseMap();
}

// Returns an autoreleased atlas. A failed init releases the only reference, and the caller gets
// null.
CCTileMapAtlas* CCTileMapAtlas::create(const char* tile, const char* mapFile, int tileWidth, int tileHeight)
{
    auto* atlas = new CCTileMapAtlas();
    if (!atlas->initWithTileAndMapFiles(tile, mapFile, tileWidth, tileHeight)) {
        atlas->release();
        return nullptr;
    }
    atlas->autorelease();
    return atlas;
}

bool CCTileMapAtlas::initWithTileAndMapFiles(const char* tile, const char* mapFile, int tileWidth, int tileHeight)
{
    // The map must load first, because counting tiles and sizing the atlas both read it.
    if (!tile || !mapFile || tileWidth <= 0 || tileHeight <= 0 || !loadMapFile(mapFile))
        return false;
    countItemsToRender();
    // The count becomes the atlas capacity, so a map with more non-empty cells than one atlas
    // holds is refused before any texture work.
    if (unsigned(m_nItemsToRender) > CCTextureAtlas::kMaxCapacity) {
        CCLogError("TileMapAtlas: '%s' has %d tiles, more than one atlas draws", mapFile, m_nItemsToRender);
        return false;
    }
    if (!initWithTileImageFile(tile, unsigned(tileWidth), unsigned(tileHeight), unsigned(m_nItemsToRender)))
        return false;
    // The dictionary has to exist before updateAtlasValues runs, since that method returns without
    // filling quads when it is null.
    m_pPosToAtlasIndex = RetainedRef<CCDictionary>::adopt(new CCDictionary());
    updateAtlasValues();
    // Content size is cells times tile size: a 10 x 8 map of 32 x 32 tiles is 320 x 256.
    setContentSize(CCSize(float(m_pTGAInfo->width * tileWidth), float(m_pTGAInfo->height * tileHeight)));
    return true;
}

bool CCTileMapAtlas::loadMapFile(const char* mapFile)
{
    const std::string path = CCFileUtils::sharedFileUtils()->fullPathForFilename(mapFile);
    TgaImage* map = loadTgaImage(path.c_str());
    if (!map || map->status != kTgaOk || map->pixelDepth != 24) {
        CCLogError("TileMapAtlas: '%s' is not a readable 24-bit TGA map", mapFile);
        if (map)
            destroyTgaImage(map);
        return false;
    }
    m_pTGAInfo = map;
    return true;
}

void CCTileMapAtlas::countItemsToRender()
{
    m_nItemsToRender = 0;
    // Red is byte 0 of each cell because the TGA reader turns stored B, G, R into R, G, B.
    const int cells = m_pTGAInfo->width * m_pTGAInfo->height;
    for (int i = 0; i < cells; ++i)
        if (m_pTGAInfo->imageData[i * 3] != 0)
            ++m_nItemsToRender;
}

void CCTileMapAtlas::updateAtlasValues()
{
    if (!m_pTGAInfo || !m_pPosToAtlasIndex)
        return;
    int index = 0;
    for (int x = 0; x < m_pTGAInfo->width; ++x) {
        // With x outside and y inside, quads are numbered down each column. The index cap keeps
        // every quad within the capacity counted at init.
        for (int y = 0; y < m_pTGAInfo->height && index < m_nItemsToRender; ++y) {
            const unsigned char* pixel = m_pTGAInfo->imageData + (x + y * m_pTGAInfo->width) * 3;
            if (pixel[0] == 0)
                continue;
            fillQuadForCell(CCPoint(float(x), float(y)), ccColor3B{pixel[0], pixel[1], pixel[2]},
                            static_cast<unsigned int>(index));
            // Records which quad a cell owns, so setTile can rebuild just that quad.
            m_pPosToAtlasIndex->setObject(CCInteger::create(index), cellKey(x, y));
            ++index;
        }
    }
}

void CCTileMapAtlas::fillQuadForCell(const CCPoint& position, const ccColor3B& value, unsigned int index)
{
    CCTexture2D* texture = m_pTextureAtlas->getTexture();
    // Skips the cell quietly when there is no texture, no tiles per row, or the index lies past
    // the atlas capacity.
    if (!texture || m_uItemsPerRow == 0 || index >= m_pTextureAtlas->getCapacity())
        return;
    ccV3F_C4B_T2F_Quad& quad = m_pTextureAtlas->getQuads()[index];
    // The red value picks a tile in the sheet left to right, then downward: with 8 tiles per row,
    // red 11 is column 3, row 1.
    const unsigned int column = value.r % m_uItemsPerRow;
    const unsigned int row = value.r / m_uItemsPerRow;
    // Texture coordinates come from texture pixels, so the tile size is scaled. For example,
    // 32-point tiles at scale 2 in a 512-pixel-wide sheet give column 3 the range 0.375 to 0.5.
    const float scale = CCDirector::sharedDirector()->getContentScaleFactor();
    const float w = float(m_uItemWidth) * scale;
    const float h = float(m_uItemHeight) * scale;
    const float textureWide = float(texture->getPixelsWide());
    const float textureHigh = float(texture->getPixelsHigh());
    const float left = float(column) * w / textureWide;
    const float right = left + w / textureWide;
    const float top = float(row) * h / textureHigh;
    const float bottom = top + h / textureHigh;
    quad.tl.texCoords = {left, top};
    quad.tr.texCoords = {right, top};
    quad.bl.texCoords = {left, bottom};
    quad.br.texCoords = {right, bottom};

    // Vertices stay in points and use the unscaled tile size; the cell position is truncated to
    // whole cells.
    const float x = float(int(position.x) * int(m_uItemWidth));
    const float y = float(int(position.y) * int(m_uItemHeight));
    const float tw = float(m_uItemWidth);
    const float th = float(m_uItemHeight);
    quad.bl.vertices = {x, y, 0};
    quad.br.vertices = {x + tw, y, 0};
    quad.tl.vertices = {x, y + th, 0};
    quad.tr.vertices = {x + tw, y + th, 0};
    const ccColor4B colour{_displayedColor.r, _displayedColor.g, _displayedColor.b, _displayedOpacity};
    quad.tl.colors = quad.tr.colors = quad.bl.colors = quad.br.colors = colour;

    m_pTextureAtlas->setDirty(true);
    // Grows the atlas's quad count so it draws up to this index; the count is never reduced here.
    if (index + 1 > m_pTextureAtlas->getTotalQuads())
        m_pTextureAtlas->increaseTotalQuadsWith(index + 1 - m_pTextureAtlas->getTotalQuads());
}

unsigned char* CCTileMapAtlas::cellBytes(const CCPoint& position, const char* operation)
{
    if (!m_pTGAInfo) {
        CCLogError("TileMapAtlas: %s after the map was released", operation);
        return nullptr;
    }
    // Written as a negation so that a NaN coordinate, for which every comparison is false, is
    // refused too.
    if (!(position.x >= 0 && position.y >= 0 && position.x < m_pTGAInfo->width && position.y < m_pTGAInfo->height)) {
        CCLogError("TileMapAtlas: %s at (%g, %g) outside the map", operation, double(position.x), double(position.y));
        return nullptr;
    }
    // Cells are 3 bytes each, stored row after row, width cells per row.
    return m_pTGAInfo->imageData + (int(position.x) + int(position.y) * m_pTGAInfo->width) * 3;
}

ccColor3B CCTileMapAtlas::tileAt(const CCPoint& position)
{
    const unsigned char* pixel = cellBytes(position, "tileAt");
    return pixel ? ccColor3B{pixel[0], pixel[1], pixel[2]} : ccColor3B{0, 0, 0};
}

void CCTileMapAtlas::setTile(const ccColor3B& tile, const CCPoint& position)
{
    unsigned char* pixel = cellBytes(position, "setTile");
    // An empty cell has no quad and no dictionary entry, so it is refused. Otherwise the pixel is
    // written first and the quad is rebuilt from the new value.
    if (!pixel || pixel[0] == 0 || !m_pPosToAtlasIndex)
        return;
    pixel[0] = tile.r;
    pixel[1] = tile.g;
    pixel[2] = tile.b;
    // If the key is missing, the cell's pixel still changes but its quad keeps the old tile.
    auto* index = dynamic_cast<CCInteger*>(m_pPosToAtlasIndex->objectForKey(cellKey(int(position.x), int(position.y))));
    if (index)
        fillQuadForCell(position, tile, static_cast<unsigned int>(index->getValue()));
}

void CCTileMapAtlas::releaseMap()
{
    // After this, tileAt and setTile log and refuse, and updateAtlasValues does nothing, since
    // both the map and the index dictionary are gone.
    if (m_pTGAInfo)
        destroyTgaImage(m_pTGAInfo);
    m_pTGAInfo = nullptr;
    m_pPosToAtlasIndex = nullptr;
}

} // namespace engine
