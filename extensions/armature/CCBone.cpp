// A bone of an armature (see CCBone.h).
#include "extensions/armature/CCBone.h"

#include "engine/base/CCLog.h"
#include "engine/base/ccTreeDepth.h"
#include "engine/base/ccTreeLoop.h"
#include "extensions/armature/CCArmature.h"
#include "extensions/armature/CCColliderDetector.h"
#include "extensions/armature/CCDisplayBuilder.h"
#include "extensions/armature/CCDisplayManager.h"
#include "extensions/armature/CCPoseMath.h"
#include "extensions/armature/CCTween.h"

namespace engine {
namespace extension {

CCBone* CCBone::create()
{
    return create(nullptr);
}

CCBone* CCBone::create(const char* name)
{
    auto* bone = new CCBone();
    if (!bone->init(name)) {
        delete bone;
        return nullptr;
    }
    bone->autorelease();
    return bone;
}

CCBone::~CCBone()
{
    // Each child's parent link is cleared first, so no child keeps pointing at this bone once it
    // is freed.
    if (m_childBones) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(m_childBones, object)
        static_cast<CCBone*>(object)->setParentBone(nullptr);
        m_childBones->release();
    }
    // Passing null goes through setChildArmature, which clears the child armature's link back to
    // this bone.
    setChildArmature(nullptr);
}

void CCBone::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    // The base's held objects are reported first, then the child array, the child armature, the
    // display manager and the tween, whether or not each one is null.
    CCNodeRGBA::visitHeldObjects(visitor);
    visitor.visitHeld(m_childBones);
    visitor.visitHeld(m_childArmature);
    visitor.visitHeld(m_displayManager);
    visitor.visitHeld(m_tween);
}

bool CCBone::init()
{
    return init(nullptr);
}

bool CCBone::init(const char* name)
{
    CCNodeRGBA::init();
    if (name)
        m_name = name;
    // Every bone starts with an empty frame pose, a tween bound to itself, its own display
    // manager, a world pose and default bone data, so update and the colour code never meet a null
    // member.
    m_poseData = CCFrameData::create();
    m_tween = CCTween::create(this);
    m_displayManager = CCDisplayManager::create(this);
    m_worldPose = CCBaseData::create();
    m_boneData = CCBoneData::create();
    return true;
}

void CCBone::setBoneData(CCBoneData* boneData)
{
    // Null bone data is ignored, and the current data, name and z order are kept.
    if (!boneData)
        return;
    m_boneData = boneData;
    m_name = boneData->name;
    m_nZOrder = boneData->zOrder;
    // The display list is rebuilt from the new data's displays.
    m_displayManager->initDisplayList(boneData);
}

void CCBone::setArmature(CCArmature* armature)
{
    m_armature = armature;
    if (armature) {
        // The tween is pointed at the new armature's animation.
        m_tween->setAnimation(armature->getAnimation());
        // Without armature data the version is 0, which is below 0.3, so update and updateZOrder
        // use the older handling where the frame pose is absolute.
        m_dataVersion = armature->getArmatureData() ? armature->getArmatureData()->dataVersion : 0.f;
        // This is the bone that holds the armature as its child armature. It serves as the
        // transform parent for root bones.
        m_armatureParentBone = armature->getParentBone();
    } else {
        m_armatureParentBone = nullptr;
    }
}

// A manager shows its displays through the bone it was made for (the depth and loop checks
// see them there): under another bone they would be drawn where no check looked.
void CCBone::setDisplayManager(CCDisplayManager* manager)
{
    if (manager && manager->getBone() != this) {
        CCLogError("Armature: bone %s is refused a display manager made for another bone", m_name.c_str());
        return;
    }
    m_displayManager = manager;
}

void CCBone::setChildArmature(CCArmature* armature)
{
    // The call returns early when nothing changes or when linkNode refuses the new armature.
    if (m_childArmature == armature || !linkNode(m_childArmature, armature, "Armature: a bone's child armature"))
        return;
    if (!armature && m_childArmature)
        m_childArmature->setParentBone(nullptr);
    m_childArmature = armature;
}

// ---------------------------------------------------------------- displays

void CCBone::addDisplay(CCDisplayData* displayData, int index)
{
    m_displayManager->addDisplay(displayData, index);
}

void CCBone::addDisplay(CCNode* display, int index)
{
    m_displayManager->addDisplay(display, index);
}

void CCBone::removeDisplay(int index)
{
    m_displayManager->removeDisplay(index);
}

void CCBone::changeDisplayByIndex(int index, bool force)
{
    m_displayManager->changeDisplayByIndex(index, force);
}

CCNode* CCBone::getDisplayRenderNode()
{
    return m_displayManager->getDisplayRenderNode();
}

int CCBone::getDisplayRenderNodeType()
{
    return m_displayManager->getDisplayRenderNodeType();
}

// ---------------------------------------------------------------- tree

