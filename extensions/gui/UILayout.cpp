/*
 * Implements a container widget that draws through a rectangle clipping node and positions its
 * children by one of three rules: a top-down stack, a left-to-right row, or placement against the
 * layout's edges or a named sibling. Adding a child or changing the layout type gives each child a
 * default parameter of the kind its rule reads. A size change resizes the renderer and backgrounds
 * and, for a widget described as "Layout", re-runs placement. A background image at z -1 and a
 * solid or gradient colour render at z -2 sit beneath the children; the background setters store
 * their values so a render made later, or a clone, picks them up.
 */
#include "extensions/gui/UILayout.h"

#include "engine/base/CCArray.h"
#include "engine/render/CCLayerColor.h"
#include "engine/runtime/CCDirector.h"
#include "extensions/gui/UIImageRenderer.h"

namespace engine {
namespace extension {

UILayout::UILayout()
{
    m_widgetType = WidgetTypeContainer;
}

UILayout* UILayout::create()
{
    return createWidget<UILayout>();
}

// Order matters: clippingRenderer() reads the node initRenderer just created. Cascading is
// switched off, so colour and opacity reach the background only through this class's own setColor
// and setOpacity. Anchor (0,0) makes the position the bottom-left corner.
bool UILayout::initLayout()
{
    initContainers();
    initRenderer();
    adoptRenderer();
    clippingRenderer()->setCascadeColorEnabled(false);
    clippingRenderer()->setCascadeOpacityEnabled(false);
    ignoreContentAdaptWithSize(false);
    setSize(CCSize(0, 0));
    setBright(true);
    setAnchorPoint(CCPoint(0, 0));
    return true;
}

bool UILayout::init()
{
    return initLayout();
}

void UILayout::initRenderer()
{
    m_renderer = UIRectClippingNode::create();
}

bool UILayout::addChild(UIWidget* child)
{
    // The parameter is supplied before the base addChild, so the child already has one when
    // placement next runs.
    if (child)
        supplyLayoutParameter(child);
    return UIWidget::addChild(child);
}

// Adds a default only when the child lacks the kind its rule reads; an existing parameter is kept,
// and other layout types add none.
void UILayout::supplyLayoutParameter(UIWidget* child)
{
    if (m_layoutType == LAYOUT_RELATIVE) {
        if (!child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE))
            child->setLayoutParameter(UIRelativeLayoutParameter::create());
    } else if (m_layoutType == LAYOUT_LINEAR_VERTICAL || m_layoutType == LAYOUT_LINEAR_HORIZONTAL) {
        if (!child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR))
            child->setLayoutParameter(UILinearLayoutParameter::create());
    }
}

const CCSize& UILayout::getContentSize()
{
    return m_renderer->getContentSize();
}

bool UILayout::hitTest(const CCPoint& point)
{
    const CCPoint local = m_renderer->convertToNodeSpace(point);
    // Bounds are inclusive in the renderer's local space: for size 100x50, local (100, 50) hits
    // and (100.1, 0) misses.
    return local.x >= 0 && local.x <= m_size.width && local.y >= 0 && local.y <= m_size.height;
}

void UILayout::setColor(const ccColor3B& color)
{
    UIWidget::setColor(color);
    // The background may be a node without CCRGBAProtocol, in which case it is skipped; the colour
    // and gradient renders are not touched here.
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(m_backGroundImage.get()))
        rgba->setColor(color);
}

void UILayout::setOpacity(unsigned char opacity)
{
    UIWidget::setOpacity(opacity);
    if (auto* rgba = dynamic_cast<CCRGBAProtocol*>(m_backGroundImage.get()))
        rgba->setOpacity(opacity);
}

void UILayout::setClippingEnabled(bool enabled)
{
    m_clippingEnabled = enabled;
    clippingRenderer()->setClippingEnabled(enabled);
}

void UILayout::setLayoutType(int type)
{
    // Existing children get a parameter for the new type, but placement is not re-run until
    // doLayout is next called.
    m_layoutType = type;
    for (unsigned i = 0; i < m_children->count(); ++i)
        supplyLayoutParameter(static_cast<UIWidget*>(m_children->objectAtIndex(i)));
}

void UILayout::onSizeChanged()
{
    m_renderer->setContentSize(m_size);
    // Only an exact "Layout" description re-runs placement, so subclasses such as UIRootWidget,
    // described as "RootWidget", resize without moving their children.
    if (std::string(getDescription()) == "Layout") {
        for (const auto& child : widgetsNow(m_children))
            child->updateSizeAndPosition();
        doLayout();
    }
    if (m_backGroundImage) {
        centreBackGroundImage();
        UIImageRenderer::setPreferredSize(m_backGroundImage, m_size);
    }
    if (m_colorRender)
        m_colorRender->setContentSize(m_size);
    if (m_gradientRender)
        m_gradientRender->setContentSize(m_size);
}

