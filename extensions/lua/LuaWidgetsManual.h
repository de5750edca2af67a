// Widget operations the generated Lua wrappers call where a plain member call would not do:
// the recursive bright and touch setters, the widget rectangle, the shorthand forms of a few
// setters, and the calls that may reach a script handler, which keep the widget alive until
// they return (the handler may drop it).
#pragma once

#include "engine/actions/CCAction.h"
#include "engine/actions/CCActionManager.h"
#include "engine/base/CCArray.h"
#include "engine/base/CCGeometry.h"
#include "extensions/gui/MyGui.h"
#include "extensions/gui/UIButton.h"
#include "extensions/gui/UICheckBox.h"
#include "extensions/gui/UIImageView.h"
#include "extensions/gui/UILabel.h"
#include "extensions/gui/UILayer.h"
#include "extensions/gui/UILayout.h"
#include "extensions/gui/UILoadingBar.h"
#include "extensions/gui/UIRectClippingNode.h"
#include "extensions/gui/UISlider.h"
#include "extensions/gui/UITextField.h"
#include "extensions/gui/UIWidget.h"
#include "engine/base/ccRetainedRef.h"
#include "game/CCLabelTTFStroke.h"
#include "tolua++.h"

namespace engine {
namespace luabind {

using extension::UIButton;
using extension::UIImageView;
using extension::UILabel;
using extension::UILayer;
using extension::UISlider;
using extension::UIWidget;

// Runs a call that may reach a script handler, which may drop the widget, with the widget held.
template <class Widget, class Call> auto whileHeld(Widget* widget, const Call& call)
{
    RetainedRef<Widget> held(widget);
    return call();
}

// The layer's removal; `cleanup` is part of the script's call but changes nothing.
void layerRemoveWidgetAndCleanUp(UILayer* layer, UIWidget* widget, bool cleanup);

// Recursive setters: the widget, then (with containChild) each descendant, depth first.
void widgetSetBright(UIWidget* widget, bool bright, bool containChild);
void widgetSetTouchEnable(UIWidget* widget, bool enable, bool containChild);
// Not bright and not touchable / bright and touchable: the whole bright walk, then the touch walk.
void widgetDisable(UIWidget* widget, bool containChild);
void widgetActive(UIWidget* widget, bool containChild);
// The widget's rectangle in world space: its world position less the anchor's share of its size.
CCRect widgetGetRect(UIWidget* widget);
void widgetAddCCNode(UIWidget* widget, CCNode* node);
// A copy of the children: the widget walks its own array as widgets, so scripts get no
// handle to put other objects into it or to release its children behind its back.
CCArray* widgetGetChildren(UIWidget* widget);
// A script may name only the widget's actual container (or none) as its parent: any other
// widget would be left pointing at a container that neither holds nor keeps it.
void widgetSetParent(UIWidget* widget, UIWidget* parent);

void widgetOnEnter(UIWidget* widget);
void widgetOnExit(UIWidget* widget);
void widgetCheckChildInfo(UIWidget* widget, int state, UIWidget* sender, const CCPoint& point);
bool widgetOnTouchBegan(UIWidget* widget, const CCPoint& point);
void widgetOnTouchMoved(UIWidget* widget, const CCPoint& point);
void widgetOnTouchEnded(UIWidget* widget, const CCPoint& point);
void widgetOnTouchCancelled(UIWidget* widget, const CCPoint& point);
void widgetOnTouchLongClicked(UIWidget* widget, const CCPoint& point);
void widgetPushDownEvent(UIWidget* widget);
void widgetMoveEvent(UIWidget* widget);
void widgetReleaseUpEvent(UIWidget* widget);
void widgetCancelUpEvent(UIWidget* widget);
void widgetUpdate(UIWidget* widget, float dt);

void buttonSetTextColor(UIButton* button, unsigned char r, unsigned char g, unsigned char b);
void buttonSetFontSize(UIButton* button, int size);
void buttonSetScale9Size(UIButton* button, CCSize size);
CCLabelTTFStroke* buttonGetTextRender(UIButton* button);
CCLabelTTFStroke* labelGetTextRender(UILabel* label);
void imageViewCheckDoubleClick(UIImageView* imageView, float dt);
void imageViewSetScale9Size(UIImageView* imageView, CCSize size);
void sliderSetScale9Size(UISlider* slider, CCSize size);

} // namespace luabind
} // namespace engine

// The text field's CCTextFieldDelegate side, as a view that is cleared with the field.
#define TOLUA_DISABLE_tolua_get_UICCTextField___CCTextFieldDelegate__
int tolua_get_UICCTextField___CCTextFieldDelegate__(lua_State* L);
