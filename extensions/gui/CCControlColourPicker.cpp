// The colour picker and its hue ring and saturation/brightness square (see the header).
#include "extensions/gui/CCControlColourPicker.h"

#include <algorithm>
#include <cmath>

#include "engine/base/CCPointExtension.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteBatchNode.h"
#include "engine/render/CCSpriteFrameCache.h"

namespace engine {
namespace extension {

const char* const kColourPickerSheet = "extensions/CCControlColourPickerSpriteSheet.plist";

namespace {

constexpr const char* kSheetTexture = "extensions/CCControlColourPickerSpriteSheet.png";
constexpr unsigned int kSheetCapacity = 29;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kRadiansToDegrees = 57.29578f;
// The ring's knob runs this far inside the ring image's edge.
constexpr float kRingKnobInset = 15;
// The ring takes touches between these distances from (-10, 0).
const CCPoint kRingTestCentre(-10, 0);
constexpr float kRingInner = 59;
constexpr float kRingOuter = 80;
constexpr int kBoxPosition = 35;
const CCPoint kHuePickerOffset(8, 8);
const CCPoint kSquareOffset(28, 28);

// Clamps the value to 0..1, scales it to 0..255 and truncates, so 0.5 gives 127 and 1.2 gives 255.
// A NaN or infinite value gives 0.
GLubyte channel(double value)
{
    return std::isfinite(value) ? static_cast<GLubyte>(std::min(std::max(value, 0.0), 1.0) * 255) : 0;
}

// Only r, g and b are converted; the alpha of the RgbaColour is dropped.
ccColor3B toColour3B(const RgbaColour& rgb)
{
    return ccColor3B{channel(rgb.r), channel(rgb.g), channel(rgb.b)};
}

// On a failed init the picker is deleted here. On success it is autoreleased, so the caller has to
// retain it (the colour picker holds it in a RetainedRef) or it goes away with the pool.
template <class Picker> Picker* makePicker(CCNode* target, CCPoint position)
{
    auto* picker = new Picker();
    if (!picker->initWithTargetAndPosition(target, position)) {
        delete picker;
        return nullptr;
    }
    picker->autorelease();
    return picker;
}

// Lets destructors run on controls whose init stopped before every sprite was made.
void removeFromParent(CCNode* node)
{
    if (node)
        node->removeFromParentAndCleanup(true);
}

} // namespace

// ---------------------------------------------------------------- hue ring

CCControlHuePicker::~CCControlHuePicker()
{
    // The sprites were added to the target passed at creation, not to this control. Without these
    // calls they would stay on that target after the picker is gone.
    removeFromParent(m_background);
    removeFromParent(m_slider);
}

CCControlHuePicker* CCControlHuePicker::create(CCNode* target, CCPoint position)
{
    return makePicker<CCControlHuePicker>(target, position);
}

bool CCControlHuePicker::initWithTargetAndPosition(CCNode* target, CCPoint position)
{
    if (!CCControl::init())
        return false;
    setTouchEnabled(true);
    CCSprite* background =
        CCControlSupport::addSpriteToTarget("huePickerBackground.png", target, position, CCPoint(0, 0));
    setBackground(background);
    CCSprite* slider = CCControlSupport::addSpriteToTarget("colourPicker.png", target, position, CCPoint(0.5f, 0.5f));
    setSlider(slider);
    if (!m_background || !m_slider)
        return false;
    // Starts the knob half the ring's height above the start position. setHuePercentage is not
    // called here, so the knob only moves to the hue's angle once setHue runs.
    m_slider->setPosition(CCPoint(position.x, position.y + m_background->boundingBox().size.height * 0.5f));
    m_startPos = position;
    m_hue = 0.0f;
    m_huePercentage = 0.0f;
    return true;
}

void CCControlHuePicker::setBackground(CCSprite* sprite)
{
    m_background = sprite;
}
void CCControlHuePicker::setSlider(CCSprite* sprite)
{
    m_slider = sprite;
}

void CCControlHuePicker::setHue(float hueValue)
{
    m_hue = hueValue;
    // Converts degrees to a fraction of a turn, so 90 gives 0.25. setHuePercentage then recomputes
    // m_hue from it and moves the knob.
    setHuePercentage(m_hue / 360.0f);
}

CCPoint CCControlHuePicker::centre()
{
    const CCSize size = m_background->boundingBox().size;
    // The background is anchored at (0, 0), so its middle is the start position plus half its
    // size.
    return CCPoint(m_startPos.x + size.width * 0.5f, m_startPos.y + size.height * 0.5f);
}

void CCControlHuePicker::setHuePercentage(float hueValueInPercent)
{
    m_huePercentage = hueValueInPercent;
    m_hue = m_huePercentage * 360.0f;
    const float radius = m_background->boundingBox().size.width * 0.5f - kRingKnobInset;
    // The angle is the hue minus 180 degrees. Hue 0 puts the knob left of the centre, 90 below it
    // and 180 right of it, on a circle 15 inside the ring image's edge.
    const float angle = (m_huePercentage * 360.0f - 180.0f) * kDegreesToRadians;
    const CCPoint c = centre();
    m_slider->setPosition(CCPoint(c.x + radius * std::cos(angle), c.y + radius * std::sin(angle)));
}

void CCControlHuePicker::setEnabled(bool enabled)
{
    CCControl::setEnabled(enabled);
    if (m_slider)
        m_slider->setOpacity(enabled ? 255 : 128);
}

bool CCControlHuePicker::checkSliderPosition(CCPoint location)
{
    // Only a touch strictly between 59 and 80 from (-10, 0) counts. A touch at exactly 59 or 80 is
    // refused.
    const float distance = ccpDistance(location, kRingTestCentre);
    if (!(distance > kRingInner && distance < kRingOuter))
        return false;
    const CCPoint c = centre();
    // atan2 gives -180..180 degrees, and adding 180 gives a hue of 0..360. A touch straight right
    // of the centre gives angle 0, so hue 180, which setHuePercentage turns back into angle 0. The
    // knob therefore lands in the touch's direction.
    const float angle = std::atan2(location.y - c.y, location.x - c.x);
    setHue(angle * kRadiansToDegrees + 180.0f);
    sendActionsForControlEvents(CCControlEventValueChanged);
    return true;
}

bool CCControlHuePicker::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    if (!isEnabled() || !isVisible())
        return false;
    // A false return leaves the touch unclaimed, so only touches that start on the ring are
    // followed.
    return checkSliderPosition(getTouchLocation(touch));
}

void CCControlHuePicker::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    // Once a touch is claimed, moves off the ring are ignored, and the hue stays where it was last
    // on the ring.
    checkSliderPosition(getTouchLocation(touch));
}