// The per-frame update walks the bone tree recursively: a bone under two parents would be
// updated twice, a loop never ends, and a chain past the depth bound overflows the stack.
bool CCBone::canAdoptBone(const CCBone* child) const
{
    const auto parentOf = [](const CCBone* bone) { return bone->m_parentBone; };
    const auto childrenOf = [](const CCBone* bone) { return bone->m_childBones; };
    // A bone can have only one parent; the caller has to detach it from the old one first.
    if (child->m_parentBone) {
        CCLogError("Bone: %s is already a child bone; remove it from its parent first", child->m_name.c_str());
        return false;
    }
    if (ccWouldCloseLoop(this, child, parentOf, childrenOf)) {
        CCLogError("Bone: %s cannot become a child of itself or of its own descendant", child->m_name.c_str());
        return false;
    }
    if (!ccFitsTreeDepth(this, child, parentOf, childrenOf)) {
        CCLogError("Bone: %s is refused: the bone tree would be more than %u levels deep", child->m_name.c_str(),
                   kCCMaxTreeDepth);
        return false;
    }
    return true;
}

bool CCBone::addChildBone(CCBone* child)
{
    if (!child)
        return false;
    // Adding a bone that is already a child succeeds without changing anything.
    if (m_childBones && m_childBones->containsObject(child))
        return true;
    if (!canAdoptBone(child))
        return false;
    // The array is created on first use with room for four. The retain here is balanced by the
    // release in the destructor.
    if (!m_childBones)
        m_childBones = CCArray::createWithCapacity(4), m_childBones->retain();
    m_childBones->addObject(child);
    child->setParentBone(this);
    return true;
}

void CCBone::removeChildBone(CCBone* bone, bool recursive)
{
    // A bone that is not a child of this one is ignored.
    if (!bone || !m_childBones || !m_childBones->containsObject(bone))
        return;
    // With recursive set, the subtree is taken apart from the bottom up. Each descendant's parent
    // link is cleared and its current display is dropped.
    if (recursive && bone->m_childBones) {
        // Walk a copy: each removal changes the child's array.
        CCArray* grandChildren = CCArray::createWithArray(bone->m_childBones);
        CCObject* object = nullptr;
        CCARRAY_FOREACH(grandChildren, object)
        bone->removeChildBone(static_cast<CCBone*>(object), true);
    }
    bone->setParentBone(nullptr);
    bone->getDisplayManager()->setCurrentDecorativeDisplay(nullptr);
    m_childBones->removeObject(bone);
}

void CCBone::removeFromParent(bool recursive)
{
    if (m_parentBone)
        m_parentBone->removeChildBone(this, recursive);
}

// ---------------------------------------------------------------- per frame

void CCBone::update(float dt)
{
    // Children update after their parent, inside the parent's updateEach call, and the parent
    // clears its flag only after that. So at this point the parent's flag still shows whether it
    // moved during this frame.
    if (m_parentBone)
        m_transformDirty = m_transformDirty || m_parentBone->isTransformDirty();
    // The armature's parent bone is checked only for bones with no parent bone of their own, since
    // root bones take their transform from it.
    if (m_armatureParentBone && !m_transformDirty)
        m_transformDirty = m_armatureParentBone->isTransformDirty();

    if (m_transformDirty) {
        // From data version 0.3 on, the frame pose is added to the bone data's rest pose, and both
        // scales are then lowered by one.
        if (m_dataVersion >= 0.3f) {
            CCPoseMath::addPose(*m_poseData, *m_boneData);
            m_poseData->scaleX -= 1.f;
            m_poseData->scaleY -= 1.f;
        }
        m_worldPose->x = m_obPosition.x + m_poseData->x;
        m_worldPose->y = m_obPosition.y + m_poseData->y;
        m_worldPose->scaleX = m_poseData->scaleX * m_fScaleX;
        m_worldPose->scaleY = m_poseData->scaleY * m_fScaleY;
        // Rotation is folded into the skews: rotationX is added to skewX, while rotationY is
        // subtracted from skewY.
        m_worldPose->skewX = m_poseData->skewX + m_fSkewX + m_fRotationX;
        m_worldPose->skewY = m_poseData->skewY + m_fSkewY - m_fRotationY;
        // A parent bone takes precedence. Only a root bone inherits from the bone that holds its
        // armature.
        if (m_parentBone)
            applyParentTransform(m_parentBone);
        else if (m_armatureParentBone)
            applyParentTransform(m_armatureParentBone);
        CCPoseMath::poseToMatrix(*m_worldPose, m_worldTransform);
        // Bones inside a child armature also pass through that armature's own node transform.
        if (m_armatureParentBone && m_armature)
            m_worldTransform = CCAffineTransformConcat(m_worldTransform, m_armature->nodeToParentTransform());
    }

    // The displays are refreshed when the bone moved or when the armature's transform changed,
    // even if the bone itself did not move.
    const bool dirty = m_transformDirty || (m_armature && m_armature->isTransformChanged());
    CCDisplayBuilder::updateDisplay(this, dt, dirty);
    updateEach(m_childBones, dt);
    // The flag is cleared only after the children have run, so they could read it.
    m_transformDirty = false;
}

