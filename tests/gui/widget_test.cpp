// The widget base: percent sizes resolved on entering, child order, bright and focus states,
// the script touch listener (filters, arguments, release of its Lua function) and clones.
#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "scripting/lua/tolua_fix.h"
#include "tests/gui/gui_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

// Counts the state hooks the widget base calls.
class StateCountingWidget : public UIWidget
{
  public:
    // Follows the create pattern: init, then autorelease, so the pool owns the new widget until
    // something retains it.
    static StateCountingWidget* create()
    {
        auto* widget = new StateCountingWidget();
        widget->init();
        widget->autorelease();
        return widget;
    }
    // Raised by the three state hooks below; the tests read the counters directly.
    int normal = 0, pressed = 0, disabled = 0;

  protected:
    void onNormalState() override { ++normal; }
    void onPressedState() override { ++pressed; }
    void onDisabledState() override { ++disabled; }
};

// Content adapt is turned off first so that setSize takes effect on a plain widget.
UIWidget* box(float width, float height)
{
    UIWidget* widget = UIWidget::create();
    widget->ignoreContentAdaptWithSize(false);
    widget->setSize(CCSize(width, height));
    return widget;
}

UILayout* panel(float width, float height)
{
    UILayout* layout = UILayout::create();
    layout->setSize(CCSize(width, height));
    return layout;
}

class WidgetBase : public gui::WidgetTest
{
};

TEST_F(WidgetBase, PercentSizeIsResolvedOnEnteringAndNeverDividesByZero)
{
    UIWidget* child = box(50, 50);
    EXPECT_EQ(child->getSizePercent().x, 0); // not running: the percent is left alone
    UILayout* parent = panel(200, 100);
    parent->addChild(child);
    layer->addWidget(parent); // the layer is on stage: the tree enters
    // On entering, the percent is derived from the parent's size: 50 / 200 = 0.25 and 50 / 100 =
    // 0.5.
    EXPECT_FLOAT_EQ(child->getSizePercent().x, 0.25f);
    EXPECT_FLOAT_EQ(child->getSizePercent().y, 0.5f);

    // A parent of width 0 leaves the x percents of its child at 0 instead of dividing by zero,
    // while y is still 50 / 100.
    UILayout* flat = panel(0, 100);
    UIWidget* inFlat = box(50, 50);
    flat->addChild(inFlat);
    layer->addWidget(flat);
    EXPECT_EQ(inFlat->getSizePercent().x, 0);
    EXPECT_FLOAT_EQ(inFlat->getSizePercent().y, 0.5f);
    inFlat->setPosition(CCPoint(10, 10));
    EXPECT_EQ(inFlat->getPositionPercent().x, 0); // not NaN
    EXPECT_EQ(inFlat->getPositionPercent().y, 0);

    // A percent size follows the parent once running.
    UIWidget* stretched = box(1, 1);
    // A percent-sized child takes its size from the running parent as soon as it is added: 0.5 x
    // 200 = 100 and 0.1 x 100 = 10.
    stretched->setSizeType(SIZE_PERCENT);
    stretched->setSizePercent(CCPoint(0.5f, 0.1f));
    parent->addChild(stretched);
    EXPECT_FLOAT_EQ(stretched->getSize().width, 100);
    EXPECT_FLOAT_EQ(stretched->getSize().height, 10);
}

TEST_F(WidgetBase, ChildrenKeepZOrderThenInsertionOrder)
{
    UIWidget* parent = UIWidget::create();
    UIWidget* a = UIWidget::create();
    UIWidget* b = UIWidget::create();
    UIWidget* low = UIWidget::create();
    low->setZOrder(-1);
    ASSERT_TRUE(parent->addChild(a));
    ASSERT_TRUE(parent->addChild(b));
    ASSERT_TRUE(parent->addChild(low));
    // Adding a child that is already present, or a null child, returns false and leaves the count
    // at 3.
    EXPECT_FALSE(parent->addChild(a));
    EXPECT_FALSE(parent->addChild(nullptr));
    CCArray* children = parent->getChildren();
    ASSERT_EQ(children->count(), 3u);
    // Children are ordered by z first, so low (z -1) comes first, then a and b in the order they
    // arrived.
    EXPECT_EQ(children->objectAtIndex(0), low);
    EXPECT_EQ(children->objectAtIndex(1), a);
    EXPECT_EQ(children->objectAtIndex(2), b);
    // Changing a child's z makes the parent reorder its array: a, now at z 5, moves last.
    a->setZOrder(5); // the parent reorders
    EXPECT_EQ(children->objectAtIndex(2), a);
    EXPECT_EQ(a->getRenderer()->getParent(), parent->getRenderer());
    // Removing a child clears its parent, and a second removal of the same child returns false.
    EXPECT_TRUE(parent->removeChild(a));
    EXPECT_FALSE(parent->removeChild(a));
    EXPECT_EQ(a->getParent(), nullptr);
}

