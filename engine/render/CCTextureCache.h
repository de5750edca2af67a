// CCTextureCache: the process-wide store that shares one CCTexture2D per image file, keyed
// by the file's full path. The cache holds one reference to each texture it stores.
#pragma once

#include <string>

#include "engine/base/CCObject.h"

namespace engine {

class CCDictionary;
class CCImage;
class CCTexture2D;

class CCTextureCache : public CCObject
{
public:
    CCTextureCache();
    ~CCTextureCache() override;

    static CCTextureCache* sharedTextureCache();
    static void purgeSharedTextureCache();

    // The texture of an image file (PNG, JPEG, WebP, PVR), loaded on first use; null when the
    // file cannot be read, decoded or made into a texture.
    CCTexture2D* addImage(const char* fileName);
    // Cached under the name exactly as given.
    CCTexture2D* addPVRImage(const char* fileName);
    // ETC files are not supported here: always null.
    CCTexture2D* addPKMImage(const char* fileName);
    // With a key: cached under its full path (an existing entry is returned). Without one: a
    // new uncached texture whose creation reference the caller owns.
    CCTexture2D* addUIImage(CCImage* image, const char* key);

    CCTexture2D* textureForKey(const char* fileName);
    void removeTexture(CCTexture2D* texture);
    void removeTextureForKey(const char* fileName);
    void removeAllTextures();
    // Drops every texture that nobody but the cache holds.
    void removeUnusedTextures();

    // Textures are not lost with the context on this platform; nothing to reload.
    void reloadAllTextures() {}
    void dumpCachedTextureInfo() {}

private:
    CCTexture2D* cachedTexture(const std::string& key) const;
    // Shared path of the compressed formats: cached by file name, loaded by `init` from the full path.
    CCTexture2D* addCompressedImage(const char* fileName, bool (CCTexture2D::*init)(const char*));

    CCDictionary* m_pTextures;
};

}  // namespace engine
