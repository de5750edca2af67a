// CCPointArray and the cardinal spline point.
#include "engine/base/CCPointArray.h"

#include <algorithm>

namespace engine {

// The array owns each point and the vector holding them, so both are freed here through
// deletePoints.
CCPointArray::~CCPointArray()
{
    deletePoints();
}

void CCPointArray::deletePoints()
{
    // Every add and insert allocates its own CCPoint, so each pointer is deleted before the vector
    // itself; the member is left null.
    for (CCPoint* point : *m_pControlPoints)
        delete point;
    delete m_pControlPoints;
    m_pControlPoints = nullptr;
}

CCPointArray* CCPointArray::create(unsigned int capacity)
{
    CCPointArray* array = new CCPointArray();
    // initWithCapacity ignores the hint and always returns true, so its result needs no check.
    array->initWithCapacity(capacity);
    array->autorelease();
    return array;
}

bool CCPointArray::initWithCapacity(unsigned int)
{
    return true;
}

void CCPointArray::addControlPoint(const CCPoint& point)
{
    m_pControlPoints->push_back(new CCPoint(point));
}

void CCPointArray::insertControlPoint(const CCPoint& point, unsigned int index)
{
    // An index equal to count appends: with 3 points, index 3 is accepted and index 4 ignored.
    if (index > count())
        return;
    m_pControlPoints->insert(m_pControlPoints->begin() + index, new CCPoint(point));
}

void CCPointArray::replaceControlPoint(const CCPoint& point, unsigned int index)
{
    // Writes into the existing point, so no allocation or delete takes place.
    if (index < count())
        *(*m_pControlPoints)[index] = point;
}

CCPoint CCPointArray::getControlPointAtIndex(unsigned int index) const
{
    // count() - 1 would wrap around on an empty array, so emptiness is handled first. With 3
    // points, index 7 reads index 2.
    if (m_pControlPoints->empty())
        return CCPoint();
    return *(*m_pControlPoints)[std::min(index, count() - 1)];
}

void CCPointArray::removeControlPointAtIndex(unsigned int index)
{
    if (index >= count())
        return;
    // erase only drops the pointer, so the point is deleted first.
    delete (*m_pControlPoints)[index];
    m_pControlPoints->erase(m_pControlPoints->begin() + index);
}

CCPointArray* CCPointArray::reverse() const
{
    CCPointArray* reversed = create(count());
    for (auto it = m_pControlPoints->rbegin(); it != m_pControlPoints->rend(); ++it)
        reversed->addControlPoint(**it);
    return reversed;
}

void CCPointArray::reverseInline()
{
    const unsigned int n = count();
    // Swaps the point values, not the pointers. With n = 5, i runs 0 and 1, swapping 0↔4 and 1↔3,
    // and the middle point stays.
    for (unsigned int i = 0; i < n / 2; ++i)
        std::swap(*(*m_pControlPoints)[i], *(*m_pControlPoints)[n - 1 - i]);
}

void CCPointArray::setControlPoints(std::vector<CCPoint*>* controlPoints)
{
    // Adopting the current list would first delete its points and vector, hence the early return.
    // An adopted list is freed with the array.
    if (!controlPoints || controlPoints == m_pControlPoints)
        return;
    deletePoints();
    m_pControlPoints = controlPoints;
}

CCObject* CCPointArray::copyInto(CCCopyZone*)
{
    // The zone is ignored. The copy has one reference and is not autoreleased, and its points are
    // new allocations owned by the copy.
    CCPointArray* copy = new CCPointArray();
    for (const CCPoint* point : *m_pControlPoints)
        copy->addControlPoint(*point);
    return copy;
}

CCPoint ccCardinalSplinePoint(const CCPoint& p0, const CCPoint& p1, const CCPoint& p2, const CCPoint& p3,
                              float tension, float u)
{
    // At u = 0 the weights are (0, 1, 0, 0), giving p1, and at u = 1 they are (0, 0, 1, 0), giving
    // p2. Tension 1 makes s = 0, so p0 and p3 drop out.
    const float s = (1 - tension) / 2;
    const float u2 = u * u;
    const float u3 = u2 * u;
    const float b1 = s * (-u3 + 2 * u2 - u);
    const float b2 = s * (-u3 + u2) + (2 * u3 - 3 * u2 + 1);
    const float b3 = s * (u3 - 2 * u2 + u) + (-2 * u3 + 3 * u2);
    const float b4 = s * (u3 - u2);
    return CCPoint(((p0.x * b1 + p1.x * b2) + p2.x * b3) + p3.x * b4,
                   ((p0.y * b1 + p1.y * b2) + p2.y * b3) + p3.y * b4);
}

} // namespace engine