// ---------------------------------------------------------------- saturation / brightness square

CCControlSaturationBrightnessPicker::~CCControlSaturationBrightnessPicker()
{
    // As with the ring, these sprites sit on the creation target, not on this control.
    removeFromParent(m_background);
    removeFromParent(m_overlay);
    removeFromParent(m_shadow);
    removeFromParent(m_slider);
}

CCControlSaturationBrightnessPicker* CCControlSaturationBrightnessPicker::create(CCNode* target, CCPoint position)
{
    return makePicker<CCControlSaturationBrightnessPicker>(target, position);
}

bool CCControlSaturationBrightnessPicker::initWithTargetAndPosition(CCNode* target, CCPoint position)
{
    if (!CCControl::init())
        return false;
    setTouchEnabled(true);
    const CCPoint origin(0, 0);
    m_background = CCControlSupport::addSpriteToTarget("colourPickerBackground.png", target, position, origin);
    m_overlay = CCControlSupport::addSpriteToTarget("colourPickerOverlay.png", target, position, origin);
    m_shadow = CCControlSupport::addSpriteToTarget("colourPickerShadow.png", target, position, origin);
    m_slider = CCControlSupport::addSpriteToTarget("colourPicker.png", target, position, CCPoint(0.5f, 0.5f));
    if (!m_background || !m_overlay || !m_shadow || !m_slider)
        return false;
    m_startPos = position;
    m_boxPos = kBoxPosition;
    // The side of the saturation/brightness area is half the background width, truncated. A
    // 151-wide background gives 75.
    m_boxSize = static_cast<int>(m_background->getContentSize().width / 2);
    return true;
}

void CCControlSaturationBrightnessPicker::setEnabled(bool enabled)
{
    CCControl::setEnabled(enabled);
    if (m_slider)
        m_slider->setOpacity(enabled ? 255 : 128);
}

