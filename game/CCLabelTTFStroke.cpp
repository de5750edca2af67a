// CCLabelTTFStroke.
#include "game/CCLabelTTFStroke.h"

#include "engine/base/ccUtils.h"
#include "game/PageText.h"

using namespace engine;

CCLabelTTFStroke::CCLabelTTFStroke()
{
    CCNodeRGBA::init(); // first: it resets the colour and turns cascading off
    // The node's colour is what layOutText hands to the layout.
    CCNodeRGBA::setColor(ccColor3B{255, 255, 255});
    // Cascading lets opacity and colour set on the label reach the render node child.
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
}

CCLabelTTFStroke::~CCLabelTTFStroke() = default;

CCLabelTTFStroke* CCLabelTTFStroke::create()
{
    auto* label = new CCLabelTTFStroke();
    label->initWithString();
    label->autorelease();
    return label;
}

bool CCLabelTTFStroke::initWithString()
{
    setAnchorPoint(CCPoint(0.5f, 0.5f));
    return true;
}

void CCLabelTTFStroke::setString(const char* text)
{
    const char* value = text ? text : "";
    if (m_text == value)
        return;
    m_text = value;
    m_dirty = true;
    // Rebuilding at once means getRenderNode and the content size reflect the new text as soon as
    // this returns.
    rebuild();
}

void CCLabelTTFStroke::setFontName(const char* name)
{
    m_fontName = name ? name : "";
    m_dirty = true;
}

void CCLabelTTFStroke::setFontSize(int size)
{
    // A size that ccIsFontSize rejects leaves the label unchanged and not dirty.
    if (!ccIsFontSize(size, "LabelTTFStroke"))
        return;
    m_fontSize = static_cast<float>(size);
    m_dirty = true;
}

void CCLabelTTFStroke::setStrokeColor(const ccColor3B& color)
{
    m_strokeColor = color;
    m_dirty = true;
}

void CCLabelTTFStroke::setStrokeSize(float size)
{
    m_strokeSize = size;
    m_dirty = true;
}

void CCLabelTTFStroke::setDimensions(const CCSize& dimensions)
{
    m_dimensions = dimensions;
    m_dirty = true;
}

void CCLabelTTFStroke::setHorizontalAlignment(int alignment)
{
    m_hAlignment = alignment;
    m_dirty = true;
}

void CCLabelTTFStroke::setVerticalAlignment(int alignment)
{
    m_vAlignment = alignment;
    m_dirty = true;
}

void CCLabelTTFStroke::setColor(const ccColor3B& color)
{
    CCNodeRGBA::setColor(color);
    m_dirty = true;
}

void CCLabelTTFStroke::visit()
{
    // Pending changes are laid out before the children are drawn.
    rebuild();
    CCNodeRGBA::visit();
}

PageText* CCLabelTTFStroke::createLayout()
{
    return PageText::create();
}

void CCLabelTTFStroke::rebuild()
{
    if (!m_dirty)
        return;
    // Cleared before building, so a text changed during the build or the removal below marks the
    // label dirty again and is not lost.
    m_dirty = false;
    // The old node stays retained through this local reference until it is removed below, even
    // after m_renderNode is overwritten.
    const RetainedRef<CCNode> old = m_renderNode;
    m_renderNode = layOutText();
    if (m_renderNode) {
        // A bottom-left anchor makes the position set in placeRenderNode the text's lower-left
        // corner.
        m_renderNode->setAnchorPoint(CCPoint(0.0f, 0.0f));
        placeRenderNode(m_renderNode->getContentSize());
        addChild(m_renderNode, 0);
    }
    // Last: its handlers may change the text again, and the text set last stays.
    if (old)
        removeChild(old, true);
}

CCNode* CCLabelTTFStroke::layOutText()
{
    if (m_text.empty())
        return nullptr;
    PageText* layout = createLayout();
    if (!layout)
        return nullptr;
    layout->setColor(getColor());
    layout->setStrokeColor(m_strokeColor);
    layout->setStrokeSize(m_strokeSize);
    layout->setWidth(m_dimensions.width);
    layout->setFontName(m_fontName);
    layout->setHAlignment(m_hAlignment);
    // The layout takes an integer size, so the stored float is converted with ccIntOf.
    layout->setFontSize(ccIntOf(m_fontSize));
    layout->parse(m_text);
    return layout->getRanderNode();
}

void CCLabelTTFStroke::placeRenderNode(const CCSize& textSize)
{
    // With (0, 0) dimensions the label takes the text's size and the node sits at the origin;
    // alignment is ignored.
    if (m_dimensions.width == 0.0f && m_dimensions.height == 0.0f) {
        setContentSize(textSize);
        m_renderNode->setPosition(CCPoint(0.0f, 0.0f));
        return;
    }
    float x = 0.0f;
    // E.g. width 200 and text width 120: centre gives x 40, right gives x 80, and any other value
    // gives 0.
    if (m_hAlignment == 1)
        x = (m_dimensions.width - textSize.width) / 2;
    else if (m_hAlignment == 2)
        x = m_dimensions.width - textSize.width;
    float y = 0.0f;
    // y grows upward: in a box 100 high, text 30 high sits at y 70 for top, 35 for centre and 0
    // for bottom or any other value.
    if (m_vAlignment == 0)
        y = m_dimensions.height - textSize.height;
    else if (m_vAlignment == 1)
        y = (m_dimensions.height - textSize.height) / 2;
    m_renderNode->setPosition(CCPoint(x, y));
    setContentSize(m_dimensions);
}
