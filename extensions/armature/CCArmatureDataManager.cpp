// The armature data manager and its sprite-sheet helper.
#include "extensions/armature/CCArmatureDataManager.h"

#include <algorithm>

#include "engine/render/CCSpriteFrameCache.h"
#include "extensions/armature/CCDataReaderHelper.h"

namespace engine {
namespace extension {

namespace {
CCArmatureDataManager* s_sharedManager = nullptr;
CCSpriteSheetHelper* s_sharedSpriteSheetHelper = nullptr;

const char* orEmpty(const char* text)
{
    return text ? text : "";
}
} // namespace

CCArmatureDataManager* CCArmatureDataManager::sharedArmatureDataManager()
{
    // The instance is created only on the first call; if init reports failure it is deleted and
    // the pointer reset, so the next call tries again rather than returning a half-made manager.
    if (!s_sharedManager) {
        s_sharedManager = new CCArmatureDataManager();
        if (!s_sharedManager->init()) {
            delete s_sharedManager;
            s_sharedManager = nullptr;
        }
    }
    return s_sharedManager;
}

void CCArmatureDataManager::purge()
{
    // The sprite-sheet helper and the reader are purged before the manager is released.
    CCSpriteSheetHelper::purge();
    CCDataReaderHelper::purge();
    if (s_sharedManager)
        s_sharedManager->release();
    // The pointer is cleared even when no manager existed, so the next sharedArmatureDataManager
    // call builds a new one.
    s_sharedManager = nullptr;
}

// A later call (scripts may make one) keeps the stores and their records: the reader still
// counts their files as loaded, so records dropped here could not be loaded again.
bool CCArmatureDataManager::init()
{
    // Only missing stores are created, so a repeat call leaves existing stores and their contents
    // in place.
    for (CCDictionary** store : {&m_armatureDatas, &m_animationDatas, &m_textureDatas}) {
        if (!*store)
            *store = new CCDictionary();
    }
    return true;
}

CCArmatureDataManager::~CCArmatureDataManager()
{
    // Each store is emptied before it is released.
    for (CCDictionary* store : {m_animationDatas, m_armatureDatas, m_textureDatas}) {
        if (store) {
            store->removeAllObjects();
            store->release();
        }
    }
    // The per-file records are only id lists and plist names, so clearing them frees nothing from
    // the stores.
    m_relativeDatas.clear();
}

void CCArmatureDataManager::addRecord(CCDictionary* store, std::vector<std::string> CCRelativeData::*list,
                                      const char* id, CCObject* data, const char* configFilePath)
{
    // The lock is recursive because relativeDataFor, called below, is also reached from functions
    // that already hold it.
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A null store or null data records nothing, not even the id in the file's list.
    if (!store || !data)
        return;
    (relativeDataFor(configFilePath).*list).push_back(orEmpty(id));
    // A null id is kept under the empty key, the same key orEmpty gives in the lookups below.
    // Adding a second object under an existing id replaces it in the store, while the id is listed
    // again for the config file.
    store->setObject(data, orEmpty(id));
}

CCObject* CCArmatureDataManager::getRecord(CCDictionary* store, const char* id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A null store gives null, as does an id with no record.
    return store ? store->objectForKey(std::string(orEmpty(id))) : nullptr;
}

void CCArmatureDataManager::removeRecord(CCDictionary* store, const char* id)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (store)
        store->removeObjectForKey(std::string(orEmpty(id)));
}

void CCArmatureDataManager::addArmatureData(const char* id, CCArmatureData* data, const char* configFilePath)
{
    addRecord(m_armatureDatas, &CCRelativeData::armatures, id, data, configFilePath);
}
CCArmatureData* CCArmatureDataManager::getArmatureData(const char* id)
{
    return static_cast<CCArmatureData*>(getRecord(m_armatureDatas, id));
}
void CCArmatureDataManager::removeArmatureData(const char* id)
{
    removeRecord(m_armatureDatas, id);
}

void CCArmatureDataManager::addAnimationData(const char* id, CCAnimationData* data, const char* configFilePath)
{
    addRecord(m_animationDatas, &CCRelativeData::animations, id, data, configFilePath);
}
CCAnimationData* CCArmatureDataManager::getAnimationData(const char* id)
{
    return static_cast<CCAnimationData*>(getRecord(m_animationDatas, id));
}
void CCArmatureDataManager::removeAnimationData(const char* id)
{
    removeRecord(m_animationDatas, id);
}

void CCArmatureDataManager::addTextureData(const char* id, CCTextureData* data, const char* configFilePath)
{
    addRecord(m_textureDatas, &CCRelativeData::textures, id, data, configFilePath);
}
CCTextureData* CCArmatureDataManager::getTextureData(const char* id)
{
    return static_cast<CCTextureData*>(getRecord(m_textureDatas, id));
}
void CCArmatureDataManager::removeTextureData(const char* id)
{
    removeRecord(m_textureDatas, id);
}

void CCArmatureDataManager::addArmatureFileInfo(const char* configFilePath)
{
    ensureRelativeData(configFilePath);
    // The flag is set before the reader is called, and isAutoLoadSpriteFile reports it. This form
    // sets it true; the form that names its own sprite sheet sets it false.
    m_autoLoadSpriteFile = true;
    CCDataReaderHelper::sharedDataReaderHelper()->addDataFromFile(configFilePath);
}

void CCArmatureDataManager::addArmatureFileInfo(const char* imagePath, const char* plistPath,
                                                const char* configFilePath)
{
    ensureRelativeData(configFilePath);
    m_autoLoadSpriteFile = false;
    CCDataReaderHelper::sharedDataReaderHelper()->addDataFromFile(configFilePath);
    addSpriteFrameFromFile(plistPath, imagePath, configFilePath);
}

void CCArmatureDataManager::addArmatureFileInfoAsync(const char* configFilePath, CCObject* target,
                                                     SEL_SCHEDULE selector)
{
    ensureRelativeData(configFilePath);
    m_autoLoadSpriteFile = true;
    // Empty image and plist paths are passed here. The other async form passes the caller's paths
    // instead.
    CCDataReaderHelper::sharedDataReaderHelper()->addDataFromFileAsync("", "", configFilePath, target, selector);
}

void CCArmatureDataManager::addArmatureFileInfoAsync(const char* imagePath, const char* plistPath,
                                                     const char* configFilePath, CCObject* target,
                                                     SEL_SCHEDULE selector)
{
    ensureRelativeData(configFilePath);
    m_autoLoadSpriteFile = false;
    CCDataReaderHelper::sharedDataReaderHelper()->addDataFromFileAsync(imagePath, plistPath, configFilePath, target,
                                                                       selector);
}

void CCArmatureDataManager::removeArmatureFileInfo(const char* configFilePath)
{
    std::vector<std::string> plists;
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        // An unknown path first gets an empty record, which is erased again below, so only the
        // reader call has any effect.
        CCRelativeData& data = relativeDataFor(configFilePath);
        for (const std::string& id : data.armatures)
            m_armatureDatas->removeObjectForKey(id);
        for (const std::string& id : data.animations)
            m_animationDatas->removeObjectForKey(id);
        for (const std::string& id : data.textures)
            m_textureDatas->removeObjectForKey(id);
        // The plist names are copied out because erasing the record destroys its vector.
        plists = data.plistFiles;
        m_relativeDatas.erase(orEmpty(configFilePath));
    }
    // The sprite frames are removed only after the lock has been released.
    for (const std::string& plist : plists)
        CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(plist.c_str());
    // The reader is told last, after every record and sprite sheet from the file is gone.
    CCDataReaderHelper::sharedDataReaderHelper()->removeConfigFile(configFilePath);
}

