// The on/off switch: an "on" and an "off" image side by side (with optional labels) slide
// behind a window cut out by a mask image, with a thumb on the seam. The strip is rendered
// into a render texture whenever it moves and drawn through a shader that takes the colour
// from the strip and the alpha from the mask. A tap toggles with a 0.2 s slide; a drag moves
// the strip and settles on the side where the finger is lifted.
#pragma once

#include "engine/actions/CCActionTween.h"
#include "engine/base/ccRetainedRef.h"
#include "engine/render/CCSprite.h"
#include "extensions/gui/CCControl.h"

namespace engine {
class CCLabelTTF;
class CCRenderTexture;
class CCTexture2D;

namespace extension {

class CCControlSwitchSprite : public CCSprite, public CCActionTweenDelegate
{
  public:
    CCControlSwitchSprite() = default;
    ~CCControlSwitchSprite() override;

    bool initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite, CCSprite* thumbSprite,
                            CCLabelTTF* onLabel, CCLabelTTF* offLabel);
    // Clamped to [off position, on position]; re-renders the strip.
    void setSliderXPosition(float sliderXPosition);
    float getSliderXPosition() const { return m_sliderXPosition; }
    void needsLayout();
    void draw() override;
    void receiveTweenValue(float value, const char* key) override { setSliderXPosition(value); }

    float getOnPosition() { return m_onPosition; }
    void setOnPosition(float position) { m_onPosition = position; }
    float getOffPosition() { return m_offPosition; }
    void setOffPosition(float position) { m_offPosition = position; }
    CCTexture2D* getMaskTexture() { return m_maskTexture; }
    void setMaskTexture(CCTexture2D* texture);
    // The parts are drawn into the strip without being children: each is kept through
    // linkNode, which refuses (with a log line) one that holds this sprite or lies too deep.
    CCSprite* getOnSprite() { return m_onSprite; }
    void setOnSprite(CCSprite* sprite);
    CCSprite* getOffSprite() { return m_offSprite; }
    void setOffSprite(CCSprite* sprite);
    CCSprite* getThumbSprite() { return m_thumbSprite; }
    void setThumbSprite(CCSprite* sprite);
    CCLabelTTF* getOnLabel() { return m_onLabel; }
    void setOnLabel(CCLabelTTF* label);
    CCLabelTTF* getOffLabel() { return m_offLabel; }
    void setOffLabel(CCLabelTTF* label);

  private:
    float m_sliderXPosition = 0.0f;
    float m_onPosition = 0.0f;
    float m_offPosition = 0.0f;
    RetainedRef<CCTexture2D> m_maskTexture;
    GLint m_textureLocation = 0;
    GLint m_maskLocation = 0;
    RetainedRef<CCSprite> m_onSprite;
    RetainedRef<CCSprite> m_offSprite;
    RetainedRef<CCSprite> m_thumbSprite;
    RetainedRef<CCLabelTTF> m_onLabel;
    RetainedRef<CCLabelTTF> m_offLabel;
    // One render texture of the mask's size, drawn into again on every move.
    RetainedRef<CCRenderTexture> m_strip;
};

class CCControlSwitch : public CCControl
{
  public:
    CCControlSwitch() = default;
    ~CCControlSwitch() override;

    // Null when the initialiser fails.
    static CCControlSwitch* create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite,
                                   CCSprite* thumbSprite);
    static CCControlSwitch* create(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite, CCSprite* thumbSprite,
                                   CCLabelTTF* onLabel, CCLabelTTF* offLabel);
    bool initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite, CCSprite* thumbSprite);
    bool initWithMaskSprite(CCSprite* maskSprite, CCSprite* onSprite, CCSprite* offSprite, CCSprite* thumbSprite,
                            CCLabelTTF* onLabel, CCLabelTTF* offLabel);

    void setOn(bool isOn);
    // Sends ValueChanged at once, before any slide has finished.
    void setOn(bool isOn, bool animated);
    bool isOn() const { return m_on; }
    bool hasMoved() const { return m_moved; }
    void setEnabled(bool enabled) override;
    CCPoint locationFromTouch(CCTouch* touch);
    CCControlSwitchSprite* getSwitchSprite() { return m_switchSprite; }

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

    static constexpr float kSlideDuration = 0.2f;

  private:
    RetainedRef<CCControlSwitchSprite> m_switchSprite;
    float m_initialTouchXPosition = 0.0f;
    bool m_moved = false;
    bool m_on = false;
};

} // namespace extension
} // namespace engine
