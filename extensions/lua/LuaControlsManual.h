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
#include "tolua++.h"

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

// Constants of a group, checked before they become the group's enumeration.
void editBoxSetInputMode(extension::CCEditBox* self, int inputMode);
void editBoxSetInputFlag(extension::CCEditBox* self, int inputFlag);
void editBoxSetReturnType(extension::CCEditBox* self, int returnType);
void scrollViewSetDirection(extension::CCScrollView* self, int direction);
void tableViewSetFillOrder(extension::CCTableView* self, int order);

}  // namespace luabind
}  // namespace engine

// `new` of these modules gives an object that is initialised with empty parts (no sprites,
// a 200 x 200 view, an empty size), so that no later call meets a half-built one.
#define ENGINE_EXTENSION_NEW(Class)                                 \
    int tolua_EngineExtensions_##Class##_new00(lua_State* L);       \
    int tolua_EngineExtensions_##Class##_new00_local(lua_State* L);
#define TOLUA_DISABLE_tolua_EngineExtensions_CCScale9Sprite_new00
#define TOLUA_DISABLE_tolua_EngineExtensions_CCScale9Sprite_new00_local
#define TOLUA_DISABLE_tolua_EngineExtensions_CCControl_new00
#define TOLUA_DISABLE_tolua_EngineExtensions_CCControl_new00_local
#define TOLUA_DISABLE_tolua_EngineExtensions_CCControlButton_new00
#define TOLUA_DISABLE_tolua_EngineExtensions_CCControlButton_new00_local
#define TOLUA_DISABLE_tolua_EngineExtensions_CCControlSlider_new00
#define TOLUA_DISABLE_tolua_EngineExtensions_CCControlSlider_new00_local
#define TOLUA_DISABLE_tolua_EngineExtensions_CCControlColourPicker_new00
#define TOLUA_DISABLE_tolua_EngineExtensions_CCControlColourPicker_new00_local
#define TOLUA_DISABLE_tolua_EngineExtensions_CCControlSwitch_new00
#define TOLUA_DISABLE_tolua_EngineExtensions_CCControlSwitch_new00_local
#define TOLUA_DISABLE_tolua_EngineExtensions_CCControlPotentiometer_new00
#define TOLUA_DISABLE_tolua_EngineExtensions_CCControlPotentiometer_new00_local
#define TOLUA_DISABLE_tolua_EngineExtensions_CCControlStepper_new00
#define TOLUA_DISABLE_tolua_EngineExtensions_CCControlStepper_new00_local
#define TOLUA_DISABLE_tolua_EngineExtensions_CCEditBox_new00
#define TOLUA_DISABLE_tolua_EngineExtensions_CCEditBox_new00_local
#define TOLUA_DISABLE_tolua_EngineExtensions_CCScrollView_new00
#define TOLUA_DISABLE_tolua_EngineExtensions_CCScrollView_new00_local
#define TOLUA_DISABLE_tolua_EngineExtensions_CCTableView_new00
#define TOLUA_DISABLE_tolua_EngineExtensions_CCTableView_new00_local
ENGINE_EXTENSION_NEW(CCScale9Sprite)
ENGINE_EXTENSION_NEW(CCControl)
ENGINE_EXTENSION_NEW(CCControlButton)
ENGINE_EXTENSION_NEW(CCControlSlider)
ENGINE_EXTENSION_NEW(CCControlColourPicker)
ENGINE_EXTENSION_NEW(CCControlSwitch)
ENGINE_EXTENSION_NEW(CCControlPotentiometer)
ENGINE_EXTENSION_NEW(CCControlStepper)
ENGINE_EXTENSION_NEW(CCEditBox)
ENGINE_EXTENSION_NEW(CCScrollView)
ENGINE_EXTENSION_NEW(CCTableView)
#undef ENGINE_EXTENSION_NEW
