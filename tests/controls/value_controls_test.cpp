// The value controls: the switch (tap and drag, the slide, the mask's alpha on screen), the
// slider (allowed range, wide touch area, progress cut at the thumb), the potentiometer
// (turning around its centre), the stepper (auto-repeat timing, wrapping) and the colour
// picker (HSV conversions, ring and square touches) — touches and time driven step by step.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/base/CCPointExtension.h"
#include "engine/platform/ios/CCFileUtils.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCLayerColor.h"
#include "engine/render/CCSprite.h"
#include "engine/render/CCSpriteFrameCache.h"
#include "extensions/gui/CCControlColourPicker.h"
#include "extensions/gui/CCControlPotentiometer.h"
#include "extensions/gui/CCControlSlider.h"
#include "extensions/gui/CCControlStepper.h"
#include "extensions/gui/CCControlSwitch.h"
#include "tests/controls/controls_support.h"
#include "tests/gui/gui_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

const std::string kExtensions = std::string(RESOURCES_DIR) + "/extensions/";

CCSprite* sprite(const char* file)
{
    return CCSprite::create((kExtensions + file).c_str());
}
CCSprite* solid(const char* name, int width, int height)
{
    return CCSprite::create(gui::solidPng(name, width, height, 200, 60, 60).c_str());
}

void listen(CCControl* control, controls::Listener& listener)
{
    control->addTargetWithActionForControlEvents(&listener, cccontrol_selector(controls::Listener::onEvent),
                                                 CCControlEventValueChanged);
}

// ---------------------------------------------------------------- switch

class Switch : public controls::ControlTest
{
  protected:
    CCControlSwitch* make()
    {
        CCControlSwitch* made = CCControlSwitch::create(sprite("switch_mask.png"), sprite("switch_on.png"),
                                                        sprite("switch_off.png"), sprite("switch_thumb.png"));
        EXPECT_TRUE(made);
        put(made, 320, 480); // 80 x 32: 280..360 x 464..496
        return made;
    }
};

TEST_F(Switch, TapTogglesAtOnceAndSlidesInAFifthOfASecond)
{
    CCControlSwitch* toggle = make();
    controls::Listener listener;
    listen(toggle, listener);
    EXPECT_TRUE(toggle->isOn());
    CCControlSwitchSprite* strip = toggle->getSwitchSprite();
    EXPECT_EQ(strip->getSliderXPosition(), 0);
    EXPECT_FLOAT_EQ(strip->getOffPosition(), 16 - 80);
    EXPECT_EQ(controls::heardText(), ""); // nothing sent until touched

    gui::tapAt(320, 480);
    EXPECT_EQ(controls::heardText(), "native 256");
    EXPECT_FALSE(toggle->isOn());
    controls::advance(0);
    controls::advance(0.1f);
    EXPECT_NEAR(strip->getSliderXPosition(), -32, 0.5f);
    controls::advance(0.1f);
    EXPECT_FLOAT_EQ(strip->getSliderXPosition(), -64);

    toggle->setOn(true); // not animated: at once, and still an event
    EXPECT_EQ(strip->getSliderXPosition(), 0);
    EXPECT_EQ(controls::heardText(), "native 256, native 256");
}

TEST_F(Switch, DragSettlesOnTheSideOfTheLiftAndStopsAtTheEnds)
{
    CCControlSwitch* toggle = make();
    CCControlSwitchSprite* strip = toggle->getSwitchSprite();
    gui::touchBegan(300, 480);
    gui::touchMoved(100, 480); // far past the off end
    EXPECT_FLOAT_EQ(strip->getSliderXPosition(), strip->getOffPosition());
    gui::touchMoved(320, 480);
    gui::touchEnded(320, 480); // exactly the middle: on
    EXPECT_TRUE(toggle->isOn());

    gui::touchBegan(340, 480);
    gui::touchMoved(500, 480);
    EXPECT_EQ(strip->getSliderXPosition(), 0); // never past the on end
    gui::touchMoved(319, 480);
    gui::touchEnded(319, 480);
    EXPECT_FALSE(toggle->isOn());

    toggle->setEnabled(false);
    EXPECT_EQ(strip->getOpacity(), 128);
    EXPECT_EQ(toggle->getState(), CCControlStateNormal);
    gui::tapAt(320, 480);
    EXPECT_FALSE(toggle->isOn()); // a disabled switch claims no touch
}