// ---------------------------------------------------------------- background image

void UILayout::centreBackGroundImage()
{
    // Places the background at the layout's middle, e.g. size 200x100 gives (100, 50).
    m_backGroundImage->setPosition(CCPoint(m_size.width / 2, m_size.height / 2));
}

void UILayout::createBackGroundRenderer()
{
    // The kind of renderer follows the scale-9 flag at the time of the call; callers remove any
    // earlier renderer themselves.
    m_backGroundImage = UIImageRenderer::create(m_backGroundScale9Enabled);
    UIImageRenderer::setPreferredSize(m_backGroundImage, m_size);
    m_renderer->addChild(m_backGroundImage, -1);
    centreBackGroundImage();
}

void UILayout::setBackGroundImage(const char* name, int texType)
{
    // A null or empty name leaves any current background as it is; removeBackGroundImage clears
    // it.
    if (!name || !*name)
        return;
    if (!m_backGroundImage)
        createBackGroundRenderer();
    m_backGroundImageFileName = name;
    m_bgImageTexType = texType;
    UIImageRenderer::load(m_backGroundImage, name, texType, this);
    UIImageRenderer::setPreferredSize(m_backGroundImage, m_size);
    m_backGroundImageTextureSize = m_backGroundImage->getContentSize();
    centreBackGroundImage();
}

void UILayout::setBackGroundImageScale9Enabled(bool enabled)
{
    if (enabled == m_backGroundScale9Enabled)
        return;
    // The old renderer is held so it stays alive until removed at the end; a renderer is created
    // even when no image was set.
    const RetainedRef<CCNode> old = m_backGroundImage;
    m_backGroundScale9Enabled = enabled;
    createBackGroundRenderer();
    // Copied so the name stays fixed while setBackGroundImage rewrites the field; if it is empty,
    // the new renderer is left without an image.
    const std::string name = m_backGroundImageFileName;
    setBackGroundImage(name.c_str(), m_bgImageTexType);
    setBackGroundImageCapInsets(m_backGroundImageCapInsets);
    // Last: its handlers may change the background again, and the change made last stays.
    if (old)
        m_renderer->removeChild(old, true);
}

void UILayout::setBackGroundImageCapInsets(const CCRect& insets)
{
    // Stored even with no background, so a later scale-9 switch or clone can apply it.
    m_backGroundImageCapInsets = insets;
    if (m_backGroundImage)
        UIImageRenderer::setCapInsets(m_backGroundImage, insets);
}

void UILayout::removeBackGroundImage()
{
    if (!m_backGroundImage)
        return;
    const RetainedRef<CCNode> old = m_backGroundImage;
    m_backGroundImage = nullptr;
    m_backGroundImageFileName.clear();
    m_backGroundImageTextureSize = CCSize(0, 0);
    // Last: its handlers may set a background image again, which then stays.
    m_renderer->removeChild(old, true);
}

// ---------------------------------------------------------------- background colour

void UILayout::setBackGroundColorType(int type)
{
    // Setting the current type again is a no-op; a type other than solid or gradient leaves no
    // colour render at all.
    if (type == m_colorType)
        return;
    // Only the type shown has a render: whichever there is goes.
    const RetainedRef<CCLayerColor> oldColour = m_colorRender;
    const RetainedRef<CCLayerGradient> oldGradient = m_gradientRender;
    m_colorRender = nullptr;
    m_gradientRender = nullptr;
    m_colorType = type;
    if (type == LAYOUT_COLOR_SOLID) {
        m_colorRender = CCLayerColor::create();
        m_colorRender->setContentSize(m_size);
        // The int opacity is converted modulo 256, e.g. 300 becomes 44.
        m_colorRender->setOpacity(static_cast<unsigned char>(m_colorOpacity));
        m_colorRender->setColor(m_color);
        m_renderer->addChild(m_colorRender, -2);
    } else if (type == LAYOUT_COLOR_GRADIENT) {
        m_gradientRender = CCLayerGradient::create();
        m_gradientRender->setContentSize(m_size);
        m_gradientRender->setOpacity(static_cast<unsigned char>(m_colorOpacity));
        m_gradientRender->setStartColor(m_startColor);
        m_gradientRender->setEndColor(m_endColor);
        m_gradientRender->setVector(m_alongVector);
        m_renderer->addChild(m_gradientRender, -2);
    }
    // Last: their handlers may change the type again, and the change made last stays.
    if (oldColour)
        m_renderer->removeChild(oldColour, true);
    if (oldGradient)
        m_renderer->removeChild(oldGradient, true);
}

