// CCTextureCache: loading by file type, keys, and removal.
#include "engine/render/CCTextureCache.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/render/CCImage.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccResourceFiles.h"

namespace engine {
namespace {

// The shared cache, made on first use by sharedTextureCache and cleared by
// purgeSharedTextureCache.
CCTextureCache* s_sharedTextureCache = nullptr;

std::string lowerCase(std::string text)
{
    // Each char goes through unsigned char because std::tolower is undefined for negative values
    // other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

// The decoder choice for a file name: the first extension found anywhere in it.
CCImage::EImageFormat imageFormatForPath(const std::string& lowerPath)
{
    // The tests run in a fixed order, not by position in the name. For example, "a.jpg.png" gives
    // kFmtPng because png is tested first.
    if (contains(lowerPath, ".png"))
        return CCImage::kFmtPng;
    if (contains(lowerPath, ".jpg") || contains(lowerPath, ".jpeg"))
        return CCImage::kFmtJpg;
    if (contains(lowerPath, ".tif") || contains(lowerPath, ".tiff"))
        return CCImage::kFmtTiff;
    if (contains(lowerPath, ".webp"))
        return CCImage::kFmtWebp;
    return CCImage::kFmtUnKnown;
}

}  // namespace

CCTextureCache::CCTextureCache() : m_pTextures(new CCDictionary()) {}

CCTextureCache::~CCTextureCache()
{
    m_pTextures->release();
}

CCTextureCache* CCTextureCache::sharedTextureCache()
{
    if (!s_sharedTextureCache)
        s_sharedTextureCache = new CCTextureCache();
    return s_sharedTextureCache;
}

void CCTextureCache::purgeSharedTextureCache()
{
    // The pointer is cleared, so the next sharedTextureCache call builds a new cache.
    if (s_sharedTextureCache)
        s_sharedTextureCache->release();
    s_sharedTextureCache = nullptr;
}

CCTexture2D* CCTextureCache::cachedTexture(const std::string& key) const
{
    // The cast relies on every object in the dictionary being a CCTexture2D, which holds for every
    // setObject call in this file.
    return static_cast<CCTexture2D*>(m_pTextures->objectForKey(key));
}

CCTexture2D* CCTextureCache::addImage(const char* fileName)
{
    // Keys are full paths, so different relative names for the same file share one entry.
    const std::string key = ccFullPathForResource(fileName);
    if (key.empty()) {
        CCLogError("TextureCache: no image name given");
        return nullptr;
    }
    if (CCTexture2D* texture = cachedTexture(key))
        return texture;

    const std::string lowerKey = lowerCase(key);
    // Compressed formats are detected by substring and are tested before the decoder formats. They
    // are cached under the full path, since that is the name passed on.
    if (contains(lowerKey, ".pvr"))
        return addPVRImage(key.c_str());
    if (contains(lowerKey, ".pkm"))
        return addPKMImage(key.c_str());

    CCTexture2D* texture = nullptr;
    CCImage* image = new CCImage();
    // If decoding fails, null is returned without a log entry.
    if (image->initWithImageFile(key.c_str(), imageFormatForPath(lowerKey))) {
        texture = new CCTexture2D();
        if (texture->initFromImage(image)) {
            m_pTextures->setObject(texture, key);
            // Drops the reference from new, which leaves the dictionary's reference.
            texture->release();
        } else {
            CCLogError("TextureCache: cannot make a texture of '%s'", key.c_str());
            texture->release();
            texture = nullptr;
        }
    }
    image->release();
    return texture;
}

CCTexture2D* CCTextureCache::addPVRImage(const char* fileName)
{
    return addCompressedImage(fileName, &CCTexture2D::initFromPVRFile);
}

CCTexture2D* CCTextureCache::addPKMImage(const char* fileName)
{
    return addCompressedImage(fileName, &CCTexture2D::initFromETCFile);
}

CCTexture2D* CCTextureCache::addCompressedImage(const char* fileName, bool (CCTexture2D::*init)(const char*))
{
    if (!fileName)
        return nullptr;
    // The key is the name exactly as passed, unlike addImage, which resolves it first.
    const std::string key(fileName);
    if (CCTexture2D* texture = cachedTexture(key))
        return texture;
    CCTexture2D* texture = new CCTexture2D();
    const std::string fullPath = ccFullPathForResource(fileName);
    if (!(texture->*init)(fullPath.c_str())) {
        CCLogError("TextureCache: cannot load the compressed texture '%s'", fullPath.c_str());
        texture->release();
        return nullptr;
    }
    m_pTextures->setObject(texture, key);
    // The creation reference is given up when the current autorelease pool drains.
    texture->autorelease();
    return texture;
}

CCTexture2D* CCTextureCache::addUIImage(CCImage* image, const char* key)
{
    std::string fullPath;
    if (key) {
        fullPath = ccFullPathForResource(key);
        if (CCTexture2D* texture = cachedTexture(fullPath))
            return texture;
    }
    CCTexture2D* texture = new CCTexture2D();
    texture->initFromImage(image);
    // Without a key the texture is not cached, and the caller receives the reference from new.
    if (key) {
        m_pTextures->setObject(texture, fullPath);
        texture->autorelease();
    }
    return texture;
}

CCTexture2D* CCTextureCache::textureForKey(const char* fileName)
{
    if (!fileName)
        return nullptr;
    // Only looks in the cache and never loads.
    return cachedTexture(ccFullPathForResource(fileName));
}

void CCTextureCache::removeTexture(CCTexture2D* texture)
{
    if (!texture)
        return;
    // Every key that maps to this texture is removed.
    if (CCArray* keys = m_pTextures->allKeysForObject(texture))
        m_pTextures->removeObjectsForKeys(keys);
}

void CCTextureCache::removeTextureForKey(const char* fileName)
{
    if (!fileName)
        return;
    m_pTextures->removeObjectForKey(ccFullPathForResource(fileName));
}

void CCTextureCache::removeAllTextures()
{
    m_pTextures->removeAllObjects();
}

void CCTextureCache::removeUnusedTextures()
{
    if (m_pTextures->count() == 0)
        return;
    // Collect first, then remove, so the walk never sees the dictionary change under it.
    std::vector<std::string> unused;
    CCDICT_FOREACH(m_pTextures, entry)
    {
        // A retain count of 1 means the dictionary is the only holder.
        if (entry->getObject()->retainCount() == 1)
            unused.emplace_back(entry->getStrKey());
    }
    for (const std::string& key : unused)
        m_pTextures->removeObjectForKey(key);
}

}  // namespace engine
