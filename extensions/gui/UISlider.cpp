/*
 * Draws a slider under one render node: a bar and a progress image, both beneath a node holding
 * three knob sprites, one shown per widget state. Texture loads and size changes go through
 * adaptBar and adaptProgressBar, which set m_barLength and normally end in setPercent; setPercent
 * places the knob and crops or stretches the progress image from that length. Touches turn an x in
 * the render node's space into a percent with percentAt, apply it and call every registered Lua
 * handler. File names, texture types and cap insets are kept so a scale9 switch or a clone can
 * rebuild the renderers.
 */
#include "extensions/gui/UISlider.h"

#include <algorithm>
#include <cmath>

#include "engine/render/CCSprite.h"
#include "extensions/gui/UIImageRenderer.h"
#include "scripting/lua/CCLuaEngine.h"

namespace engine {
namespace extension {

UISlider::UISlider() = default;
UISlider::~UISlider() = default;

UISlider* UISlider::create()
{
    return createWidget<UISlider>();
}

void UISlider::initRenderer()
{
    UIWidget::initRenderer();
    m_barRenderer = UIImageRenderer::create(false);
    m_progressBarRenderer = UIImageRenderer::create(false);
    // Left-middle anchor, so the progress image grows rightward from its left end as setPercent
    // widens it.
    m_progressBarRenderer->setAnchorPoint(CCPoint(0.0f, 0.5f));
    // Bar and progress sit at z -1, below the knob node, which is added at the default z.
    m_renderer->addChild(m_barRenderer, -1);
    m_renderer->addChild(m_progressBarRenderer, -1);
    m_slidBallRenderer = CCNode::create();
    for (RetainedRef<CCSprite>& ball : m_balls) {
        ball = CCSprite::create();
        m_slidBallRenderer->addChild(ball);
    }
    // Only the normal knob starts visible; showBall switches between the three with the widget
    // state.
    m_balls[kBallPressed]->setVisible(false);
    m_balls[kBallDisabled]->setVisible(false);
    m_renderer->addChild(m_slidBallRenderer);
}

void UISlider::loadBarTexture(const char* name, int texType)
{
    // A null or empty name changes nothing, so rebuilds and clones can pass unset files through
    // without clearing the image or its records.
    if (!name || !*name)
        return;
    // Name and type are kept so setScale9Enabled and copyKindProperties can load the same image
    // again.
    m_barFile = name;
    m_barTexType = texType;
    UIImageRenderer::load(m_barRenderer, name, texType, this);
    adaptBar();
}

void UISlider::loadProgressBarTexture(const char* name, int texType)
{
    if (!name || !*name)
        return;
    m_progressFile = name;
    m_progressTexType = texType;
    UIImageRenderer::load(m_progressBarRenderer, name, texType, this);
    m_progressBarRenderer->setAnchorPoint(CCPoint(0.0f, 0.5f));
    // The texture's own size, recorded before any scaling: scaleTo fits from it, and setPercent
    // crops a fraction of it.
    m_progressBarTextureSize = m_progressBarRenderer->getContentSize();
    adaptProgressBar();
}

void UISlider::loadSlidBallTextures(const char* normal, const char* pressed, const char* disabled, int texType)
{
    loadSlidBallTexture(kBallNormal, normal, texType);
    loadSlidBallTexture(kBallPressed, pressed, texType);
    loadSlidBallTexture(kBallDisabled, disabled, texType);
}
void UISlider::loadSlidBallTextureNormal(const char* name, int t)
{
    loadSlidBallTexture(kBallNormal, name, t);
}
void UISlider::loadSlidBallTexturePressed(const char* name, int t)
{
    loadSlidBallTexture(kBallPressed, name, t);
}
void UISlider::loadSlidBallTextureDisabled(const char* name, int t)
{
    loadSlidBallTexture(kBallDisabled, name, t);
}

void UISlider::loadSlidBallTexture(Ball ball, const char* name, int texType)
{
    if (!name || !*name)
        return;
    m_ballFiles[ball] = name;
    m_ballTexTypes[ball] = texType;
    UIImageRenderer::load(m_balls[ball], name, texType, this);
}

void UISlider::setScale9Enabled(bool enabled)
{
    if (enabled == m_scale9Enabled)
        return;
    // The old renderers stay retained here until they are removed at the end.
    const RetainedRef<CCNode> oldBar = m_barRenderer, oldProgressBar = m_progressBarRenderer;
    m_scale9Enabled = enabled;
    m_barRenderer = UIImageRenderer::create(enabled);
    m_progressBarRenderer = UIImageRenderer::create(enabled);
    // Copies are needed because loadBarTexture and loadProgressBarTexture reassign m_barFile and
    // m_progressFile from the name they are given; with no file loaded yet, the new renderers stay
    // empty.
    const std::string bar = m_barFile, progress = m_progressFile;
    loadBarTexture(bar.c_str(), m_barTexType);
    loadProgressBarTexture(progress.c_str(), m_progressTexType);
    m_renderer->addChild(m_barRenderer, -1);
    m_renderer->addChild(m_progressBarRenderer, -1);
    applyScale9SizeMode(enabled, m_prevIgnoreSize);
    // The stored insets are applied to the new renderers, which start without them.
    setCapInsetsBarRenderer(m_barCapInsets);
    setCapInsetProgressBarRebderer(m_progressCapInsets);
    // Last: their handlers may switch the mode again, and the switch made last stays.
    m_renderer->removeChild(oldBar, true);
    m_renderer->removeChild(oldProgressBar, true);
}

void UISlider::setCapInsets(const CCRect& insets)
{
    setCapInsetsBarRenderer(insets);
    setCapInsetProgressBarRebderer(insets);
}

void UISlider::setCapInsetsBarRenderer(const CCRect& insets)
{
    m_barCapInsets = insets;
    UIImageRenderer::setCapInsets(m_barRenderer, insets);
}

void UISlider::setCapInsetProgressBarRebderer(const CCRect& insets)
{
    m_progressCapInsets = insets;
    UIImageRenderer::setCapInsets(m_progressBarRenderer, insets);
}

void UISlider::ignoreContentAdaptWithSize(bool ignore)
{
    ignoreSizeUnlessScale9(m_scale9Enabled, ignore, m_prevIgnoreSize);
}

const CCSize& UISlider::getContentSize()
{
    m_contentSize = m_barRenderer->getContentSize();
    return m_contentSize;
}

void UISlider::onSizeChanged()
{
    if (!m_barRenderer)
        return; // the base init changes sizes before the bar exists
    adaptBar();
    adaptProgressBar();
}

void UISlider::adaptBar()
{
    // When the size is ignored, the bar keeps its natural scale and the widget takes its size; for
    // example, a 200x20 image makes the widget 200x20 and the bar 200 long.
    if (m_ignoreSize) {
        m_barRenderer->setScale(1.0f);
        m_size = m_barRenderer->getContentSize();
        m_barLength = m_size.width;
    } else {
        // Otherwise the bar length follows the widget width whatever the image is, and the image
        // is stretched (nine-slice) or scaled to the widget size.
        m_barLength = m_size.width;
        if (m_scale9Enabled) {
            UIImageRenderer::setPreferredSize(m_barRenderer, m_size);
        } else {
            const CCSize& content = m_barRenderer->getContentSize();
            // An empty image gives nothing to scale from: it stays at scale 1 and setPercent is
            // skipped, so the knob keeps its last place.
            if (content.width <= 0 || content.height <= 0) {
                m_barRenderer->setScale(1.0f);
                return;
            }
            UIImageRenderer::scaleTo(m_barRenderer, m_size, content);
        }
    }
    setPercent(m_percent);
}

void UISlider::adaptProgressBar()
{
    // In ignore-size mode a nine-slice progress bar is not resized here; setPercent sets its
    // width.
    if (m_ignoreSize) {
        if (!m_scale9Enabled)
            UIImageRenderer::scaleTo(m_progressBarRenderer, m_size, m_progressBarTextureSize);
    } else if (m_scale9Enabled) {
        UIImageRenderer::setPreferredSize(m_progressBarRenderer, m_size);
    } else {
        if (m_progressBarTextureSize.width <= 0 || m_progressBarTextureSize.height <= 0) {
            m_progressBarRenderer->setScale(1.0f);
            return;
        }
        UIImageRenderer::scaleTo(m_progressBarRenderer, m_size, m_progressBarTextureSize);
    }
    // With the left-middle anchor, this puts the progress image's left end at the bar's left end,
    // since the bar is centred on the node: a 200-long bar gives x = -100.
    m_progressBarRenderer->setPosition(CCPoint(m_barLength * -0.5f, 0));
    setPercent(m_percent);
}

void UISlider::setPercent(int percent)
{
    m_percent = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    const float fraction = m_percent / 100.0f;
    // For example, a 200-long bar at 30 percent gives a distance of 60, which places the knob at
    // -100 + 60 = -40.
    const float distance = m_barLength * fraction;
    m_slidBallRenderer->setPosition(CCPoint(-0.5f * m_barLength + distance, 0));
    // A nine-slice progress image is stretched to the distance in width; a plain sprite's texture
    // rect is cropped to the same fraction of the texture width, so the image is cut rather than
    // squeezed.
    if (m_scale9Enabled) {
        UIImageRenderer::setPreferredSize(m_progressBarRenderer, CCSize(distance, m_progressBarTextureSize.height));
    } else if (CCSprite* sprite = UIImageRenderer::plainSprite(m_progressBarRenderer)) {
        CCPoint origin(0, 0);
        // An atlas (plist) frame starts at its own rect origin, truncated to whole pixels, so the
        // crop stays inside that frame; other textures crop from 0,0.
        if (m_progressTexType == UI_TEX_TYPE_PLIST) {
            const CCRect& rect = sprite->getTextureRect();
            origin = CCPoint(static_cast<int>(rect.origin.x), static_cast<int>(rect.origin.y));
        }
        sprite->setTextureRect(
            CCRect(origin.x, origin.y, m_progressBarTextureSize.width * fraction, m_progressBarTextureSize.height));
    }
    if (m_slidBallAdjust)
        adjustSlidBall();
}

void UISlider::setSlidBallAdjust(bool adjust)
{
    m_slidBallAdjust = adjust;
    if (!adjust)
        return;
    // The knob node takes the pressed knob's size, which is the unit adjustSlidBall's anchor
    // shifts are measured in.
    m_slidBallRenderer->setContentSize(m_balls[kBallPressed]->getContentSize());
    adjustSlidBall();
}

void UISlider::adjustSlidBall()
{
    // p is the distance of the knob centre from the bar's left end, truncated to a whole pixel.
    const float p = static_cast<int>(m_slidBallRenderer->getPositionX() + m_barLength / 2);
    const float w = m_balls[kBallPressed]->getContentSize().width;
    if (w <= 0)
        return; // no knob image: nothing to keep inside
    const float left = p - w / 2;
    const float right = p + w / 2;
    // An anchor x moves the knob node back by anchor times its width: with p = 10 and w = 40, left
    // = -10 and the anchor is -0.25, so the knob moves 10 right until its left edge meets the
    // bar's start; past the right end, a positive anchor moves it left in the same way.
    if (left < 0)
        m_slidBallRenderer->setAnchorPoint(CCPoint(left / w, 0));
    else if (right > m_barLength)
        m_slidBallRenderer->setAnchorPoint(CCPoint((right - m_barLength) / w, 0));
    else
        m_slidBallRenderer->setAnchorPoint(CCPoint(0, 0));
}

// A point with no number in it (NaN or infinite, from a script or a degenerate transform) is no
// place on the bar; one far off it counts as its nearer end.
bool UISlider::percentAt(float x, int* percent) const
{
    if (m_barLength <= 0)
        return false;
    // Maps the node-space x, measured from the bar's centre, onto 0..100: on a 200-long bar, x =
    // -50 gives 75. The clamp to -1..101 keeps far points from overflowing the int cast, and
    // setPercent then clamps to 0..100.
    const float at = (x + m_barLength / 2) / m_barLength * 100;
    if (!std::isfinite(at))
        return false;
    *percent = static_cast<int>(std::max(-1.0f, std::min(101.0f, at)));
    return true;
}

bool UISlider::onTouchBegan(const CCPoint& point)
{
    // The base handling runs first and its result is returned; the value then jumps to the touched
    // point at once.
    const bool result = UIWidget::onTouchBegan(point);
    int percent = 0;
    if (percentAt(m_renderer->convertToNodeSpace(point).x, &percent)) {
        setPercent(percent);
        reportPercentChanged();
    }
    return result;
}

void UISlider::onTouchMoved(const CCPoint& point)
{
    const float x = m_renderer->convertToNodeSpace(point).x;
    int percent = 0;
    if (!percentAt(x, &percent))
        return;
    // setPercent then moves the knob again, to the position of the whole percent.
    m_slidBallRenderer->setPosition(CCPoint(x, 0));
    setPercent(percent);
    reportPercentChanged();
}

void UISlider::addPercentChangedEvent(int handler)
{
    // Each call adds an entry, so a handler registered twice is called twice per change.
    m_percentHandlers.emplace_back(new ScriptHandler(handler));
}

void UISlider::reportPercentChanged()
{
    if (m_percentHandlers.empty())
        return;
    CCLuaStack* stack = CCLuaEngine::sharedLuaEngine()->luaStack();
    // Ids taken first: a handler may add more handlers while the list is walked.
    std::vector<int> ids;
    for (const auto& handler : m_percentHandlers)
        ids.push_back(handler->id());
    for (int id : ids) {
        // The slider is the only argument; the stack is cleared after each call so no handler sees
        // another's values.
        stack->pushObjectArg(this, "UISlider");
        stack->callHandler(id, 1);
        stack->clearStack();
    }
}

void UISlider::showBall(Ball shown)
{
    for (int b = 0; b < kBallCount; ++b)
        m_balls[b]->setVisible(b == shown);
}
void UISlider::onNormalState()
{
    showBall(kBallNormal);
}
void UISlider::onPressedState()
{
    showBall(kBallPressed);
}
void UISlider::onDisabledState()
{
    showBall(kBallDisabled);
}

void UISlider::copyKindProperties(UIWidget* source)
{
    auto* model = dynamic_cast<UISlider*>(source);
    if (!model)
        return;
    // Copied before setScale9Enabled, which passes it on when it switches the mode.
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    setScale9Enabled(model->m_scale9Enabled);
    // The loaders skip the model's unset files, so this slider keeps its own images for those
    // parts.
    loadBarTexture(model->m_barFile.c_str(), model->m_barTexType);
    loadProgressBarTexture(model->m_progressFile.c_str(), model->m_progressTexType);
    for (int b = 0; b < kBallCount; ++b)
        loadSlidBallTexture(Ball(b), model->m_ballFiles[b].c_str(), model->m_ballTexTypes[b]);
    // Set last, so the knob and progress are placed for the bar just loaded.
    setPercent(model->m_percent);
}

} // namespace extension
} // namespace engine
