// CCSpriteFrameCache: reading sprite-sheet property lists into named frames, aliases, and
// the removal operations.
#include "engine/render/CCSpriteFrameCache.h"

#include <cmath>

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/base/ccResourceName.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCTextureCache.h"

namespace engine {
namespace {

// Created on the first call to sharedSpriteFrameCache. It is reset to null by a purge, after which
// the next call builds a new, empty cache.
CCSpriteFrameCache* s_sharedSpriteFrameCache = nullptr;

// A frame as described by one entry of a sheet, all in pixels.
struct FrameSpec
{
    // Every field is in pixels as read from the sheet, and a field whose key is missing keeps its
    // default.
    CCRect rect;
    bool rotated = false;
    CCPoint offset;
    CCSize originalSize;
};

// The text stored under the key, or null when it is absent or not text.
const CCString* textFor(CCDictionary* dict, const char* key)
{
    // dynamic_cast gives null both for a missing key and for a value that is not a CCString.
    return dynamic_cast<CCString*>(dict->objectForKey(key));
}

bool hasText(CCDictionary* dict, const char* key)
{
    const CCString* text = textFor(dict, key);
    return text && text->length() > 0;
}

// Reads one frame entry. False when a key that fixes the frame's rectangle is missing (the
// entry would describe an empty frame); other missing keys read as zero.
bool readFrame(CCDictionary* entry, int format, FrameSpec& spec, const char** missing)
{
    // Format 0 reads separate numeric keys. Formats 1 and 2 read string-encoded rect, point and
    // size values, and only format 2 reads a rotation flag. Format 3 (the default branch) takes
    // the origin from "textureRect" and the size from "spriteSize".
    switch (format) {
    case 0:
        for (const char* key : {"width", "height"}) {
            if (!hasText(entry, key)) {
                *missing = key;
                return false;
            }
        }
        spec.rect = CCRect(entry->valueForKey("x")->floatValue(), entry->valueForKey("y")->floatValue(),
                           entry->valueForKey("width")->floatValue(), entry->valueForKey("height")->floatValue());
        spec.offset = CCPoint(entry->valueForKey("offsetX")->floatValue(), entry->valueForKey("offsetY")->floatValue());
        // Negated as floats: the lowest int has no int magnitude.
        spec.originalSize = CCSize(std::fabs(static_cast<float>(entry->valueForKey("originalWidth")->intValue())),
                                   std::fabs(static_cast<float>(entry->valueForKey("originalHeight")->intValue())));
        return true;
    case 1:
    case 2:
        if (!hasText(entry, "frame")) {
            *missing = "frame";
            return false;
        }
        spec.rect = CCRectParseString(entry->valueForKey("frame")->getCString());
        spec.rotated = format == 2 && entry->valueForKey("rotated")->boolValue();
        spec.offset = CCPointParseString(entry->valueForKey("offset")->getCString());
        spec.originalSize = CCSizeParseString(entry->valueForKey("sourceSize")->getCString());
        return true;
    default:
        for (const char* key : {"textureRect", "spriteSize"}) {
            if (!hasText(entry, key)) {
                *missing = key;
                return false;
            }
        }
        {
            const CCSize size = CCSizeParseString(entry->valueForKey("spriteSize")->getCString());
            const CCRect textureRect = CCRectParseString(entry->valueForKey("textureRect")->getCString());
            // A textureRect with origin (4, 8) and a spriteSize of 30x20 give the rect (4, 8, 30,
            // 20); the size stored in textureRect is not used.
            spec.rect = CCRect(textureRect.origin.x, textureRect.origin.y, size.width, size.height);
        }
        spec.rotated = entry->valueForKey("textureRotated")->boolValue();
        spec.offset = CCPointParseString(entry->valueForKey("spriteOffset")->getCString());
        spec.originalSize = CCSizeParseString(entry->valueForKey("spriteSourceSize")->getCString());
        return true;
    }
}

// The sheet's name with ".png" for its extension (a name without one gets ".png" added).
std::string textureNamedAfter(const std::string& plist)
{
    // "ui/hud.plist" gives "ui/hud.png". In "ui.v2/hud" the last dot comes before the last slash,
    // so the name counts as having no extension and gives "ui.v2/hud.png".
    const size_t slash = plist.rfind('/');
    const size_t dot = plist.rfind('.');
    const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash);
    return (hasExtension ? plist.substr(0, dot) : plist) + ".png";
}

// Names of the given entries of a dictionary that the frames dictionary holds.
CCArray* cachedNamesIn(CCDictionary* listed, CCDictionary* frames)
{
    // The array is autoreleased. Only names present in both dictionaries are collected, so names
    // the cache does not hold are never passed to the removal.
    CCArray* names = CCArray::create();
    CCDICT_FOREACH(listed, entry)
    {
        if (frames->objectForKey(entry->getStrKey()))
            names->addObject(CCString::create(entry->getStrKey()));
    }
    return names;
}

} // namespace

