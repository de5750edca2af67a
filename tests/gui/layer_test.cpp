// The widget layer and its input manager: which widget a touch selects (front-most, deepest,
// enabled and touchable, inside clipping ancestors), cover touches, and searches by name.
#include <gtest/gtest.h>

#include "engine/runtime/CCTouch.h"
#include "tests/gui/gui_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

// A touchable box that counts the touches it begins.
class CountingBox : public UIWidget {
public:
    static CountingBox* create(float x, float y, float size) {
        auto* widget = new CountingBox();
        widget->init();
        widget->autorelease();
        widget->ignoreContentAdaptWithSize(false);
        widget->setSize(CCSize(size, size));
        widget->setPosition(CCPoint(x, y));
        widget->setTouchEnabled(true);
        return widget;
    }
    bool onTouchBegan(const CCPoint& point) override {
        ++began;
        return UIWidget::onTouchBegan(point);
    }
    int began = 0;
};

class WidgetLayer : public gui::WidgetTest {};

TEST_F(WidgetLayer, FrontMostOverlappingWidgetTakesTheTouch) {
    CountingBox* first = CountingBox::create(100, 100, 80);
    CountingBox* second = CountingBox::create(120, 120, 80);
    layer->addWidget(first);
    layer->addWidget(second);
    gui::tapAt(110, 110);
    EXPECT_EQ(second->began, 1);  // later in the children array
    EXPECT_EQ(first->began, 0);
    first->setZOrder(3);
    gui::tapAt(110, 110);
    EXPECT_EQ(first->began, 1);  // higher z order now
    EXPECT_EQ(second->began, 1);
}

TEST_F(WidgetLayer, HiddenWidgetsTakeTouchesDisabledOnesDoNot) {
    CountingBox* box = CountingBox::create(300, 300, 50);
    layer->addWidget(box);
    box->setVisible(false);
    gui::tapAt(300, 300);
    EXPECT_EQ(box->began, 1);
    box->setEnabled(false);
    gui::tapAt(300, 300);
    EXPECT_EQ(box->began, 1);
}

TEST_F(WidgetLayer, ChildOutsideItsClippingParentIsNotSelected) {
    UILayout* clip = UILayout::create();
    clip->setSize(CCSize(100, 100));
    clip->setPosition(CCPoint(100, 100));
    clip->setClippingEnabled(true);
    CountingBox* child = CountingBox::create(100, 50, 60);  // pokes out to the right
    clip->addChild(child);
    layer->addWidget(clip);
    gui::tapAt(225, 150);  // inside the child, outside the layout
    EXPECT_EQ(child->began, 0);
    gui::tapAt(190, 150);
    EXPECT_EQ(child->began, 1);
    clip->setClippingEnabled(false);
    gui::tapAt(225, 150);
    EXPECT_EQ(child->began, 2);
}

// Scripts may call init on a layer again: it keeps its root, the widgets on it and their input.
TEST_F(WidgetLayer, InitCalledAgainKeepsTheRootAndItsWidgets) {
    CountingBox* box = CountingBox::create(300, 300, 50);
    layer->addWidget(box);
    UIRootWidget* root = layer->getRootWidget();
    const unsigned int children = layer->getChildrenCount();
    ASSERT_TRUE(layer->init());
    EXPECT_EQ(layer->getRootWidget(), root);
    EXPECT_EQ(layer->getChildrenCount(), children);
    gui::tapAt(300, 300);
    EXPECT_EQ(box->began, 1);
}

TEST_F(WidgetLayer, EmptyAreaIsClaimedOnlyWithCoverTouch) {
    CCTouch* touch = new CCTouch();
    touch->setTouchInfo(0, 600, 100);
    EXPECT_FALSE(layer->ccTouchBegan(touch, nullptr));
    layer->setIsCoverTouch(true);
    EXPECT_TRUE(layer->ccTouchBegan(touch, nullptr));
    layer->ccTouchEnded(touch, nullptr);
    touch->release();
}

TEST_F(WidgetLayer, SearchesAreDepthFirstFromTheRoot) {
    UILayout* group = UILayout::create();
    UIWidget* deep = UIWidget::create();
    UIWidget* later = UIWidget::create();
    deep->setName("twin");
    later->setName("twin");
    deep->setTag(4);
    group->addChild(deep);
    layer->addWidget(group);
    layer->addWidget(later);
    EXPECT_EQ(layer->getWidgetByName("twin"), deep);
    EXPECT_EQ(layer->getWidgetByTag(4), deep);
    EXPECT_EQ(layer->getWidgetByName("missing"), nullptr);
    layer->getRootWidget()->setName("root");
    EXPECT_EQ(layer->getWidgetByName("root"), layer->getRootWidget());
}

}  // namespace
