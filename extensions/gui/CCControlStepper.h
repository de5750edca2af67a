// The minus/plus stepper: two halves with "-" and "+" labels that lower or raise a value by
// a step within [minimum, maximum], optionally wrapping; holding a half repeats the step,
// slowly at first and then on every tick.
#pragma once

#include "engine/base/ccRetainedRef.h"

#include "extensions/gui/CCControl.h"

namespace engine {
class CCLabelTTF;
class CCSprite;

namespace extension {

enum CCControlStepperPart {
    kCCControlStepperPartMinus = 0,
    kCCControlStepperPartPlus,
    kCCControlStepperPartNone,
};

class CCControlStepper : public CCControl
{
  public:
    CCControlStepper() = default;
    ~CCControlStepper() override;

    // Null when a sprite is missing.
    static CCControlStepper* create(CCSprite* minusSprite, CCSprite* plusSprite);
    virtual bool initWithMinusSpriteAndPlusSprite(CCSprite* minusSprite, CCSprite* plusSprite);

    virtual void setWraps(bool wraps);
    virtual void setMinimumValue(double minimumValue);
    virtual void setMaximumValue(double maximumValue);
    virtual void setValue(double value);
    virtual double getValue() { return m_value; }
    virtual void setStepValue(double stepValue) { m_stepValue = stepValue; }
    virtual void setValueWithSendingEvent(double value, bool send);
    virtual bool isContinuous() { return m_continuous; }
    virtual CCSprite* getMinusSprite() { return m_minusSprite; }
    virtual void setMinusSprite(CCSprite* sprite);
    virtual CCSprite* getPlusSprite() { return m_plusSprite; }
    virtual void setPlusSprite(CCSprite* sprite);
    virtual CCLabelTTF* getMinusLabel() { return m_minusLabel; }
    virtual void setMinusLabel(CCLabelTTF* label);
    virtual CCLabelTTF* getPlusLabel() { return m_plusLabel; }
    virtual void setPlusLabel(CCLabelTTF* label);

    void updateLayoutUsingTouchLocation(CCPoint location);
    void startAutorepeat();
    void stopAutorepeat();
    // The auto-repeat tick.
    void update(float dt) override;
    CCControlStepperPart getTouchedPart() const { return m_touchedPart; }

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    // Ends the hold without the release step.
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

    static constexpr float kAutorepeatDelay = 0.45f;
    static constexpr float kAutorepeatInterval = 0.15f;

  private:
    void clearTints();

    RetainedRef<CCSprite> m_minusSprite;
    RetainedRef<CCSprite> m_plusSprite;
    RetainedRef<CCLabelTTF> m_minusLabel;
    RetainedRef<CCLabelTTF> m_plusLabel;
    double m_value = 0;
    bool m_continuous = false;
    bool m_autorepeat = false;
    bool m_wraps = false;
    double m_minimumValue = 0;
    double m_maximumValue = 0;
    double m_stepValue = 0;
    bool m_touchInsideFlag = false;
    CCControlStepperPart m_touchedPart = kCCControlStepperPartNone;
    int m_autorepeatCount = 0;
};

} // namespace extension
} // namespace engine