// A script may add as many children as it likes: each finds its place without walking the
// list, so a quarter of a million of one z (the walk's worst case) are added in a few seconds
// where walking took minutes, and the order stays z first, then arrival.
TEST_F(WidgetBase, ManyChildrenAreAddedWithoutWalkingTheList)
{
    constexpr unsigned kMany = 250000;
    UIWidget* parent = UIWidget::create();
    for (unsigned i = 0; i < kMany; ++i)
        ASSERT_TRUE(parent->addChild(UIWidget::create()));
    UIWidget* low = UIWidget::create();
    low->setZOrder(-1);
    UIWidget* high = UIWidget::create();
    high->setZOrder(1);
    UIWidget* last = UIWidget::create();
    // The children end up as low, then the kMany children at indices 1..kMany, then last at kMany
    // + 1, then high at kMany + 2. High is last despite being added before low and last, because
    // of its z of 1.
    ASSERT_TRUE(parent->addChild(high));
    ASSERT_TRUE(parent->addChild(low));
    ASSERT_TRUE(parent->addChild(last));
    CCArray* children = parent->getChildren();
    ASSERT_EQ(children->count(), kMany + 3);
    EXPECT_EQ(children->objectAtIndex(0), low);
    EXPECT_EQ(children->objectAtIndex(kMany + 1), last);
    EXPECT_EQ(children->objectAtIndex(kMany + 2), high);
}

TEST_F(WidgetBase, FocusFollowsBrightness)
{
    StateCountingWidget* widget = StateCountingWidget::create();
    // Focusing a bright widget runs the pressed hook and sets the highlight style; unfocusing sets
    // the normal style again.
    widget->setFocused(true);
    EXPECT_EQ(widget->pressed, 1);
    EXPECT_EQ(widget->getBrightStyle(), BRIGHT_HIGHLIGHT);
    widget->setFocused(false);
    EXPECT_EQ(widget->getBrightStyle(), BRIGHT_NORMAL);

    widget->setBright(false);
    const int disabledBefore = widget->disabled;
    // On a widget that is not bright, focusing runs the disabled hook instead, so pressed stays 1.
    widget->setFocused(true);
    EXPECT_EQ(widget->disabled, disabledBefore + 1);
    EXPECT_EQ(widget->pressed, 1);
    EXPECT_EQ(widget->getBrightStyle(), BRIGHT_NORMAL); // unchanged
}

TEST_F(WidgetBase, DisablingStopsDrawingOfTheWholeSubtree)
{
    UIWidget* parent = UIWidget::create();
    UIWidget* child = UIWidget::create();
    parent->addChild(child);
    // Disabling reaches the child and both renderers, so the whole subtree stops being drawn.
    parent->setEnabled(false);
    EXPECT_FALSE(child->isEnabled());
    EXPECT_FALSE(static_cast<GUIRenderer*>(parent->getRenderer())->isEnabled());
    EXPECT_FALSE(static_cast<GUIRenderer*>(child->getRenderer())->isEnabled());
}

