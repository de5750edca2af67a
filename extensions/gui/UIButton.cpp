/*
 * Implements a button widget with one image renderer per state (normal, pressed, disabled) under
 * the widget's renderer, and a stroked title label drawn above them. m_state keeps each state's
 * file name, texture type, cap insets and texture size. That stored data lets the images be
 * rebuilt when scale-9 mode changes or when properties are copied from another button. Each state
 * change shows exactly one image, and with the pressed action enabled all images scale to 1.1 or
 * back to 1 over 0.05 seconds. adaptRenderer fits each image to the widget size or, when the size
 * is ignored, lets the normal texture set it.
 */
#include "extensions/gui/UIButton.h"

#include "engine/actions/CCScaleTo.h"
#include "engine/base/ccUtils.h"
#include "extensions/gui/CCScale9Sprite.h"
#include "extensions/gui/UIImageRenderer.h"
#include "game/CCLabelTTFStroke.h"

namespace engine {
namespace extension {

namespace {
constexpr float kPressDuration = 0.05f;
constexpr float kPressedScale = 1.1f;
} // namespace

UIButton* UIButton::create()
{
    return createWidget<UIButton>();
}

void UIButton::initRenderer()
{
    UIWidget::initRenderer();
    // Images at z 0 and the title at z 1 keep the title drawn above every state image.
    for (StateImage& state : m_state) {
        state.renderer = UIImageRenderer::create(false);
        m_renderer->addChild(state.renderer, 0);
    }
    m_titleRenderer = CCLabelTTFStroke::create();
    m_renderer->addChild(m_titleRenderer, 1);
}

void UIButton::loadTextures(const char* normal, const char* pressed, const char* disabled, int texType)
{
    loadTextureNormal(normal, texType);
    loadTexturePressed(pressed, texType);
    loadTextureDisabled(disabled, texType);
}

void UIButton::loadTextureNormal(const char* name, int texType)
{
    loadTexture(kNormal, name, texType);
}
void UIButton::loadTexturePressed(const char* name, int texType)
{
    loadTexture(kPressed, name, texType);
}
void UIButton::loadTextureDisabled(const char* name, int texType)
{
    loadTexture(kDisabled, name, texType);
}

void UIButton::loadTexture(State which, const char* name, int texType)
{
    // A null or empty name leaves the state's earlier image and file name unchanged.
    if (!name || !*name)
        return;
    StateImage& state = m_state[which];
    state.fileName = name;
    state.texType = texType;
    UIImageRenderer::load(state.renderer, name, texType, this);
    // Insets are applied again after each load. The loaded content size is kept as the texture
    // size that adaptRenderer later scales against.
    UIImageRenderer::setCapInsets(state.renderer, state.capInsets);
    state.textureSize = state.renderer->getContentSize();
    reapplyAnchorPoint();
    adaptRenderer(which);
}

void UIButton::setCapInsets(const CCRect& insets)
{
    for (int s = 0; s < kStateCount; ++s)
        setCapInsets(State(s), insets);
}
void UIButton::setCapInsetsNormalRenderer(const CCRect& insets)
{
    setCapInsets(kNormal, insets);
}
void UIButton::setCapInsetsPressedRenderer(const CCRect& insets)
{
    setCapInsets(kPressed, insets);
}
void UIButton::setCapInsetsDisabledRenderer(const CCRect& insets)
{
    setCapInsets(kDisabled, insets);
}

void UIButton::setCapInsets(State which, const CCRect& insets)
{
    m_state[which].capInsets = insets;
    UIImageRenderer::setCapInsets(m_state[which].renderer, insets);
}

void UIButton::setScale9Enabled(bool enabled)
{
    if (enabled == m_scale9Enabled)
        return;
    // BRIGHT_NONE matches no style, so on a bright button getValidNode returns null until
    // setBright runs below.
    m_brightStyle = BRIGHT_NONE;
    m_scale9Enabled = enabled;
    // The old renderers stay held until they are removed at the end, after the new ones are in
    // place.
    RetainedRef<CCNode> old[kStateCount];
    for (int s = 0; s < kStateCount; ++s) {
        old[s] = m_state[s].renderer;
        m_state[s].renderer = UIImageRenderer::create(enabled);
    }
    // Each saved file is reloaded into the new kind of renderer; a state that never had a file
    // stays empty.
    for (int s = 0; s < kStateCount; ++s)
        loadTexture(State(s), m_state[s].fileName.c_str(), m_state[s].texType);
    for (StateImage& state : m_state)
        m_renderer->addChild(state.renderer, 0);
    applyScale9SizeMode(enabled, m_prevIgnoreSize);
    for (int s = 0; s < kStateCount; ++s)
        setCapInsets(State(s), m_state[s].capInsets);
    setBright(m_bright);
    // Last: their handlers may switch the mode again, and the switch made last stays.
    for (CCNode* renderer : old)
        m_renderer->removeChild(renderer, true);
}

void UIButton::ignoreContentAdaptWithSize(bool ignore)
{
    ignoreSizeUnlessScale9(m_scale9Enabled, ignore, m_prevIgnoreSize);
}

void UIButton::onSizeChanged()
{
    for (int s = 0; s < kStateCount; ++s)
        adaptRenderer(State(s));
}

void UIButton::adaptRenderer(State which)
{
    // The renderers exist only once initRenderer ran; the base init changes sizes before.
    StateImage& state = m_state[which];
    if (!state.renderer)
        return;
    // With the size ignored, scale-9 images keep their own size and plain ones go back to scale 1.
    // Otherwise a scale-9 image gets the widget size as its preferred size, and a plain one is
    // scaled from its texture size to the widget size.
    if (m_ignoreSize) {
        if (m_scale9Enabled)
            return;
        state.renderer->setScale(1.0f);
        // Only the normal texture sets m_size, so pressed or disabled textures of other sizes
        // never resize the button.
        if (which == kNormal)
            m_size = state.textureSize;
    } else if (m_scale9Enabled) {
        UIImageRenderer::setPreferredSize(state.renderer, m_size);
    } else {
        UIImageRenderer::scaleTo(state.renderer, m_size, state.textureSize);
    }
}

void UIButton::show(State shown)
{
    // Only visibility changes; all three images stay children, so switching state costs one flag
    // per image.
    for (int s = 0; s < kStateCount; ++s)
        m_state[s].renderer->setVisible(s == shown);
}

void UIButton::scaleImagesTo(float scale)
{
    for (int s = 0; s < kStateCount; ++s) {
        // Stopping first lets a quick press and release cancel a scale still running, so the
        // latest target wins.
        m_state[s].renderer->stopAllActions();
        m_state[s].renderer->runAction(CCScaleTo::create(kPressDuration, scale));
    }
}

void UIButton::onNormalState()
{
    show(kNormal);
    if (m_pressedActionEnabled)
        scaleImagesTo(1.0f);
}

void UIButton::onPressedState()
{
    show(kPressed);
    if (m_pressedActionEnabled)
        scaleImagesTo(kPressedScale);
}

void UIButton::onDisabledState()
{
    // No scaling here: a disabled button keeps whatever scale the last press action left.
    show(kDisabled);
}

void UIButton::setTitleText(const char* text)
{
    m_titleRenderer->setString(text ? text : "");
}
const char* UIButton::getTitleText() const
{
    return m_titleRenderer->getString();
}

void UIButton::setTitleColor(const ccColor3B& color)
{
    m_titleColor = color;
    m_titleRenderer->setColor(color);
}
const ccColor3B& UIButton::getTitleColor() const
{
    return m_titleRenderer->getColor();
}
void UIButton::setTitleFontSize(float size)
{
    // An invalid size is dropped and the font size stays unchanged; a valid one is converted to an
    // int.
    if (!ccIsFontSize(size, "UIButton"))
        return;
    m_titleRenderer->setFontSize(ccIntOf(size));
}
float UIButton::getTitleFontSize() const
{
    return m_titleRenderer->getFontSize();
}
void UIButton::setTitleFontName(const char* name)
{
    m_titleRenderer->setFontName(name ? name : "");
}
const char* UIButton::getTitleFontName() const
{
    return m_titleRenderer->getFontName();
}

void UIButton::setAnchorPoint(const CCPoint& anchor)
{
    UIWidget::setAnchorPoint(anchor);
    for (StateImage& state : m_state)
        state.renderer->setAnchorPoint(anchor);
    // The title stays at the widget's centre whatever the anchor. With size 100x40 and anchor
    // (0,0) it goes to (50,20); with anchor (0.5,0.5) it goes to (0,0).
    m_titleRenderer->setPosition(CCPoint(m_size.width * (0.5f - anchor.x), m_size.height * (0.5f - anchor.y)));
}

void UIButton::setFlipX(bool flip)
{
    // Flipping is skipped in scale-9 mode, and isFlipX and isFlipY then report false.
    if (m_scale9Enabled)
        return;
    for (StateImage& state : m_state)
        UIImageRenderer::setFlipX(state.renderer, flip);
}
void UIButton::setFlipY(bool flip)
{
    if (m_scale9Enabled)
        return;
    for (StateImage& state : m_state)
        UIImageRenderer::setFlipY(state.renderer, flip);
}
bool UIButton::isFlipX()
{
    return !m_scale9Enabled && UIImageRenderer::isFlipX(m_state[kNormal].renderer);
}
bool UIButton::isFlipY()
{
    return !m_scale9Enabled && UIImageRenderer::isFlipY(m_state[kNormal].renderer);
}

void UIButton::setColor(const ccColor3B& color)
{
    UIWidget::setColor(color);
    // The title keeps the color given by setTitleColor instead of the widget's color.
    m_titleRenderer->setColor(m_titleColor);
}

// Returns the image currently chosen by brightness: disabled when not bright, otherwise chosen by
// the style, and null while the style matches neither state.
CCNode* UIButton::getValidNode()
{
    if (!m_bright)
        return m_state[kDisabled].renderer;
    if (m_brightStyle == BRIGHT_NORMAL)
        return m_state[kNormal].renderer;
    if (m_brightStyle == BRIGHT_HIGHLIGHT)
        return m_state[kPressed].renderer;
    return nullptr;
}

void UIButton::copyKindProperties(UIWidget* source)
{
    auto* model = dynamic_cast<UIButton*>(source);
    if (!model)
        return;
    // Copied before setScale9Enabled, which uses m_prevIgnoreSize when it switches the size mode.
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    setScale9Enabled(model->m_scale9Enabled);
    // Textures are loaded after the mode switch so that they land in renderers of the copied mode.
    for (int s = 0; s < kStateCount; ++s)
        loadTexture(State(s), model->m_state[s].fileName.c_str(), model->m_state[s].texType);
    for (int s = 0; s < kStateCount; ++s)
        setCapInsets(State(s), model->m_state[s].capInsets);
    setTitleText(model->getTitleText());
    setTitleFontName(model->getTitleFontName());
    setTitleFontSize(model->getTitleFontSize());
    setTitleColor(model->getTitleColor());
    setPressedActionEnabled(model->m_pressedActionEnabled);
}

} // namespace extension
} // namespace engine
