// The sprite of a sprite display (see CCSkin.h).
#include "extensions/armature/CCSkin.h"

#include "engine/render/CCSpriteFrameCache.h"
#include "extensions/armature/CCArmature.h"
#include "extensions/armature/CCBone.h"

namespace engine {
namespace extension {

namespace {
constexpr float kRadiansToDegrees = 57.29578f;
}

CCSkin* CCSkin::create()
{
    auto* skin = new CCSkin();
    if (!skin->init()) {
        delete skin;
        return nullptr;
    }
    skin->autorelease();
    return skin;
}

CCSkin* CCSkin::createWithSpriteFrameName(const char* name)
{
    auto* skin = new CCSkin();
    if (!skin->initFromSpriteFrameName(name)) {
        delete skin;
        return nullptr;
    }
    skin->autorelease();
    return skin;
}

bool CCSkin::initFromSpriteFrameName(const char* name)
{
    // A null name fails without a cache lookup; m_displayName is set only when init succeeds.
    CCSpriteFrame* frame = name ? CCSpriteFrameCache::sharedSpriteFrameCache()->spriteFrameByName(name) : nullptr;
    if (!frame || !initFromSpriteFrame(frame))
        return false;
    m_displayName = name;
    return true;
}

bool CCSkin::initFromFile(const char* file)
{
    const bool ok = CCSprite::initFromFile(file);
    // Unlike initFromSpriteFrameName, the name is stored even when loading fails (empty for null);
    // ok still reports the failure.
    m_displayName = file ? file : "";
    return ok;
}

void CCSkin::setSkinData(const CCBaseData& data)
{
    m_skinData.copy(&data);
    setScaleX(data.scaleX);
    setScaleY(data.scaleY);
    // Skews are radians and sprite rotations degrees; skewY enters negated.
    setXAxisRotation(data.skewX * kRadiansToDegrees);
    setYAxisRotation(data.skewY * -kRadiansToDegrees);
    setPosition(CCPoint(data.x, data.y));
    // CCSprite:: is named because this class's override returns the cached placement; the local
    // transform is taken once here, so sprite setters called later do not move the skin until
    // setSkinData runs again.
    m_skinTransform = CCSprite::nodeToParentTransform();
    updateArmatureTransform();
}

void CCSkin::setBone(CCBone* bone)
{
    // The placement is not redone here; updateArmatureTransform must follow.
    m_bone = bone;
}

void CCSkin::updateArmatureTransform()
{
    // The skin's own transform is applied first, then the bone's bone-to-armature transform;
    // without a bone the skin transform stands alone.
    m_placement = m_bone ? CCAffineTransformConcat(m_skinTransform, m_bone->nodeToArmatureTransform())
                         : m_skinTransform;
}

CCAffineTransform CCSkin::nodeToParentTransform()
{
    // The cached placement, stale until updateArmatureTransform runs after the bone moves.
    return m_placement;
}

CCAffineTransform CCSkin::nodeToWorldTransform()
{
    CCArmature* armature = m_bone ? m_bone->getArmature() : nullptr;
    // Without a bone or armature the placement serves as the world transform.
    return armature ? CCAffineTransformConcat(m_placement, armature->nodeToWorldTransform()) : m_placement;
}

bool CCSkin::visitInSpriteRun()
{
    // A hidden skin reports true without joining the sprite run.
    if (!m_bVisible)
        return true;
    return addToSpriteRun();
}

} // namespace extension
} // namespace engine
