// The slider (see the header).
#include "extensions/gui/CCControlSlider.h"

#include <algorithm>

#include "engine/render/CCSprite.h"
#include "engine/runtime/CCTouch.h"
#include "extensions/gui/CCControlSupport.h"

namespace engine {
namespace extension {

namespace {
const ccColor3B kHeldTint{166, 166, 166};
const ccColor3B kWhite{255, 255, 255};
} // namespace

CCControlSlider::~CCControlSlider() = default;

CCControlSlider* CCControlSlider::create(const char* backgroundFile, const char* progressFile, const char* thumbFile)
{
    // A file that gives no sprite passes null on, and initWithSprites then refuses it, so create
    // returns null.
    return create(CCSprite::create(backgroundFile), CCSprite::create(progressFile), CCSprite::create(thumbFile));
}

CCControlSlider* CCControlSlider::create(CCSprite* backgroundSprite, CCSprite* progressSprite, CCSprite* thumbSprite)
{
    auto* slider = new CCControlSlider();
    if (!slider->initWithSprites(backgroundSprite, progressSprite, thumbSprite)) {
        delete slider;
        return nullptr;
    }
    slider->autorelease();
    return slider;
}

bool CCControlSlider::initWithSprites(CCSprite* backgroundSprite, CCSprite* progressSprite, CCSprite* thumbSprite)
{
    if (!backgroundSprite || !progressSprite || !thumbSprite)
        return false;
    if (!CCControl::init())
        return false;
    // Makes the anchor point apply to the slider's position.
    ignoreAnchorPointForPosition(false);
    setTouchEnabled(true);
    setBackgroundSprite(backgroundSprite);
    setProgressSprite(progressSprite);
    setThumbSprite(thumbSprite);

    // The content size covers both the track and the thumb's bounds.
    const CCRect bounds = CCControlSupport::unionOfRects(backgroundSprite->boundingBox(), thumbSprite->boundingBox());
    setContentSize(bounds.size);
    const float width = bounds.size.width;
    const float height = bounds.size.height;
    backgroundSprite->setAnchorPoint(CCPoint(0.5f, 0.5f));
    backgroundSprite->setPosition(CCPoint(width / 2, height / 2));
    addChild(backgroundSprite);
    // The progress sprite is anchored at its left edge, so the width cut in needsLayout grows
    // rightward from the track's start.
    progressSprite->setAnchorPoint(CCPoint(0, 0.5f));
    progressSprite->setPosition(CCPoint(0, height / 2));
    addChild(progressSprite);
    thumbSprite->setPosition(CCPoint(0, height / 2));
    addChild(thumbSprite);

    m_minimumValue = 0;
    m_maximumValue = 1;
    // The allowed bounds clamp only touch-derived values in valueForLocation. The min and max
    // setters move them together with the range.
    m_minimumAllowedValue = 0;
    m_maximumAllowedValue = 1;
    setValue(0);
    return true;
}

void CCControlSlider::setThumbSprite(CCSprite* sprite)
{
    m_thumbSprite = sprite;
}
void CCControlSlider::setProgressSprite(CCSprite* sprite)
{
    m_progressSprite = sprite;
}
void CCControlSlider::setBackgroundSprite(CCSprite* sprite)
{
    m_backgroundSprite = sprite;
}

void CCControlSlider::setEnabled(bool enabled)
{
    CCControl::setEnabled(enabled);
    if (m_thumbSprite)
        m_thumbSprite->setOpacity(enabled ? 255 : 128);
}

void CCControlSlider::setValue(float value)
{
    value = std::min(std::max(value, m_minimumValue), m_maximumValue);
    m_value = value;
    // Lays out the thumb and the progress width before targets hear ValueChanged.
    needsLayout();
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlSlider::setMinimumValue(float value)
{
    m_minimumValue = m_minimumAllowedValue = value;
    // A minimum at or above the maximum pushes the maximum to minimum + 1. The current value is
    // then clamped into the new range.
    if (m_minimumValue >= m_maximumValue)
        m_maximumValue = m_minimumValue + 1.0f;
    setValue(m_value);
}

void CCControlSlider::setMaximumValue(float value)
{
    m_maximumValue = m_maximumAllowedValue = value;
    if (m_maximumValue <= m_minimumValue)
        m_minimumValue = m_maximumValue - 1.0f;
    setValue(m_value);
}

bool CCControlSlider::isTouchInside(CCTouch* touch)
{
    CCNode* parent = getParent();
    if (!parent || !touch || !m_thumbSprite)
        return false;
    CCRect box = boundingBox();
    const float thumbWidth = m_thumbSprite->getContentSize().width;
    // Widens the box by the thumb's width, half on each side. With a 40-wide thumb, touches count
    // up to 20 past either end.
    box.size.width += thumbWidth;
    box.origin.x -= thumbWidth / 2;
    return box.containsPoint(parent->convertToNodeSpace(touch->getLocation()));
}

CCPoint CCControlSlider::locationFromTouch(CCTouch* touch)
{
    CCPoint location = convertTouchToNodeSpace(touch);
    // The x coordinate is clamped to 0..track width, so drags past either end pin to the range's
    // limits.
    location.x = std::min(std::max(location.x, 0.0f), trackWidth());
    return location;
}

float CCControlSlider::trackWidth() const
{
    return m_backgroundSprite ? m_backgroundSprite->getContentSize().width : 0.0f;
}

float CCControlSlider::valueForLocation(CCPoint location)
{
    const float width = trackWidth();
    // Maps x linearly onto the range. With a 200-wide track, x = 50 and range 0..10, the value is
    // 2.5, before the allowed-bounds clamp. A zero track width gives the minimum.
    const float fraction = width > 0.0f ? location.x / width : 0.0f;
    const float value = m_minimumValue + fraction * (m_maximumValue - m_minimumValue);
    return std::max(std::min(value, m_maximumAllowedValue), m_minimumAllowedValue);
}

void CCControlSlider::needsLayout()
{
    if (!m_thumbSprite || !m_progressSprite || !m_backgroundSprite)
        return;
    const float fraction = (m_value - m_minimumValue) / (m_maximumValue - m_minimumValue);
    // The thumb's x is the value's fraction of the track width. The progress texture is then cut
    // to that width, so the fill ends under the thumb.
    const float thumbX = fraction * m_backgroundSprite->getContentSize().width;
    m_thumbSprite->setPositionX(thumbX);
    CCRect rect = m_progressSprite->getTextureRect();
    rect.size.width = thumbX;
    m_progressSprite->setTextureRect(rect, m_progressSprite->isTextureRectRotated(), rect.size);
}

void CCControlSlider::sliderBegan(CCPoint location)
{
    setSelected(true);
    m_thumbSprite->setColor(kHeldTint);
    setValue(valueForLocation(location));
}

void CCControlSlider::sliderMoved(CCPoint location)
{
    setValue(valueForLocation(location));
}

void CCControlSlider::sliderEnded(CCPoint location)
{
    if (isSelected())
        setValue(valueForLocation(m_thumbSprite->positionRef()));
    releaseThumb();
}

void CCControlSlider::releaseThumb()
{
    m_thumbSprite->setColor(kWhite);
    setSelected(false);
}

bool CCControlSlider::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    sliderBegan(locationFromTouch(touch));
    return true;
}

void CCControlSlider::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    sliderMoved(locationFromTouch(touch));
}

void CCControlSlider::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    sliderEnded(CCPoint(0, 0));
}

void CCControlSlider::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    // A cancelled touch only restores the thumb; unlike ccTouchEnded it sets no value and sends no
    // event.
    releaseThumb();
}

} // namespace extension
} // namespace engine