void CCBone::updateEach(CCArray* bones, float dt)
{
    // The count is read again after each bone: handlers may remove bones.
    for (unsigned int i = 0; bones && i < bones->count(); ++i)
        static_cast<CCBone*>(bones->objectAtIndex(i))->update(dt);
}

void CCBone::applyParentTransform(CCBone* parent)
{
    const CCAffineTransform& t = parent->m_worldTransform;
    const float x = m_worldPose->x;
    const float y = m_worldPose->y;
    // The position goes through the linear part of the parent's matrix and is then offset by the
    // parent's world position. For example, with a=0, b=1, c=-1, d=0 and a local position of (10,
    // 0), the result is (0, 10) plus the parent's position.
    m_worldPose->x = x * t.a + y * t.c + parent->m_worldPose->x;
    m_worldPose->y = x * t.b + y * t.d + parent->m_worldPose->y;
    // Scales multiply and skews add along the chain.
    m_worldPose->scaleX *= parent->m_worldPose->scaleX;
    m_worldPose->scaleY *= parent->m_worldPose->scaleY;
    m_worldPose->skewX += parent->m_worldPose->skewX;
    m_worldPose->skewY += parent->m_worldPose->skewY;
}

CCAffineTransform CCBone::nodeToWorldTransform()
{
    // Without an armature the bone's own world transform is returned as is.
    if (!m_armature)
        return m_worldTransform;
    return CCAffineTransformConcat(m_worldTransform, m_armature->nodeToWorldTransform());
}

void CCBone::updateZOrder()
{
    // From version 0.3 on, the frame's z is an offset on the bone data's z: bone z 3 and frame z 2
    // give 5. Before that, the frame's z is used on its own.
    const int z = m_dataVersion >= 0.3f ? m_boneData->zOrder + m_poseData->zOrder : m_poseData->zOrder;
    setZOrder(z);
}

void CCBone::setZOrder(int z)
{
    // The base setter is skipped when the z order has not changed.
    if (m_nZOrder != z)
        CCNodeRGBA::setZOrder(z);
}

// ---------------------------------------------------------------- colour

void CCBone::updateColor()
{
    CCNode* display = m_displayManager->getDisplayRenderNode();
    auto* rgba = dynamic_cast<CCRGBAProtocol*>(display);
    // A render node without colour support is left untouched.
    if (!rgba)
        return;
    // Each channel is the displayed colour scaled by the frame's colour over 255. For example, 200
    // with a frame value of 128 gives 25600 / 255, which truncates to 100.
    rgba->setColor(ccColor3B{static_cast<unsigned char>(_displayedColor.r * m_poseData->r / 255),
                             static_cast<unsigned char>(_displayedColor.g * m_poseData->g / 255),
                             static_cast<unsigned char>(_displayedColor.b * m_poseData->b / 255)});
    rgba->setOpacity(static_cast<unsigned char>(_displayedOpacity * m_poseData->a / 255));
}

void CCBone::setOpacity(unsigned char opacity)
{
    CCNodeRGBA::setOpacity(opacity);
    updateColor();
}

void CCBone::updateDisplayedOpacity(unsigned char parentOpacity)
{
    // The real opacity is reset to 255 before the base call, so a value set earlier with
    // setOpacity does not carry into the displayed opacity worked out from the parent.
    _realOpacity = 255;
    CCNodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void CCBone::setColor(const ccColor3B& color)
{
    CCNodeRGBA::setColor(color);
    updateColor();
}

void CCBone::updateDisplayedColor(const ccColor3B& parentColor)
{
    // The real colour is reset to white before the base call, for the same reason as the opacity
    // reset above.
    _realColor = ccColor3B{255, 255, 255};
    CCNodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

// ---------------------------------------------------------------- colliders

CCArray* CCBone::getColliderBodyList()
{
    // The list is null when there is no current display or when that display has no collider
    // detector.
    CCDecorativeDisplay* display = m_displayManager->getCurrentDecorativeDisplay();
    CCColliderDetector* detector = display ? display->getColliderDetector() : nullptr;
    return detector ? detector->getColliderBodyList() : nullptr;
}

void CCBone::setColliderFilter(CCColliderFilter* filter)
{
    CCObject* object = nullptr;
    // The filter goes to every decorative display that has a detector, not only the current one,
    // so it is still in place after the display changes.
    CCARRAY_FOREACH(m_displayManager->getDecorativeDisplayList(), object)
    {
        if (CCColliderDetector* detector = static_cast<CCDecorativeDisplay*>(object)->getColliderDetector())
            detector->setColliderFilter(filter);
    }
}

CCColliderFilter* CCBone::getColliderFilter()
{
    CCDecorativeDisplay* display = m_displayManager->getCurrentDecorativeDisplay();
    CCColliderDetector* detector = display ? display->getColliderDetector() : nullptr;
    return detector ? detector->getColliderFilter() : nullptr;
}

} // namespace extension
} // namespace engine
