// The potentiometer (see the header).
#include "extensions/gui/CCControlPotentiometer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CCPointExtension.h"
#include "engine/render/CCProgressTimer.h"
#include "engine/render/CCSprite.h"
#include "engine/runtime/CCTouch.h"

namespace engine {
namespace extension {

namespace {
const ccColor3B kHeldTint{166, 166, 166};
const ccColor3B kWhite{255, 255, 255};
constexpr float kPi = 3.14159265358979f;
} // namespace

CCControlPotentiometer::~CCControlPotentiometer() = default;

CCControlPotentiometer* CCControlPotentiometer::create(const char* backgroundFile, const char* progressFile,
                                                       const char* thumbFile)
{
    // Any of the three files can fail to give a sprite. The timer is only made when the progress
    // sprite exists.
    CCSprite* track = CCSprite::create(backgroundFile);
    CCSprite* progress = CCSprite::create(progressFile);
    CCSprite* thumb = CCSprite::create(thumbFile);
    CCProgressTimer* timer = progress ? CCProgressTimer::create(progress) : nullptr;
    auto* control = new CCControlPotentiometer();
    // The control is deleted when a part is missing or init fails; the sprites made above are left
    // to their own autorelease.
    if (!track || !thumb || !timer || !control->initWithTrackSprite_ProgressTimer_ThumbSprite(track, timer, thumb)) {
        delete control;
        return nullptr;
    }
    control->autorelease();
    return control;
}

bool CCControlPotentiometer::initWithTrackSprite_ProgressTimer_ThumbSprite(CCSprite* trackSprite,
                                                                           CCProgressTimer* progressTimer,
                                                                           CCSprite* thumbSprite)
{
    if (!trackSprite || !progressTimer || !thumbSprite)
        return false;
    if (!CCControl::init())
        return false;
    setTouchEnabled(true);
    setProgressTimer(progressTimer);
    setThumbSprite(thumbSprite);
    // The thumb sits on the timer's position, and it turns about that position as the value
    // changes.
    thumbSprite->setPosition(progressTimer->positionRef());
    // Z-orders 2, 1 and 0 draw the thumb over the progress fill, and the fill over the track.
    addChild(thumbSprite, 2);
    addChild(progressTimer, 1);
    addChild(trackSprite);
    setContentSize(trackSprite->getContentSize());
    m_minimumValue = 0.0f;
    m_maximumValue = 1.0f;
    // This sends ValueChanged during init, before any target can be registered.
    setValue(m_minimumValue);
    return true;
}

void CCControlPotentiometer::setThumbSprite(CCSprite* sprite)
{
    m_thumbSprite = sprite;
}
void CCControlPotentiometer::setProgressTimer(CCProgressTimer* timer)
{
    m_progressTimer = timer;
}

void CCControlPotentiometer::setEnabled(bool enabled)
{
    CCControl::setEnabled(enabled);
    if (m_thumbSprite)
        m_thumbSprite->setOpacity(enabled ? 255 : 128);
}

void CCControlPotentiometer::setValue(float value)
{
    value = std::min(std::max(value, m_minimumValue), m_maximumValue);
    m_value = value;
    // The setters keep the minimum below the maximum, so the divisor is never zero. With range
    // 0..10, value 2.5 gives 25 percent and a 90 degree rotation.
    const float fraction = (value - m_minimumValue) / (m_maximumValue - m_minimumValue);
    // Scripts can make a potentiometer without parts or take them away.
    if (m_progressTimer)
        m_progressTimer->setPercentage(fraction * 100.0f);
    if (m_thumbSprite)
        m_thumbSprite->setRotation(fraction * 360.0f);
    // Sent on every call, even when the clamped value did not change.
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlPotentiometer::setMinimumValue(float minimumValue)
{
    m_minimumValue = minimumValue;
    // A minimum at or above the maximum pushes the maximum to minimum + 1. For example, min 5 with
    // max 1 gives max 6.
    if (m_minimumValue >= m_maximumValue)
        m_maximumValue = m_minimumValue + 1.0f;
    setValue(m_maximumValue);
}

void CCControlPotentiometer::setMaximumValue(float maximumValue)
{
    m_maximumValue = maximumValue;
    if (m_maximumValue <= m_minimumValue)
        m_minimumValue = m_maximumValue - 1.0f;
    setValue(m_minimumValue);
}

bool CCControlPotentiometer::isTouchInside(CCTouch* touch)
{
    if (!touch || !m_progressTimer)
        return false;
    const float distance = distanceBetweenPointAndPoint(m_progressTimer->positionRef(), getTouchLocation(touch));
    // The radius is half the smaller side, so a 100 by 80 control takes touches within 40 of the
    // timer's position.
    return distance < std::min(getContentSize().width / 2, getContentSize().height / 2);
}

float CCControlPotentiometer::distanceBetweenPointAndPoint(CCPoint point1, CCPoint point2)
{
    return ccpDistance(point1, point2);
}

float CCControlPotentiometer::angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(CCPoint beginLineA,
                                                                                                 CCPoint endLineA,
                                                                                                 CCPoint beginLineB,
                                                                                                 CCPoint endLineB)
{
    // The arguments of atan2 are swapped, so each angle is measured from the +y axis, clockwise
    // positive.
    const float a = std::atan2(endLineA.x - beginLineA.x, endLineA.y - beginLineA.y);
    const float b = std::atan2(endLineB.x - beginLineB.x, endLineB.y - beginLineB.y);
    return (a - b) * 180.0f / kPi;
}

void CCControlPotentiometer::potentiometerBegan(CCPoint location)
{
    setSelected(true);
    if (m_thumbSprite)
        m_thumbSprite->setColor(kHeldTint);
}

void CCControlPotentiometer::potentiometerMoved(CCPoint location)
{
    if (!m_progressTimer)
        return;
    const CCPoint centre = m_progressTimer->positionRef();
    float angle = angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(centre, location, centre,
                                                                                     m_previousLocation);
    // Keeps each step in -180..180, so crossing straight down does not jump a whole turn. A move
    // from -170 to 170 gives 340, which becomes -20.
    if (angle > 180.0f)
        angle -= 360.0f;
    else if (angle < -180.0f)
        angle += 360.0f;
    // One full turn covers the whole range. With range 0..1, a quarter turn clockwise adds 0.25.
    setValue(m_value + angle / 360.0f * (m_maximumValue - m_minimumValue));
    // Each move is measured from the previous one, so the turn adds up step by step.
    m_previousLocation = location;
}

void CCControlPotentiometer::potentiometerEnded(CCPoint location)
{
    if (m_thumbSprite)
        m_thumbSprite->setColor(kWhite);
    setSelected(false);
}

bool CCControlPotentiometer::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    // Stores the starting point, so the first move is measured from where the finger landed.
    m_previousLocation = getTouchLocation(touch);
    potentiometerBegan(m_previousLocation);
    return true;
}

void CCControlPotentiometer::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    potentiometerMoved(getTouchLocation(touch));
}

void CCControlPotentiometer::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    potentiometerEnded(CCPoint(0, 0));
}

void CCControlPotentiometer::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    potentiometerEnded(CCPoint(0, 0));
}

} // namespace extension
} // namespace engine
