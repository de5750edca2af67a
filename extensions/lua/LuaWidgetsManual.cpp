// Widget operations behind the hand-shaped Lua wrappers (see LuaWidgetsManual.h).
#include "extensions/lua/LuaWidgetsManual.h"

#include "engine/base/CCArray.h"
#include "scripting/lua/LuaBindingSupport.h"
#include "scripting/lua/LuaKeptArrays.h"
#include "scripting/lua/LuaParentLinks.h"

namespace engine {
namespace luabind {

namespace {

// Applies `apply` to the widget, then, when containChild is set, recurses into each child with
// containChild forced true, so the whole subtree is reached depth first; a root with children A
// (holding A1) and B is visited as root, A, A1, B.
template <class Apply> void walkWidgets(UIWidget* widget, bool containChild, const Apply& apply)
{
    apply(widget);
    if (!containChild)
        return;
    CCArray* children = widget->getChildren();
    // A leaf may have no children array, so a null array ends the loop; count() is read again on
    // each pass, and every child is taken as a UIWidget.
    for (unsigned i = 0; children && i < children->count(); ++i)
        walkWidgets(static_cast<UIWidget*>(children->objectAtIndex(i)), true, apply);
}

} // namespace

void layerRemoveWidgetAndCleanUp(UILayer* layer, UIWidget* widget, bool)
{
    layer->removeWidget(widget);
}

void widgetSetBright(UIWidget* widget, bool bright, bool containChild)
{
    walkWidgets(widget, containChild, [bright](UIWidget* w) { w->setBright(bright); });
}

void widgetSetTouchEnable(UIWidget* widget, bool enable, bool containChild)
{
    walkWidgets(widget, containChild, [enable](UIWidget* w) { w->setTouchEnabled(enable); });
}

void widgetDisable(UIWidget* widget, bool containChild)
{
    // Two separate walks, so every widget in the subtree is dimmed before any of them loses touch.
    widgetSetBright(widget, false, containChild);
    widgetSetTouchEnable(widget, false, containChild);
}

void widgetActive(UIWidget* widget, bool containChild)
{
    widgetSetBright(widget, true, containChild);
    widgetSetTouchEnable(widget, true, containChild);
}

// For example, world position (100, 50), anchor (0.5, 0.5) and size 40 x 20 give a rectangle from
// (80, 40) of size 40 x 20; anchor (0, 0) would put its origin at the world position itself.
CCRect widgetGetRect(UIWidget* widget)
{
    const CCPoint world = widget->getWorldPosition();
    const CCPoint& anchor = widget->getAnchorPoint();
    const CCSize& size = widget->getSize();
    return CCRect(world.x - size.width * anchor.x, world.y - size.height * anchor.y, size.width, size.height);
}

void widgetAddCCNode(UIWidget* widget, CCNode* node)
{
    widget->addRenderer(node, 0);
}

CCArray* widgetGetChildren(UIWidget* widget)
{
    return luabind::copyOfKept(widget->getChildren());
}

void widgetSetParent(UIWidget* widget, UIWidget* parent)
{
    setParentLink(widget, parent, "widget");
}

void widgetOnEnter(UIWidget* widget)
{
    // The lambda returns onEnter's void result, which C++ permits, so whileHeld's deduced return
    // type is void; the same holds for the other void forwarding calls below.
    whileHeld(widget, [&] { return widget->onEnter(); });
}

void widgetOnExit(UIWidget* widget)
{
    whileHeld(widget, [&] { return widget->onExit(); });
}

void widgetCheckChildInfo(UIWidget* widget, int state, UIWidget* sender, const CCPoint& point)
{
    whileHeld(widget, [&] { return widget->checkChildInfo(state, sender, point); });
}

bool widgetOnTouchBegan(UIWidget* widget, const CCPoint& point)
{
    // The bool from onTouchBegan is computed while the widget is held and passed back out of
    // whileHeld to the script.
    return whileHeld(widget, [&] { return widget->onTouchBegan(point); });
}

void widgetOnTouchMoved(UIWidget* widget, const CCPoint& point)
{
    whileHeld(widget, [&] { return widget->onTouchMoved(point); });
}

void widgetOnTouchEnded(UIWidget* widget, const CCPoint& point)
{
    whileHeld(widget, [&] { return widget->onTouchEnded(point); });
}

void widgetOnTouchCancelled(UIWidget* widget, const CCPoint& point)
{
    whileHeld(widget, [&] { return widget->onTouchCancelled(point); });
}

void widgetOnTouchLongClicked(UIWidget* widget, const CCPoint& point)
{
    whileHeld(widget, [&] { return widget->onTouchLongClicked(point); });
}

void widgetPushDownEvent(UIWidget* widget)
{
    whileHeld(widget, [&] { return widget->pushDownEvent(); });
}

void widgetMoveEvent(UIWidget* widget)
{
    whileHeld(widget, [&] { return widget->moveEvent(); });
}

void widgetReleaseUpEvent(UIWidget* widget)
{
    whileHeld(widget, [&] { return widget->releaseUpEvent(); });
}

void widgetCancelUpEvent(UIWidget* widget)
{
    whileHeld(widget, [&] { return widget->cancelUpEvent(); });
}

void widgetUpdate(UIWidget* widget, float dt)
{
    whileHeld(widget, [&] { return widget->update(dt); });
}

void buttonSetTextColor(UIButton* button, unsigned char r, unsigned char g, unsigned char b)
{
    button->setTitleColor(ccc3(r, g, b));
}

void buttonSetFontSize(UIButton* button, int size)
{
    // The script's whole-number size becomes the float the title expects, so 18 is set as 18.0.
    button->setTitleFontSize(static_cast<float>(size));
}

void buttonSetScale9Size(UIButton* button, CCSize size)
{
    // setSize alone would leave scale-nine as it was, so it is switched on first; the image view
    // and slider setters below take the same two steps.
    button->setScale9Enabled(true);
    button->setSize(size);
}

CCLabelTTFStroke* buttonGetTextRender(UIButton* button)
{
    return button->getTitleRenderer();
}

CCLabelTTFStroke* labelGetTextRender(UILabel* label)
{
    return static_cast<CCLabelTTFStroke*>(label->getValidNode());
}

void imageViewCheckDoubleClick(UIImageView* imageView, float dt)
{
    whileHeld(imageView, [&] { return imageView->checkDoubleClick(dt); });
}

void imageViewSetScale9Size(UIImageView* imageView, CCSize size)
{
    imageView->setScale9Enabled(true);
    imageView->setSize(size);
}

void sliderSetScale9Size(UISlider* slider, CCSize size)
{
    slider->setScale9Enabled(true);
    slider->setSize(size);
}

} // namespace luabind
} // namespace engine

// Like the scroll-interface getters, the userdata is first taken as the concrete text field so
// that the cast to its CCTextFieldDelegate base adjusts the pointer correctly, and a first
// argument that gives no field raises a Lua error.
int tolua_get_UICCTextField___CCTextFieldDelegate__(lua_State* L)
{
    using engine::extension::UICCTextField;
    auto* self = engine::script::handed(static_cast<UICCTextField*>(tolua_tousertype(L, 1, nullptr)));
    if (self == nullptr)
        engine::script::raiseError(L, "invalid 'self' in accessing variable '__CCTextFieldDelegate__'", nullptr);
    engine::script::pushViewOfObject(L, static_cast<engine::CCTextFieldDelegate*>(self), "CCTextFieldDelegate", self);
    return 1;
}
