// CCSpriteFrameCache: the process-wide table of sprite frames by name, filled from
// sprite-sheet property lists (formats 0 to 3), with alias names and the set of sheets
// already loaded.
#pragma once

#include <set>
#include <string>

#include "engine/base/CCObject.h"

namespace engine {

class CCDictionary;
class CCSpriteFrame;
class CCTexture2D;

class CCSpriteFrameCache : public CCObject
{
  public:
    CCSpriteFrameCache();
    ~CCSpriteFrameCache() override;

    static CCSpriteFrameCache* sharedSpriteFrameCache();
    static void purgeSharedSpriteFrameCache();

    // Loads a sheet once; its texture is "metadata"/"textureFileName" relative to the sheet,
    // else the sheet's name with ".png" for its extension. Nothing is added (and the sheet is
    // not recorded) when the file or its texture cannot be read.
    void addSpriteFramesWithFile(const char* plist);
    // With an explicit texture; does not consult or record the loaded-sheet set.
    void addSpriteFramesWithFile(const char* plist, const char* textureFileName);
    // Adds the frames of a sheet dictionary whose names are not cached yet; entries that
    // cannot be read are skipped with a log line naming the sheet file `sheet`.
    void addFramesFromSheetDictionary(CCDictionary* dictionary, const char* sheet, const char* texturePath);
    void addSpriteFrame(CCSpriteFrame* frame, const char* name);

    // The frame of that name or alias, or null with a log line.
    CCSpriteFrame* spriteFrameByName(const char* name);
    // The same lookup without a log line, for callers that probe the cache on purpose or
    // report a miss in their own words.
    CCSpriteFrame* findSpriteFrame(const char* name);

    void removeSpriteFrames();
    void removeUnusedSpriteFrames();
    void removeSpriteFrameByName(const char* name);
    void removeSpriteFramesFromFile(const char* plist);
    void removeFramesListedInDictionary(CCDictionary* dictionary);
    void removeSpriteFramesFromTexture(CCTexture2D* texture);

    bool isSheetLoaded(const char* plist) const { return plist && m_loadedFiles.count(plist) > 0; }

  private:
    CCDictionary* m_pSpriteFrames;
    CCDictionary* m_pSpriteFramesAliases;
    std::set<std::string> m_loadedFiles;
};

} // namespace engine
