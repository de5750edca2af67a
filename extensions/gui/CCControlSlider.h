// A horizontal slider: a track, a progress image cut off at the thumb, and a thumb the finger
// drags; the value stays in [minimum, maximum] and touches stay in the allowed sub-range.
#pragma once

#include "engine/base/ccRetainedRef.h"

#include "extensions/gui/CCControl.h"

namespace engine {
class CCSprite;

namespace extension {

class CCControlSlider : public CCControl
{
  public:
    CCControlSlider() = default;
    ~CCControlSlider() override;

    // Null when a sprite is missing.
    static CCControlSlider* create(const char* backgroundFile, const char* progressFile, const char* thumbFile);
    static CCControlSlider* create(CCSprite* backgroundSprite, CCSprite* progressSprite, CCSprite* thumbSprite);
    virtual bool initWithSprites(CCSprite* backgroundSprite, CCSprite* progressSprite, CCSprite* thumbSprite);

    // Clamped to the range; always sends ValueChanged.
    virtual void setValue(float value);
    virtual float getValue() { return m_value; }
    virtual void setMinimumValue(float value);
    virtual float getMinimumValue() { return m_minimumValue; }
    virtual void setMaximumValue(float value);
    virtual float getMaximumValue() { return m_maximumValue; }
    virtual void setMinimumAllowedValue(float value) { m_minimumAllowedValue = value; }
    virtual float getMinimumAllowedValue() { return m_minimumAllowedValue; }
    virtual void setMaximumAllowedValue(float value) { m_maximumAllowedValue = value; }
    virtual float getMaximumAllowedValue() { return m_maximumAllowedValue; }
    virtual CCSprite* getThumbSprite() { return m_thumbSprite; }
    virtual void setThumbSprite(CCSprite* sprite);
    virtual CCSprite* getProgressSprite() { return m_progressSprite; }
    virtual void setProgressSprite(CCSprite* sprite);
    virtual CCSprite* getBackgroundSprite() { return m_backgroundSprite; }
    virtual void setBackgroundSprite(CCSprite* sprite);

    void setEnabled(bool enabled) override;
    // The bounding box widened by half a thumb on each side.
    bool isTouchInside(CCTouch* touch) override;
    CCPoint locationFromTouch(CCTouch* touch);
    void needsLayout() override;

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    // Ends the drag without a last step.
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

  protected:
    float valueForLocation(CCPoint location);
    // The background's width; 0 for a slider made without its parts.
    float trackWidth() const;
    void sliderBegan(CCPoint location);
    void sliderMoved(CCPoint location);
    void sliderEnded(CCPoint location);
    void releaseThumb();

    float m_value = 0.0f;
    float m_minimumValue = 0.0f;
    float m_maximumValue = 0.0f;
    float m_minimumAllowedValue = 0.0f;
    float m_maximumAllowedValue = 0.0f;
    RetainedRef<CCSprite> m_thumbSprite;
    RetainedRef<CCSprite> m_progressSprite;
    RetainedRef<CCSprite> m_backgroundSprite;
};

} // namespace extension
} // namespace engine
