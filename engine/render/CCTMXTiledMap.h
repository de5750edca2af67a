// CCTMXTiledMap: the node that shows a TMX map, one CCTMXLayer child per visible layer, and
// keeps the map's object groups and properties for lookups.
#pragma once

#include <cstdint>

#include "engine/base/ccRetainedRef.h"
#include "engine/runtime/CCNode.h"

namespace engine {

class CCArray;
class CCDictionary;
class CCString;
class CCTMXLayer;
class CCTMXLayerInfo;
class CCTMXMapInfo;
class CCTMXObjectGroup;
class CCTMXTilesetInfo;

// A node whose children are the map's visible layers, tagged 0, 1, … in document order. Map size,
// tile size, orientation, object groups, properties and per-gid tile properties are taken from the
// parsed description when the map is built.
class CCTMXTiledMap : public CCNode
{
  public:
    CCTMXTiledMap() = default;
    ~CCTMXTiledMap() override;

    // Null when the map cannot be read.
    static CCTMXTiledMap* create(const char* tmxFile);
    // Builds from TMX text. The resource path is the folder that image and tileset names resolve
    // against, since text has no file location. Returns null when the text cannot be read.
    static CCTMXTiledMap* createWithXML(const char* tmxString, const char* resourcePath);
    // Returns false when no description could be made; the map then has no layers and a zero size.
    bool initWithMapFile(const char* tmxFile);
    bool initWithMapText(const char* tmxString, const char* resourcePath);

    virtual const CCSize& getMapSize() { return m_tMapSize; }
    virtual void setMapSize(const CCSize& size) { m_tMapSize = size; }
    virtual const CCSize& getTileSize() { return m_tTileSize; }
    virtual void setTileSize(const CCSize& size) { m_tTileSize = size; }
    virtual int getMapOrientation() { return m_nMapOrientation; }
    virtual void setMapOrientation(int orientation) { m_nMapOrientation = orientation; }
    virtual CCArray* getObjectGroups() { return m_pObjectGroups; }
    virtual void setObjectGroups(CCArray* groups);
    virtual CCDictionary* getProperties() { return m_pProperties; }
    virtual void setProperties(CCDictionary* properties);

    CCTMXLayer* layerNamed(const char* layerName);
    CCTMXObjectGroup* objectGroupNamed(const char* groupName);
    CCString* propertyNamed(const char* propertyName);
    // The property dictionary of the tileset tile element whose gid is exactly this, or null.
    CCDictionary* propertiesForGID(int gid);

  private:
    // False for a null description.
    bool buildFromMapInfo(CCTMXMapInfo* mapInfo);
    // Returns null when the layer's batch cannot be made; the caller then skips the layer.
    CCTMXLayer* createLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);
    CCTMXTilesetInfo* tilesetUsedByLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo);

    CCSize m_tMapSize;
    CCSize m_tTileSize;
    int m_nMapOrientation = 0;
    RetainedRef<CCArray> m_pObjectGroups;
    RetainedRef<CCDictionary> m_pProperties;
    // Keyed by gid; each value is the dictionary filled by property elements inside a tile
    // element.
    RetainedRef<CCDictionary> m_pTileProperties;
};

} // namespace engine
