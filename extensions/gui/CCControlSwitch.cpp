// The on/off switch (see the header).
#include "extensions/gui/CCControlSwitch.h"

#include <GLES2/gl2.h>

#include <algorithm>

#include "engine/actions/CCActionTween.h"
#include "engine/render/CCGLProgram.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCRenderTexture.h"
#include "engine/render/CCShaderCache.h"
#include "engine/render/CCSpriteQuadBuffer.h"
#include "engine/render/CCTexture2D.h"
#include "engine/render/ccGLStateCache.h"
#include "engine/runtime/CCTouch.h"

namespace engine {
namespace extension {

namespace {
const ccColor3B kHeldTint{166, 166, 166};
const ccColor3B kWhite{255, 255, 255};
constexpr unsigned char kDisabledOpacity = 128;
// This is the key each slide tween passes; receiveTweenValue ignores it and just moves the slider.
constexpr const char* kSliderKey = "sliderXPosition";
} // namespace

// ---------------------------------------------------------------- the sprite

CCControlSwitchSprite::~CCControlSwitchSprite() = default;

void CCControlSwitchSprite::setMaskTexture(CCTexture2D* texture)
{
    m_maskTexture = texture;
}
void CCControlSwitchSprite::setOnSprite(CCSprite* sprite)
{
    setLinkedPart(m_onSprite, sprite, "ControlSwitch: the on sprite");
}
void CCControlSwitchSprite::setOffSprite(CCSprite* sprite)
{
    setLinkedPart(m_offSprite, sprite, "ControlSwitch: the off sprite");
}
void CCControlSwitchSprite::setThumbSprite(CCSprite* sprite)
{
    setLinkedPart(m_thumbSprite, sprite, "ControlSwitch: the thumb sprite");
}
void CCControlSwitchSprite::setOnLabel(CCLabelTTF* label)
{
    setLinkedPart(m_onLabel, label, "ControlSwitch: the on label");
}
void CCControlSwitchSprite::setOffLabel(CCLabelTTF* label)
{
    setLinkedPart(m_offLabel, label, "ControlSwitch: the off label");
}

bool CCControlSwitchSprite::initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                               CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel)
{
    // The mask texture becomes the sprite's first texture and, through setMaskTexture, the alpha
    // source. The quad is later drawn with the strip texture instead.
    if (!maskSprite || !onSprite || !offSprite || !thumbSprite || !maskSprite->getTexture())
        return false;
    if (!initFromTexture(maskSprite->getTexture()))
        return false;
    m_onPosition = 0;
    // The slider runs from 0 (on) down to half a thumb minus the on image's width. With an 80-wide
    // on image and a 40-wide thumb it ends at -60, where the thumb sits half its width from the
    // left edge.
    m_offPosition = thumbSprite->getContentSize().width / 2 - onSprite->getContentSize().width;
    m_sliderXPosition = m_onPosition;
    setOnSprite(onSprite);
    setOffSprite(offSprite);
    setThumbSprite(thumbSprite);
    setOnLabel(onLabel);
    setOffLabel(offLabel);
    // Each setter may refuse its part, leaving the member unlike the argument, and any refusal
    // fails the init. Null labels pass, since both sides stay null.
    if (m_onSprite != onSprite || m_offSprite != offSprite || m_thumbSprite != thumbSprite || m_onLabel != onLabel ||
        m_offLabel != offLabel)
        return false;
    // Only the thumb is a real child, so it is drawn over the masked strip. The other parts are
    // drawn only into the strip.
    addChild(m_thumbSprite);
    setMaskTexture(maskSprite->getTexture());

    CCGLProgram* program = CCShaderCache::sharedShaderCache()->programForKey(kCCShader_ControlSwitch);
    if (!program)
        return false;
    setShaderProgram(program);
    // The uniform locations are looked up once and reused in every draw.
    m_textureLocation = glGetUniformLocation(program->getProgram(), "u_texture");
    m_maskLocation = glGetUniformLocation(program->getProgram(), "u_mask");

    const CCSize size = m_maskTexture->getContentSize();
    setContentSize(size);
    m_strip = CCRenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!m_strip)
        return false;
    // needsLayout does nothing before the strip exists, so this call is the strip's first render.
    needsLayout();
    return true;
}