// Both dictionaries are created with new and owned by the cache until its destructor releases
// them.
CCSpriteFrameCache::CCSpriteFrameCache()
    : m_pSpriteFrames(new CCDictionary()), m_pSpriteFramesAliases(new CCDictionary())
{
}

CCSpriteFrameCache::~CCSpriteFrameCache()
{
    m_pSpriteFrames->release();
    m_pSpriteFramesAliases->release();
}

CCSpriteFrameCache* CCSpriteFrameCache::sharedSpriteFrameCache()
{
    if (!s_sharedSpriteFrameCache)
        s_sharedSpriteFrameCache = new CCSpriteFrameCache();
    return s_sharedSpriteFrameCache;
}

void CCSpriteFrameCache::purgeSharedSpriteFrameCache()
{
    if (s_sharedSpriteFrameCache)
        s_sharedSpriteFrameCache->release();
    s_sharedSpriteFrameCache = nullptr;
}

void CCSpriteFrameCache::addFramesFromSheetDictionary(CCDictionary* dictionary, const char* sheet,
                                                      const char* texturePath)
{
    // A null argument returns without a log line.
    if (!dictionary || !sheet || !texturePath)
        return;
    auto* metadata = dynamic_cast<CCDictionary*>(dictionary->objectForKey("metadata"));
    // A sheet without "metadata" is read as format 0, and formats outside 0 to 3 reject the whole
    // sheet.
    const int format = metadata ? metadata->valueForKey("format")->intValue() : 0;
    if (format < 0 || format > 3) {
        CCLogError("SpriteFrameCache: unsupported format %d of sheet '%s'", format, sheet);
        return;
    }
    auto* frames = dynamic_cast<CCDictionary*>(dictionary->objectForKey("frames"));
    if (!frames) {
        CCLogError("SpriteFrameCache: sheet '%s' has no \"frames\" dictionary", sheet);
        return;
    }
    CCDICT_FOREACH(frames, entry)
    {
        const char* name = entry->getStrKey();
        // A name that is already cached keeps its existing frame, so the first sheet loaded wins.
        // The skipped entry's aliases are not read either.
        if (m_pSpriteFrames->objectForKey(name))
            continue;
        auto* frameDict = dynamic_cast<CCDictionary*>(entry->getObject());
        if (!frameDict) {
            CCLogError("SpriteFrameCache: frame '%s' of sheet '%s' is not a dictionary; skipped", name, sheet);
            continue;
        }
        FrameSpec spec;
        const char* missing = "";
        if (!readFrame(frameDict, format, spec, &missing)) {
            CCLogError("SpriteFrameCache: frame '%s' of sheet '%s' has no \"%s\"; skipped", name, sheet, missing);
            continue;
        }
        // Aliases are read only in format 3 and map each alias to the frame's name. Non-string
        // entries are skipped, and a later alias with the same name replaces the earlier one.
        if (format == 3) {
            CCObject* alias = nullptr;
            CCARRAY_FOREACH(dynamic_cast<CCArray*>(frameDict->objectForKey("aliases")), alias)
            {
                if (auto* aliasName = dynamic_cast<CCString*>(alias))
                    m_pSpriteFramesAliases->setObject(CCString::create(name), aliasName->getString());
            }
        }
        // The frame holds only the texture path, and the image was already loaded into the texture
        // cache by the caller. After setObject retains the frame, the release leaves the
        // dictionary as its only owner, which is the retain count of 1 that
        // removeUnusedSpriteFrames looks for.
        auto* frame = new CCSpriteFrame();
        frame->initWithFileNameFull(texturePath, spec.rect, spec.rotated, spec.offset, spec.originalSize);
        m_pSpriteFrames->setObject(frame, name);
        frame->release();
    }
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist)
{
    // A null or empty name is rejected before the loaded-sheet check.
    if (!plist || !*plist) {
        CCLogError("SpriteFrameCache: no sheet name given");
        return;
    }
    // The set is keyed by the name exactly as passed, not by its full path.
    if (m_loadedFiles.count(plist))
        return;
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    CCDictionary* dictionary = CCDictionary::createOwnedWithContentsOfFile(fullPath.c_str());
    // The dictionary is owned here and is released at the end of every path after this check.
    if (!dictionary) {
        CCLogError("SpriteFrameCache: cannot read sheet '%s'", plist);
        return;
    }
    std::string texturePath;
    if (auto* metadata = dynamic_cast<CCDictionary*>(dictionary->objectForKey("metadata"))) {
        const std::string textureName = metadata->valueForKey("textureFileName")->getString();
        // The texture name is resolved against the sheet's folder; an empty name falls through to
        // the sheet-named texture.
        if (!textureName.empty())
            texturePath = ccResourcePathInFolder(ccFolderOf(plist),
                                                 CCFileUtils::sharedFileUtils()->lookupFilename(textureName.c_str()),
                                                 "SpriteFrameCache", plist, "a texture");
    }
    if (texturePath.empty())
        texturePath = textureNamedAfter(plist);

    // If the texture fails to load, the sheet is not recorded, so a later call tries it again.
    if (CCTextureCache::sharedTextureCache()->addImage(texturePath.c_str())) {
        addFramesFromSheetDictionary(dictionary, plist, texturePath.c_str());
        m_loadedFiles.insert(plist);
    } else {
        CCLogError("SpriteFrameCache: cannot load texture '%s' of sheet '%s'", texturePath.c_str(), plist);
    }
    dictionary->release();
}

