// The armature node (see CCArmature.h).
#include "extensions/armature/CCArmature.h"

#include <chipmunk.h>
#include <chipmunk_structs.h>

#include <string>
#include <typeinfo>

#include "engine/base/CCLog.h"
#include "engine/base/ccTreeDepth.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCGrid.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSpriteRun.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/CCTextureAtlas.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/runtime/CCCamera.h"
#include "extensions/armature/CCArmatureAnimation.h"
#include "extensions/armature/CCArmatureDataManager.h"
#include "extensions/armature/CCBone.h"
#include "extensions/armature/CCColliderDetector.h"
#include "extensions/armature/CCDisplayManager.h"
#include "extensions/armature/CCTween.h"
#include "host/MatrixKit.h"

namespace engine {
namespace extension {

namespace {

// The name given to an armature made without a name. init registers an empty armature record and
// an empty animation record under it in the data manager.
const char* kNewArmatureName = "new_armature";

// Children that are not bones, such as nodes added by a script, are skipped through the
// dynamic_cast.
template <class Function> void forEachBoneChild(CCArray* children, Function function)
{
    CCObject* object = nullptr;
    CCARRAY_FOREACH(children, object)
    {
        if (auto* bone = dynamic_cast<CCBone*>(object))
            function(bone);
    }
}

} // namespace

CCArmature* CCArmature::create()
{
    return create(nullptr, nullptr);
}

CCArmature* CCArmature::create(const char* name)
{
    return create(name, nullptr);
}

CCArmature* CCArmature::create(const char* name, CCBone* parentBone)
{
    auto* armature = new CCArmature();
    if (!armature->init(name, parentBone)) {
        delete armature;
        return nullptr;
    }
    armature->autorelease();
    return armature;
}

// The animation may outlive this armature through other holders, so it is told to stop pointing
// back at it.
CCArmature::~CCArmature()
{
    if (m_animation)
        m_animation->detachArmature();
}

void CCArmature::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    CCNodeRGBA::visitHeldObjects(visitor);
    visitor.visitHeld(m_boneDic);
    visitor.visitHeld(m_topBones);
    visitor.visitHeld(m_animation);
}

bool CCArmature::init()
{
    return init(nullptr);
}

// The parent bone is set before init(name), because nestsTooDeep reads it while the bones are
// being built.
bool CCArmature::init(const char* name, CCBone* parentBone)
{
    m_parentBone = parentBone;
    return init(name);
}

// Climbs from the hosting bone to its armature, then to that armature's parent bone, and so on.
// For example, with A shown on a bone of B and B shown on a bone of A, step 1 finds B and step 2
// finds a name equal to A, so it returns true. It also returns true once 16 levels are counted.
bool CCArmature::nestsTooDeep() const
{
    int depth = 0;
    for (CCBone* bone = m_parentBone; bone && bone->getArmature(); bone = bone->getArmature()->getParentBone()) {
        if (++depth >= kMaxNesting || bone->getArmature()->getName() == m_name)
            return true;
    }
    return false;
}

bool CCArmature::init(const char* name)
{
    CCNodeRGBA::init();
    // The animation is made first because the named branch below hands it the animation data
    // before buildBones reads it.
    setAnimation(CCArmatureAnimation::create(this));
    m_boneDic = RetainedRef<CCDictionary>::adopt(new CCDictionary());
    m_topBones = RetainedRef<CCArray>::adopt(new CCArray());
    m_textureAtlases = RetainedRef<CCDictionary>::adopt(new CCDictionary());
    m_blendFunc = ccBlendFunc{1, 0x0303};
    m_name = name ? name : "";

    CCArmatureDataManager* manager = CCArmatureDataManager::sharedArmatureDataManager();
    if (!m_name.empty()) {
        m_animation->setAnimationData(manager->getAnimationData(m_name.c_str()));
        m_armatureData = manager->getArmatureData(m_name.c_str());
        if (!m_armatureData)
            CCLogError("Armature: no armature data named %s; the armature stays empty", m_name.c_str());
        else if (nestsTooDeep())
            CCLogError("Armature: %s shown inside itself or nested %d deep; not built", m_name.c_str(), kMaxNesting);
        else
            buildBones();
        // These run even when the data is missing or refused; the armature then has no bones, and
        // its box and content size come from no displays.
        update(0.f);
        updateOffsetPoint();
    } else {
        m_name = kNewArmatureName;
        // The local references are given up once the manager has the records. m_armatureData is
        // only a weak reference to the manager's record.
        auto* armatureData = new CCArmatureData();
        armatureData->name = m_name;
        auto* animationData = new CCAnimationData();
        animationData->name = m_name;
        manager->addArmatureData(m_name.c_str(), armatureData);
        manager->addAnimationData(m_name.c_str(), animationData);
        m_armatureData = armatureData;
        m_animation->setAnimationData(animationData);
        armatureData->release();
        animationData->release();
    }

    setShaderProgram(CCShaderCache::sharedShaderCache()->programForKey(kCCShader_PositionTextureColor));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

// Makes a bone for every bone record and poses each one from frame 0 of its track in the first
// listed movement, if that movement has a track for the bone.
void CCArmature::buildBones()
{
    CCAnimationData* animationData = m_animation->getAnimationData();
    CCMovementData* firstMovement = animationData && !animationData->movementNames.empty()
                                        ? animationData->getMovement(animationData->movementNames.front().c_str())
                                        : nullptr;
    CCDICT_FOREACH(&m_armatureData->boneDataDic, entry)
    {
        CCBone* bone = ensureBone(entry->getStrKey(), 0);
        if (!bone || !firstMovement)
            continue;
        CCMovementBoneData* track = firstMovement->getMovementBoneData(bone->getName().c_str());
        if (track && track->frameList.count() > 0) {
            CCFrameData* frame = track->getFrameData(0);
            bone->getPoseData()->copy(frame);
            bone->changeDisplayByIndex(frame->displayIndex, false);
        }
    }
}

// Builds a bone's parents first, by recursion, so that addBone finds the parent by name. For the
// chain c→b→a: ensureBone(c,0) leads to b at depth 1 and a at depth 2, which becomes a top bone;
// then b goes under a and c under b. For the cycle a↔b with 2 bone records: a,0 → b,1 → a,2 → b,3;
// 3 > 2 cuts b as a top bone, a then goes under b, and the outer calls find both bones built.
CCBone* CCArmature::ensureBone(const char* name, int depth)
{
    if (CCBone* existing = getBone(name))
        return existing;
    CCBoneData* data = m_armatureData->getBoneData(name);
    if (!data)
        return nullptr;
    // A chain of parents deeper than the bones there are can only be a cycle; one deeper than
    // a bone tree may be is cut there (and this function's own recursion with it).
    const bool cut =
        depth > static_cast<int>(m_armatureData->boneDataDic.count()) || depth >= static_cast<int>(kCCMaxTreeDepth);
    if (cut) {
        CCLogError("Armature: bone %s of %s is its own ancestor or more than %u levels deep; made a top bone", name,
                   m_name.c_str(), kCCMaxTreeDepth);
    } else if (!data->parentName.empty()) {
        ensureBone(data->parentName.c_str(), depth + 1);
        if (CCBone* existing = getBone(name)) // built while its parents were
            return existing;
    }
    CCBone* bone = CCBone::create(name);
    addBone(bone, cut ? "" : data->parentName.c_str());
    // addChildBone refused the bone under its parent, so addBone returned without registering it;
    // it is added again as a top bone.
    if (getBone(name) != bone) // refused under its parent, past the depth bound
        addBone(bone, "");
    bone->setBoneData(data);
    // Index -1, as play also uses for a bone that has no track, until a frame chooses a display.
    bone->changeDisplayByIndex(-1, false);
    return bone;
}

// ---------------------------------------------------------------- bones

void CCArmature::addBone(CCBone* bone, const char* parentName)
{
    // A parent name that is empty, null or unknown makes the bone a top bone; a top bone added
    // twice is listed once.
    if (!bone)
        return;
    CCBone* parent = parentName && *parentName ? getBone(parentName) : nullptr;
    if (parent) {
        // When the parent refuses the child, the bone is not registered, not given this armature
        // and not added as a child.
        if (!parent->addChildBone(bone))
            return;
    } else if (!m_topBones->containsObject(bone)) {
        m_topBones->addObject(bone);
    }
    bone->setArmature(this);
    // Keyed by name, so a second bone with the same name replaces the first in the lookup.
    m_boneDic->setObject(bone, bone->getName());
    if (bone->getParent() != this)
        addChild(bone);
}

CCBone* CCArmature::getBone(const char* name) const
{
    // A null name finds nothing instead of building a string from it.
    return name ? static_cast<CCBone*>(m_boneDic->objectForKey(std::string(name))) : nullptr;
}

void CCArmature::removeBone(CCBone* bone, bool recursive)
{
    if (!bone)
        return;
    // The bone is retained so it stays alive while the following steps drop the references held to
    // it.
    bone->retain();
    bone->setArmature(nullptr);
    bone->removeFromParent(recursive);
    if (m_animation)
        m_animation->forgetBone(bone); // its tween would go on moving the freed bone
    m_topBones->removeObject(bone);
    // The name may already belong to another bone; only this bone's own entry is removed.
    if (getBone(bone->getName().c_str()) == bone)
        m_boneDic->removeObjectForKey(bone->getName());
    removeChild(bone, true);
    bone->release();
}

void CCArmature::changeBoneParent(CCBone* bone, const char* parentName)
{
    if (!bone)
        return;
    CCBone* parent = parentName && *parentName ? getBone(parentName) : nullptr;
    // Rejects a move under the bone itself or under any of its descendants. For example, moving a
    // under its grandchild c walks c, b, a, reaches a and refuses.
    for (CCBone* ancestor = parent; ancestor; ancestor = ancestor->getParentBone()) {
        if (ancestor == bone) {
            CCLogError("Armature: bone %s cannot become a child of its own descendant %s", bone->getName().c_str(),
                       parentName);
            return;
        }
    }
    CCBone* oldParent = bone->getParentBone();
    if (oldParent) {
        oldParent->getChildBones()->removeObject(bone);
        bone->setParentBone(nullptr);
    }
    if (parent) {
        // Refused (too deep), the bone stays where it was; its old place always fits.
        if (parent->addChildBone(bone))
            m_topBones->removeObject(bone);
        else if (oldParent)
            oldParent->addChildBone(bone);
    } else if (m_topBones->containsObject(bone)) {
        CCLogError("Armature: bone %s is already a top bone", bone->getName().c_str());
    } else {
        m_topBones->addObject(bone);
    }
}

CCBone* CCArmature::getBoneAtPoint(float x, float y)
{
    CCObject* object = nullptr;
    // Walks in reverse, so the child drawn last, which is on top, is tested first.
    CCARRAY_FOREACH_REVERSE(m_pChildren, object)
    {
        auto* bone = dynamic_cast<CCBone*>(object);
        if (bone && bone->getDisplayManager()->containPoint(x, y))
            return bone;
    }
    return nullptr;
}

// ---------------------------------------------------------------- per frame

void CCArmature::update(float dt)
{
    // The time zoom scales time for both the animation and the bones: with dt 0.016 and a zoom of
    // 0.5, both advance 0.008.
    const float t = dt * m_timeZoom;
    m_animation->update(t);
    CCBone::updateEach(m_topBones, t);
    // Cleared after the bones' update. A nodeToParentTransform recompute between updates sets it
    // again, so the next update sees it as true.
    m_transformChanged = false;
}

void CCArmature::onEnter()
{
    CCNodeRGBA::onEnter();
    scheduleFrameUpdate();
}

void CCArmature::onExit()
{
    CCNodeRGBA::onExit();
    unscheduleUpdate();
}

// The cached matrix is reused until the node marks it dirty.
CCAffineTransform CCArmature::nodeToParentTransform()
{
    if (!m_bTransformDirty)
        return m_sTransform;
    CCNodeRGBA::nodeToParentTransform();
    CCAffineTransform& t = m_sTransform;
    // Shifts by the offset point in local space: with a scale of 2 (a=d=2, b=c=0) and an offset of
    // (10,5), tx grows by 20 and ty by 10.
    t.tx += t.a * m_offsetPoint.x + t.c * m_offsetPoint.y;
    t.ty += t.b * m_offsetPoint.x + t.d * m_offsetPoint.y;
    m_transformChanged = true;
    return m_sTransform;
}

void CCArmature::setVertexZ(float z)
{
    CCNodeRGBA::setVertexZ(z);
    forEachBoneChild(m_pChildren, [z](CCBone* bone) {
        if (CCNode* display = bone->getDisplayRenderNode())
            display->setVertexZ(z);
    });
}

// ---------------------------------------------------------------- drawing

void CCArmature::visit()
{
    // Children are not visited through the node tree; draw walks the bones itself, so only the
    // grid capture and the matrix push and pop are kept from a plain visit.
    if (!m_bVisible)
        return;
    kmGLPushMatrix();
    CCGridBase* grid = m_pGrid && m_pGrid->isActive() ? m_pGrid : nullptr;
    if (grid)
        grid->startCapture();
    transform();
    sortAllChildren();
    draw();
    m_uOrderOfArrival = 0;
    if (grid)
        grid->finishCapture(this);
    kmGLPopMatrix();
}

void CCArmature::setDrawState()
{
    // Restores the program, the built-in uniforms and the blend mode for the sprite run; drawBones
    // also calls this after any node that draws on its own.
    ccCachedEnableServerState(static_cast<int>(m_eGLServerState));
    if (CCGLProgram* program = getShaderProgram()) {
        program->activate();
        program->applyBuiltinUniforms();
    }
    ccCachedBlendFunc(m_blendFunc.src, m_blendFunc.dst);
}

void CCArmature::draw()
{
    // An armature hosted by a bone uses the draw state that the outer armature has already set.
    if (!m_parentBone)
        setDrawState();
    drawBones();
    // Flushes so that this armature's quads are drawn before draw returns.
    CCSpriteRun::shared().flush();
}

bool CCArmature::visitInSpriteRun()
{
    // An invisible armature draws nothing but lets the run go on. Under an active grid it returns
    // false instead of drawing into the run.
    if (!m_bVisible)
        return true;
    if (m_pGrid && m_pGrid->isActive())
        return false;
    // The skins' quads carry their own eye-space matrices, so the run may go on past this
    // armature: neighbouring armatures of one sheet share its draws.
    kmGLPushMatrix();
    transform();
    sortAllChildren();
    drawBones();
    m_uOrderOfArrival = 0;
    kmGLPopMatrix();
    return true;
}

void CCArmature::drawBones()
{
    CCSpriteRun& run = CCSpriteRun::shared();
    const CCSpriteRun::ParentScope scope; // the matrix the skins' placements are relative to
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_pChildren, object)
    {
        // Children are nearly always plain bones: an exact type test spares the cast's search.
        auto* bone = typeid(*object) == typeid(CCBone) ? static_cast<CCBone*>(object) : dynamic_cast<CCBone*>(object);
        // A child that is not a bone is drawn as a node itself.
        CCNode* node = bone ? bone->getDisplayRenderNode() : static_cast<CCNode*>(object);
        if (!node)
            continue;
        // Children that are not bones count as DISPLAY_NONE and take the last branch.
        const int type = bone ? bone->getDisplayRenderNodeType() : DISPLAY_NONE;
        if (type == DISPLAY_ARMATURE) {
            // Its bones already carry the hosting bone's and its own transform.
            if (auto* child = dynamic_cast<CCArmature*>(node))
                child->drawBones();
        } else if (type == DISPLAY_SPRITE) {
            visitChild(node, run);
        } else {
            // Quads queued so far are drawn before the node, so they stay beneath it. Because the
            // node's own visit may change the program or blend mode, the state is set again
            // afterwards.
            run.flush();
            node->visit();
            setDrawState();
        }
    }
}

// Unites the boxes of the bones' displays in local space, then maps the result to the parent. For
// example, (0,0,10,10) and (5,-5,10,10) give (0,-5,15,15). With no bones, the default rect is
// used.
CCRect CCArmature::boundingBox()
{
    bool first = true;
    CCRect box;
    forEachBoneChild(m_pChildren, [&](CCBone* bone) {
        const CCRect r = bone->getDisplayManager()->getBoundingBox();
        if (first) {
            box = r;
            first = false;
            return;
        }
        const float minX = std::min(box.getMinX(), r.getMinX());
        const float minY = std::min(box.getMinY(), r.getMinY());
        const float maxX = std::max(box.getMaxX(), r.getMaxX());
        const float maxY = std::max(box.getMaxY(), r.getMaxY());
        box = CCRect(minX, minY, maxX - minX, maxY - minY);
    });
    return CCRectApplyAffineTransform(box, nodeToParentTransform());
}

void CCArmature::updateOffsetPoint()
{
    // The box includes the current offset through nodeToParentTransform.
    const CCRect r = boundingBox();
    setContentSize(r.size);
    // Moves the box's corner to the node origin. For a box at (-20,-10) of size 40x20, the offset
    // is (20,10) and the anchor (0.5,0.5). A zero width or height leaves the anchor unchanged.
    m_offsetPoint = CCPoint(-r.origin.x, -r.origin.y);
    if (r.size.width != 0.f && r.size.height != 0.f)
        setAnchorPoint(CCPoint(m_offsetPoint.x / r.size.width, m_offsetPoint.y / r.size.height));
}

void CCArmature::setAnimation(CCArmatureAnimation* animation)
{
    if (animation == m_animation)
        return;
    // The new animation lets go of this armature, which may have been its only holder.
    const RetainedRef<CCArmature> self(this);
    // Keeps the old animation alive until this function returns.
    const RetainedRef<CCArmatureAnimation> old(m_animation);
    m_animation = animation;
    // The tweens send their frame events to the animation playing them.
    CCDICT_FOREACH(m_boneDic, entry)
    static_cast<CCBone*>(entry->getObject())->getTween()->setAnimation(animation);
    // The old animation holds this armature again if it is still linked to it; setOwner(this) then
    // lets the new one drop its hold. The self reference covers that moment.
    if (old)
        old->setOwner(nullptr);
    if (animation)
        animation->setOwner(this);
}

CCTextureAtlas* CCArmature::getTexureAtlasWithTexture(CCTexture2D* texture)
{
    // A nested armature uses the atlases of the armature that hosts it, so their quads share one
    // set.
    if (m_parentBone && m_parentBone->getArmature())
        return m_parentBone->getArmature()->getTexureAtlasWithTexture(texture);
    if (!texture)
        return nullptr;
    // Atlases are keyed by the texture's GL name and made with room for 4 quads the first time.
    const int key = static_cast<int>(texture->getName());
    auto* atlas = static_cast<CCTextureAtlas*>(m_textureAtlases->objectForKey(key));
    if (!atlas) {
        atlas = CCTextureAtlas::createWithTexture(texture, 4);
        if (atlas)
            m_textureAtlases->setObject(atlas, key);
    }
    return atlas;
}

// Copies this armature's camera centre, eye and up to the camera of each bone's display node.
void CCArmature::syncCamera()
{
    CCCamera* camera = getCamera();
    float cx, cy, cz, ex, ey, ez, ux, uy, uz;
    camera->getCenterXYZ(&cx, &cy, &cz);
    camera->getEyeXYZ(&ex, &ey, &ez);
    camera->getUpXYZ(&ux, &uy, &uz);
    forEachBoneChild(m_pChildren, [&](CCBone* bone) {
        CCNode* display = bone->getDisplayRenderNode();
        if (!display)
            return;
        CCCamera* target = display->getCamera();
        target->setCenterXYZ(cx, cy, cz);
        target->setEyeXYZ(ex, ey, ez);
        target->setUpXYZ(ux, uy, uz);
    });
}

// ---------------------------------------------------------------- parent bone, colliders

void CCArmature::setParentBone(CCBone* bone)
{
    m_parentBone = bone;
    CCDICT_FOREACH(m_boneDic, entry)
    static_cast<CCBone*>(entry->getObject())->setArmature(this);
}

void CCArmature::setColliderFilter(CCColliderFilter* filter)
{
    CCDICT_FOREACH(m_boneDic, entry)
    static_cast<CCBone*>(entry->getObject())->setColliderFilter(filter);
}

// Passing the same body again does nothing. Otherwise the body's user data points back to this
// armature, and the body is given to the collider detector of every decorative display of every
// bone.
void CCArmature::setPhysicsBody(cpBody* body)
{
    if (body == m_physicsBody)
        return;
    m_physicsBody = body;
    if (body)
        cpBodySetUserData(body, this);
    forEachBoneChild(m_pChildren, [body](CCBone* bone) {
        CCObject* object = nullptr;
        CCARRAY_FOREACH(bone->getDisplayManager()->getDecorativeDisplayList(), object)
        {
            if (CCColliderDetector* detector = static_cast<CCDecorativeDisplay*>(object)->getColliderDetector())
                detector->setBody(body);
        }
    });
}

cpShape* CCArmature::getPhysicsShapeList()
{
    // Reads the shape list straight from the chipmunk body structure.
    return m_physicsBody ? m_physicsBody->shapeList : nullptr;
}

// ---------------------------------------------------------------- Lua handlers

int CCArmature::addMovementEventLuaCallBack(int handler)
{
    // The Lua handlers live on the animation; these calls only forward to it.
    return m_animation->addMovementEventLuaCallBack(handler);
}

void CCArmature::removeMovementEventLuaCallBack(int handler)
{
    m_animation->removeMovementEventLuaCallBack(handler);
}

int CCArmature::addFrameEventLuaCallBack(int handler)
{
    return m_animation->addFrameEventLuaCallBack(handler);
}

void CCArmature::removeFrameEventLuaCallBack(int handler)
{
    m_animation->removeFrameEventLuaCallBack(handler);
}

void CCArmature::removeAllLuaListener()
{
    m_animation->removeAllLuaListener();
}

} // namespace extension
} // namespace engine
