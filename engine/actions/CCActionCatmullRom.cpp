// Cardinal spline and Catmull-Rom actions.
#include "engine/actions/CCActionCatmullRom.h"

#include "engine/base/CCLog.h"
#include "engine/base/CCPointExtension.h"
#include "engine/runtime/CCNode.h"

namespace engine {

namespace {

// On failure this releases the single reference that new gave and returns null. On success the
// caller gets an autoreleased action.
template <class Action> Action* madeSpline(float duration, CCPointArray* points, float tension)
{
    Action* action = new Action();
    if (!action->initWithDuration(duration, points, tension)) {
        action->release();
        return nullptr;
    }
    action->autorelease();
    return action;
}

} // namespace

CCCardinalSplineTo::~CCCardinalSplineTo()
{
    // Releases the reference that setPoints took.
    if (m_pPoints)
        m_pPoints->release();
}

void CCCardinalSplineTo::visitHeldObjects(CCHeldObjectVisitor& visitor)
{
    visitor.visitHeld(m_pPoints);
}

CCCardinalSplineTo* CCCardinalSplineTo::create(float duration, CCPointArray* points, float tension)
{
    return madeSpline<CCCardinalSplineTo>(duration, points, tension);
}

bool CCCardinalSplineTo::initWithDuration(float duration, CCPointArray* points, float tension)
{
    if (!points) {
        CCLogError("CardinalSpline: no points to follow");
        return false;
    }
    // A path needs at least two points. Fewer returns false without a log, unlike a null array.
    if (points->count() < 2 || !initDuration(duration))
        return false;
    setPoints(points);
    m_fTension = tension;
    return true;
}

void CCCardinalSplineTo::setPoints(CCPointArray* points)
{
    // The same array, or one that is too short, leaves the current path as it is; null clears it.
    if (points == m_pPoints || (points && points->count() < 2))
        return;
    // Retains the new array before releasing the old one.
    if (points)
        points->retain();
    if (m_pPoints)
        m_pPoints->release();
    m_pPoints = points;
}

CCObject* CCCardinalSplineTo::copyInto(CCCopyZone* zone)
{
    CCCopyZone local;
    CCCardinalSplineTo* copy = ccCopyTarget<CCCardinalSplineTo>(zone, local);
    CCActionInterval::copyInto(zone);
    // Init goes through setPoints, so the copy retains the original's point array and shares it
    // rather than duplicating it.
    copy->initWithDuration(m_fDuration, m_pPoints, m_fTension);
    return copy;
}

void CCCardinalSplineTo::startWithTarget(CCNode* target)
{
    CCActionInterval::startWithTarget(target);
    // m_fDeltaT is the share of time each segment gets: 5 points make 4 segments of 0.25 each.
    m_fDeltaT = hasPath() ? 1.0f / float(m_pPoints->count() - 1) : 0.0f;
    if (target)
        m_previousPosition = target->positionRef();
    m_accumulatedDiff = CCPointZero;
}

void CCCardinalSplineTo::update(float time)
{
    if (!m_pTarget || !hasPath() || m_fDeltaT == 0)
        return;
    unsigned int p;
    float lt;
    // Time 1 is a special case that pins the last point. Otherwise, with deltaT 0.25 and time 0.6,
    // p = 2 and lt = (0.6 - 0.5) / 0.25 = 0.4.
    if (time == 1) {
        p = m_pPoints->count() - 1;
        lt = 1;
    } else {
        p = static_cast<unsigned int>(time / m_fDeltaT);
        lt = (time - m_fDeltaT * float(p)) / m_fDeltaT;
    }
    // p − 1 wraps for p = 0 and, like every index past the end, reads the last point.
    CCPoint newPos = ccCardinalSplinePoint(
        m_pPoints->getControlPointAtIndex(p - 1), m_pPoints->getControlPointAtIndex(p),
        m_pPoints->getControlPointAtIndex(p + 1), m_pPoints->getControlPointAtIndex(p + 2), m_fTension, lt);
    // Moves that other code gave the node since the last step are summed and added to the spline
    // point, so the path shifts with the node instead of snapping back.
    const CCPoint diff = ccpSub(m_pTarget->positionRef(), m_previousPosition);
    if (diff.x != 0 || diff.y != 0) {
        m_accumulatedDiff = ccpAdd(m_accumulatedDiff, diff);
        newPos = ccpAdd(newPos, m_accumulatedDiff);
    }
    placeOnPath(newPos);
}

void CCCardinalSplineTo::placeOnPath(const CCPoint& position)
{
    // Remembers what it set so the next update measures only moves made from outside.
    m_pTarget->setPosition(position);
    m_previousPosition = position;
}

CCActionInterval* CCCardinalSplineTo::reverse()
{
    // With no path there is nothing to reverse, so the result is null.
    if (!hasPath())
        return nullptr;
    return CCCardinalSplineTo::create(m_fDuration, m_pPoints->reverse(), m_fTension);
}

// ---- CCCardinalSplineBy ----

CCCardinalSplineBy* CCCardinalSplineBy::create(float duration, CCPointArray* points, float tension)
{
    return madeSpline<CCCardinalSplineBy>(duration, points, tension);
}

CCObject* CCCardinalSplineBy::copyInto(CCCopyZone* zone)
{
    // A copy keeps moving relative to its own start, like the original.
    CCCopyZone local;
    CCCardinalSplineBy* copy = ccCopyTarget<CCCardinalSplineBy>(zone, local);
    // The To level fills duration, points and tension into this same object. The start position is
    // taken again when the copy starts.
    CCCardinalSplineTo::copyInto(zone);
    return copy;
}

void CCCardinalSplineBy::startWithTarget(CCNode* target)
{
    CCCardinalSplineTo::startWithTarget(target);
    if (target)
        m_startPosition = target->positionRef();
}

void CCCardinalSplineBy::placeOnPath(const CCPoint& position)
{
    const CCPoint p = ccpAdd(position, m_startPosition);
    m_pTarget->setPosition(p);
    m_previousPosition = p;
}

CCActionInterval* CCCardinalSplineBy::reverse()
{
    // The points are offsets from the start: turn them into steps, walk the steps backwards
    // from the end, and make offsets of them again.
    if (!hasPath())
        return nullptr;
    // The steps rewrite the array, so a copy is used rather than the shared points.
    CCPointArray* copy = static_cast<CCPointArray*>(m_pPoints->copy());
    CCPoint previous = copy->getControlPointAtIndex(0);
    // Offsets become steps: (0,0),(10,0),(10,5) become (0,0),(10,0),(0,5).
    for (unsigned int i = 1; i < copy->count(); ++i) {
        const CCPoint current = copy->getControlPointAtIndex(i);
        copy->replaceControlPoint(ccpSub(current, previous), i);
        previous = current;
    }
    CCPointArray* reversed = copy->reverse();
    copy->release();

    // Reversed steps (0,5),(10,0),(0,0) lose the last one and gain its negation in front. The loop
    // below then sums the negated steps into (0,0),(0,-5),(-10,-5), which walks back from (10,5).
    CCPoint running = reversed->getControlPointAtIndex(reversed->count() - 1);
    reversed->removeControlPointAtIndex(reversed->count() - 1);
    running = ccpNeg(running);
    reversed->insertControlPoint(running, 0);
    for (unsigned int i = 1; i < reversed->count(); ++i) {
        running = ccpAdd(ccpNeg(reversed->getControlPointAtIndex(i)), running);
        reversed->replaceControlPoint(running, i);
    }
    return CCCardinalSplineBy::create(m_fDuration, reversed, m_fTension);
}

// ---- Catmull-Rom ----

CCCatmullRomTo* CCCatmullRomTo::create(float dt, CCPointArray* points)
{
    // A Catmull-Rom curve is the cardinal spline with the tension fixed at 0.5.
    return madeSpline<CCCatmullRomTo>(dt, points, 0.5f);
}

CCCatmullRomBy* CCCatmullRomBy::create(float dt, CCPointArray* points)
{
    return madeSpline<CCCatmullRomBy>(dt, points, 0.5f);
}

} // namespace engine
