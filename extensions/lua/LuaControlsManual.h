// Control operations behind the hand-shaped Lua wrappers: target-actions with a selector a
// script made (accepted, never stored), the button's per-state tables (handed out as copies,
// taken only with entries of their kind, so no lookup meets a foreign object), the colour
// picker's reactions to a sender that must be its own kind of picker, and the point distance
// the potentiometer module computes itself.
#pragma once

#include "engine/base/CCDictionary.h"
#include "engine/base/CCGeometry.h"
#include "extensions/gui/CCControl.h"
#include "extensions/gui/CCControlButton.h"
#include "extensions/gui/CCControlColourPicker.h"
#include "extensions/gui/CCControlPotentiometer.h"
#include "extensions/gui/CCControlSlider.h"
#include "extensions/gui/CCControlStepper.h"
#include "extensions/gui/CCControlSwitch.h"
#include "extensions/gui/CCEditBox.h"
#include "extensions/gui/CCScale9Sprite.h"
#include "extensions/gui/CCScrollView.h"
#include "extensions/gui/CCTableView.h"
#include "extensions/gui/CCTableViewCell.h"

namespace engine {
namespace luabind {

using extension::CCControl;
using extension::CCControlButton;
using extension::CCControlColourPicker;
using extension::CCControlPotentiometer;

void controlIgnoreTargetAction(CCControl* self, CCObject* target, extension::SEL_CCControlHandler action,
                               unsigned int controlEvents);

CCDictionary* buttonTitleTable(CCControlButton* self);
void buttonSetTitleTable(CCControlButton* self, CCDictionary* table);
CCDictionary* buttonTitleColorTable(CCControlButton* self);
void buttonSetTitleColorTable(CCControlButton* self, CCDictionary* table);
CCDictionary* buttonTitleLabelTable(CCControlButton* self);
void buttonSetTitleLabelTable(CCControlButton* self, CCDictionary* table);
CCDictionary* buttonBackgroundTable(CCControlButton* self);
void buttonSetBackgroundTable(CCControlButton* self, CCDictionary* table);
// A nil title is the empty title.
bool buttonInitWithTitle(CCControlButton* self, const char* title, const char* fontName, float fontSize);

void pickerHueChanged(CCControlColourPicker* self, CCObject* sender, unsigned int controlEvent);
void pickerColourChanged(CCControlColourPicker* self, CCObject* sender, unsigned int controlEvent);

float pointDistance(CCControlPotentiometer* self, CCPoint a, CCPoint b);

}  // namespace luabind
}  // namespace engine
