// The layout container: linear and relative placement with margins, the ends of the relative
// passes, background colour layers, and nested scissor clipping drawn and read back.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "engine/base/CCArray.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCLayerColor.h"
#include "tests/gui/gui_support.h"

using namespace engine;
using namespace engine::extension;

namespace {

UIWidget* sizedWidget(float width, float height) {
    // Content adaptation is switched off first so that setSize, not the widget's content, gives
    // its size.
    UIWidget* widget = UIWidget::create();
    widget->ignoreContentAdaptWithSize(false);
    widget->setSize(CCSize(width, height));
    return widget;
}

UILayout* sizedLayout(float width, float height, int type = LAYOUT_ABSOLUTE) {
    UILayout* layout = UILayout::create();
    layout->setSize(CCSize(width, height));
    layout->setLayoutType(type);
    return layout;
}

UILinearLayoutParameter* linear(UIWidget* child) {
    // Returns the widget's stored parameter for the linear type, cast down.
    return static_cast<UILinearLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
}

UIRelativeLayoutParameter* relative(UIWidget* child, int align, const char* name = "", const char* to = "",
                                    UIWidgetMargin margin = UIWidgetMargin()) {
    // Builds a relative parameter with an alignment, the child's own name, the name it is placed
    // against and a margin, and attaches it to the child. An empty `to` means no reference widget.
    UIRelativeLayoutParameter* p = UIRelativeLayoutParameter::create();
    p->setAlign(align);
    p->setRelativeName(name);
    p->setRelativeToWidgetName(to);
    p->setMargin(margin);
    child->setLayoutParameter(p);
    return p;
}

class Layouts : public gui::WidgetTest {};

// A widget keeps one parameter per type: setting a second linear parameter replaces the first and
// leaves the relative one in place.
TEST_F(Layouts, ParametersStartEmptyAndAreKeptOnePerType) {
    UIRelativeLayoutParameter* r = UIRelativeLayoutParameter::create();
    EXPECT_EQ(r->getAlign(), 0);
    EXPECT_STREQ(r->getRelativeName(), "");
    EXPECT_FALSE(r->isPlaced());
    EXPECT_EQ(r->getMargin().left, 0);
    UIWidget* w = UIWidget::create();
    UILinearLayoutParameter* first = UILinearLayoutParameter::create();
    UILinearLayoutParameter* second = UILinearLayoutParameter::create();
    EXPECT_EQ(first->getGravity(), 0);
    w->setLayoutParameter(first);
    w->setLayoutParameter(r);
    w->setLayoutParameter(second);
    EXPECT_EQ(w->getLayoutParameter(LAYOUT_PARAMETER_LINEAR), second);
    EXPECT_EQ(w->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE), r);
}

// With a height of 300, three children 100 high stack from the top, their centres at 250, 150 and
// 50. Their x of 25 is half their width. With centre gravity and a left margin of 10, x becomes 50
// + 10 = 60.
TEST_F(Layouts, VerticalStacksFromTheTopWithGravityAndMargins) {
    UILayout* layout = sizedLayout(100, 300, LAYOUT_LINEAR_VERTICAL);
    UIWidget* children[3];
    for (UIWidget*& c : children) {
        c = sizedWidget(50, 100);
        layout->addChild(c);
    }
    layout->doLayout();
    const float expectedY[] = {250, 150, 50};
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(children[i]->getPosition().x, 25);
        EXPECT_FLOAT_EQ(children[i]->getPosition().y, expectedY[i]);
    }
    for (UIWidget* c : children) {
        linear(c)->setGravity(LINEAR_GRAVITY_CENTER_HORIZONTAL);
        linear(c)->setMargin(UIWidgetMargin(10, 0, 0, 0));
    }
    layout->doLayout();
    for (UIWidget* c : children) EXPECT_FLOAT_EQ(c->getPosition().x, 60);
}

