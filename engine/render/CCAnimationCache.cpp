// CCAnimationCache: animations by name and the reader of animation property lists.
#include "engine/render/CCAnimationCache.h"

#include "engine/base/CCArray.h"
#include "engine/base/CCDictionary.h"
#include "engine/base/CCLog.h"
#include "engine/base/CCString.h"
#include "engine/base/ccResourceName.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCAnimation.h"
#include "engine/render/CCSpriteFrame.h"
#include "engine/render/CCSpriteFrameCache.h"

namespace engine {
namespace {

// Made on the first call to sharedAnimationCache and holding the cache's creation reference. The
// purge releases it and clears the pointer, so the next call builds a new, empty cache.
CCAnimationCache* s_sharedAnimationCache = nullptr;

// Looks the name up in the shared sprite frame cache. A miss is logged with the animation's name
// and returned as null, so the caller skips that one frame and keeps the rest.
CCSpriteFrame* frameNamed(const char* name, const char* animationName)
{
    CCSpriteFrame* frame = CCSpriteFrameCache::sharedSpriteFrameCache()->findSpriteFrame(name);
    if (!frame)
        CCLogError("AnimationCache: animation '%s' names the unknown sprite frame '%s'; skipped", animationName, name);
    return frame;
}

// The entry's animation dictionary with a "frames" array, or null (logged).
CCDictionary* animationEntry(CCDictionaryEntry* entry, CCArray** frames)
{
    // Both casts protect against property-list values of other types. An entry that is not a
    // dictionary, or a "frames" value that is not an array, ends in the same log and a null
    // result, and *frames is written in every case.
    auto* animation = dynamic_cast<CCDictionary*>(entry->getObject());
    *frames = animation ? dynamic_cast<CCArray*>(animation->objectForKey("frames")) : nullptr;
    if (!*frames) {
        CCLogError("AnimationCache: animation '%s' has no \"frames\" list; skipped", entry->getStrKey());
        return nullptr;
    }
    return animation;
}

// Loads the sprite sheets an animation file lists, so its frame names resolve.
void loadSpriteSheets(CCDictionary* properties)
{
    CCObject* object = nullptr;
    // A "spritesheets" value that is not an array is passed to the loop as null.
    CCARRAY_FOREACH(dynamic_cast<CCArray*>(properties->objectForKey("spritesheets")), object)
    {
        auto* sheet = dynamic_cast<CCString*>(object);
        if (!sheet) {
            CCLogError("AnimationCache: a listed sprite sheet is not a name; skipped");
            continue;
        }
        // Listed sheets are resource names, found through the search paths.
        const std::string name =
            ccResourcePathInFolder("", sheet->getString(), "AnimationCache", "animation dictionary", "a sprite sheet");
        if (!name.empty())
            CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(name.c_str());
    }
}

} // namespace

CCAnimationCache::~CCAnimationCache()
{
    if (m_pAnimations)
        m_pAnimations->release();
}

CCAnimationCache* CCAnimationCache::sharedAnimationCache()
{
    if (!s_sharedAnimationCache) {
        s_sharedAnimationCache = new CCAnimationCache();
        s_sharedAnimationCache->init();
    }
    return s_sharedAnimationCache;
}

void CCAnimationCache::purgeSharedAnimationCache()
{
    // Releasing instead of deleting lets any holder that retained the cache keep it. Only the
    // shared pointer is dropped.
    if (s_sharedAnimationCache)
        s_sharedAnimationCache->release();
    s_sharedAnimationCache = nullptr;
}

bool CCAnimationCache::init()
{
    // The check keeps a second init from replacing a table that already holds animations.
    if (!m_pAnimations)
        m_pAnimations = new CCDictionary();
    return true;
}

void CCAnimationCache::addAnimation(CCAnimation* animation, const char* name)
{
    // A null animation or a null name is ignored.
    if (animation && name)
        m_pAnimations->setObject(animation, name);
}

void CCAnimationCache::removeAnimationByName(const char* name)
{
    if (name)
        m_pAnimations->removeObjectForKey(name);
}

CCAnimation* CCAnimationCache::animationByName(const char* name)
{
    // The static_cast relies on addAnimation's parameter type, which lets only CCAnimation objects
    // into the table.
    return name ? static_cast<CCAnimation*>(m_pAnimations->objectForKey(name)) : nullptr;
}

void CCAnimationCache::addAnimationsWithDictionary(CCDictionary* dictionary)
{
    auto* animations = dictionary ? dynamic_cast<CCDictionary*>(dictionary->objectForKey("animations")) : nullptr;
    if (!animations) {
        CCLogError("AnimationCache: no \"animations\" dictionary; nothing read");
        return;
    }
    // Format 1 is assumed when there is no "properties" dictionary. Sheets are loaded before any
    // animation is read, because frame names are resolved through the sprite frame cache.
    int format = 1;
    if (auto* properties = dynamic_cast<CCDictionary*>(dictionary->objectForKey("properties"))) {
        format = properties->valueForKey("format")->intValue();
        loadSpriteSheets(properties);
    }
    switch (format) {
    case 1:
        readFormat1Animations(animations);
        break;
    case 2:
        readFormat2Animations(animations);
        break;
    default:
        CCLogError("AnimationCache: unsupported animation format %d; nothing read", format);
        break;
    }
}

void CCAnimationCache::addAnimationsWithFile(const char* plist)
{
    if (!plist || !*plist) {
        CCLogError("AnimationCache: no file name given");
        return;
    }
    // The name is resolved through the file utilities' search paths. A failure logs the name as it
    // was given.
    const std::string fullPath = CCFileUtils::sharedFileUtils()->fullPathForFilename(plist);
    CCDictionary* dictionary = CCDictionary::createWithContentsOfFile(fullPath.c_str());
    if (!dictionary) {
        CCLogError("AnimationCache: cannot read '%s'", plist);
        return;
    }
    addAnimationsWithDictionary(dictionary);
}

void CCAnimationCache::readFormat1Animations(CCDictionary* animations)
{
    CCDICT_FOREACH(animations, entry)
    {
        const char* name = entry->getStrKey();
        CCArray* names = nullptr;
        CCDictionary* animation = animationEntry(entry, &names);
        if (!animation)
            continue;
        // In format 1 every frame lasts one unit, so "delay" is the length of one frame. For
        // example, 4 frames with a delay of 0.1 play for 0.4 seconds, once.
        const float delay = animation->valueForKey("delay")->floatValue();
        CCArray* frames = CCArray::createWithCapacity(names->count());
        CCObject* object = nullptr;
        CCARRAY_FOREACH(names, object)
        {
            auto* frameName = dynamic_cast<CCString*>(object);
            // A name that is not a string is skipped without a log, and an unknown name is logged
            // by frameNamed.
            CCSpriteFrame* spriteFrame = frameName ? frameNamed(frameName->getCString(), name) : nullptr;
            if (!spriteFrame)
                continue;
            auto* frame = new CCAnimationFrame();
            frame->initWithSpriteFrame(spriteFrame, 1.f, nullptr);
            frames->addObject(frame);
            frame->release();
        }
        // In this format an animation with no usable frame is not added. Format 2 adds it with no
        // frames.
        if (frames->count() == 0) {
            CCLogError("AnimationCache: animation '%s' has no usable frame; not created", name);
            continue;
        }
        // create hands back an autoreleased animation, and the cache table keeps it by its name.
        addAnimation(CCAnimation::create(frames, delay, 1), name);
    }
}

void CCAnimationCache::readFormat2Animations(CCDictionary* animations)
{
    CCDICT_FOREACH(animations, entry)
    {
        const char* name = entry->getStrKey();
        CCArray* frameList = nullptr;
        CCDictionary* animation = animationEntry(entry, &frameList);
        if (!animation)
            continue;
        // Loops are read as a string so that a missing value can be told apart from a zero. An
        // empty value gives 1 loop, "3" gives 3, and a negative value wraps when cast, so "-1"
        // becomes 4294967295.
        const CCString* loops = animation->valueForKey("loops");
        const bool restoreOriginalFrame = animation->valueForKey("restoreOriginalFrame")->boolValue();

        CCArray* frames = CCArray::createWithCapacity(frameList->count());
        CCObject* object = nullptr;
        CCARRAY_FOREACH(frameList, object)
        {
            auto* frameDict = dynamic_cast<CCDictionary*>(object);
            if (!frameDict) {
                CCLogError("AnimationCache: animation '%s' has a frame that is not a dictionary; skipped", name);
                continue;
            }
            CCSpriteFrame* spriteFrame = frameNamed(frameDict->valueForKey("spriteframe")->getCString(), name);
            if (!spriteFrame)
                continue;
            auto* frame = new CCAnimationFrame();
            // The "notification" value becomes the frame's user info only when it is a dictionary;
            // otherwise the user info is null.
            frame->initWithSpriteFrame(spriteFrame, frameDict->valueForKey("delayUnits")->floatValue(),
                                       dynamic_cast<CCDictionary*>(frameDict->objectForKey("notification")));
            frames->addObject(frame);
            frame->release();
        }

        const float delayPerUnit = animation->valueForKey("delayPerUnit")->floatValue();
        const unsigned int loopCount = loops->length() == 0 ? 1u : static_cast<unsigned int>(loops->intValue());
        // Made with new and released after addAnimation, so the cache holds the only remaining
        // reference. initWithFrameArray sums the frames' delay units into the total.
        auto* result = new CCAnimation();
        result->initWithFrameArray(frames, delayPerUnit, loopCount);
        result->setRestoreOriginalFrame(restoreOriginalFrame);
        addAnimation(result, name);
        result->release();
    }
}

} // namespace engine