TEST_F(Switch, MaskCutsTheStripOnScreen)
{
    CCLayerColor* back = CCLayerColor::create(ccColor4B{0, 0, 255, 255});
    stage->addChild(back, -1);
    make();
    luascene::drawFrame();
    const std::vector<uint8_t> inside = gui::pixelAt(300, 480); // the on image through the mask
    const std::vector<uint8_t> corner = gui::pixelAt(281, 465); // outside the rounded mask
    EXPECT_NEAR(inside[0], 40, 3);
    EXPECT_NEAR(inside[1], 170, 3);
    EXPECT_NEAR(inside[2], 80, 3);
    EXPECT_EQ(corner[2], 255); // the blue behind shows
    EXPECT_LT(corner[1], 10);
}

// ---------------------------------------------------------------- slider

class Slider : public controls::ControlTest
{
  protected:
    CCControlSlider* make()
    {
        CCControlSlider* made = CCControlSlider::create(solid("track.png", 200, 10), solid("progress.png", 200, 10),
                                                        solid("thumb.png", 20, 20));
        EXPECT_TRUE(made);
        put(made, 320, 300); // the track runs from x 220 to 420
        return made;
    }
};

TEST_F(Slider, TouchesStayInTheAllowedRangeWhileSetValueDoesNot)
{
    CCControlSlider* slider = make();
    EXPECT_EQ(slider->getValue(), 0);
    gui::tapAt(420, 300);
    EXPECT_FLOAT_EQ(slider->getValue(), 1);
    slider->setMaximumAllowedValue(0.5f);
    gui::tapAt(420, 300);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.5f);
    slider->setValue(0.8f);
    EXPECT_FLOAT_EQ(slider->getValue(), 0.8f);
    EXPECT_FLOAT_EQ(slider->getProgressSprite()->getTextureRect().size.width, 160); // cut at the thumb
    EXPECT_FLOAT_EQ(slider->getThumbSprite()->getPositionX(), 160);

    controls::Listener listener;
    listen(slider, listener);
    gui::touchBegan(212, 300); // half a thumb left of the track still counts
    EXPECT_TRUE(slider->isSelected());
    EXPECT_EQ(slider->getValue(), 0);
    gui::touchEnded(212, 300);
    EXPECT_EQ(controls::heardText(), "native 256, native 256");

    slider->setMinimumValue(5);
    EXPECT_EQ(slider->getMaximumValue(), 6);
    EXPECT_EQ(slider->getValue(), 5);
}

TEST_F(Slider, CancelledTouchEndsTheDragWithoutALastStep)
{
    CCControlSlider* slider = make();
    controls::Listener listener;
    gui::touchBegan(320, 300);
    listen(slider, listener);
    controls::touchCancelled(320, 300);
    EXPECT_FALSE(slider->isSelected());
    EXPECT_EQ(slider->getThumbSprite()->getColor().r, 255);
    EXPECT_EQ(controls::heardText(), "");
}

// ---------------------------------------------------------------- potentiometer

class Potentiometer : public controls::ControlTest
{
};

