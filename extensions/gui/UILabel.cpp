/*
 * Builds three text widgets, each wrapping one renderer node added under the widget's renderer:
 * UILabel on a stroked TTF label, UILabelAtlas on a character-map atlas, and UILabelBMFont on a
 * bitmap-font label. Each setter stores its value on the widget or the renderer and then calls
 * onSizeChanged, which fits the renderer to the widget size. copyKindProperties replays those
 * stored values onto a clone. UILabel can also grow its renderer by a fixed offset while pressed.
 */
#include "extensions/gui/UILabel.h"

#include <cstring>

#include "engine/base/ccUtils.h"
#include "engine/render/CCLabelBMFont.h"
#include "game/CCLabelTTFStroke.h"

namespace engine {
namespace extension {

// ---------------------------------------------------------------- UILabel

UILabel* UILabel::create()
{
    return createWidget<UILabel>();
}

void UILabel::initRenderer()
{
    UIWidget::initRenderer();
    m_labelRenderer = CCLabelTTFStroke::create();
    m_renderer->addChild(m_labelRenderer);
}

void UILabel::setText(const char* text)
{
    // Null is ignored. The text lives only in the renderer, which getStringValue and
    // getStringLength read back.
    if (!text)
        return;
    m_labelRenderer->setString(text);
    onSizeChanged();
}

const char* UILabel::getStringValue() const
{
    return m_labelRenderer->getString();
}
int UILabel::getStringLength() const
{
    return static_cast<int>(std::strlen(m_labelRenderer->getString()));
}

void UILabel::setFontSize(int size)
{
    // Sizes that ccIsFontSize rejects leave the label unchanged.
    if (!ccIsFontSize(size, "UILabel"))
        return;
    m_fontSize = size;
    m_labelRenderer->setFontSize(size);
    onSizeChanged();
}

void UILabel::setFontName(const char* name)
{
    // Null becomes the empty string, which is still passed to the renderer.
    m_fontName = name ? name : "";
    m_labelRenderer->setFontName(m_fontName.c_str());
    onSizeChanged();
}

void UILabel::setTextAreaSize(const CCSize& size)
{
    m_textAreaSize = size;
    m_labelRenderer->setDimensions(size);
    onSizeChanged();
}

void UILabel::setTextHorizontalAlignment(int alignment)
{
    m_textHorizontalAlignment = alignment;
    m_labelRenderer->setHorizontalAlignment(alignment);
    onSizeChanged();
}

void UILabel::setTextVerticalAlignment(int alignment)
{
    m_textVerticalAlignment = alignment;
    m_labelRenderer->setVerticalAlignment(alignment);
    onSizeChanged();
}

void UILabel::setTouchScaleChangeEnabled(bool enabled)
{
    // Takes the current scale as the resting scale that the pressed offset is added to.
    m_touchScaleChangeEnabled = enabled;
    m_normalScaleX = getScaleX();
    m_normalScaleY = getScaleY();
}

void UILabel::setScale(float scale)
{
    // The scale setters keep the resting scale in step, so a later press grows from the newest
    // value.
    UIWidget::setScale(scale);
    m_normalScaleX = m_normalScaleY = scale;
}
void UILabel::setScaleX(float scale)
{
    UIWidget::setScaleX(scale);
    m_normalScaleX = scale;
}
void UILabel::setScaleY(float scale)
{
    UIWidget::setScaleY(scale);
    m_normalScaleY = scale;
}

void UILabel::onNormalState()
{
    if (!m_touchScaleChangeEnabled)
        return;
    m_renderer->setScaleX(m_normalScaleX);
    m_renderer->setScaleY(m_normalScaleY);
}

void UILabel::onPressedState()
{
    if (!m_touchScaleChangeEnabled)
        return;
    // The same offset is added to both axes: a resting scale of 2 by 1 with an offset of 0.1 gives
    // 2.1 by 1.1 while pressed, and onNormalState restores the resting values.
    m_renderer->setScaleX(m_normalScaleX + m_pressedScaleOffset);
    m_renderer->setScaleY(m_normalScaleY + m_pressedScaleOffset);
}

void UILabel::setColor(const ccColor3B& color)
{
    // Colour goes to the label renderer, and getColor reads it back from there.
    m_labelRenderer->setColor(color);
}
const ccColor3B& UILabel::getColor()
{
    return m_labelRenderer->getColor();
}

void UILabel::setAnchorPoint(const CCPoint& anchor)
{
    UIWidget::setAnchorPoint(anchor);
    m_labelRenderer->setAnchorPoint(anchor);
}

CCNode* UILabel::getValidNode()
{
    return m_labelRenderer;
}
const CCSize& UILabel::getContentSize()
{
    return m_labelRenderer->getContentSize();
}

void UILabel::onSizeChanged()
{
    if (m_labelRenderer)
        fitNodeToSize(m_labelRenderer);
}

void UILabel::copyKindProperties(UIWidget* source)
{
    auto* model = dynamic_cast<UILabel*>(source);
    if (!model)
        return;
    // Font settings come first and the text last. The font size comes from the model's renderer,
    // converted by ccIntOf, not from m_fontSize.
    setFontName(model->m_fontName.c_str());
    setFontSize(ccIntOf(model->m_labelRenderer->getFontSize()));
    setTextAreaSize(model->m_textAreaSize);
    setTextHorizontalAlignment(model->m_textHorizontalAlignment);
    setTextVerticalAlignment(model->m_textVerticalAlignment);
    setText(model->getStringValue());
    m_touchScaleChangeEnabled = model->m_touchScaleChangeEnabled;
    // The resting scale is taken from this widget's own scale, not the model's.
    m_normalScaleX = getScaleX();
    m_normalScaleY = getScaleY();
}

// ---------------------------------------------------------------- UICCLabelAtlas

UICCLabelAtlas* UICCLabelAtlas::create()
{
    // The atlas renderer is a node rather than a widget, so it is built with new and autoreleased
    // instead of going through createWidget.
    auto* label = new UICCLabelAtlas();
    label->autorelease();
    return label;
}

void UICCLabelAtlas::setProperty(const char* text, const char* charMapFile, unsigned itemWidth, unsigned itemHeight,
                                 unsigned startChar)
{
    initWithCharMapFile(text, charMapFile, itemWidth, itemHeight, startChar);
}

void UICCLabelAtlas::setProperty(const char* text, CCTexture2D* texture, unsigned itemWidth, unsigned itemHeight,
                                 unsigned startChar)
{
    initWithCharMapTexture(text, texture, itemWidth, itemHeight, startChar);
}

void UICCLabelAtlas::draw()
{
    // Nothing is drawn until setProperty has given the node a texture atlas.
    if (getTextureAtlas())
        CCAtlasNode::draw();
}

void UICCLabelAtlas::updateDisplayedOpacity(unsigned char parentOpacity)
{
    // The parent's opacity becomes this node's own opacity.
    CCAtlasNode::setOpacity(parentOpacity);
}

// ---------------------------------------------------------------- UILabelAtlas

UILabelAtlas* UILabelAtlas::create()
{
    return createWidget<UILabelAtlas>();
}

void UILabelAtlas::initRenderer()
{
    UIWidget::initRenderer();
    m_atlasRenderer = UICCLabelAtlas::create();
    m_renderer->addChild(m_atlasRenderer);
}

void UILabelAtlas::setProperty(const char* text, const char* charMapFile, int itemWidth, int itemHeight,
                               const char* startCharMap)
{
    // Null strings become empty and are kept on the widget. The renderer is handed pointers into
    // these members, and a clone can replay the call from them.
    m_stringValue = text ? text : "";
    m_charMapFile = charMapFile ? charMapFile : "";
    m_itemWidth = itemWidth;
    m_itemHeight = itemHeight;
    m_startCharMap = startCharMap ? startCharMap : "";
    // Only the first byte of startCharMap is used, e.g. "0" starts the map at the '0' character,
    // and an empty string gives 0.
    const unsigned char first = m_startCharMap.empty() ? 0 : static_cast<unsigned char>(m_startCharMap[0]);
    m_atlasRenderer->setProperty(m_stringValue.c_str(), m_charMapFile.c_str(), static_cast<unsigned>(itemWidth),
                                 static_cast<unsigned>(itemHeight), first);
    reapplyAnchorPoint();
    onSizeChanged();
}

void UILabelAtlas::setStringValue(const char* text)
{
    m_stringValue = text ? text : "";
    m_atlasRenderer->setString(m_stringValue.c_str());
    onSizeChanged();
}

const char* UILabelAtlas::getStringValue() const
{
    return m_atlasRenderer->getString();
}

void UILabelAtlas::setAnchorPoint(const CCPoint& anchor)
{
    UIWidget::setAnchorPoint(anchor);
    m_atlasRenderer->setAnchorPoint(anchor);
}

CCNode* UILabelAtlas::getValidNode()
{
    return m_atlasRenderer;
}
const CCSize& UILabelAtlas::getContentSize()
{
    return m_atlasRenderer->getContentSize();
}

void UILabelAtlas::onSizeChanged()
{
    if (m_atlasRenderer)
        fitNodeToSize(m_atlasRenderer);
}

void UILabelAtlas::copyKindProperties(UIWidget* source)
{
    auto* model = dynamic_cast<UILabelAtlas*>(source);
    if (!model)
        return;
    setProperty(model->m_stringValue.c_str(), model->m_charMapFile.c_str(), model->m_itemWidth, model->m_itemHeight,
                model->m_startCharMap.c_str());
}

// ---------------------------------------------------------------- UILabelBMFont

UILabelBMFont* UILabelBMFont::create()
{
    return createWidget<UILabelBMFont>();
}

void UILabelBMFont::initRenderer()
{
    UIWidget::initRenderer();
    m_fntRenderer = CCLabelBMFont::create();
    m_renderer->addChild(m_fntRenderer);
}

void UILabelBMFont::setFntFile(const char* file)
{
    // A null or empty file is ignored. The font is set up with empty text first, and the stored
    // text is applied afterwards.
    if (!file || !*file)
        return;
    m_fntFileName = file;
    m_fntRenderer->initWithFntFile("", file, kCCLabelAutomaticWidth, kCCTextAlignmentLeft, CCPoint(0, 0));
    reapplyAnchorPoint();
    onSizeChanged();
    m_fntFileLoaded = true;
    // A copy, because setText assigns m_stringValue from its argument.
    const std::string text = m_stringValue;
    setText(text.c_str());
}

void UILabelBMFont::setText(const char* text)
{
    if (!text)
        return;
    m_stringValue = text;
    // Text given before any font file is only stored; setFntFile shows it once the font loads.
    if (!m_fntFileLoaded)
        return;
    m_fntRenderer->setString(text);
    onSizeChanged();
}

void UILabelBMFont::setAnchorPoint(const CCPoint& anchor)
{
    UIWidget::setAnchorPoint(anchor);
    m_fntRenderer->setAnchorPoint(anchor);
}

CCNode* UILabelBMFont::getValidNode()
{
    return m_fntRenderer;
}
const CCSize& UILabelBMFont::getContentSize()
{
    return m_fntRenderer->getContentSize();
}

void UILabelBMFont::onSizeChanged()
{
    if (m_fntRenderer)
        fitNodeToSize(m_fntRenderer);
}

void UILabelBMFont::copyKindProperties(UIWidget* source)
{
    auto* model = dynamic_cast<UILabelBMFont*>(source);
    if (!model)
        return;
    // The font is set before the text, so the copied text is shown at once instead of being held
    // back.
    setFntFile(model->m_fntFileName.c_str());
    setText(model->m_stringValue.c_str());
}

} // namespace extension
} // namespace engine
