// CCPointList: up to ten points handed between scripts and native code; points beyond the
// tenth are ignored. Live lists can be found from their first point, so that a caller handed
// only that point knows how many are stored behind it.
#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"

class CCPointList : public engine::CCObject
{
  public:
    static constexpr int kCapacity = 10;

    static CCPointList* create();

    CCPointList();
    ~CCPointList() override;
    CCPointList(const CCPointList&) = delete;
    CCPointList& operator=(const CCPointList&) = delete;

    // The live list whose first point is `points`, or null.
    static const CCPointList* holding(const engine::CCPoint* points);

    // Stores a copy while fewer than ten points are held; otherwise nothing.
    void addPoint(const engine::CCPoint& point);
    // The first of the stored points (kCapacity slots, getSize() of them set).
    engine::CCPoint* getArray() { return m_points; }
    int getSize() const { return m_count; }

  private:
    engine::CCPoint m_points[kCapacity];
    int m_count = 0;
};
