// CCTouch: see the header.
#include "engine/runtime/CCTouch.h"

#include "engine/runtime/CCDirector.h"

namespace engine {

CCTouch::CCTouch() = default;

void CCTouch::setTouchInfo(int id, float x, float y)
{
    m_nId = id;
    // The old current point becomes the previous one. On the first call that is the
    // default-constructed point, so the first getDelta is measured from it.
    m_prevPoint = m_point;
    m_point = CCPoint(x, y);
    // The flag is never cleared here, so later calls leave the start point alone.
    if (!m_startPointCaptured) {
        m_startPoint = m_point;
        m_startPointCaptured = true;
    }
}

CCPoint CCTouch::getLocation() const
{
    return CCDirector::sharedDirector()->convertToGL(m_point);
}

CCPoint CCTouch::getPreviousLocation() const
{
    return CCDirector::sharedDirector()->convertToGL(m_prevPoint);
}

CCPoint CCTouch::getStartLocation() const
{
    return CCDirector::sharedDirector()->convertToGL(m_startPoint);
}

CCPoint CCTouch::getDelta() const
{
    // Both points are converted before subtracting, so the delta's sign follows GL orientation.
    const CCPoint now = getLocation();
    const CCPoint before = getPreviousLocation();
    return CCPoint(now.x - before.x, now.y - before.y);
}

} // namespace engine
