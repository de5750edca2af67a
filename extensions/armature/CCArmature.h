// The scene node of a skeletal animation: builds its bone tree from the armature data of the
// data manager, owns the animation that plays its movements, updates its bones once per frame
// and draws their current displays in one pass. An armature can itself be a bone's display in
// another armature; that armature then draws it.
#pragma once

#include <string>

#include "engine/base/CCDictionary.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/base/ccWeakRef.h"
#include "engine/render/CCProtocols.h"
#include "engine/runtime/CCNodeRGBA.h"
#include "extensions/armature/CCDatas.h"

struct cpBody;
struct cpShape;

namespace engine {
class CCTexture2D;
class CCTextureAtlas;
namespace extension {

class CCArmatureAnimation;
class CCBone;
class CCColliderFilter;

class CCArmature : public CCNodeRGBA, public CCBlendProtocol
{
  public:
    // Nested armatures deeper than this are not built.
    static constexpr int kMaxNesting = 16;

    static CCArmature* create();
    static CCArmature* create(const char* name);
    static CCArmature* create(const char* name, CCBone* parentBone);
    ~CCArmature() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    bool init() override;
    virtual bool init(const char* name);
    virtual bool init(const char* name, CCBone* parentBone);

    virtual void addBone(CCBone* bone, const char* parentName);
    virtual CCBone* getBone(const char* name) const;
    virtual void changeBoneParent(CCBone* bone, const char* parentName);
    virtual void removeBone(CCBone* bone, bool recursive);
    CCDictionary* getBoneDic() { return m_boneDic; }
    CCBone* getBoneAtPoint(float x, float y);

    void update(float dt) override;
    void setVertexZ(float z) override;
    void onEnter() override;
    void onExit() override;
    void draw() override;
    void visit() override;
    bool visitInSpriteRun() override;
    CCAffineTransform nodeToParentTransform() override;

    virtual float getTimeZoom() { return m_timeZoom; }
    virtual void setTimeZoom(float zoom) { m_timeZoom = zoom; }
    virtual CCRect boundingBox();
    virtual void updateOffsetPoint();
    void setBlendFunc(ccBlendFunc blendFunc) override { m_blendFunc = blendFunc; }
    ccBlendFunc getBlendFunc() override { return m_blendFunc; }
    // The armature owns the animation, made for it, and the animation then links back without
    // holding it; the one let go holds it again while something keeps that one.
    virtual void setAnimation(CCArmatureAnimation* animation);
    virtual CCArmatureAnimation* getAnimation() { return m_animation; }
    virtual CCTextureAtlas* getTexureAtlasWithTexture(CCTexture2D* texture);
    virtual void setColliderFilter(CCColliderFilter* filter);
    virtual cpShape* getPhysicsShapeList();
    virtual CCArmatureData* getArmatureData() { return m_armatureData; }
    virtual void setArmatureData(CCArmatureData* data) { m_armatureData = data; }
    virtual const std::string& getName() { return m_name; }
    virtual void setName(const std::string& name) { m_name = name; }
    virtual CCBone* getParentBone() { return m_parentBone; }
    virtual void setParentBone(CCBone* bone);
    virtual bool isTransformChanged() { return m_transformChanged; }
    virtual cpBody* getPhysicsBody() { return m_physicsBody; }
    virtual void setPhysicsBody(cpBody* body);

    void syncCamera();

    // Lua handlers of the animation's movement and frame events.
    int addMovementEventLuaCallBack(int handler);
    void removeMovementEventLuaCallBack(int handler);
    int addFrameEventLuaCallBack(int handler);
    void removeFrameEventLuaCallBack(int handler);
    void removeAllLuaListener();

  private:
    CCBone* ensureBone(const char* name, int depth);
    void buildBones();
    void setDrawState();
    // Every bone's current display in child order; sprite displays join the sprite run.
    void drawBones();
    // Shown inside an armature of its own name, or too many armatures deep.
    bool nestsTooDeep() const;

    float m_timeZoom = 1.f;
    WeakRef<CCArmatureData> m_armatureData; // the data manager's; a script may remove it
    std::string m_name;
    WeakRef<CCBone> m_parentBone; // a bone of another armature
    bool m_transformChanged = true;
    RetainedRef<CCDictionary> m_boneDic;
    RetainedRef<CCArray> m_topBones;
    ccBlendFunc m_blendFunc{1, 0x0303};
    CCPoint m_offsetPoint;
    RetainedRef<CCArmatureAnimation> m_animation;
    RetainedRef<CCDictionary> m_textureAtlases;
    cpBody* m_physicsBody = nullptr;
};

} // namespace extension
} // namespace engine
