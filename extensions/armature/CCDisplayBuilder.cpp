// Display nodes of bones (see CCDisplayBuilder.h).
#include "extensions/armature/CCDisplayBuilder.h"

#include "engine/render/CCParticleSystemQuad.h"
#include "extensions/armature/CCArmature.h"
#include "extensions/armature/CCArmatureDataManager.h"
#include "extensions/armature/CCBone.h"
#include "extensions/armature/CCColliderDetector.h"
#include "extensions/armature/CCDecorativeDisplay.h"
#include "extensions/armature/CCDisplayManager.h"
#include "extensions/armature/CCPoseMath.h"
#include "extensions/armature/CCSkin.h"

namespace engine {
namespace extension {

namespace {
// The name up to its last '.', or the whole name without one.
std::string withoutExtension(const std::string& name)
{
    // The last dot counts, so "arm.left.png" gives "arm.left", and ".png" gives an empty name.
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}
// The entry gets its own copy of the record.
template <class Data> void takeCopy(CCDecorativeDisplay* display, Data* source)
{
    // The entry gets its own record, so later changes to it, such as a copied skin placement,
    // never reach the record passed in.
    Data* copy = Data::create();
    copy->copy(source);
    display->setDisplayData(copy);
}

} // namespace

void CCDisplayBuilder::addDisplay(CCBone* bone, CCDecorativeDisplay* display, CCDisplayData* displayData)
{
    // A null record leaves the entry as it was.
    if (!displayData)
        return;
    // A number that disagrees with the record's class fails the dynamic_cast and adds nothing; the
    // entry keeps its old record and node.
    switch (displayData->displayType) {
    case DISPLAY_SPRITE:
        if (auto* data = dynamic_cast<CCSpriteDisplayData*>(displayData))
            addSpriteDisplay(bone, display, data);
        break;
    case DISPLAY_ARMATURE:
        if (auto* data = dynamic_cast<CCArmatureDisplayData*>(displayData))
            addArmatureDisplay(bone, display, data);
        break;
    case DISPLAY_PARTICLE:
        if (auto* data = dynamic_cast<CCParticleDisplayData*>(displayData))
            addParticleDisplay(bone, display, data);
        break;
    default:
        break;
    }
}

void CCDisplayBuilder::createDisplay(CCBone* bone, CCDecorativeDisplay* display)
{
    CCDisplayData* data = display->getDisplayData();
    if (!data)
        return;
    // The record's number picks the kind; a record of another class than its number says
    // makes nothing.
    switch (data->displayType) {
    case DISPLAY_SPRITE:
        if (dynamic_cast<CCSpriteDisplayData*>(data))
            createSpriteDisplay(bone, display);
        break;
    case DISPLAY_ARMATURE:
        if (dynamic_cast<CCArmatureDisplayData*>(data))
            createArmatureDisplay(bone, display);
        break;
    case DISPLAY_PARTICLE:
        if (dynamic_cast<CCParticleDisplayData*>(data))
            createParticleDisplay(bone, display);
        break;
    default:
        break;
    }
}

void CCDisplayBuilder::addSpriteDisplay(CCBone* bone, CCDecorativeDisplay* display, CCSpriteDisplayData* displayData)
{
    // The copy must be on the entry first, because createSpriteDisplay reads the record from the
    // entry, not from the argument.
    takeCopy(display, displayData);
    createSpriteDisplay(bone, display);
}

void CCDisplayBuilder::addArmatureDisplay(CCBone* bone, CCDecorativeDisplay* display,
                                          CCArmatureDisplayData* displayData)
{
    takeCopy(display, displayData);
    createArmatureDisplay(bone, display);
}

void CCDisplayBuilder::addParticleDisplay(CCBone* bone, CCDecorativeDisplay* display,
                                          CCParticleDisplayData* displayData)
{
    takeCopy(display, displayData);
    createParticleDisplay(bone, display);
}

void CCDisplayBuilder::createSpriteDisplay(CCBone* bone, CCDecorativeDisplay* display)
{
    auto* data = static_cast<CCSpriteDisplayData*>(display->getDisplayData());
    const std::string name = withoutExtension(data->displayName);
    // The frame is always looked up as the name's stem plus ".png", so "hand.jpg" asks for
    // "hand.png"; an empty stem gives a blank skin.
    CCSkin* skin = name.empty() ? CCSkin::create() : CCSkin::createWithSpriteFrameName((name + ".png").c_str());
    // Stored even when null, so a failed lookup clears the entry's previous node.
    display->setDisplay(skin);
    if (!skin)
        return;
    skin->setBone(bone);
    initSpriteDisplay(bone, display, data->displayName, skin);
    if (CCArmature* armature = bone ? bone->getArmature() : nullptr) {
        CCArmatureData* armatureData = armature->getArmatureData();
        // Data of version 0.3 or later places the skin by the record's own skinData; older data,
        // including the default 0.1, places it by the bone's data.
        if (armatureData && armatureData->dataVersion >= 0.3f)
            skin->setSkinData(data->skinData);
        else
            skin->setSkinData(*bone->getBoneData());
    }
}

void CCDisplayBuilder::initSpriteDisplay(CCBone* bone, CCDecorativeDisplay* display, const std::string& displayName,
                                         CCSkin* skin)
{
    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    // Textures are keyed by the stem of the name; with no manager or no texture, the anchor and
    // detector stay as they were.
    CCTextureData* texture = manager ? manager->getTextureData(withoutExtension(displayName).c_str()) : nullptr;
    if (!texture)
        return;
    skin->setAnchorPoint(CCPoint(texture->pivotX, texture->pivotY));
    // Without contours no detector is made, and any detector the entry already holds stays.
    if (texture->contourDataList.count() > 0) {
        CCColliderDetector* detector = CCColliderDetector::create(bone);
        detector->addContourDataList(&texture->contourDataList);
        display->setColliderDetector(detector);
    }
}

void CCDisplayBuilder::createArmatureDisplay(CCBone* bone, CCDecorativeDisplay* display)
{
    auto* data = static_cast<CCArmatureDisplayData*>(display->getDisplayData());
    display->setDisplay(CCArmature::create(data->displayName.c_str(), bone));
}

void CCDisplayBuilder::createParticleDisplay(CCBone* bone, CCDecorativeDisplay* display)
{
    auto* data = static_cast<CCParticleDisplayData*>(display->getDisplayData());
    // A failed load still reaches setDisplay, so the entry's old node is cleared.
    CCParticleSystemQuad* particle = CCParticleSystemQuad::create(data->displayName.c_str());
    if (particle)
        adoptParticleSystem(bone, particle);
    display->setDisplay(particle);
}

void CCDisplayBuilder::adoptParticleSystem(CCBone* bone, CCParticleSystemQuad* particle)
{
    // The system is detached from any parent and only given the armature as parent, so it stays
    // out of the armature's children; updateParticleDisplay then places it in armature space each
    // frame.
    particle->detachFromParent();
    if (bone && bone->getArmature())
        particle->setParent(bone->getArmature());
}

void CCDisplayBuilder::updateDisplay(CCBone* bone, float dt, bool dirty)
{
    CCDisplayManager* manager = bone->getDisplayManager();
    CCNode* node = manager->getDisplayRenderNode();
    // A bone showing nothing has nothing to move.
    if (!node)
        return;
    // Collider bodies are moved only on frames where the bone changed.
    if (dirty) {
        CCDecorativeDisplay* current = manager->getCurrentDecorativeDisplay();
        CCColliderDetector* detector = current ? current->getColliderDetector() : nullptr;
        if (detector && detector->getBody()) {
            // The translation is replaced by where the anchor lands in the parent, so the body's
            // origin sits on the display's anchor; concatenating with the armature's transform
            // then puts it in the armature's parent space.
            CCAffineTransform t = node->nodeToParentTransform();
            const CCPoint anchor = CCPointApplyAffineTransform(node->getAnchorPointInPoints(), t);
            t.tx = anchor.x;
            t.ty = anchor.y;
            if (CCArmature* armature = bone->getArmature())
                t = CCAffineTransformConcat(t, armature->nodeToParentTransform());
            detector->updateTransform(t);
        }
    }
    // The kind comes from the manager's stored type, not from the node's class; the casts skip
    // nodes of another class.
    switch (manager->getDisplayRenderNodeType()) {
    case DISPLAY_PARTICLE:
        if (auto* particle = dynamic_cast<CCParticleSystemQuad*>(node))
            updateParticleDisplay(bone, particle, dt);
        break;
    case DISPLAY_ARMATURE:
        if (auto* armature = dynamic_cast<CCArmature*>(node)) {
            // Children are sorted before the nested armature's own update runs.
            armature->sortAllChildren();
            armature->update(dt);
        }
        break;
    case DISPLAY_SPRITE:
        // Sprite entries always hold skins: the builder makes them, and any other node added
        // to a bone gets another display kind.
        if (dirty)
            static_cast<CCSkin*>(node)->updateArmatureTransform();
        break;
    default:
        // Nodes without a sprite, armature or particle record follow the bone by an extra
        // transform every frame, whether or not the bone changed.
        node->setExtraTransform(bone->nodeToArmatureTransform());
        break;
    }
}

void CCDisplayBuilder::updateParticleDisplay(CCBone* bone, CCParticleSystemQuad* particle, float dt)
{
    CCBaseData pose;
    // The bone's armature-space transform is split into a pose, but only its position and scale
    // reach the particle system; rotation and skew are dropped.
    CCPoseMath::matrixToPose(bone->nodeToArmatureTransform(), pose);
    particle->setPosition(CCPoint(pose.x, pose.y));
    particle->setScaleX(pose.scaleX);
    particle->setScaleY(pose.scaleY);
    particle->update(dt);
}

} // namespace extension
} // namespace engine
