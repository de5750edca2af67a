// CCAnimationCache: the process-wide table of animations by name, filled by code or from
// animation property lists (formats 1 and 2).
#pragma once

#include "engine/base/CCObject.h"

namespace engine {

class CCAnimation;
class CCDictionary;

class CCAnimationCache : public CCObject
{
  public:
    CCAnimationCache() = default;
    ~CCAnimationCache() override;

    static CCAnimationCache* sharedAnimationCache();
    static void purgeSharedAnimationCache();

    bool init();
    void addAnimation(CCAnimation* animation, const char* name);
    void removeAnimationByName(const char* name);
    CCAnimation* animationByName(const char* name);

    // Reads "animations" (and the sheets listed under "properties" first). Entries that cannot
    // be read are logged and skipped.
    void addAnimationsWithDictionary(CCDictionary* dictionary);
    void addAnimationsWithFile(const char* plist);

  private:
    void readFormat1Animations(CCDictionary* animations);
    void readFormat2Animations(CCDictionary* animations);

    CCDictionary* m_pAnimations = nullptr;
};

} // namespace engine
