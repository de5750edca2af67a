// CCTMXLayer: one layer of a TMX map drawn as a sprite batch: every non-empty cell is one
// quad of the batch's atlas, all drawn with the tileset image in one call. Cells become real
// sprites only when asked for (tileAt); such a sprite shares its cell's quad.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/ccRetainedRef.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/ccVertexTypes.h"

namespace engine {

class CCDictionary;
class CCString;
class CCTMXLayerInfo;
class CCTMXMapInfo;
class CCTMXTilesetInfo;

class CCTMXLayer : public CCSpriteBatchNode
{
  public:
    CCTMXLayer() = default;
    ~CCTMXLayer() override;

    // Null when the batch cannot be made (e.g. the tileset image does not load).
    static CCTMXLayer* create(CCTMXTilesetInfo* tileset, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);
    bool initWithLayerInfo(CCTMXTilesetInfo* tileset, CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);

    virtual const CCSize& getLayerSize() { return m_tLayerSize; }
    virtual void setLayerSize(const CCSize& size) { m_tLayerSize = size; }
    virtual const CCSize& getMapTileSize() { return m_tMapTileSize; }
    virtual void setMapTileSize(const CCSize& size) { m_tMapTileSize = size; }
    // The cells' gids; null until a layer that started without tiles has one set.
    virtual uint32_t* getTiles() { return m_pTiles; }
    virtual void setTiles(uint32_t* tiles) { m_pTiles = tiles; }
    virtual CCTMXTilesetInfo* getTileSet() { return m_pTileSet; }
    virtual void setTileSet(CCTMXTilesetInfo* tileset);
    virtual unsigned int getLayerOrientation() { return m_uLayerOrientation; }
    virtual void setLayerOrientation(unsigned int orientation) { m_uLayerOrientation = orientation; }
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

    const char* getLayerName() const { return m_sLayerName.c_str(); }
    void setLayerName(const char* name) { m_sLayerName = name ? name : ""; }

    // Cells are whole-number points, x from the left, y from the top row. Cells outside the
    // layer (or any cell after releaseMap) are refused with a log line.
    CCSprite* tileAt(const CCPoint& cell);
    uint32_t tileGIDAt(const CCPoint& cell);
    void setTileGID(uint32_t gid, const CCPoint& cell);
    void setTileGID(uint32_t gid, const CCPoint& cell, uint32_t flags);
    void removeTileAt(const CCPoint& cell);
    CCPoint positionAt(const CCPoint& cell);
    CCString* propertyNamed(const char* name);
    void setupTiles();
    void releaseMap();

    // Tiles are added through setTileGID and made into sprites by tileAt.
    void addChild(CCNode* child, int z, int tag) override;
    void removeChild(CCNode* child, bool cleanup) override;

  private:
    bool isUsableCell(const CCPoint& cell, const char* operation);
    unsigned int cellIndex(const CCPoint& cell) const;
    // The gid of a cell; 0 for every cell of a layer that has no tile array yet.
    uint32_t gidOfCell(unsigned int z) const;
    // Makes the tile array of a layer that started empty; false when there is no memory.
    bool haveTiles();
    // Calls visit(x, y, gid) for every cell of the tile array, row by row from the top.
    template <class Visit> void forEachCell(Visit visit);
    // Drops (with one log line) the tiles after the first atlas's worth, in cell order, so that
    // none is tried for a place.
    void keepOneAtlasOfTiles();
    CCRect tileRectForGID(uint32_t gid, float scale);
    CCPoint offsetForLayer(const CCPoint& offsetInTiles);
    int tileVertexZ(const CCPoint& cell);
    void applyEngineProperties();
    CCSprite* reusableTileForRect(const CCRect& rect);
    void configureTileSprite(CCSprite* sprite, const CCPoint& cell, uint32_t gid);
    // Places the reused tile's quad at an atlas position; false when the atlas is full.
    bool placeTileQuad(uint32_t gid, const CCPoint& cell, unsigned int index);
    bool appendTile(uint32_t gid, const CCPoint& cell);
    // A tile placed through the tile sprite, kept so that later tiles of its gid need not be.
    struct PlacedTile
    {
        ccV3F_C4B_T2F_Quad quad;
        CCPoint offset;
        CCSize size;
    };
    // Appends the quad of a tile of the same gid as `first`, moved to the cell (positions
    // divided by `scale`, the director's); false when the atlas has no room left.
    bool appendLikeTile(const PlacedTile& first, const CCPoint& cell, float scale);
    CCPoint positionAt(const CCPoint& cell, float scale) const;
    void insertTile(uint32_t gid, const CCPoint& cell);
    void replaceTile(uint32_t gid, const CCPoint& cell);
    unsigned int atlasIndexOfTile(unsigned int z) const;
    unsigned int atlasIndexForNewTile(unsigned int z) const;
    // Whether the cell has a quad in the atlas, and where: a cell can hold a gid without one
    // when no tileset could draw the layer's gids.
    bool quadOfTile(unsigned int z, unsigned int* atlasIndex) const;
    // Moves the atlas index of every tile sprite at or after an atlas position.
    void shiftSpriteIndices(unsigned int from, int delta);

    CCSize m_tLayerSize;
    // Cells of the tile array as built; a layer size changed later cannot reach past it.
    unsigned int m_uTileCount = 0;
    CCSize m_tMapTileSize;
    uint32_t* m_pTiles = nullptr;
    RetainedRef<CCTMXTilesetInfo> m_pTileSet;
    unsigned int m_uLayerOrientation = 0;
    RetainedRef<CCDictionary> m_pProperties;
    std::string m_sLayerName;
    unsigned char m_cOpacity = 255;
    uint32_t m_uMinGID = 0;
    uint32_t m_uMaxGID = 0;
    int m_nVertexZvalue = 0;
    bool m_bUseAutomaticVertexZ = false;
    RetainedRef<CCSprite> m_pReusedTile;
    // For every quad of the atlas, in order, the cell index it shows (ascending).
    std::vector<unsigned int> m_atlasIndexArray;
    bool m_bHasAtlasIndexArray = false;
    float m_fContentScaleFactor = 1.0f;
};

} // namespace engine