TEST_F(WidgetBase, ListenerFiltersEventsAndPassesWidgetEventAndValue)
{
    UIWidget* button = box(100, 100);
    button->setTouchEnabled(true);
    button->setPosition(CCPoint(200, 200));
    layer->addWidget(button);

    struct Case
    {
        int filter;
        float endX;
        const char* expected;
    };
    // An ENDED filter records only event 2, while ALL records 0, 1 and 2. Ending at 400, outside
    // the 100-wide box centred on 200, gives cancel (3) in place of ended, which the ENDED filter
    // records as nothing. The 7 is the value passed back after each colon.
    const Case cases[] = {
        {TOUCH_EVENT_ENDED, 200, "2:7"},
        {TOUCH_EVENT_ALL, 200, "0:7 1:7 2:7"},
        {TOUCH_EVENT_ALL, 400, "0:7 1:7 3:7"}, // ending outside cancels
        {TOUCH_EVENT_ENDED, 400, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        ASSERT_EQ(run("calls = {}; sender = nil"), "");
        // Each add replaces the previous listener, so the records do not build up across cases.
        button->addTouchEventListener(recordingHandler(), c.filter, 7);
        gui::touchBegan(200, 200);
        gui::touchMoved(c.endX, 200);
        gui::touchEnded(c.endX, 200);
        EXPECT_EQ(calls(), c.expected);
    }
    ASSERT_EQ(run("calls = {}"), "");
    // The last listener set in the loop is still active; the tap passes the widget as sender,
    // typed as UIWidget in Lua.
    gui::tapAt(200, 200);
    EXPECT_EQ(global<UIWidget>("sender"), button);
    EXPECT_EQ(eval("tolua.type(sender)"), "UIWidget");
}

TEST_F(WidgetBase, ReplacedOrDroppedListenersReleaseTheirFunctions)
{
    const int before = gui::storedFunctionCount(L);
    UIWidget* widget = UIWidget::create();
    widget->retain();
    widget->addTouchEventListener(recordingHandler());
    // The second add releases the first stored function, so the count rises by one only.
    widget->addTouchEventListener(recordingHandler());
    EXPECT_EQ(gui::storedFunctionCount(L), before + 1);
    widget->removeAllTouchEventListener();
    EXPECT_EQ(gui::storedFunctionCount(L), before);
    widget->addTouchEventListener(recordingHandler());
    // Destroying the widget while a listener is still attached also releases that listener's
    // function.
    widget->release();
    luatest::drainPools(); // destroyed
    EXPECT_EQ(gui::storedFunctionCount(L), before);
}

// Lua's clearLayer(): removes every widget of the layer given as its upvalue.
int clearLayer(lua_State* L)
{
    // Upvalue 1 is the layer pointer, pushed as light userdata when the closure is built below.
    static_cast<UILayer*>(lua_touserdata(L, lua_upvalueindex(1)))->clear();
    return 0;
}

TEST_F(WidgetBase, HandlerMayRemoveItsOwnWidget)
{
    UIWidget* button = box(100, 100);
    button->setTouchEnabled(true);
    button->setPosition(CCPoint(200, 200));
    layer->addWidget(button); // the layer's root holds the only reference
    lua_pushlightuserdata(L, layer);
    lua_pushcclosure(L, clearLayer, 1);
    lua_setglobal(L, "clearLayer");
    ASSERT_EQ(run("recorder = function(w, e) calls[#calls + 1] = e; clearLayer() end"), "");
    lua_getglobal(L, "recorder");
    // The recorder is stored as the handler, and the pop removes the copy that lua_getglobal
    // pushed.
    button->addTouchEventListener(toluafix_store_function(L, lua_gettop(L), 0));
    lua_pop(L, 1);
    gui::touchBegan(200, 200); // the handler drops the button while it runs
    // The handler for began has already cleared the layer, so the root has no children left.
    EXPECT_EQ(layer->getRootWidget()->getChildren()->count(), 0u);
    gui::touchEnded(200, 200); // the manager's reference keeps it alive to the end
    // The recorder keeps only the event numbers, and both began (0) and ended (2) arrive even
    // though the button was removed in between.
    EXPECT_EQ(calls(), "0 2");
}

TEST_F(WidgetBase, CloneCopiesPropertiesButNotParametersOrListener)
{
    UILayout* source = panel(80, 40);
    source->setName("original");
    source->setTag(9);
    source->setTouchEnabled(true);
    source->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    source->setLayoutParameter(UILinearLayoutParameter::create());
    source->addTouchEventListener(recordingHandler());
    source->addChild(box(10, 10));
    // The clone copies the type, name, tag, touch flag, size, background colour renderer and
    // children, but not the layout parameter or the touch listener.
    UIWidget* copy = source->clone();
    ASSERT_NE(dynamic_cast<UILayout*>(copy), nullptr);
    EXPECT_STREQ(copy->getName(), "original");
    EXPECT_EQ(copy->getTag(), 9);
    EXPECT_TRUE(copy->isTouchEnabled());
    EXPECT_FLOAT_EQ(copy->getSize().width, 80);
    EXPECT_NE(static_cast<UILayout*>(copy)->getColorRender(), nullptr);
    EXPECT_EQ(copy->getLayoutParameter(LAYOUT_PARAMETER_LINEAR), nullptr);
    EXPECT_EQ(copy->getChildren()->count(), 1u);
    layer->addWidget(copy);
    copy->setTouchEnabled(true);
    ASSERT_EQ(run("calls = {}"), "");
    gui::tapAt(40, 20);
    // The tap gets through to the copy, yet nothing is recorded, because no listener came with the
    // clone.
    EXPECT_EQ(calls(), ""); // the copy has no listener
}

} // namespace