void CCControlSaturationBrightnessPicker::tintForHue(HsvColour colour)
{
    // The copy has full saturation and value, so the background shows the pure hue. The caller's
    // colour is untouched because it is passed by value.
    colour.s = 1;
    colour.v = 1;
    m_background->setColor(toColour3B(CCControlSupport::rgbFromHsv(colour)));
}

void CCControlSaturationBrightnessPicker::placeDraggerForHsv(HsvColour colour)
{
    // Saturation runs right to left and value bottom to top. With size 75, s = 1 and v = 1 put the
    // dragger at start + (35, 110), and s = 0 moves it to x offset 110.
    const CCPoint position(m_startPos.x + m_boxPos + m_boxSize * (1 - static_cast<float>(colour.s)),
                           m_startPos.y + m_boxPos + m_boxSize * static_cast<float>(colour.v));
    moveSliderTo(position);
}

CCPoint CCControlSaturationBrightnessPicker::centre()
{
    const CCSize size = m_background->boundingBox().size;
    return CCPoint(m_startPos.x + size.width * 0.5f, m_startPos.y + size.height * 0.5f);
}

void CCControlSaturationBrightnessPicker::moveSliderTo(CCPoint point)
{
    const CCPoint c = centre();
    const float radius = m_background->boundingBox().size.width * 0.5f;
    const float dx = point.x - c.x;
    const float dy = point.y - c.y;
    // A point beyond half the background width from the centre is pulled back onto that circle,
    // along the same angle.
    if (std::sqrt(dx * dx + dy * dy) > radius) {
        const float angle = std::atan2(dy, dx);
        point = CCPoint(c.x + radius * std::cos(angle), c.y + radius * std::sin(angle));
    }
    m_slider->setPosition(point);

    // The shown dragger keeps the unclamped point. Saturation and brightness come from the point
    // clamped into the box: x to [left, left + size - 1], y to [bottom, bottom + size].
    const float left = m_startPos.x + m_boxPos;
    const float bottom = m_startPos.y + m_boxPos;
    point.x = std::min(std::max(point.x, left), left + m_boxSize - 1);
    point.y = std::min(std::max(point.y, bottom), bottom + m_boxSize);
    // With size 75, x at left + 30 gives saturation 1 - 30/75 = 0.6, and y at bottom + 75 gives
    // brightness 1. Because x stops at size - 1, the lowest saturation reached here is 1/75.
    m_saturation = 1.0f - std::fabs((left - point.x) / static_cast<float>(m_boxSize));
    m_brightness = std::fabs((bottom - point.y) / static_cast<float>(m_boxSize));
}

bool CCControlSaturationBrightnessPicker::checkSliderPosition(CCPoint location)
{
    const float distance = ccpDistance(location, centre());
    // The touch must lie within the circle of half the background width. Otherwise it is refused
    // and, in ccTouchBegan, left unclaimed.
    if (distance > m_background->boundingBox().size.width * 0.5f)
        return false;
    moveSliderTo(location);
    sendActionsForControlEvents(CCControlEventValueChanged);
    return true;
}

bool CCControlSaturationBrightnessPicker::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    if (!isEnabled() || !isVisible())
        return false;
    return checkSliderPosition(getTouchLocation(touch));
}

void CCControlSaturationBrightnessPicker::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    checkSliderPosition(getTouchLocation(touch));
}

// ---------------------------------------------------------------- the picker

CCControlColourPicker::~CCControlColourPicker()
{
    removeFromParent(m_background);
    removeFromParent(m_huePicker);
    removeFromParent(m_colourPicker);
}

CCControlColourPicker* CCControlColourPicker::create()
{
    auto* picker = new CCControlColourPicker();
    if (!picker->init()) {
        delete picker;
        return nullptr;
    }
    picker->autorelease();
    return picker;
}

