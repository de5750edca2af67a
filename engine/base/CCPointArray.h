// CCPointArray: the control points of a spline, and ccCardinalSplinePoint, the cardinal
// spline interpolation shared by the spline actions and the spline drawing primitive.
#pragma once

#include <vector>

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"

namespace engine {

class CCPointArray : public CCObject
{
  public:
    CCPointArray() = default;
    ~CCPointArray() override;

    // An empty array, autoreleased; the capacity is only a hint.
    static CCPointArray* create(unsigned int capacity);
    bool initWithCapacity(unsigned int capacity);

    void addControlPoint(const CCPoint& point);
    // Before index (0 … count); a larger index is ignored.
    void insertControlPoint(const CCPoint& point, unsigned int index);
    // Index below count; a larger one is ignored.
    void replaceControlPoint(const CCPoint& point, unsigned int index);
    // The point at min(index, count − 1), so any index past the end reads the last point;
    // an empty array answers (0, 0).
    CCPoint getControlPointAtIndex(unsigned int index) const;
    void removeControlPointAtIndex(unsigned int index);
    unsigned int count() const { return static_cast<unsigned int>(m_pControlPoints->size()); }

    // A new autoreleased array with the points in reverse order.
    CCPointArray* reverse() const;
    void reverseInline();

    // The owned list itself; setControlPoints deletes the current points and adopts the list.
    const std::vector<CCPoint*>* getControlPoints() const { return m_pControlPoints; }
    void setControlPoints(std::vector<CCPoint*>* controlPoints);

    CCObject* copyInto(CCCopyZone* zone) override;

  private:
    void deletePoints();
    std::vector<CCPoint*>* m_pControlPoints = new std::vector<CCPoint*>();
};

// The point at local time u (0 … 1) of the cardinal spline segment from p1 to p2.
CCPoint ccCardinalSplinePoint(const CCPoint& p0, const CCPoint& p1, const CCPoint& p2, const CCPoint& p3,
                              float tension, float u);

} // namespace engine