TEST_F(Potentiometer, TurnsWithTheFingerAroundItsCentre)
{
    CCControlPotentiometer* knob =
        CCControlPotentiometer::create(gui::solidPng("knob_track.png", 100, 100, 80, 80, 80).c_str(),
                                       gui::solidPng("knob_fill.png", 100, 100, 200, 200, 0).c_str(),
                                       gui::solidPng("knob_thumb.png", 20, 20, 255, 255, 255).c_str());
    ASSERT_TRUE(knob);
    put(knob, 320, 480); // centred on (320, 480), radius 50 for touches
    knob->setMaximumValue(100);
    EXPECT_EQ(knob->getValue(), 0);

    // A quarter circle clockwise from straight up.
    gui::touchBegan(320, 520);
    for (int degrees = 10; degrees <= 90; degrees += 10) {
        const float a = degrees * 3.14159265f / 180;
        gui::touchMoved(320 + 40 * std::sin(a), 480 + 40 * std::cos(a));
    }
    EXPECT_NEAR(knob->getValue(), 25, 0.01);
    EXPECT_TRUE(knob->isSelected());
    gui::touchEnded(360, 480);
    EXPECT_FALSE(knob->isSelected());

    // Past the bottom: 170 to 190 degrees is +20, not -340.
    auto at = [](float degrees) {
        const float a = degrees * 3.14159265f / 180;
        return CCPoint(320 + 40 * std::sin(a), 480 + 40 * std::cos(a));
    };
    gui::touchBegan(at(170).x, at(170).y);
    gui::touchMoved(at(190).x, at(190).y);
    EXPECT_NEAR(knob->getValue(), 25 + 20 / 3.6, 0.01);
    gui::touchEnded(at(190).x, at(190).y);

    const float before = knob->getValue();
    gui::touchBegan(320 + 45, 480 + 45); // in the box but outside the circle
    gui::touchMoved(320 + 45, 480 - 45);
    gui::touchEnded(320 + 45, 480 - 45);
    EXPECT_EQ(knob->getValue(), before);
}

// ---------------------------------------------------------------- stepper

class Stepper : public controls::ControlTest
{
  protected:
    CCControlStepper* make()
    {
        CCControlStepper* made = CCControlStepper::create(solid("minus.png", 50, 40), solid("plus.png", 50, 40));
        EXPECT_TRUE(made);
        put(made, 320, 480); // minus 270..320, plus 320..370
        return made;
    }
};

TEST_F(Stepper, TapStepsOnceAndLabelsMarkTheEnds)
{
    CCControlStepper* stepper = make();
    EXPECT_EQ(stepper->getMinusLabel()->getColor().r, 147);
    EXPECT_EQ(stepper->getPlusLabel()->getColor().r, 55);
    controls::Listener listener;
    listen(stepper, listener);
    gui::tapAt(350, 480);
    EXPECT_EQ(stepper->getValue(), 1);
    EXPECT_EQ(controls::heardText(), "native 256");
    EXPECT_EQ(stepper->getMinusLabel()->getColor().r, 55);

    stepper->setWraps(true);
    stepper->setValue(100);
    gui::tapAt(350, 480);
    EXPECT_EQ(stepper->getValue(), 0);
    EXPECT_EQ(stepper->getMinusLabel()->getColor().r, 55);
    EXPECT_EQ(stepper->getPlusLabel()->getColor().r, 55);
}

TEST_F(Stepper, HoldingRepeatsSlowlyThenOnEveryTick)
{
    CCControlStepper* stepper = make();
    gui::touchBegan(350, 480);
    // The first tick after 0.45 s, then one every 0.15 s: steps on ticks 0, 3, 6, 9, then on every tick from 12.
    std::vector<int> stepTimes; // in hundredths of a second
    double last = stepper->getValue();
    auto tick = [&](float seconds, int now) {
        controls::advance(seconds);
        if (stepper->getValue() != last)
            stepTimes.push_back(now);
        last = stepper->getValue();
    };
    controls::advance(0); // the timer starts counting
    tick(0.45f, 45);
    for (int now = 60; now <= 225; now += 15)
        tick(0.15f, now);
    tick(0.05f, 230);
    EXPECT_EQ(stepTimes, (std::vector<int>{45, 90, 135, 180, 225}));
    EXPECT_EQ(stepper->getValue(), 5);
    gui::touchEnded(350, 480);
    EXPECT_EQ(stepper->getValue(), 6);
    controls::advance(0.5f);
    EXPECT_EQ(stepper->getValue(), 6); // the repeat stopped with the release

    gui::touchBegan(350, 480);
    controls::touchCancelled(350, 480); // no final step, and the repeat stops
    controls::advance(1.0f);
    EXPECT_EQ(stepper->getValue(), 6);
    EXPECT_EQ(stepper->getPlusSprite()->getColor().r, 255);
}

// ---------------------------------------------------------------- colour picker