// With bottom gravity, a at half height 10 still loses its top margin of 5. Along x, a sits at its
// half width 20, and b at a's right edge 40, plus the right margin 6, plus 20.
TEST_F(Layouts, HorizontalBottomGravityStillSubtractsTheTopMargin) {
    UILayout* layout = sizedLayout(300, 100, LAYOUT_LINEAR_HORIZONTAL);
    UIWidget* a = sizedWidget(40, 20);
    UIWidget* b = sizedWidget(40, 20);
    layout->addChild(a);
    layout->addChild(b);
    for (UIWidget* c : {a, b}) {
        linear(c)->setGravity(LINEAR_GRAVITY_BOTTOM);
        linear(c)->setMargin(UIWidgetMargin(0, 5, 6, 0));
    }
    layout->doLayout();
    EXPECT_FLOAT_EQ(a->getPosition().y, 0.5f * 20 - 5);
    EXPECT_FLOAT_EQ(a->getPosition().x, 20);
    EXPECT_FLOAT_EQ(b->getPosition().x, 40 + 6 + 20);
}

// Switching the type gives the child a linear parameter, but nothing moves until doLayout runs.
TEST_F(Layouts, SetLayoutTypeAloneMovesNothing) {
    UILayout* layout = sizedLayout(100, 300);
    UIWidget* c = sizedWidget(50, 100);
    c->setPosition(CCPoint(3, 4));
    layout->addChild(c);
    layout->setLayoutType(LAYOUT_LINEAR_VERTICAL);
    EXPECT_NE(linear(c), nullptr);
    EXPECT_FLOAT_EQ(c->getPosition().x, 3);
}

// b's centre is A's top + 5 (half of 10) + its bottom margin 2, plus A's top margin of 8 only when
// A is aligned to the bottom. Its x is A's left + 15, half of its width 30.
TEST_F(Layouts, RelativeAboveAddsTheReferenceTopMarginUnlessItHugsTheTop) {
    for (int alignA : {RELATIVE_ALIGN_PARENT_BOTTOM_LEFT, RELATIVE_ALIGN_PARENT_TOP_LEFT}) {
        SCOPED_TRACE(alignA);
        UILayout* layout = sizedLayout(200, 200, LAYOUT_RELATIVE);
        UIWidget* a = sizedWidget(40, 20);
        UIWidget* b = sizedWidget(30, 10);
        relative(a, alignA, "A", "", UIWidgetMargin(0, 8, 0, 0));
        relative(b, RELATIVE_ABOVE_LEFT, "B", "A", UIWidgetMargin(0, 0, 0, 2));
        layout->addChild(a);
        layout->addChild(b);
        layout->doLayout();
        const float expected = a->getTopInParent() + 0.5f * 10 + 2 + (alignA == RELATIVE_ALIGN_PARENT_BOTTOM_LEFT ? 8 : 0);
        EXPECT_FLOAT_EQ(b->getPosition().y, expected);
        EXPECT_FLOAT_EQ(b->getPosition().x, a->getLeftInParent() + 15);
    }
}

// b names A although A is added after it, so b can be placed only once A is. A is centred at 100,
// and b lies A's right + 15 at the same centre y.
TEST_F(Layouts, RelativeForwardReferenceIsPlacedInTheSecondPass) {
    UILayout* layout = sizedLayout(200, 200, LAYOUT_RELATIVE);
    UIWidget* b = sizedWidget(30, 10);
    UIWidget* a = sizedWidget(40, 20);
    relative(b, RELATIVE_RIGHT_OF_CENTER, "B", "A");
    relative(a, RELATIVE_CENTER_IN_PARENT, "A");
    layout->addChild(b);
    layout->addChild(a);
    layout->doLayout();
    EXPECT_FLOAT_EQ(a->getPosition().x, 100);
    EXPECT_FLOAT_EQ(b->getPosition().x, a->getRightInParent() + 15);
    EXPECT_FLOAT_EQ(b->getPosition().y, 100);
}

// X and Y wait on each other and are never placed, so X keeps the (11, 12) set before the layout.
// The widget whose reference is missing is placed from (0, 0) with its left margin 3 and bottom
// margin 4.
TEST_F(Layouts, RelativeCyclesAndMissingReferencesEnd) {
    UILayout* layout = sizedLayout(200, 200, LAYOUT_RELATIVE);
    UIWidget* x = sizedWidget(10, 10);
    UIWidget* y = sizedWidget(10, 10);
    UIWidget* lost = sizedWidget(10, 10);
    relative(x, RELATIVE_BELOW_LEFT, "X", "Y");
    relative(y, RELATIVE_BELOW_LEFT, "Y", "X");
    relative(lost, RELATIVE_ABOVE_LEFT, "L", "nobody", UIWidgetMargin(3, 0, 0, 4));
    layout->addChild(x);
    layout->addChild(y);
    layout->addChild(lost);
    x->setPosition(CCPoint(11, 12));
    layout->doLayout();  // returns although the cycle never resolves
    EXPECT_FLOAT_EQ(x->getPosition().x, 11);
    EXPECT_FLOAT_EQ(x->getPosition().y, 12);
    EXPECT_FLOAT_EQ(lost->getPosition().x, 3);  // (0, 0) plus its own margins
    EXPECT_FLOAT_EQ(lost->getPosition().y, 4);
}

