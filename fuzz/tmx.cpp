// Fuzz target: the TMX map reader. The input is written as a map file and read from there
// (so tileset files it names, itself included, resolve beside it), then from memory; every
// tileset rectangle, layer, object group and property of the description is walked.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/CCArray.h"
#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCDictionary.h"
#include "engine/render/CCTMXObjectGroup.h"
#include "engine/render/CCTMXXMLParser.h"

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
        const auto cells = static_cast<uint64_t>(layer->m_tLayerSize.width) *
                           static_cast<uint64_t>(layer->m_tLayerSize.height);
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

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string folder = "/tmp/fuzz-tmx-" + std::to_string(getpid());
    static const std::string path = folder + "/map.tmx";
    static const int made = mkdir(folder.c_str(), 0700);
    (void)made;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    walk(CCTMXMapInfo::formatWithTMXFile(path.c_str()));
    const std::string text(reinterpret_cast<const char*>(data), size);
    walk(CCTMXMapInfo::formatWithXML(text.c_str(), folder.c_str()));
    std::remove(path.c_str());
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
    return 0;
}