void CCArmatureDataManager::addSpriteFrameFromFile(const char* plistPath, const char* imagePath,
                                                   const char* configFilePath)
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        std::vector<std::string>& plists = relativeDataFor(configFilePath).plistFiles;
        // Duplicates are checked only within one config file, so the same plist listed under two
        // files is loaded once for each.
        if (std::find(plists.begin(), plists.end(), orEmpty(plistPath)) != plists.end())
            return;
        plists.push_back(orEmpty(plistPath));
    }
    // The cache load runs outside the lock, after the name has been recorded.
    CCSpriteSheetHelper::sharedSpriteSheetHelper()->addSpriteFrameFromFile(plistPath, imagePath);
}

void CCArmatureDataManager::ensureRelativeData(const char* configFilePath)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    relativeDataFor(configFilePath);
}

CCRelativeData& CCArmatureDataManager::relativeDataFor(const char* configFilePath)
{
    // The map's operator[] adds an empty record for an unknown path. A null path and "" share one
    // record.
    return m_relativeDatas[orEmpty(configFilePath)];
}

// ---------------------------------------------------------------- CCSpriteSheetHelper

CCSpriteSheetHelper* CCSpriteSheetHelper::sharedSpriteSheetHelper()
{
    if (!s_sharedSpriteSheetHelper)
        s_sharedSpriteSheetHelper = new CCSpriteSheetHelper();
    return s_sharedSpriteSheetHelper;
}

void CCSpriteSheetHelper::purge()
{
    // Deleting a null helper does nothing, so purging twice is fine.
    delete s_sharedSpriteSheetHelper;
    s_sharedSpriteSheetHelper = nullptr;
}

void CCSpriteSheetHelper::addSpriteFrameFromFile(const char* plistPath, const char* imagePath)
{
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(orEmpty(plistPath), orEmpty(imagePath));
}

} // namespace extension
} // namespace engine
