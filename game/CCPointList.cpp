// CCPointList.
#include "game/CCPointList.h"

#include <unordered_map>

namespace
{

// First point -> list, for every live list.
std::unordered_map<const engine::CCPoint*, const CCPointList*>& liveLists()
{
    // Keys are the addresses of each live list's own point array, added at construction and erased
    // at destruction.
    static std::unordered_map<const engine::CCPoint*, const CCPointList*> lists;
    return lists;
}

} // namespace

CCPointList::CCPointList()
{
    // The array's address is fixed for the object's lifetime, so it serves as a stable key.
    liveLists().emplace(m_points, this);
}

CCPointList::~CCPointList()
{
    liveLists().erase(m_points);
}

const CCPointList* CCPointList::holding(const engine::CCPoint* points)
{
    const auto found = liveLists().find(points);
    return found == liveLists().end() ? nullptr : found->second;
}

CCPointList* CCPointList::create()
{
    auto* list = new CCPointList();
    list->autorelease();
    return list;
}

void CCPointList::addPoint(const engine::CCPoint& point)
{
    // E.g. the eleventh call finds m_count at 10 and stores nothing.
    if (m_count < kCapacity)
        m_points[m_count++] = point;
}
