// Fuzz target: the sprite-sheet reader. The input is read as a property list and handed to
// the sprite-frame cache as a sheet (frames, aliases, lookups and removals), then to the
// animation cache as an animation file.
#include <cstdint>
#include <cstdio>
#include <string>

#include "engine/base/CCAutoreleasePool.h"
#include "engine/base/CCDictionary.h"
#include "engine/render/CCAnimationCache.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "tests/support/ScratchFolder.h"

using namespace engine;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = testsupport::scratchFolder() + "/sheet.plist";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    if (CCDictionary* sheet = CCDictionary::createOwnedWithContentsOfFile(path.c_str())) {
        CCSpriteFrameCache* frames = CCSpriteFrameCache::sharedSpriteFrameCache();
        frames->addFramesFromSheetDictionary(sheet, path.c_str(), "fuzz-sheet.png");
        CCDICT_FOREACH(sheet, entry)
        {
            frames->spriteFrameByName(entry->getStrKey());
        }
        frames->removeFramesListedInDictionary(sheet);
        // Animation files name sheets to load; the fuzzed names resolve to nothing here.
        CCAnimationCache::sharedAnimationCache()->addAnimationsWithDictionary(sheet);
        sheet->release();
        CCAnimationCache::purgeSharedAnimationCache();
        CCSpriteFrameCache::purgeSharedSpriteFrameCache();
    }
    std::remove(path.c_str());
    CCAutoreleasePoolStack::sharedPoolStack()->pop();
    return 0;
}