void CCSpriteFrameCache::addSpriteFramesWithFile(const char* plist, const char* textureFileName)
{
    if (!plist || !textureFileName) {
        CCLogError("SpriteFrameCache: sheet or texture name missing");
        return;
    }
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    CCDictionary* dictionary = CCDictionary::createOwnedWithContentsOfFile(fullPath.c_str());
    if (!dictionary) {
        CCLogError("SpriteFrameCache: cannot read sheet '%s'", plist);
        return;
    }
    // The texture name is used as given, not resolved against the sheet's folder.
    if (CCTextureCache::sharedTextureCache()->addImage(textureFileName))
        addFramesFromSheetDictionary(dictionary, plist, textureFileName);
    else
        CCLogError("SpriteFrameCache: cannot load texture '%s' of sheet '%s'", textureFileName, plist);
    dictionary->release();
}

void CCSpriteFrameCache::addSpriteFrame(CCSpriteFrame* frame, const char* name)
{
    // An existing frame with the same name is replaced, and a null frame or name is ignored
    // without a log line.
    if (frame && name)
        m_pSpriteFrames->setObject(frame, name);
}

CCSpriteFrame* CCSpriteFrameCache::spriteFrameByName(const char* name)
{
    CCSpriteFrame* frame = findSpriteFrame(name);
    if (!frame && name)
        CCLogError("SpriteFrameCache: no sprite frame named '%s'", name);
    return frame;
}

