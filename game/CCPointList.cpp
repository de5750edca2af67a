// CCPointList.
#include "game/CCPointList.h"

CCPointList* CCPointList::create()
{
    auto* list = new CCPointList();
    list->autorelease();
    return list;
}

void CCPointList::addPoint(const engine::CCPoint& point)
{
    if (m_count < kCapacity)
        m_points[m_count++] = point;
}
