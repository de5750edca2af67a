// CCTileMapAtlas: a grid map whose cells are the pixels of a 24-bit TGA image (the red
// channel picks a tile of the tile sheet, 0 is empty), drawn as quads of one atlas.
#pragma once

#include "engine/base/ccRetainedRef.h"
#include "engine/base/ccTypes.h"
#include "engine/render/CCAtlasNode.h"

namespace engine {

class CCDictionary;
struct TgaImage;

class CCTileMapAtlas : public CCAtlasNode
{
  public:
    CCTileMapAtlas() = default;
    ~CCTileMapAtlas() override;

    // Null when the map or the tile sheet does not load, the map is not 24-bit, or it has
    // more tiles than one atlas can draw.
    static CCTileMapAtlas* create(const char* tile, const char* mapFile, int tileWidth, int tileHeight);
    bool initWithTileAndMapFiles(const char* tile, const char* mapFile, int tileWidth, int tileHeight);

    // Cells outside the map (or any cell after releaseMap) are refused with a log line;
    // tileAt then answers black.
    ccColor3B tileAt(const CCPoint& position);
    // Changes a non-empty cell; an empty cell stays empty.
    void setTile(const ccColor3B& tile, const CCPoint& position);
    void releaseMap();
    void updateAtlasValues() override;

    virtual TgaImage* getMapRecord() { return m_pTGAInfo; }
    virtual void setMapRecord(TgaImage* map) { m_pTGAInfo = map; }

  private:
    bool loadMapFile(const char* mapFile);
    void countItemsToRender();
    void fillQuadForCell(const CCPoint& position, const ccColor3B& value, unsigned int index);
    unsigned char* cellBytes(const CCPoint& position, const char* operation);

    TgaImage* m_pTGAInfo = nullptr;
    RetainedRef<CCDictionary> m_pPosToAtlasIndex;
    int m_nItemsToRender = 0;
};

} // namespace engine