CCSpriteFrame* CCSpriteFrameCache::findSpriteFrame(const char* name)
{
    if (!name)
        return nullptr;
    // A direct name is found before any alias of that name.
    if (CCObject* frame = m_pSpriteFrames->objectForKey(name))
        return static_cast<CCSpriteFrame*>(frame);
    // An alias is resolved one level only, and it yields null once its target frame has been
    // removed.
    if (auto* frameName = dynamic_cast<CCString*>(m_pSpriteFramesAliases->objectForKey(name)))
        return static_cast<CCSpriteFrame*>(m_pSpriteFrames->objectForKey(frameName->getString()));
    return nullptr;
}

void CCSpriteFrameCache::removeSpriteFrames()
{
    m_pSpriteFrames->removeAllObjects();
    m_pSpriteFramesAliases->removeAllObjects();
    // Clearing the loaded-sheet set lets the next addSpriteFramesWithFile read every sheet again.
    m_loadedFiles.clear();
}

void CCSpriteFrameCache::removeUnusedSpriteFrames()
{
    CCArray* unused = CCArray::create();
    CCDICT_FOREACH(m_pSpriteFrames, entry)
    {
        // A retain count of 1 means only this dictionary holds the frame. Aliases are left in
        // place, so an alias can point at a removed frame.
        if (entry->getObject()->retainCount() == 1)
            unused->addObject(CCString::create(entry->getStrKey()));
    }
    // When nothing is unused, the loaded-sheet set is kept.
    if (unused->count() == 0)
        return;
    m_pSpriteFrames->removeObjectsForKeys(unused);
    // Once any frame is removed, every sheet is forgotten, so reloading a sheet restores its
    // missing frames; frames that were still cached are skipped by name.
    m_loadedFiles.clear();
}

void CCSpriteFrameCache::removeSpriteFrameByName(const char* name)
{
    if (!name)
        return;
    // Removing by an alias removes both the target frame and that alias, while other aliases of
    // the same frame stay. Removing by a direct name leaves the aliases that point at it.
    if (auto* frameName = dynamic_cast<CCString*>(m_pSpriteFramesAliases->objectForKey(name))) {
        const std::string target = frameName->getString();
        m_pSpriteFrames->removeObjectForKey(target);
        m_pSpriteFramesAliases->removeObjectForKey(name);
    } else {
        m_pSpriteFrames->removeObjectForKey(name);
    }
    // The whole set is cleared even when the name matched nothing.
    m_loadedFiles.clear();
}

void CCSpriteFrameCache::removeSpriteFramesFromFile(const char* plist)
{
    if (!plist)
        return;
    // The sheet is read again only to learn its frame names. Cached frames with those names are
    // removed no matter which sheet added them.
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    CCDictionary* dictionary = CCDictionary::createOwnedWithContentsOfFile(fullPath.c_str());
    if (!dictionary) {
        CCLogError("SpriteFrameCache: cannot read sheet '%s'", plist);
        return;
    }
    removeFramesListedInDictionary(dictionary);
    m_loadedFiles.erase(plist);
    dictionary->release();
}

void CCSpriteFrameCache::removeFramesListedInDictionary(CCDictionary* dictionary)
{
    // A null dictionary or one without a "frames" dictionary removes nothing.
    auto* frames = dictionary ? dynamic_cast<CCDictionary*>(dictionary->objectForKey("frames")) : nullptr;
    if (frames)
        m_pSpriteFrames->removeObjectsForKeys(cachedNamesIn(frames, m_pSpriteFrames));
}

void CCSpriteFrameCache::removeSpriteFramesFromTexture(CCTexture2D* texture)
{
    CCArray* names = CCArray::create();
    CCDICT_FOREACH(m_pSpriteFrames, entry)
    {
        // For a frame that holds only a file path, getTexture goes through the texture cache and
        // loads the image if it is absent. Aliases and the loaded-sheet set are left unchanged
        // here.
        if (static_cast<CCSpriteFrame*>(entry->getObject())->getTexture() == texture)
            names->addObject(CCString::create(entry->getStrKey()));
    }
    m_pSpriteFrames->removeObjectsForKeys(names);
}

} // namespace engine
