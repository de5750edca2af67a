// A bone's display entry (see CCDecorativeDisplay.h).
#include "extensions/armature/CCDecorativeDisplay.h"

#include "extensions/armature/CCColliderDetector.h"

namespace engine {
namespace extension {

// Returns an autoreleased entry, so it lasts only while something keeps it, such as the display
// manager's list that every entry from entryForIndex and initDisplayList is added to.
CCDecorativeDisplay* CCDecorativeDisplay::create()
{
    auto* display = new CCDecorativeDisplay();
    display->autorelease();
    return display;
}

CCDecorativeDisplay::~CCDecorativeDisplay() = default;

void CCDecorativeDisplay::setDisplay(CCNode* display)
{
    m_display = display;
}

// Setting the record does not rebuild the node: CCDisplayBuilder::createDisplay reads the record
// back from the entry afterwards.
void CCDecorativeDisplay::setDisplayData(CCDisplayData* data)
{
    m_displayData = data;
}

void CCDecorativeDisplay::setColliderDetector(CCColliderDetector* detector)
{
    // Only initSpriteDisplay sets a detector here, and only for textures with contours; the
    // display manager activates it while this entry is current.
    m_colliderDetector = detector;
}

} // namespace extension
} // namespace engine
