// A rotary knob: a track, a radial progress timer filled with the value and a thumb turned
// with it; the finger turns it by circling the centre, one full turn covering the range.
#pragma once

#include "engine/base/ccRetainedRef.h"

#include "extensions/gui/CCControl.h"

namespace engine {
class CCProgressTimer;
class CCSprite;

namespace extension {

class CCControlPotentiometer : public CCControl
{
  public:
    CCControlPotentiometer() = default;
    ~CCControlPotentiometer() override;

    // Null when a file gives no sprite or the initialiser fails.
    static CCControlPotentiometer* create(const char* backgroundFile, const char* progressFile, const char* thumbFile);
    bool initWithTrackSprite_ProgressTimer_ThumbSprite(CCSprite* trackSprite, CCProgressTimer* progressTimer,
                                                       CCSprite* thumbSprite);

    void setValue(float value);
    float getValue() { return m_value; }
    // Moves the value to the new maximum.
    void setMinimumValue(float minimumValue);
    float getMinimumValue() { return m_minimumValue; }
    // Moves the value to the new minimum.
    void setMaximumValue(float maximumValue);
    float getMaximumValue() { return m_maximumValue; }

    virtual CCSprite* getThumbSprite() { return m_thumbSprite; }
    virtual void setThumbSprite(CCSprite* sprite);
    virtual CCProgressTimer* getProgressTimer() { return m_progressTimer; }
    virtual void setProgressTimer(CCProgressTimer* timer);
    virtual CCPoint getPreviousLocation() { return m_previousLocation; }
    virtual void setPreviousLocation(CCPoint location) { m_previousLocation = location; }

    void setEnabled(bool enabled) override;
    // Within half the smaller side of the centre.
    bool isTouchInside(CCTouch* touch) override;
    float distanceBetweenPointAndPoint(CCPoint point1, CCPoint point2);
    // Clockwise from the y axis is positive.
    float angleInDegreesBetweenLineFromPoint_toPoint_toLineFromPoint_toPoint(CCPoint beginLineA, CCPoint endLineA,
                                                                             CCPoint beginLineB, CCPoint endLineB);
    void potentiometerBegan(CCPoint location);
    void potentiometerMoved(CCPoint location);
    void potentiometerEnded(CCPoint location);

    bool ccTouchBegan(CCTouch* touch, CCEvent* event) override;
    void ccTouchMoved(CCTouch* touch, CCEvent* event) override;
    void ccTouchEnded(CCTouch* touch, CCEvent* event) override;
    // Ends the turn without a last step.
    void ccTouchCancelled(CCTouch* touch, CCEvent* event) override;

  private:
    RetainedRef<CCSprite> m_thumbSprite;
    RetainedRef<CCProgressTimer> m_progressTimer;
    CCPoint m_previousLocation;
    float m_value = 0.0f;
    float m_minimumValue = 0.0f;
    float m_maximumValue = 0.0f;
};

} // namespace extension
} // namespace engine