void CCControlSwitchSprite::setSliderXPosition(float sliderXPosition)
{
    // The off position is the lower bound and the on position the upper one; in the case above,
    // -75 becomes -60 and 10 becomes 0.
    m_sliderXPosition = std::min(std::max(sliderXPosition, m_offPosition), m_onPosition);
    needsLayout();
}

void CCControlSwitchSprite::needsLayout()
{
    if (!m_strip)
        return;
    const CCSize on = m_onSprite->getContentSize();
    const CCSize off = m_offSprite->getContentSize();
    const CCSize thumb = m_thumbSprite->getContentSize();
    const CCSize mask = m_maskTexture->getContentSize();
    const float x = m_sliderXPosition;
    // Everything shifts by the slider. At 0 the on image starts at the left edge, the thumb is on
    // the seam at the on image's width, and the off image follows to its right.
    m_onSprite->setPosition(CCPoint(x + on.width / 2, on.height / 2));
    m_offSprite->setPosition(CCPoint(x + on.width + off.width / 2, off.height / 2));
    m_thumbSprite->setPosition(CCPoint(x + on.width, mask.height / 2));
    // Each label is shifted a sixth of a thumb's width from its image's centre, away from the
    // seam.
    if (m_onLabel)
        m_onLabel->setPosition(CCPoint(m_onSprite->getPositionX() - thumb.width / 6, on.height / 2));
    if (m_offLabel)
        m_offLabel->setPosition(CCPoint(m_offSprite->getPositionX() + thumb.width / 6, off.height / 2));

    // The strip is cleared to transparent and redrawn on every layout change, so each move costs
    // one render-texture pass.
    m_strip->beginWithClear(0, 0, 0, 0);
    m_onSprite->visit();
    m_offSprite->visit();
    if (m_onLabel)
        m_onLabel->visit();
    if (m_offLabel)
        m_offLabel->visit();
    m_strip->end();

    // The sprite now shows the strip's texture, with its Y flipped to show the render texture's
    // image upright.
    setTexture(m_strip->getSprite()->getTexture());
    setFlipY(true);
}

void CCControlSwitchSprite::draw()
{
    CCGLProgram* program = getShaderProgram();
    if (!program || !m_pobTexture || !m_maskTexture)
        return;
    CCSpriteQuadBuffer& buffer = CCSpriteQuadBuffer::shared();
    // A quad slot is taken from the shared buffer on the first draw and kept. When none is free,
    // nothing is drawn and the next frame tries again.
    if (m_uQuadSlot == CCSpriteQuadBuffer::kNoSlot) {
        m_uQuadSlot = buffer.acquireSlot();
        if (m_uQuadSlot == CCSpriteQuadBuffer::kNoSlot)
            return;
    }
    ccCachedEnableServerState(static_cast<int>(m_eGLServerState));
    program->activate();
    program->applyBuiltinUniforms();
    ccCachedBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // The mask goes on unit 1 and the strip on unit 0, matching the u_mask and u_texture samplers
    // set after each bind.
    ccCachedBindTextureOnUnit(1, m_maskTexture->getName());
    program->setUniformInt(m_maskLocation, 1);
    ccCachedBindTextureOnUnit(0, m_pobTexture->getName());
    program->setUniformInt(m_textureLocation, 0);
    buffer.drawQuad(m_uQuadSlot, m_sQuad);
    // Leaves unit 0 active again for the draws that follow.
    glActiveTexture(GL_TEXTURE0);
}

// ---------------------------------------------------------------- the switch

CCControlSwitch::~CCControlSwitch() = default;

CCControlSwitch* CCControlSwitch::create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite)
{
    return create(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

CCControlSwitch* CCControlSwitch::create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel)
{
    auto* control = new CCControlSwitch();
    if (!control->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel)) {
        delete control;
        return nullptr;
    }
    control->autorelease();
    return control;
}

bool CCControlSwitch::initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite)
{
    return initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, nullptr, nullptr);
}

