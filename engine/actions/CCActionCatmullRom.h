// Spline actions: move a node along a cardinal spline through the control points of a
// CCPointArray (absolute positions for the "To" kinds, offsets from the start for the "By"
// kinds); Catmull-Rom is the cardinal spline of tension 0.5. Moves made by other actions
// meanwhile are carried along.
#pragma once

#include "engine/actions/CCActionInterval.h"
#include "engine/base/CCGeometry.h"
#include "engine/base/CCPointArray.h"

namespace engine {

class CCCardinalSplineTo : public CCActionInterval
{
  public:
    CCCardinalSplineTo() = default;
    ~CCCardinalSplineTo() override;
    void visitHeldObjects(CCHeldObjectVisitor& visitor) override;

    // Null for a null array or one of fewer than two points (a path needs a segment).
    static CCCardinalSplineTo* create(float duration, CCPointArray* points, float tension);
    bool initWithDuration(float duration, CCPointArray* points, float tension);

    CCObject* copyInto(CCCopyZone* zone) override;
    void startWithTarget(CCNode* target) override;
    void update(float time) override;
    CCActionInterval* reverse() override;
    // Puts the node at a point of the path.
    virtual void placeOnPath(const CCPoint& position);

    CCPointArray* getPoints() const { return m_pPoints; }
    // Null leaves the action without a path (it then moves nothing); arrays of fewer than two
    // points are refused.
    void setPoints(CCPointArray* points);

  protected:
    bool hasPath() const { return m_pPoints && m_pPoints->count() >= 2; }

    CCPointArray* m_pPoints = nullptr;
    float m_fDeltaT = 0;
    float m_fTension = 0;
    CCPoint m_previousPosition;
    CCPoint m_accumulatedDiff;
};

class CCCardinalSplineBy : public CCCardinalSplineTo
{
  public:
    static CCCardinalSplineBy* create(float duration, CCPointArray* points, float tension);
    void startWithTarget(CCNode* target) override;
    CCActionInterval* reverse() override;
    void placeOnPath(const CCPoint& position) override;
    CCObject* copyInto(CCCopyZone* zone) override;

  protected:
    CCPoint m_startPosition;
};

class CCCatmullRomTo : public CCCardinalSplineTo
{
  public:
    static CCCatmullRomTo* create(float dt, CCPointArray* points);
};

class CCCatmullRomBy : public CCCardinalSplineBy
{
  public:
    static CCCatmullRomBy* create(float dt, CCPointArray* points);
};

} // namespace engine
