// The stepper (see the header).
#include "extensions/gui/CCControlStepper.h"

#include "engine/base/ccRetainedRef.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCSprite.h"
#include "engine/runtime/CCScheduler.h"
#include "extensions/gui/CCControlSupport.h"

namespace engine {
namespace extension {

namespace {

// A stepper made without its parts (new from a script) keeps its value and draws nothing.
void tint(CCNodeRGBA* node, const ccColor3B& colour)
{
    if (node)
        node->setColor(colour);
}

// A missing part counts as zero wide, so the touch tests treat the whole control as the plus half.
float widthOf(CCNode* node)
{
    return node ? node->getContentSize().width : 0.0f;
}
// The labels are greyed at an end of the range and dark otherwise. The sprites are tinted grey
// while held and white at rest.
const ccColor3B kLabelAtEnd{147, 147, 147};
const ccColor3B kLabelNormal{55, 55, 55};
const ccColor3B kHeldTint{166, 166, 166};
const ccColor3B kWhite{255, 255, 255};
constexpr const char* kLabelFont = "CourierNewPSMT";
constexpr float kLabelFontSize = 40;
// Ticks up to this count step only on every third one.
constexpr int kSlowTicks = 10;

// Centres a new label on the sprite as its child, so it moves with that half. The sprite must not
// be null; init checks this before calling.
CCLabelTTF* labelOn(CCSprite* sprite, const char* text, const ccColor3B& colour)
{
    CCLabelTTF* label = CCLabelTTF::create(text, kLabelFont, kLabelFontSize);
    label->setColor(colour);
    label->setPosition(CCPoint(sprite->getContentSize().width / 2, sprite->getContentSize().height / 2));
    sprite->addChild(label);
    return label;
}
} // namespace

CCControlStepper::~CCControlStepper()
{
    // Drops any autorepeat timer still scheduled for update.
    unscheduleEverything();
}

CCControlStepper* CCControlStepper::create(CCSprite* minusSprite, CCSprite* plusSprite)
{
    auto* stepper = new CCControlStepper();
    // A failed init frees the object directly, since it was never autoreleased.
    if (!stepper->initWithMinusSpriteAndPlusSprite(minusSprite, plusSprite)) {
        delete stepper;
        return nullptr;
    }
    stepper->autorelease();
    return stepper;
}

bool CCControlStepper::initWithMinusSpriteAndPlusSprite(CCSprite* minusSprite, CCSprite* plusSprite)
{
    if (!minusSprite || !plusSprite)
        return false;
    if (!CCControl::init())
        return false;
    setTouchEnabled(true);
    m_continuous = true;
    m_autorepeat = true;
    // The default range is 0 to 100 with a step of 1, and the value starts at the minimum.
    m_minimumValue = 0;
    m_maximumValue = 100;
    m_value = 0;
    m_stepValue = 1;
    m_wraps = false;
    ignoreAnchorPointForPosition(false);

    // Minus sits at the left and plus just to its right, both centred on the minus sprite's
    // height. For example, minus 50×40 and plus 60×40 give centres (25,20) and (80,20) and a
    // 110×40 content size.
    const CCSize minus = minusSprite->getContentSize();
    const CCSize plus = plusSprite->getContentSize();
    setMinusSprite(minusSprite);
    minusSprite->setPosition(CCPoint(minus.width / 2, minus.height / 2));
    addChild(minusSprite);
    // The value starts at the minimum, so "-" starts greyed and "+" does not.
    setMinusLabel(labelOn(minusSprite, "-", kLabelAtEnd));
    setPlusSprite(plusSprite);
    plusSprite->setPosition(CCPoint(minus.width + plus.width / 2, minus.height / 2));
    addChild(plusSprite);
    setPlusLabel(labelOn(plusSprite, "+", kLabelNormal));

    const CCRect bounds = CCControlSupport::unionOfRects(minusSprite->boundingBox(), plusSprite->boundingBox());
    setContentSize(CCSize(minus.width + plus.width, bounds.size.height));
    return true;
}

void CCControlStepper::setMinusSprite(CCSprite* sprite)
{
    m_minusSprite = sprite;
}
void CCControlStepper::setPlusSprite(CCSprite* sprite)
{
    m_plusSprite = sprite;
}
void CCControlStepper::setMinusLabel(CCLabelTTF* label)
{
    m_minusLabel = label;
}
void CCControlStepper::setPlusLabel(CCLabelTTF* label)
{
    m_plusLabel = label;
}

void CCControlStepper::setWraps(bool wraps)
{
    m_wraps = wraps;
    // Wrapping has no dead end, so both labels return to the normal colour. When wrapping is
    // turned off, the setValue below re-tints the labels at the ends.
    if (m_wraps) {
        tint(m_minusLabel, kLabelNormal);
        tint(m_plusLabel, kLabelNormal);
    }
    // Re-applies the range rule to the current value. Like the two setters below, this also sends
    // ValueChanged.
    setValue(m_value);
}

void CCControlStepper::setMinimumValue(double minimumValue)
{
    m_minimumValue = minimumValue;
    setValue(m_value);
}

void CCControlStepper::setMaximumValue(double maximumValue)
{
    m_maximumValue = maximumValue;
    setValue(m_value);
}

void CCControlStepper::setValue(double value)
{
    setValueWithSendingEvent(value, true);
}

void CCControlStepper::setValueWithSendingEvent(double value, bool send)
{
    // Out-of-range values go to the far end when wrapping and are clamped otherwise. With a range
    // of 0 to 100, -1 becomes 100 when wrapping and 0 when not.
    if (value < m_minimumValue) {
        value = m_wraps ? m_maximumValue : m_minimumValue;
    } else if (value > m_maximumValue) {
        value = m_wraps ? m_minimumValue : m_maximumValue;
    }
    m_value = value;
    if (!m_wraps) {
        tint(m_minusLabel, value == m_minimumValue ? kLabelAtEnd : kLabelNormal);
        tint(m_plusLabel, value == m_maximumValue ? kLabelAtEnd : kLabelNormal);
    }
    if (send)
        sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlStepper::updateLayoutUsingTouchLocation(CCPoint location)
{
    const float minusWidth = widthOf(m_minusSprite);
    // The left half is chosen only while the value can still go down, and the right half only
    // while it can go up. Otherwise no part is held and autorepeat ticks change nothing.
    if (location.x < minusWidth && m_value > m_minimumValue) {
        m_touchedPart = kCCControlStepperPartMinus;
        tint(m_minusSprite, kHeldTint);
        tint(m_plusSprite, kWhite);
    } else if (location.x >= minusWidth && m_value < m_maximumValue) {
        m_touchedPart = kCCControlStepperPartPlus;
        tint(m_minusSprite, kWhite);
        tint(m_plusSprite, kHeldTint);
    } else {
        m_touchedPart = kCCControlStepperPartNone;
        clearTints();
    }
}

void CCControlStepper::clearTints()
{
    tint(m_minusSprite, kWhite);
    tint(m_plusSprite, kWhite);
}

void CCControlStepper::startAutorepeat()
{
    // Starts at -1 so that the first tick, after kAutorepeatDelay, counts 0 and steps. Later ticks
    // come every kAutorepeatInterval.
    m_autorepeatCount = -1;
    scheduleTimer(schedule_selector(CCControlStepper::update), kAutorepeatInterval, kCCRepeatForever, kAutorepeatDelay);
}

void CCControlStepper::stopAutorepeat()
{
    unscheduleTimer(schedule_selector(CCControlStepper::update));
}

void CCControlStepper::update(float dt)
{
    // While the previous count is at most kSlowTicks, only every third tick steps: counts 0, 3, 6
    // and 9 step, 10 and 11 do not, and from count 12 on every tick steps. The event is sent only
    // when the stepper is continuous.
    const int previous = m_autorepeatCount++;
    if (previous <= kSlowTicks && m_autorepeatCount % 3 != 0)
        return;
    if (m_touchedPart == kCCControlStepperPartMinus)
        setValueWithSendingEvent(m_value - m_stepValue, m_continuous);
    else if (m_touchedPart == kCCControlStepperPartPlus)
        setValueWithSendingEvent(m_value + m_stepValue, m_continuous);
}

bool CCControlStepper::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    // Returning false leaves the touch unclaimed. A claimed touch picks a half and starts
    // autorepeat at once.
    if (!isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    updateLayoutUsingTouchLocation(getTouchLocation(touch));
    m_touchInsideFlag = true;
    if (m_autorepeat)
        startAutorepeat();
    return true;
}

void CCControlStepper::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    if (isTouchInside(touch)) {
        updateLayoutUsingTouchLocation(getTouchLocation(touch));
        // Coming back inside restarts autorepeat with its slow start. Leaving stops it and clears
        // the held part.
        if (!m_touchInsideFlag) {
            m_touchInsideFlag = true;
            if (m_autorepeat)
                startAutorepeat();
        }
    } else {
        m_touchInsideFlag = false;
        m_touchedPart = kCCControlStepperPartNone;
        clearTints();
        if (m_autorepeat)
            stopAutorepeat();
    }
}

// Stopping the autorepeat can drop the last reference to the stepper (its timer's).
void CCControlStepper::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    const RetainedRef<CCControlStepper> self(this);
    clearTints();
    if (m_autorepeat)
        stopAutorepeat();
    // The release step follows the lifted position, not the held part. It goes through setValue,
    // so it is clamped or wrapped and always sends ValueChanged.
    if (isTouchInside(touch)) {
        const CCPoint location = getTouchLocation(touch);
        setValue(m_value + (location.x < widthOf(m_minusSprite) ? -m_stepValue : m_stepValue));
    }
}

void CCControlStepper::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    const RetainedRef<CCControlStepper> self(this);
    clearTints();
    // Unlike ccTouchEnded, this stops the timer whether or not autorepeat is on.
    stopAutorepeat();
    m_touchInsideFlag = false;
    m_touchedPart = kCCControlStepperPartNone;
}

} // namespace extension
} // namespace engine