TEST(ColourSupport, ConversionsBetweenRgbAndHsv)
{
    struct Case
    {
        RgbaColour rgb;
        HsvColour hsv;
    };
    for (const Case& c : {Case{{1, 0, 0, 1}, {0, 1, 1}}, Case{{0, 0, 1, 1}, {240, 1, 1}},
                          Case{{0, 0, 0, 1}, {-1, 0, 0}}, Case{{0, 1, 0, 1}, {120, 1, 1}}}) {
        const HsvColour hsv = CCControlSupport::hsvFromRgb(c.rgb);
        EXPECT_DOUBLE_EQ(hsv.h, c.hsv.h);
        EXPECT_DOUBLE_EQ(hsv.s, c.hsv.s);
        EXPECT_DOUBLE_EQ(hsv.v, c.hsv.v);
    }
    const RgbaColour green = CCControlSupport::rgbFromHsv(HsvColour{120, 1, 1});
    EXPECT_EQ(green.r, 0);
    EXPECT_EQ(green.g, 1);
    EXPECT_EQ(green.b, 0);
    const RgbaColour grey = CCControlSupport::rgbFromHsv(HsvColour{0, 0, 0.5});
    EXPECT_EQ(grey.r + grey.g + grey.b, 0); // black, not grey
    EXPECT_TRUE(std::isnan(CCControlSupport::hsvFromRgb(RgbaColour{0.5, 0.5, 0.5, 1}).h));
    const RgbaColour odd = CCControlSupport::rgbFromHsv(HsvColour{1e30, 1, 1}); // no number for a sector
    EXPECT_EQ(odd.a, 1);
}

class ColourPicker : public controls::ControlTest
{
};

TEST_F(ColourPicker, RingTakesTouchesOnlyOnItsBandAndEveryChangeIsSent)
{
    CCSpriteFrameCache::sharedSpriteFrameCache()->removeSpriteFramesFromFile(kColourPickerSheet);
    EXPECT_FALSE(CCControlColourPicker::create()); // the sheet is not on the search paths yet
    CCFileUtils::sharedFileUtils()->addSearchPath(RESOURCES_DIR);
    CCControlColourPicker* picker = CCControlColourPicker::create();
    ASSERT_TRUE(picker);
    put(picker, 320, 480);
    controls::Listener listener, hue;
    listen(picker, listener);
    picker->setColor(ccColor3B{0, 0, 255});
    EXPECT_EQ(controls::heardText(), ""); // setColor sends nothing
    EXPECT_FLOAT_EQ(picker->getHuePicker()->getHue(), 240);
    listen(picker->getHuePicker(), hue);

    // 70 from (-10, 0) and clear of the square's disc (radius 60 around the ring's centre).
    const CCPoint onRing(-10 + 70 * std::cos(2.35f), 70 * std::sin(2.35f));
    gui::tapAt(320 + onRing.x, 480 + onRing.y);
    EXPECT_EQ(controls::heardText(), "native 256, native 256"); // the picker (listening first), then the ring's
    const float hueThere = std::atan2(onRing.y, onRing.x) * 57.29578f + 180;
    EXPECT_NEAR(picker->getHuePicker()->getHue(), hueThere, 0.01);
    for (float distance : {58.0f, 81.0f}) {
        gui::tapAt(320 - 10, 480 + distance);
        EXPECT_NEAR(picker->getHuePicker()->getHue(), hueThere, 0.01) << distance;
    }

    // The square: saturation grows to the left, brightness upwards, the knob kept on the disc.
    auto* square = picker->getcolourPicker();
    gui::touchBegan(320, 480);
    gui::touchMoved(320 + 39, 480 + 40); // past the value box's top right corner, inside the disc
    EXPECT_NEAR(square->getSaturation(), 1.0f / 60, 1e-5);
    EXPECT_NEAR(square->getBrightness(), 1.0f, 1e-5);
    gui::touchEnded(320 + 39, 480 + 40);
    square->placeDraggerForHsv(HsvColour{0, 1, 1});
    EXPECT_LE(ccpDistance(square->getSlider()->positionRef(), CCPoint(0, 0)), 60.001f);
}

} // namespace
