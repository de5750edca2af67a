// Collider shapes of a display on Chipmunk (see CCColliderDetector.h).
#include "extensions/armature/CCColliderDetector.h"

#include <chipmunk.h>
#include <chipmunk_unsafe.h>

#include <vector>

#include "extensions/armature/CCBone.h"

namespace engine {
namespace extension {

namespace {

// Copies the filter's collision type onto the shape and its group into the shape's Chipmunk
// filter; the categories and mask already on the shape are kept as they were.
void applyFilter(cpShape* shape, CCColliderFilter& filter)
{
    cpShapeSetCollisionType(shape, filter.getCollisionType());
    cpShapeFilter shapeFilter = cpShapeGetFilter(shape);
    shapeFilter.group = filter.getGroup();
    cpShapeSetFilter(shape, shapeFilter);
}

// A null shape is a no-op, so the destructor of a body with no shape and setShape(nullptr) both
// pass through here. A shape still in a space is taken out before it is freed, so the space holds
// no freed shape.
void freeShape(cpShape* shape)
{
    if (!shape)
        return;
    if (cpSpace* space = cpShapeGetSpace(shape))
        cpSpaceRemoveShape(space, shape);
    cpShapeFree(shape);
}

} // namespace

// ---------------------------------------------------------------- ColliderBody

ColliderBody::ColliderBody(CCContourData* contour) : m_contourData(contour)
{
    // The contour is retained for the body's lifetime and released in the destructor.
    if (m_contourData)
        m_contourData->retain();
}

ColliderBody::~ColliderBody()
{
    freeShape(m_shape);
    if (m_contourData)
        m_contourData->release();
}

void ColliderBody::setShape(cpShape* shape)
{
    // Setting the held shape again returns here, so the shape is not freed while it is still in
    // use.
    if (shape == m_shape)
        return;
    freeShape(m_shape);
    m_shape = shape;
}

// ---------------------------------------------------------------- CCColliderDetector

CCColliderDetector* CCColliderDetector::create(CCBone* bone)
{
    auto* detector = new CCColliderDetector();
    detector->init(bone);
    detector->autorelease();
    return detector;
}

CCColliderDetector::~CCColliderDetector()
{
    // The bodies are taken out of the list before it is released, so each body whose only holder
    // was the list is freed now, together with its shape.
    if (m_colliderBodyList) {
        m_colliderBodyList->removeAllObjects();
        m_colliderBodyList->release();
    }
}

bool CCColliderDetector::init()
{
    // A second init replaces the list with an empty one, dropping every earlier body, and resets
    // the filter to type 0, group 0.
    if (m_colliderBodyList)
        m_colliderBodyList->release();
    m_colliderBodyList = new CCArray();
    m_filter = CCColliderFilter();
    return true;
}

bool CCColliderDetector::init(CCBone* bone)
{
    init();
    setBone(bone);
    return true;
}

void CCColliderDetector::setBone(CCBone* bone)
{
    m_bone = bone;
}

void CCColliderDetector::addContourData(CCContourData* contour)
{
    // The new body starts with one reference; the array takes its own, so after the release the
    // array is its only owner.
    auto* body = new ColliderBody(contour);
    m_colliderBodyList->addObject(body);
    body->release();
}

void CCColliderDetector::addContourDataList(CCArray* contours)
{
    CCObject* object = nullptr;
    CCARRAY_FOREACH(contours, object)
    addContourData(static_cast<CCContourData*>(object));
}

void CCColliderDetector::setColliderFilter(CCColliderFilter* filter)
{
    if (!filter)
        return;
    m_filter = *filter;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_colliderBodyList, object)
    {
        auto* body = static_cast<ColliderBody*>(object);
        *body->getColliderFilter() = *filter;
        if (cpShape* shape = body->getShape())
            applyFilter(shape, *body->getColliderFilter());
    }
}

void CCColliderDetector::setBody(cpBody* body)
{
    m_body = body;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_colliderBodyList, object)
    {
        auto* collider = static_cast<ColliderBody*>(object);
        CCArray& vertices = collider->getContourData()->vertexList;
        const int count = static_cast<int>(vertices.count());
        // A null body or a contour with no vertices leaves the collider without a shape, freeing
        // any shape made for an earlier body.
        if (!body || count == 0) {
            collider->setShape(nullptr);
            continue;
        }
        // The contour's last vertex first.
        std::vector<cpVect> points;
        points.reserve(count);
        // The order is reversed: a contour A, B, C becomes C, B, A.
        for (int i = count - 1; i >= 0; --i) {
            auto* v = static_cast<CCContourVertex2*>(vertices.data->slots[i]);
            points.push_back(cpv(v->x, v->y));
        }
        cpShape* shape = cpPolyShapeNew(body, count, points.data(), cpTransformIdentity, 0.0);
        // The shape is a sensor, so it reports contacts without pushing bodies. The bone in the
        // user data lets a collision handler find the bone that owns the shape.
        cpShapeSetSensor(shape, cpTrue);
        cpShapeSetUserData(shape, m_bone);
        // The shape joins the space only while the detector is active; otherwise setActive(true)
        // adds it later.
        if (m_active && cpBodyGetSpace(body))
            cpSpaceAddShape(cpBodyGetSpace(body), shape);
        collider->setShape(shape);
        applyFilter(shape, *collider->getColliderFilter());
    }
}