// Each switch removes the previous colour layer. The solid layer sits at z -2 and is the
// renderer's only child, and it follows later size changes. An unknown type leaves no layer at
// all.
TEST_F(Layouts, ColourTypeSwitchReplacesTheLayerBelowTheImage) {
    UILayout* layout = sizedLayout(50, 40);
    layout->setBackGroundColorType(LAYOUT_COLOR_GRADIENT);
    ASSERT_NE(layout->getGradientRender(), nullptr);
    layout->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    EXPECT_EQ(layout->getGradientRender(), nullptr);
    ASSERT_NE(layout->getColorRender(), nullptr);
    EXPECT_EQ(layout->getColorRender()->getZOrder(), -2);
    EXPECT_EQ(layout->getRenderer()->getChildren()->count(), 1u);
    layout->setSize(CCSize(70, 30));
    EXPECT_FLOAT_EQ(layout->getColorRender()->getContentSize().width, 70);
    layout->setBackGroundColorType(5);  // unknown: no layer
    EXPECT_EQ(layout->getColorRender(), nullptr);
}

TEST_F(Layouts, NestedClippingDrawsOnlyTheIntersectionAndRestoresTheOuterBox) {
    // outer (100..300, 100..300) clips; inner (200..400, 200..400) clips; a red panel fills the
    // inner one and beyond; a green one outside both draws unclipped after them.
    UILayout* outer = sizedLayout(200, 200);
    outer->setPosition(CCPoint(100, 100));
    outer->setClippingEnabled(true);
    UILayout* inner = sizedLayout(200, 200);
    inner->setPosition(CCPoint(100, 100));
    inner->setClippingEnabled(true);
    UILayout* red = sizedLayout(400, 400);
    // The inner layout's origin is (200, 200), so the red panel spans 50..450, covering both clip
    // boxes and beyond.
    red->setPosition(CCPoint(-150, -150));
    red->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    red->setBackGroundColor(ccColor3B{255, 0, 0});
    inner->addChild(red);
    outer->addChild(inner);
    UILayout* blue = sizedLayout(50, 50);  // drawn after the inner layout, inside the outer box only
    blue->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    blue->setBackGroundColor(ccColor3B{0, 0, 255});
    blue->setZOrder(1);
    outer->addChild(blue);
    UILayout* green = sizedLayout(50, 50);
    green->setPosition(CCPoint(500, 500));
    green->setBackGroundColorType(LAYOUT_COLOR_SOLID);
    green->setBackGroundColor(ccColor3B{0, 255, 0});
    layer->addWidget(outer);
    layer->addWidget(green);
    luascene::drawFrame();

    // Same conversion as gui::pixelAt: the letterbox is added to the design y.
    auto pixel = [](float x, float y) { return luascene::surfacePixel(int(x), luascene::kLetterbox + int(y)); };
    EXPECT_EQ(pixel(250, 250)[0], 255);  // inside both
    EXPECT_EQ(pixel(150, 150)[0], 0);    // only in the outer box
    // The blue panel spans 100..150 at the outer origin, drawn after the inner layout. It shows
    // only if the scissor was reset to the outer box rather than left at the 200..300
    // intersection.
    EXPECT_EQ(pixel(125, 125)[2], 255);  // the outer box was restored after the inner layout
    EXPECT_EQ(pixel(350, 350)[0], 0);    // only in the inner box
    EXPECT_EQ(pixel(525, 525)[1], 255);  // drawn after the clipping, unclipped
    // Scissoring must be switched off once the outermost clipping layout finishes.
    EXPECT_FALSE(CCEGLView::sharedOpenGLView()->isScissorOn());
}

}  // namespace