bool CCControlSwitch::initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                         CCSprite* thumbSprite, CCLabelTTF* onLabel, CCLabelTTF* offLabel)
{
    if (!CCControl::init())
        return false;
    setTouchEnabled(true);
    // Starts on, matching the switch sprite, which starts at its on position.
    m_on = true;
    auto* sprite = new CCControlSwitchSprite();
    if (!sprite->initWithMaskSprite(maskSprite, onSprite, offSprite, thumbSprite, onLabel, offLabel)) {
        // The sprite from new was never autoreleased, so release frees it here.
        sprite->release();
        return false; // a sprite that cannot be made leaves no working switch
    }
    m_switchSprite = RetainedRef<CCControlSwitchSprite>::adopt(sprite);
    // The sprite is centred in a box of its own size, so with the 0.5 anchor the control's content
    // box matches the sprite.
    m_switchSprite->setPosition(
        CCPoint(m_switchSprite->getContentSize().width / 2, m_switchSprite->getContentSize().height / 2));
    addChild(m_switchSprite);
    ignoreAnchorPointForPosition(false);
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    setContentSize(m_switchSprite->getContentSize());
    return true;
}

void CCControlSwitch::setOn(bool isOn)
{
    setOn(isOn, false);
}

void CCControlSwitch::setOn(bool isOn, bool animated)
{
    m_on = isOn;
    // A switch made without its parts (new from a script) keeps the state and draws nothing.
    if (m_switchSprite) {
        // The tween starts from the slider's current place, so a slide begun mid-drag or mid-slide
        // runs on from there to the target.
        const float target = m_on ? m_switchSprite->getOnPosition() : m_switchSprite->getOffPosition();
        if (animated)
            m_switchSprite->runAction(
                CCActionTween::createWithKey(kSlideDuration, kSliderKey, m_switchSprite->getSliderXPosition(), target));
        else
            m_switchSprite->setSliderXPosition(target);
    }
    sendActionsForControlEvents(CCControlEventValueChanged);
}

void CCControlSwitch::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // A disabled switch draws at half opacity; ccTouchBegan refuses its touches through isEnabled.
    if (m_switchSprite)
        m_switchSprite->setOpacity(enabled ? 255 : kDisabledOpacity);
}

CCPoint CCControlSwitch::locationFromTouch(CCTouch* touch)
{
    return convertTouchToNodeSpace(touch);
}

bool CCControlSwitch::ccTouchBegan(CCTouch* touch, CCEvent* event)
{
    if (!m_switchSprite || !isTouchInside(touch) || !isEnabled() || !isVisible())
        return false;
    m_moved = false;
    // Stores the grab offset between the finger and the slider, so moves keep the same point under
    // the finger. With the slider at 0 and a touch at 30 the offset is 30, and a move to 10 puts
    // the slider at -20.
    m_initialTouchXPosition = locationFromTouch(touch).x - m_switchSprite->getSliderXPosition();
    m_switchSprite->getThumbSprite()->setColor(kHeldTint);
    m_switchSprite->needsLayout();
    return true;
}

void CCControlSwitch::ccTouchMoved(CCTouch* touch, CCEvent* event)
{
    if (!m_switchSprite)
        return;
    const CCPoint location = locationFromTouch(touch);
    // Any move, however small, turns the release into a drag decision instead of a toggle.
    m_moved = true;
    m_switchSprite->setSliderXPosition(location.x - m_initialTouchXPosition);
}

void CCControlSwitch::ccTouchEnded(CCTouch* touch, CCEvent* event)
{
    if (!m_switchSprite)
        return;
    const CCPoint location = locationFromTouch(touch);
    m_switchSprite->getThumbSprite()->setColor(kWhite);
    // After a drag, the side is chosen by where the finger lifts relative to the control's centre.
    // In a 100-wide switch, a lift at x 60 turns it on and one at 40 turns it off.
    if (m_moved)
        setOn(location.x >= m_switchSprite->getContentSize().width / 2, true);
    else
        setOn(!m_on, true);
}

void CCControlSwitch::ccTouchCancelled(CCTouch* touch, CCEvent* event)
{
    // A cancelled touch settles exactly like a lifted one, including sending ValueChanged.
    ccTouchEnded(touch, event);
}

} // namespace extension
} // namespace engine
