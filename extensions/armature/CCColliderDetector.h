// Collision outlines of a sprite display: one Chipmunk sensor polygon per contour of the
// display's texture, carrying the bone as user data, attached to the armature's physics body.
// The shapes are in the body's space while the display is current; their vertices follow the
// display every frame the bone moves.
#pragma once

#include "engine/base/CCAffineTransform.h"
#include "engine/base/CCArray.h"
#include "engine/base/ccWeakRef.h"
#include "extensions/armature/CCDatas.h"

struct cpBody;
struct cpShape;

namespace engine {
namespace extension {

class CCBone;

class CCColliderFilter
{
  public:
    explicit CCColliderFilter(unsigned collisionType = 0, unsigned group = 0)
        : m_collisionType(collisionType), m_group(group)
    {
    }
    virtual ~CCColliderFilter() = default;
    virtual unsigned getCollisionType() { return m_collisionType; }
    virtual void setCollisionType(unsigned type) { m_collisionType = type; }
    virtual unsigned getGroup() { return m_group; }
    virtual void setGroup(unsigned group) { m_group = group; }

  private:
    unsigned m_collisionType;
    unsigned m_group;
};

// One contour and the shape made from it; the shape is owned (freed with the body).
class ColliderBody : public CCObject
{
  public:
    explicit ColliderBody(CCContourData* contour);
    ~ColliderBody() override;
    virtual cpShape* getShape() { return m_shape; }
    // Takes the shape; the one held before is removed from its space and freed.
    virtual void setShape(cpShape* shape);
    CCContourData* getContourData() { return m_contourData; }
    CCColliderFilter* getColliderFilter() { return &m_filter; }

  private:
    cpShape* m_shape = nullptr;
    CCContourData* m_contourData;
    CCColliderFilter m_filter;
};

class CCColliderDetector : public CCObject
{
  public:
    static CCColliderDetector* create(CCBone* bone);
    ~CCColliderDetector() override;
    virtual bool init();
    virtual bool init(CCBone* bone);

    void addContourData(CCContourData* contour);
    void addContourDataList(CCArray* contours);
    CCArray* getColliderBodyList() { return m_colliderBodyList; }

    void setActive(bool active);
    bool getActive() const { return m_active; }
    virtual void setColliderFilter(CCColliderFilter* filter);
    virtual CCColliderFilter* getColliderFilter() { return &m_filter; }
    // Rewrites the shapes' vertices from the display's placement.
    void updateTransform(const CCAffineTransform& transform);

    virtual CCBone* getBone() { return m_bone; }
    virtual void setBone(CCBone* bone);
    virtual cpBody* getBody() { return m_body; }
    // Makes the shapes on the body (freeing shapes made for an earlier body).
    virtual void setBody(cpBody* body);

  private:
    CCArray* m_colliderBodyList = nullptr;
    CCColliderFilter m_filter;
    WeakRef<CCBone> m_bone; // the detector is the bone's; null once the bone goes
    cpBody* m_body = nullptr;
    bool m_active = false;
};

} // namespace extension
} // namespace engine