void UILayout::setBackGroundColor(const ccColor3B& color)
{
    // Stored even when no solid render exists, so one made by setBackGroundColorType later takes
    // it.
    m_color = color;
    if (m_colorRender)
        m_colorRender->setColor(color);
}

void UILayout::setBackGroundColor(const ccColor3B& start, const ccColor3B& end)
{
    m_startColor = start;
    m_endColor = end;
    if (m_gradientRender) {
        m_gradientRender->setStartColor(start);
        m_gradientRender->setEndColor(end);
    }
}

void UILayout::setBackGroundColorOpacity(int opacity)
{
    m_colorOpacity = opacity;
    // Only the render matching the current type gets the opacity; the value is still stored for a
    // later type change.
    if (m_colorType == LAYOUT_COLOR_SOLID && m_colorRender)
        m_colorRender->setOpacity(static_cast<unsigned char>(opacity));
    else if (m_colorType == LAYOUT_COLOR_GRADIENT && m_gradientRender)
        m_gradientRender->setOpacity(static_cast<unsigned char>(opacity));
}

void UILayout::setBackGroundColorVector(const CCPoint& vector)
{
    m_alongVector = vector;
    if (m_gradientRender)
        m_gradientRender->setVector(vector);
}

// ---------------------------------------------------------------- placement

void UILayout::doLayout()
{
    // Other layout types leave children where they are.
    switch (m_layoutType) {
    case LAYOUT_LINEAR_VERTICAL:
        doLinearVertical();
        break;
    case LAYOUT_LINEAR_HORIZONTAL:
        doLinearHorizontal();
        break;
    case LAYOUT_RELATIVE:
        doRelative();
        break;
    default:
        break;
    }
}

namespace {
UIWidget* childAt(CCArray* children, unsigned i)
{
    return static_cast<UIWidget*>(children->objectAtIndex(i));
}
} // namespace

// Stacks children from the top edge down. Example: height 200, child 50 tall with anchor y 0.5 and
// top margin 10 gives y = 200 - 25 - 10 = 165, and the next child's top becomes the child's bottom
// minus its bottom margin. Children without a linear parameter are skipped and take no space.
void UILayout::doLinearVertical()
{
    float top = m_size.height;
    for (unsigned i = 0; i < m_children->count(); ++i) {
        UIWidget* child = childAt(m_children, i);
        auto* parameter = static_cast<UILinearLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
        if (!parameter)
            continue;
        const CCPoint a = child->getAnchorPoint();
        const CCSize s = child->getSize();
        const UIWidgetMargin& m = parameter->getMargin();
        const float y = top - (1 - a.y) * s.height;
        float x = a.x * s.width;
        if (parameter->getGravity() == LINEAR_GRAVITY_CENTER_HORIZONTAL)
            x = m_size.width * 0.5f - s.width * (0.5f - a.x);
        else if (parameter->getGravity() == LINEAR_GRAVITY_RIGHT)
            x = m_size.width - (1 - a.x) * s.width;
        child->setPosition(CCPoint(x + m.left, y - m.top));
        // Read after setPosition, so the bottom reflects the child's new place.
        top = child->getBottomInParent() - m.bottom;
    }
}

// Lays children out left to right: each child's x starts where the previous one's right edge plus
// right margin ended, and gravity picks its y against the layout's height.
void UILayout::doLinearHorizontal()
{
    float left = 0;
    for (unsigned i = 0; i < m_children->count(); ++i) {
        UIWidget* child = childAt(m_children, i);
        auto* parameter = static_cast<UILinearLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_LINEAR));
        if (!parameter)
            continue;
        const CCPoint a = child->getAnchorPoint();
        const CCSize s = child->getSize();
        const UIWidgetMargin& m = parameter->getMargin();
        const float x = left + a.x * s.width;
        float y = m_size.height - (1 - a.y) * s.height;
        if (parameter->getGravity() == LINEAR_GRAVITY_CENTER_VERTICAL)
            y = m_size.height * 0.5f - s.height * (0.5f - a.y);
        else if (parameter->getGravity() == LINEAR_GRAVITY_BOTTOM)
            y = a.y * s.height;
        child->setPosition(CCPoint(x + m.left, y - m.top));
        left = child->getRightInParent() + m.right;
    }
}

