// A bone's display entry (see CCDecorativeDisplay.h).
#include "extensions/armature/CCDecorativeDisplay.h"

#include "extensions/armature/CCColliderDetector.h"

namespace engine {
namespace extension {

namespace {
template <class T>
void retainSwap(T*& slot, T* value)
{
    if (slot == value)
        return;
    if (value)
        value->retain();
    if (slot)
        slot->release();
    slot = value;
}
} // namespace

CCDecorativeDisplay* CCDecorativeDisplay::create()
{
    auto* display = new CCDecorativeDisplay();
    display->autorelease();
    return display;
}

CCDecorativeDisplay::~CCDecorativeDisplay()
{
    retainSwap<CCNode>(m_display, nullptr);
    retainSwap<CCDisplayData>(m_displayData, nullptr);
    retainSwap<CCColliderDetector>(m_colliderDetector, nullptr);
}

void CCDecorativeDisplay::setDisplay(CCNode* display)
{
    retainSwap(m_display, display);
}

void CCDecorativeDisplay::setDisplayData(CCDisplayData* data)
{
    retainSwap(m_displayData, data);
}

void CCDecorativeDisplay::setColliderDetector(CCColliderDetector* detector)
{
    retainSwap(m_colliderDetector, detector);
}

} // namespace extension
} // namespace engine
