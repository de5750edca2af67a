// One joint of an armature: its rest data, its animated pose (written by its tween), its parent
// and child bones, its displays and the bone-to-armature transform the displays are placed by.
//
// Child bones are kept in an array of their own, not in the node's child array: every bone is a
// scene-graph child of its armature, and the node's life-cycle walks must not reach child bones
// a second time through their parent bone.
//
// The armature and the parent bones are weak links: a bone kept past them finds them null.
#pragma once

#include <string>

#include "engine/base/CCAffineTransform.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/base/ccWeakRef.h"
#include "engine/runtime/CCNodeRGBA.h"
#include "extensions/armature/CCDatas.h"

namespace engine {
namespace extension {

class CCArmature;
class CCColliderFilter;
class CCDisplayManager;
class CCTween;

class CCBone : public CCNodeRGBA
{
  public:
    static CCBone* create();
    static CCBone* create(const char* name);
    ~CCBone() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    bool init() override;
    virtual bool init(const char* name);

    // Displays (forwarded to the display manager).
    void addDisplay(CCDisplayData* displayData, int index);
    void addDisplay(CCNode* display, int index);
    void removeDisplay(int index);
    void changeDisplayByIndex(int index, bool force);
    CCNode* getDisplayRenderNode();
    int getDisplayRenderNodeType();

    // The bone tree. False, with a log line, for a child that has a parent bone already, would
    // close a loop or leave the tree deeper than kCCMaxTreeDepth; true once it is a child.
    bool addChildBone(CCBone* child);
    void removeChildBone(CCBone* bone, bool recursive);
    void removeFromParent(bool recursive);
    void setParentBone(CCBone* parent) { m_parentBone = parent; }
    CCBone* getParentBone() const { return m_parentBone; }
    CCArray* getChildBones() const { return m_childBones; }

    // World transform, then the current display, then the child bones.
    void update(float dt) override;
    // Updates each bone of the list. An armature shown in a bone runs script handlers in the
    // bone's update, which may take bones out of the list and drop them: each is kept for its
    // update, and the list is read afresh after each.
    static void updateEach(CCArray* bones, float dt);
    void updateColor();
    void updateZOrder();
    void setZOrder(int z) override;

    void setOpacity(unsigned char opacity) override;
    void updateDisplayedOpacity(unsigned char parentOpacity) override;
    void setColor(const ccColor3B& color) override;
    void updateDisplayedColor(const ccColor3B& parentColor) override;

    virtual void setTransformDirty(bool dirty) { m_transformDirty = dirty; }
    virtual bool isTransformDirty() { return m_transformDirty; }
    virtual CCAffineTransform nodeToArmatureTransform() { return m_worldTransform; }
    CCAffineTransform nodeToWorldTransform() override;

    virtual CCArray* getColliderBodyList();
    virtual void setColliderFilter(CCColliderFilter* filter);
    virtual CCColliderFilter* getColliderFilter();

    virtual CCBoneData* getBoneData() { return m_boneData; }
    virtual void setBoneData(CCBoneData* boneData);
    virtual CCArmature* getArmature() { return m_armature; }
    virtual void setArmature(CCArmature* armature);
    virtual CCArmature* getChildArmature() { return m_childArmature; }
    // Refused, with a log line, when the armature holds this bone or would lie too deep.
    virtual void setChildArmature(CCArmature* armature);
    virtual CCDisplayManager* getDisplayManager() { return m_displayManager; }
    // Refused, with a log line, for a manager made for another bone.
    virtual void setDisplayManager(CCDisplayManager* manager);
    virtual bool getIgnoreMovementBoneData() { return m_ignoreMovementBoneData; }
    virtual void setIgnoreMovementBoneData(bool ignore) { m_ignoreMovementBoneData = ignore; }
    virtual int getBlendType() { return m_blendType; }
    virtual void setBlendType(int type) { m_blendType = type; }
    virtual CCFrameData* getPoseData() { return m_poseData; }
    virtual const std::string& getName() { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    virtual CCBaseData* getWorldPose() { return m_worldPose; }
    CCTween* getTween() const { return m_tween; }

  protected:
    virtual void applyParentTransform(CCBone* parent);

  private:
    bool canAdoptBone(const CCBone* child) const;

    RetainedRef<CCBoneData> m_boneData;
    WeakRef<CCArmature> m_armature;
    RetainedRef<CCArmature> m_childArmature;
    RetainedRef<CCDisplayManager> m_displayManager;
    bool m_ignoreMovementBoneData = false;
    int m_blendType = 0;
    RetainedRef<CCTween> m_tween;
    RetainedRef<CCFrameData> m_poseData;
    std::string m_name;
    WeakRef<CCBone> m_parentBone;
    CCArray* m_childBones = nullptr;
    bool m_transformDirty = true;
    CCAffineTransform m_worldTransform = CCAffineTransformMakeIdentity();
    RetainedRef<CCBaseData> m_worldPose;
    WeakRef<CCBone> m_armatureParentBone;
    float m_dataVersion = 0.f;
};

} // namespace extension
} // namespace engine