// Every relatively placed child is marked unplaced first, so each call recomputes positions from
// scratch.
void UILayout::doRelative()
{
    for (unsigned i = 0; i < m_children->count(); ++i)
        if (auto* p = static_cast<UIRelativeLayoutParameter*>(
                childAt(m_children, i)->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE)))
            p->setPlaced(false);
    // Children in a reference cycle, or waiting on one that is never placed, would keep the
    // passes going for ever: stop after a pass that places nothing and leave them where they are.
    bool placedAny = true;
    while (placedAny) {
        placedAny = false;
        for (unsigned i = 0; i < m_children->count(); ++i) {
            UIWidget* child = childAt(m_children, i);
            auto* parameter =
                static_cast<UIRelativeLayoutParameter*>(child->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
            if (parameter && !parameter->isPlaced() && placeRelative(child, parameter))
                placedAny = true;
        }
    }
}

bool UILayout::placeRelative(UIWidget* child, UIRelativeLayoutParameter* parameter)
{
    UIWidget* r = nullptr;
    UIRelativeLayoutParameter* rp = nullptr;
    // A reference is looked up only for a non-empty name; not found, r stays null.
    if (*parameter->getRelativeToWidgetName()) {
        r = UIWidgetSearch::findChildByRelativeName(this, parameter->getRelativeToWidgetName());
        if (r)
            rp = static_cast<UIRelativeLayoutParameter*>(r->getLayoutParameter(LAYOUT_PARAMETER_RELATIVE));
    }
    const int align = parameter->getAlign();
    const bool relativeToSibling = align >= RELATIVE_ABOVE_LEFT && align <= RELATIVE_BELOW_RIGHT;
    // Waits only when the reference exists, has a relative parameter and is still unplaced; a
    // reference without such a parameter is taken at its current position.
    if (relativeToSibling && r && rp && !rp->isPlaced())
        return false;

    const CCPoint a = child->getAnchorPoint();
    const float w = child->getSize().width, h = child->getSize().height;
    const float W = m_size.width, H = m_size.height;
    // Positions of the anchor point that put the box flush with each edge: for W = 300, w = 100
    // and anchor x 0.5, left = 50, centreX = 150, right = 250.
    const float left = a.x * w, centreX = W * 0.5f - w * (0.5f - a.x), right = W - (1 - a.x) * w;
    const float top = H - (1 - a.y) * h, centreY = H * 0.5f - h * (0.5f - a.y), bottom = a.y * h;
    float x = 0, y = 0;
    // A sibling-relative alignment whose reference was not found keeps x and y at 0, then only
    // margins apply.
    if (!relativeToSibling) {
        switch (align) {
        case 0:
        case 1:
            x = left;
            y = top;
            break;
        case 2:
            x = centreX;
            y = top;
            break;
        case 3:
            x = right;
            y = top;
            break;
        case 4:
            x = left;
            y = centreY;
            break;
        case 5:
            x = centreX;
            y = centreY;
            break;
        case 6:
            x = right;
            y = centreY;
            break;
        case 7:
            x = left;
            y = bottom;
            break;
        case 8:
            x = centreX;
            y = bottom;
            break;
        case 9:
            x = right;
            y = bottom;
            break;
        default:
            break;
        }
    } else if (r) {
        const float rl = r->getLeftInParent(), rr = r->getRightInParent();
        const float rt = r->getTopInParent(), rb = r->getBottomInParent();
        const CCSize rs = r->getSize();
        // Centres the child on the reference: rl = 40, reference width 60, w = 20, anchor x 0.5
        // gives 40 + 30 + 10 - 10 = 70.
        const float midX = rl + rs.width * 0.5f + a.x * w - w * 0.5f;
        const float midY = rb + rs.height * 0.5f + a.y * h - h * 0.5f;
        switch (align) {
        // Cases 10 to 12 put the child's bottom edge on the reference's top edge.
        case 10:
            x = rl + a.x * w;
            y = rt + a.y * h;
            break;
        case 11:
            x = midX;
            y = rt + a.y * h;
            break;
        case 12:
            x = rr - (1 - a.x) * w;
            y = rt + a.y * h;
            break;
        // Cases 13 to 15 put the child's right edge on the reference's left edge.
        case 13:
            x = rl - (1 - a.x) * w;
            y = rt - (1 - a.y) * h;
            break;
        case 14:
            x = rl - (1 - a.x) * w;
            y = midY;
            break;
        case 15:
            x = rl - (1 - a.x) * w;
            y = rb + a.y * h;
            break;
        // Cases 16 to 18 put the child's left edge on the reference's right edge.
        case 16:
            x = rr + a.x * w;
            y = rt - (1 - a.y) * h;
            break;
        case 17:
            x = rr + a.x * w;
            y = midY;
            break;
        case 18:
            x = rr + a.x * w;
            y = rb + a.y * h;
            break;
        // Cases 19 to 21 put the child's top edge on the reference's bottom edge.
        case 19:
            x = rl + a.x * w;
            y = rb - (1 - a.y) * h;
            break;
        case 20:
            x = midX;
            y = rb - (1 - a.y) * h;
            break;
        case 21:
            x = rr - (1 - a.x) * w;
            y = rb - (1 - a.y) * h;
            break;
        default:
            break;
        }
    }

    const UIWidgetMargin& m = parameter->getMargin();
    const UIWidgetMargin rm = rp ? rp->getMargin() : UIWidgetMargin();
    const int ra = rp ? rp->getAlign() : -1;
    // The reference's margin counts only when its own alignment does not already hold it to
    // the matching edge of the layout (and never without a reference).
    const bool rpTop = rp && !(ra >= 0 && ra <= 3);
    const bool rpLeft = rp && !(ra == 0 || ra == 1 || ra == 4 || ra == 7);
    const bool rpRight = rp && !(ra == 3 || ra == 6 || ra == 9);
    const bool rpBottom = rp && !(ra >= 7 && ra <= 9);
    // Centre alignment (5) takes no margin. Against a sibling, the gap is the child's margin plus,
    // when counted, the reference's facing margin: bottom margin 5 and reference top margin 3 move
    // a child placed above up by 8.
    switch (align) {
    case 0:
    case 1:
        x += m.left;
        y -= m.top;
        break;
    case 2:
        y -= m.top;
        break;
    case 3:
        y -= m.top;
        x -= m.right;
        break;
    case 4:
        x += m.left;
        break;
    case 6:
        x -= m.right;
        break;
    case 7:
        x += m.left;
        y += m.bottom;
        break;
    case 8:
        y += m.bottom;
        break;
    case 9:
        x -= m.right;
        y += m.bottom;
        break;
    case 10:
    case 11:
    case 12:
        y += m.bottom + (rpTop ? rm.top : 0);
        if (align == 10)
            x += m.left;
        if (align == 12)
            x -= m.right;
        break;
    case 13:
    case 14:
    case 15:
        x -= m.right + (rpLeft ? rm.left : 0);
        if (align == 13)
            y -= m.top;
        if (align == 15)
            y += m.bottom;
        break;
    case 16:
    case 17:
    case 18:
        x += m.left + (rpRight ? rm.right : 0);
        if (align == 16)
            y -= m.top;
        if (align == 18)
            y += m.bottom;
        break;
    case 19:
    case 20:
    case 21:
        y -= m.top + (rpBottom ? rm.bottom : 0);
        if (align == 19)
            x += m.left;
        if (align == 21)
            x -= m.right;
        break;
    default:
        break;
    }
    child->setPosition(CCPoint(x, y));
    // Marked placed for any alignment, even one no case handles, so each child is placed once per
    // doLayout.
    parameter->setPlaced(true);
    return true;
}

// ---------------------------------------------------------------- clone

void UILayout::copyKindProperties(UIWidget* source)
{
    // A source that is not a layout copies nothing. Scale-9 is set before the image so the image
    // loads into a renderer of the right kind.
    auto* layout = dynamic_cast<UILayout*>(source);
    if (!layout)
        return;
    setBackGroundImageScale9Enabled(layout->m_backGroundScale9Enabled);
    setBackGroundImage(layout->m_backGroundImageFileName.c_str(), layout->m_bgImageTexType);
    setBackGroundImageCapInsets(layout->m_backGroundImageCapInsets);
    setBackGroundColorType(layout->m_colorType);
    setBackGroundColor(layout->m_color);
    setBackGroundColor(layout->m_startColor, layout->m_endColor);
    setBackGroundColorOpacity(layout->m_colorOpacity);
    setBackGroundColorVector(layout->m_alongVector);
    setLayoutType(layout->m_layoutType);
    setClippingEnabled(layout->m_clippingEnabled);
}

void UILayout::cloneChildrenFrom(UIWidget* source)
{
    UIWidget::cloneChildrenFrom(source);
    // Places the cloned children by this layout's rule once they are all added.
    doLayout();
}

} // namespace extension
} // namespace engine