void CCColliderDetector::setActive(bool active)
{
    if (m_active == active)
        return;
    // The flag is stored even with no body yet, so a later setBody still honours it.
    m_active = active;
    if (!m_body)
        return;
    cpSpace* space = cpBodyGetSpace(m_body);
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_colliderBodyList, object)
    {
        cpShape* shape = static_cast<ColliderBody*>(object)->getShape();
        if (!shape)
            continue;
        cpSpace* shapeSpace = cpShapeGetSpace(shape);
        // A shape is added only when it is in no space and the body has one; it is removed from
        // whichever space holds it.
        if (active && !shapeSpace && space)
            cpSpaceAddShape(space, shape);
        else if (!active && shapeSpace)
            cpSpaceRemoveShape(shapeSpace, shape);
    }
}

void CCColliderDetector::updateTransform(const CCAffineTransform& transform)
{
    // While inactive, the shapes keep the vertices they had when the detector was last active.
    if (!m_active)
        return;
    // Kept between frames (main thread only), so a steady frame allocates nothing here.
    static std::vector<cpVect> points;
    CCObject* object = nullptr;
    CCARRAY_FOREACH(m_colliderBodyList, object)
    {
        auto* collider = static_cast<ColliderBody*>(object);
        cpShape* shape = collider->getShape();
        if (!shape)
            continue;
        points.clear();
        CCObject* vertexObject = nullptr;
        CCARRAY_FOREACH(&collider->getContourData()->vertexList, vertexObject)
        {
            auto* v = static_cast<CCContourVertex2*>(vertexObject);
            const CCPoint p = CCPointApplyAffineTransform(CCPoint(v->x, v->y), transform);
            // A vertex equal to the one before it would make an edge of no length.
            if (points.empty() || points.back().x != p.x || points.back().y != p.y)
                points.push_back(cpv(p.x, p.y));
        }
        // A closing vertex equal to the first is dropped. For example, a square listed as five
        // points, with the last repeating the first, becomes four. The size check keeps a single
        // point in place.
        if (points.size() > 1 && points.front().x == points.back().x && points.front().y == points.back().y)
            points.pop_back();
        // Chipmunk reorders the vertices into their convex hull and recomputes the edge planes.
        cpPolyShapeSetVerts(shape, static_cast<int>(points.size()), points.data(), cpTransformIdentity);
    }
}

} // namespace extension
} // namespace engine
