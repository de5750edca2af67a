// The colour picker: a hue ring and a saturation/brightness square drawn from one sprite
// sheet; the picker keeps the colour as HSV, shows it as its node colour, and sends
// ValueChanged when the user changes it through either sub-picker.
#pragma once

#include "engine/base/ccRetainedRef.h"
#include "extensions/gui/CCControl.h"
#include "extensions/gui/CCControlSupport.h"

namespace engine {
class CCSprite;

namespace extension {

// The sheet's files and frames.
extern const char* const kColourPickerSheet;

class CCControlHuePicker : public CCControl
{
  public:
    CCControlHuePicker() = default;
    ~CCControlHuePicker() override;
    // Null when the sheet's frames are missing.
    static CCControlHuePicker* create(CCNode* target, CCPoint position);
    virtual bool initWithTargetAndPosition(CCNode* target, CCPoint position);

    virtual float getHue() { return m_hue; }
    virtual void setHue(float hueValue);
    virtual float getHuePercentage() { return m_huePercentage; }
    virtual void setHuePercentage(float hueValueInPercent);
    virtual CCSprite* getBackground() { return m_background; }
    virtual void setBackground(CCSprite* sprite);
    virtual CCSprite* getSlider() { return m_slider; }
    virtual void setSlider(CCSprite* sprite);
    virtual CCPoint getStartPosition() { return m_startPos; }
    void setEnabled(bool enabled) override;

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;

  private:
    // Whether the location is on the ring; when it is, the hue follows it and ValueChanged goes out.
    bool checkSliderPosition(CCPoint location);
    CCPoint centre();

    float m_hue = 0.0f;
    float m_huePercentage = 0.0f;
    RetainedRef<CCSprite> m_background;
    RetainedRef<CCSprite> m_slider;
    CCPoint m_startPos;
};

class CCControlSaturationBrightnessPicker : public CCControl
{
  public:
    CCControlSaturationBrightnessPicker() = default;
    ~CCControlSaturationBrightnessPicker() override;
    static CCControlSaturationBrightnessPicker* create(CCNode* target, CCPoint position);
    virtual bool initWithTargetAndPosition(CCNode* target, CCPoint position);

    virtual float getSaturation() { return m_saturation; }
    virtual float getBrightness() { return m_brightness; }
    virtual CCSprite* getBackground() { return m_background; }
    virtual CCSprite* getOverlay() { return m_overlay; }
    virtual CCSprite* getShadow() { return m_shadow; }
    virtual CCSprite* getSlider() { return m_slider; }
    virtual CCPoint getStartPosition() { return m_startPos; }
    virtual void tintForHue(HsvColour colour);
    virtual void placeDraggerForHsv(HsvColour colour);
    void setEnabled(bool enabled) override;

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;

  private:
    void moveSliderTo(CCPoint point);
    bool checkSliderPosition(CCPoint location);
    CCPoint centre();

    float m_saturation = 0.0f;
    float m_brightness = 0.0f;
    // Placed on the sheet given at creation; held, since scripts can take them off it.
    RetainedRef<CCSprite> m_background;
    RetainedRef<CCSprite> m_overlay;
    RetainedRef<CCSprite> m_shadow;
    RetainedRef<CCSprite> m_slider;
    CCPoint m_startPos;
    int m_boxPos = 0;
    int m_boxSize = 0;
};

class CCControlColourPicker : public CCControl
{
  public:
    CCControlColourPicker() = default;
    ~CCControlColourPicker() override;
    // Null when the sheet's frames are missing.
    static CCControlColourPicker* create();
    bool init() override;

    void setColor(const ccColor3B& colour) override;
    void setEnabled(bool enabled) override;
    // The panel claims no touch; its sub-pickers do.
    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override { return false; }

    void hueSliderValueChanged(CCObject* sender, unsigned int controlEvent);
    void colourSliderValueChanged(CCObject* sender, unsigned int controlEvent);

    virtual CCControlSaturationBrightnessPicker* getcolourPicker() { return m_colourPicker; }
    virtual void setcolourPicker(CCControlSaturationBrightnessPicker* picker);
    virtual CCControlHuePicker* getHuePicker() { return m_huePicker; }
    virtual void setHuePicker(CCControlHuePicker* picker);
    virtual CCSprite* getBackground() { return m_background; }
    virtual void setBackground(CCSprite* sprite);
    const HsvColour& getHsv() const { return m_hsv; }

  private:
    void updateControlPicker();
    void updateHueAndControlPicker();
    void applyHsv();

    HsvColour m_hsv{0, 0, 0};
    RetainedRef<CCControlSaturationBrightnessPicker> m_colourPicker;
    RetainedRef<CCControlHuePicker> m_huePicker;
    RetainedRef<CCSprite> m_background;
};

} // namespace extension
} // namespace engine
