// The process-wide store of loaded armature data: armature, animation and texture records by
// name, and for each armature config file what it brought in, so that the file can be unloaded
// again. Also the entry point for loading armature files, synchronously or in the background.
//
// The stores are also filled by the background loader's thread, so every store operation takes
// the manager's lock.
#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/base/CCDictionary.h"
#include "engine/runtime/CCScheduler.h"
#include "extensions/armature/CCDatas.h"

namespace engine {
namespace extension {

// What one config file loaded.
struct CCRelativeData
{
    std::vector<std::string> plistFiles;
    std::vector<std::string> armatures;
    std::vector<std::string> animations;
    std::vector<std::string> textures;
};

class CCArmatureDataManager : public CCObject
{
  public:
    // The shared instance, made on first use; null when it cannot be initialised.
    static CCArmatureDataManager* sharedArmatureDataManager();
    // Drops the sprite-sheet helper, stops the background loader and forgets the shared manager.
    static void purge();

    ~CCArmatureDataManager() override;
    virtual bool init();

    void addArmatureData(const char* id, CCArmatureData* data, const char* configFilePath = "");
    CCArmatureData* getArmatureData(const char* id);
    void removeArmatureData(const char* id);
    void addAnimationData(const char* id, CCAnimationData* data, const char* configFilePath = "");
    CCAnimationData* getAnimationData(const char* id);
    void removeAnimationData(const char* id);
    void addTextureData(const char* id, CCTextureData* data, const char* configFilePath = "");
    CCTextureData* getTextureData(const char* id);
    void removeTextureData(const char* id);

    // Loads the file and the sprite sheets it names.
    void addArmatureFileInfo(const char* configFilePath);
    // Loads the file and the given sprite sheet.
    void addArmatureFileInfo(const char* imagePath, const char* plistPath, const char* configFilePath);
    void addArmatureFileInfoAsync(const char* configFilePath, CCObject* target, SEL_SCHEDULE selector);
    void addArmatureFileInfoAsync(const char* imagePath, const char* plistPath, const char* configFilePath,
                                  CCObject* target, SEL_SCHEDULE selector);
    // Unloads every record and sprite sheet the file loaded, and lets it be read again.
    virtual void removeArmatureFileInfo(const char* configFilePath);

    // Loads a sprite sheet once per config file.
    void addSpriteFrameFromFile(const char* plistPath, const char* imagePath, const char* configFilePath = "");

    bool isAutoLoadSpriteFile() const { return m_autoLoadSpriteFile; }
    CCDictionary* getArmatureDatas() const { return m_armatureDatas; }
    CCDictionary* getAnimationDatas() const { return m_animationDatas; }
    CCDictionary* getTextureDatas() const { return m_textureDatas; }

    void ensureRelativeData(const char* configFilePath);
    // The file's record, added empty when missing. Call with the lock held.
    CCRelativeData& relativeDataFor(const char* configFilePath);

  private:
    CCArmatureDataManager() = default;
    void addRecord(CCDictionary* store, std::vector<std::string> CCRelativeData::*list, const char* id,
                   CCObject* data, const char* configFilePath);
    CCObject* getRecord(CCDictionary* store, const char* id);
    void removeRecord(CCDictionary* store, const char* id);

    std::recursive_mutex m_mutex;
    CCDictionary* m_armatureDatas = nullptr;
    CCDictionary* m_animationDatas = nullptr;
    CCDictionary* m_textureDatas = nullptr;
    bool m_autoLoadSpriteFile = false;
    std::map<std::string, CCRelativeData> m_relativeDatas;
};

// Adds sprite sheets to the shared sprite-frame cache for the data manager.
class CCSpriteSheetHelper
{
  public:
    static CCSpriteSheetHelper* sharedSpriteSheetHelper();
    static void purge();
    void addSpriteFrameFromFile(const char* plistPath, const char* imagePath);
};

} // namespace extension
} // namespace engine
