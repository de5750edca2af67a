// CCTouch: one finger on the screen as game code sees it. The GL view keeps up to five and
// refreshes them as the platform reports moves; points are stored in design points with y
// growing downwards (view orientation) and turned into GL orientation on request.
#pragma once

#include "engine/base/CCGeometry.h"
#include "engine/base/CCObject.h"

namespace engine {

class CCTouch : public CCObject
{
  public:
    CCTouch();

    // The touch id is the GL view's slot index (0 to 4). The previous point becomes the old
    // current one; the first call also records the start point.
    void setTouchInfo(int id, float x, float y);

    int getID() const { return m_nId; }
    // View orientation (y downwards), design points.
    CCPoint getLocationInView() const { return m_point; }
    CCPoint getPreviousLocationInView() const { return m_prevPoint; }
    CCPoint getStartLocationInView() const { return m_startPoint; }
    // GL orientation (y upwards) through the director's convertToGL.
    CCPoint getLocation() const;
    CCPoint getPreviousLocation() const;
    CCPoint getStartLocation() const;
    // getLocation() - getPreviousLocation().
    CCPoint getDelta() const;

  private:
    int m_nId = 0;
    bool m_startPointCaptured = false;
    CCPoint m_startPoint;
    CCPoint m_point;
    CCPoint m_prevPoint;
};

} // namespace engine
