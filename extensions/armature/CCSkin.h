// The sprite of a sprite display: placed by its own transform relative to its bone (the skin
// data) concatenated with the bone's bone-to-armature transform, and drawn by the armature,
// joining the armature's sprite run like a plain sprite. The bone is a weak link: a skin kept
// past its bone is placed by its own transform alone.
#pragma once

#include <string>

#include "engine/base/ccWeakRef.h"
#include "engine/render/CCSprite.h"
#include "extensions/armature/CCDatas.h"

namespace engine {
namespace extension {

class CCBone;

class CCSkin : public CCSprite
{
  public:
    static CCSkin* create();
    // Null when the cache holds no frame of that name.
    static CCSkin* createWithSpriteFrameName(const char* name);

    bool initFromSpriteFrameName(const char* name) override;
    bool initFromFile(const char* file) override;

    virtual const CCBaseData& getSkinData() { return m_skinData; }
    virtual void setSkinData(const CCBaseData& data);
    virtual CCBone* getBone() { return m_bone; }
    virtual void setBone(CCBone* bone);
    virtual const std::string& getDisplayName() { return m_displayName; }

    // Places the skin by its bone's current transform.
    void updateArmatureTransform();
    CCAffineTransform nodeToParentTransform() override;
    CCAffineTransform nodeToWorldTransform() override;

  protected:
    bool visitInSpriteRun() override;

  private:
    CCBaseData m_skinData;
    WeakRef<CCBone> m_bone;
    CCAffineTransform m_skinTransform = CCAffineTransformMakeIdentity();
    CCAffineTransform m_placement = CCAffineTransformMakeIdentity();
    std::string m_displayName;
};

} // namespace extension
} // namespace engine
