// Fuzz target: the TMX map reader and the map built from it. The input is a map and, after
// its first NUL byte, a tileset file. They are written into a game folder on the search paths
// as maps/map.tmx and tilesets/tiles.tsx, each beside a small image (maps/tiles.png and
// tilesets/sheet.png), and the map is read from there (so it names the tileset file as
// "../tilesets/tiles.tsx" and itself as "map.tmx"), then from memory; every tileset rectangle,
// layer, object group and property of the description is walked. Then the map is built
// (layers, their tilesets and atlases, on an offscreen GL context) and each layer's tiles are
// read, changed and removed.
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCDictionary.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCTMXLayer.h"
#include "engine/render/CCTMXObjectGroup.h"
#include "engine/render/CCTMXTiledMap.h"
#include "engine/render/CCTMXXMLParser.h"
#include "engine/render/CCTextureCache.h"
#include "fuzz/FuzzGL.h"
#include "host/GLSurface.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;

namespace {

void walk(CCTMXMapInfo* info)
{
    if (!info)
        return;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(info->getTilesets(), object)
    {
        auto* tileset = static_cast<CCTMXTilesetInfo*>(object);
        tileset->m_tImageSize = CCSize(256, 256);
        tileset->rectForGID(tileset->m_uFirstGid + 9);
        tileset->rectForGID(0xFFFFFFFFu);
    }
    uint64_t sum = 0;
    CCARRAY_FOREACH(info->getLayers(), object)
    {
        auto* layer = static_cast<CCTMXLayerInfo*>(object);
        if (!layer->m_pTiles)
            continue;
        const auto cells =
            static_cast<uint64_t>(layer->m_tLayerSize.width) * static_cast<uint64_t>(layer->m_tLayerSize.height);
        for (uint64_t i = 0; i < cells; ++i)
            sum += layer->m_pTiles[i];
    }
    CCARRAY_FOREACH(info->getObjectGroups(), object)
    {
        auto* group = static_cast<CCTMXObjectGroup*>(object);
        group->objectNamed("hero");
        group->propertyNamed("kind");
    }
    info->getProperties()->count();
    info->getTileProperties()->count();
    (void)sum;
}

bool writeFile(const std::string& path, const std::string& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    return std::fclose(file) == 0;
}

// Reads, changes and removes a few cells of every layer, inside and outside it.
void exerciseMap(CCTMXTiledMap* map)
{
    if (!map)
        return;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(map->getChildren(), object)
    {
        auto* layer = dynamic_cast<CCTMXLayer*>(object);
        if (!layer)
            continue;
        const CCSize size = layer->getLayerSize();
        for (const CCPoint& cell : {CCPoint(0, 0), CCPoint(size.width - 1, size.height - 1), CCPoint(-1, 2)}) {
            const uint32_t gid = layer->tileGIDAt(cell);
            layer->tileAt(cell);
            layer->setTileGID(gid + 1, cell);
            layer->positionAt(cell);
            layer->removeTileAt(cell);
        }
    }
    map->visit();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string game = testsupport::scratchFolder() + "/game";
    static const std::string maps = game + "/maps";
    static const std::string path = maps + "/map.tmx";
    static const std::string tilesetPath = game + "/tilesets/tiles.tsx";
    static const bool made = [] {
        for (const std::string& folder : {game, maps, game + "/tilesets"})
            mkdir(folder.c_str(), 0700);
        // Names may climb from one folder of the game into another, as a game's maps do.
        CCFileUtils::sharedFileUtils()->addSearchPath(game.c_str());
        // The tileset images the seeds name; a map that names another builds without one.
        const std::vector<uint8_t> grey(64 * 64 * 4, 200);
        return host::writePNG(maps + "/tiles.png", grey, 64, 64) &&
               host::writePNG(game + "/tilesets/sheet.png", grey, 64, 64);
    }();
    if (!made || !fuzzgl::haveGL("tmx"))
        return 0;
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t split = std::min(input.find('\0'), input.size());
    const std::string text = input.substr(0, split);
    std::remove(tilesetPath.c_str());
    if (!writeFile(path, text) || (split < input.size() && !writeFile(tilesetPath, input.substr(split + 1))))
        return 0;

    walk(CCTMXMapInfo::formatWithTMXFile(path.c_str()));
    walk(CCTMXMapInfo::formatWithXML(text.c_str(), maps.c_str()));
    exerciseMap(CCTMXTiledMap::create(path.c_str()));
    std::remove(path.c_str());
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
    CCTextureCache::sharedTextureCache()->removeUnusedTextures();
    return 0;
}
