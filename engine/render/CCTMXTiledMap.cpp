// Building a tiled map from its description, and the map's lookups.
#include "engine/render/CCTMXTiledMap.h"

#include <algorithm>
#include <cstring>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/render/CCTMXLayer.h"
#include "engine/render/CCTMXObjectGroup.h"
#include "engine/render/CCTMXXMLParser.h"

namespace engine {

namespace {

// Both factories go through here. A map whose init fails is released at once and null is returned;
// a built map is handed to the autorelease pool, so a caller that keeps it must retain it.
template <class Init> CCTMXTiledMap* createdBy(Init init)
{
    auto* map = new CCTMXTiledMap();
    if (!init(map)) {
        map->release();
        return nullptr;
    }
    map->autorelease();
    return map;
}

} // namespace

CCTMXTiledMap::~CCTMXTiledMap() = default;

CCTMXTiledMap* CCTMXTiledMap::create(const char* tmxFile)
{
    return createdBy([tmxFile](CCTMXTiledMap* map) { return map->initWithMapFile(tmxFile); });
}

CCTMXTiledMap* CCTMXTiledMap::createWithXML(const char* tmxString, const char* resourcePath)
{
    return createdBy([=](CCTMXTiledMap* map) { return map->initWithMapText(tmxString, resourcePath); });
}

bool CCTMXTiledMap::initWithMapFile(const char* tmxFile)
{
    // The content size starts at zero and only grows to the layers built in buildFromMapInfo.
    setContentSize(CCSize(0, 0));
    // A null file name gives a null description, which buildFromMapInfo turns into false.
    return buildFromMapInfo(tmxFile ? CCTMXMapInfo::formatWithTMXFile(tmxFile) : nullptr);
}

bool CCTMXTiledMap::initWithMapText(const char* tmxString, const char* resourcePath)
{
    setContentSize(CCSize(0, 0));
    return buildFromMapInfo(CCTMXMapInfo::formatWithXML(tmxString, resourcePath));
}

void CCTMXTiledMap::setObjectGroups(CCArray* groups)
{
    m_pObjectGroups = groups;
}

void CCTMXTiledMap::setProperties(CCDictionary* properties)
{
    m_pProperties = properties;
}

bool CCTMXTiledMap::buildFromMapInfo(CCTMXMapInfo* mapInfo)
{
    if (!mapInfo)
        return false;
    m_tMapSize = mapInfo->getMapSize();
    m_tTileSize = mapInfo->getTileSize();
    m_nMapOrientation = mapInfo->getOrientation();
    setObjectGroups(mapInfo->getObjectGroups());
    setProperties(mapInfo->getProperties());
    m_pTileProperties = mapInfo->getTileProperties();

    // i counts only the layers actually added, so their z orders and tags run 0, 1, 2… with no
    // gaps. For example, layers A (hidden), B and C give B z and tag 0 and C z and tag 1.
    int i = 0;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(mapInfo->getLayers(), object)
    {
        auto* layerInfo = static_cast<CCTMXLayerInfo*>(object);
        // Hidden layers are never built, so layerNamed cannot find them later.
        if (!layerInfo->m_bVisible)
            continue;
        CCTMXLayer* layer = createLayer(layerInfo, mapInfo);
        if (!layer)
            continue;
        addChild(layer, i, i);
        const CCSize& mine = getContentSize();
        const CCSize& theirs = layer->getContentSize();
        // The map's content size is the larger of its own and the layer's on each axis. A 10x5
        // layer followed by a 4x8 layer leaves 10x8.
        setContentSize(CCSize(std::max(mine.width, theirs.width), std::max(mine.height, theirs.height)));
        ++i;
    }
    return true;
}

CCTMXLayer* CCTMXTiledMap::createLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    // A layer whose data was absent or unreadable starts empty: it makes its tile array when
    // a tile is first set.
    CCTMXTilesetInfo* tileset = tilesetUsedByLayer(layerInfo, mapInfo);
    CCTMXLayer* layer = CCTMXLayer::create(tileset, layerInfo, mapInfo);
    if (!layer)
        return nullptr;
    // setupTiles only runs once create has succeeded; a failed layer is skipped and takes no z
    // order.
    layer->setupTiles();
    return layer;
}

CCTMXTilesetInfo* CCTMXTiledMap::tilesetUsedByLayer(CCTMXLayerInfo* layerInfo, CCTMXMapInfo* mapInfo)
{
    CCArray* tilesets = mapInfo->getTilesets();
    if (!layerInfo->m_pTiles || !tilesets || tilesets->count() == 0)
        return nullptr;
    // The layer's is the last tileset that any of its tiles reaches, so its largest gid decides
    // for all tilesets in one pass; it ends early once the last tileset is reached.
    const auto width = static_cast<unsigned int>(layerInfo->m_tLayerSize.width);
    const auto height = static_cast<unsigned int>(layerInfo->m_tLayerSize.height);
    const uint32_t lastFirstGid = static_cast<CCTMXTilesetInfo*>(tilesets->lastObject())->m_uFirstGid;
    int64_t largest = -1;
    // The scan stops after a row once the largest gid reaches the last tileset's first gid,
    // because no later row can pick a later tileset. With a last first gid of 101, a gid of 150 in
    // row 0 ends the scan after that row. Flip bits are masked, so a flipped tile counts by its
    // plain gid.
    for (unsigned int y = 0; y < height && largest < int64_t(lastFirstGid); ++y) {
        for (unsigned int x = 0; x < width; ++x) {
            const uint32_t gid = layerInfo->m_pTiles[x + y * width];
            if (gid != 0)
                largest = std::max<int64_t>(largest, gid & kCCFlippedMask);
        }
    }
    // From the last tileset backwards, the first whose first gid is at or below the largest gid
    // wins. With first gids 1 and 101 and a largest gid of 80, tileset 0 is chosen. A layer whose
    // cells are all 0 leaves largest at -1, so null is returned.
    for (unsigned int t = tilesets->count(); t-- > 0;) {
        auto* tileset = static_cast<CCTMXTilesetInfo*>(tilesets->objectAtIndex(t));
        if (largest >= int64_t(tileset->m_uFirstGid))
            return tileset;
    }
    return nullptr;
}

CCTMXLayer* CCTMXTiledMap::layerNamed(const char* layerName)
{
    // Only direct children that are CCTMXLayer are compared, by exact name. The earliest added
    // layer of a repeated name wins.
    if (!layerName || !m_pChildren)
        return nullptr;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object)
    {
        auto* layer = dynamic_cast<CCTMXLayer*>(object);
        if (layer && std::strcmp(layer->getLayerName(), layerName) == 0)
            return layer;
    }
    return nullptr;
}

CCTMXObjectGroup* CCTMXTiledMap::objectGroupNamed(const char* groupName)
{
    if (!groupName || !m_pObjectGroups)
        return nullptr;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pObjectGroups, object)
    {
        auto* group = dynamic_cast<CCTMXObjectGroup*>(object);
        if (group && std::strcmp(group->getGroupName(), groupName) == 0)
            return group;
    }
    return nullptr;
}

CCString* CCTMXTiledMap::propertyNamed(const char* propertyName)
{
    return ccTMXPropertyNamed(m_pProperties, propertyName);
}

CCDictionary* CCTMXTiledMap::propertiesForGID(int gid)
{
    if (!m_pTileProperties)
        return nullptr;
    // Entries exist only for gids that had a tile element in a tileset, keyed by first gid plus
    // local id. A gid still carrying flip bits is not masked here, so it finds nothing.
    return dynamic_cast<CCDictionary*>(m_pTileProperties->objectForKey(gid));
}

} // namespace engine
