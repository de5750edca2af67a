// A bone's display entry (see CCDecorativeDisplay.h).
#include "extensions/armature/CCDecorativeDisplay.h"

#include "engine/base/ccRetainedSlot.h"
#include "extensions/armature/CCColliderDetector.h"

namespace engine {
namespace extension {

CCDecorativeDisplay* CCDecorativeDisplay::create()
{
    auto* display = new CCDecorativeDisplay();
    display->autorelease();
    return display;
}

CCDecorativeDisplay::~CCDecorativeDisplay()
{
    ccReleaseSlot(m_display);
    ccReleaseSlot(m_displayData);
    ccReleaseSlot(m_colliderDetector);
}

void CCDecorativeDisplay::setDisplay(CCNode* display)
{
    ccAssignRetained(m_display, display);
}

void CCDecorativeDisplay::setDisplayData(CCDisplayData* data)
{
    ccAssignRetained(m_displayData, data);
}

void CCDecorativeDisplay::setColliderDetector(CCColliderDetector* detector)
{
    ccAssignRetained(m_colliderDetector, detector);
}

} // namespace extension
} // namespace engine