bool CCControlColourPicker::init()
{
    if (!CCControl::init())
        return false;
    setTouchEnabled(true);
    // The frames must be in the shared cache before addSpriteToTarget looks up the frame names
    // below.
    CCSpriteFrameCache::sharedSpriteFrameCache()->addSpriteFramesWithFile(kColourPickerSheet);
    CCSpriteBatchNode* sheet = CCSpriteBatchNode::create(kSheetTexture, kSheetCapacity);
    if (!sheet)
        return false;
    // Every sprite of the panel and of both sub-pickers is drawn through this batch node, which
    // starts with room for 29.
    addChild(sheet);
    m_hsv = HsvColour{0, 0, 0};

    setBackground(CCControlSupport::addSpriteToTarget("menuColourPanelBackground.png", sheet, CCPoint(0, 0),
                                                      CCPoint(0.5f, 0.5f)));
    if (!m_background)
        return false;
    // The background is centred on (0, 0), so subtracting half its size gives its bottom-left
    // corner. The sub-pickers are placed at offsets from that corner.
    const CCPoint corner =
        ccpSub(m_background->positionRef(), ccpMult(ccpFromSize(m_background->getContentSize()), 0.5f));
    setHuePicker(CCControlHuePicker::create(sheet, ccpAdd(corner, kHuePickerOffset)));
    setcolourPicker(CCControlSaturationBrightnessPicker::create(sheet, ccpAdd(corner, kSquareOffset)));
    if (!m_huePicker || !m_colourPicker)
        return false;

    // Each sub-picker reports ValueChanged to this panel, which folds it into m_hsv.
    m_huePicker->addTargetWithActionForControlEvents(
        this, cccontrol_selector(CCControlColourPicker::hueSliderValueChanged), CCControlEventValueChanged);
    m_colourPicker->addTargetWithActionForControlEvents(
        this, cccontrol_selector(CCControlColourPicker::colourSliderValueChanged), CCControlEventValueChanged);
    // Neither setHue nor placeDraggerForHsv sends ValueChanged, so this first sync sends no event.
    updateHueAndControlPicker();
    // The sub-picker controls become children so they receive touches; their sprites stay on the
    // sheet.
    addChild(m_huePicker);
    addChild(m_colourPicker);
    setContentSize(m_background->getContentSize());
    return true;
}

void CCControlColourPicker::setcolourPicker(CCControlSaturationBrightnessPicker* picker)
{
    m_colourPicker = picker;
}
void CCControlColourPicker::setHuePicker(CCControlHuePicker* picker)
{
    m_huePicker = picker;
}
void CCControlColourPicker::setBackground(CCSprite* sprite)
{
    m_background = sprite;
}

void CCControlColourPicker::setColor(const ccColor3B& colour)
{
    // m_hsv is recomputed from the 8-bit colour, and both sub-pickers are moved to it without
    // sending ValueChanged.
    CCLayerRGBA::setColor(colour);
    m_hsv = CCControlSupport::hsvFromRgb(RgbaColour{colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, 1.0});
    updateHueAndControlPicker();
}

void CCControlColourPicker::setEnabled(bool enabled)
{
    CCControl::setEnabled(enabled);
    if (m_huePicker)
        m_huePicker->setEnabled(enabled);
    if (m_colourPicker)
        m_colourPicker->setEnabled(enabled);
}

// A picker made without its parts (new from a script) keeps its colour and shows nothing.
void CCControlColourPicker::updateControlPicker()
{
    // Retints the square and turns the ring, but leaves the square's dragger where it is, because
    // after a hue change saturation and value are unchanged.
    if (m_huePicker)
        m_huePicker->setHue(static_cast<float>(m_hsv.h));
    if (m_colourPicker)
        m_colourPicker->tintForHue(m_hsv);
}

void CCControlColourPicker::updateHueAndControlPicker()
{
    updateControlPicker();
    if (m_colourPicker)
        m_colourPicker->placeDraggerForHsv(m_hsv);
}

void CCControlColourPicker::applyHsv()
{
    // Uses the base setColor rather than this class's override, which would recompute m_hsv from
    // the 8-bit colour and reposition both sub-pickers while the user drags.
    CCLayerRGBA::setColor(toColour3B(CCControlSupport::rgbFromHsv(m_hsv)));
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlColourPicker::hueSliderValueChanged(CCObject* sender, unsigned int controlEvent)
{
    // The sender is assumed to be the hue ring registered in init. The event goes out before the
    // square is retinted.
    m_hsv.h = static_cast<CCControlHuePicker*>(sender)->getHue();
    applyHsv();
    updateControlPicker();
}

void CCControlColourPicker::colourSliderValueChanged(CCObject* sender, unsigned int controlEvent)
{
    auto* square = static_cast<CCControlSaturationBrightnessPicker*>(sender);
    // The hue is unchanged here, so the square's tint and the ring need no update.
    m_hsv.s = square->getSaturation();
    m_hsv.v = square->getBrightness();
    applyHsv();
}

} // namespace extension
} // namespace engine
