/*
 * Draws a progress bar with one image node in m_barRenderer, a plain sprite or a nine-slice node
 * depending on m_scale9Enabled, rebuilt when that changes. The bar is anchored at its start edge,
 * left or right, and placeBar moves that edge to the matching end. onSizeChanged sets
 * m_totalLength, the full bar length, from the texture or the widget width; setPercent then crops
 * the plain sprite's texture rect or narrows the nine-slice node to the percentage. Texture, cap
 * insets and percent are stored so they can be applied to a new renderer or copied into a clone.
 */
#include "extensions/gui/UILoadingBar.h"

#include "engine/render/CCSprite.h"
#include "extensions/gui/UIImageRenderer.h"

namespace engine {
namespace extension {

UILoadingBar* UILoadingBar::create()
{
    return createWidget<UILoadingBar>();
}

void UILoadingBar::initRenderer()
{
    UIWidget::initRenderer();
    // Plain to begin with; setScale9Enabled swaps in the other kind.
    m_barRenderer = UIImageRenderer::create(false);
    m_renderer->addChild(m_barRenderer);
    // Anchored on its left middle so the start edge stays put while the width changes.
    m_barRenderer->setAnchorPoint(CCPoint(0.0f, 0.5f));
}

void UILoadingBar::applyDirection()
{
    const bool right = m_direction == LoadingBarTypeRight;
    // Growing from the right: anchored on the right edge, and a plain image is mirrored so its
    // start sits at that end.
    m_barRenderer->setAnchorPoint(CCPoint(right ? 1.0f : 0.0f, 0.5f));
    if (!m_scale9Enabled)
        UIImageRenderer::setFlipX(m_barRenderer, right);
}

void UILoadingBar::placeBar()
{
    // Example: length 200 puts the start edge at −100 for a left bar and +100 for a right one,
    // half the length either side of the renderer's origin.
    m_barRenderer->setPosition(
        CCPoint(m_direction == LoadingBarTypeRight ? m_totalLength * 0.5f : m_totalLength * -0.5f, 0));
}

void UILoadingBar::setDirection(int direction)
{
    if (direction == m_direction)
        return;
    m_direction = direction;
    // Any other value is stored but changes neither anchor nor position.
    if (direction != LoadingBarTypeLeft && direction != LoadingBarTypeRight)
        return;
    applyDirection();
    placeBar();
}

void UILoadingBar::loadTexture(const char* name, int texType)
{
    // A null or empty name keeps the current texture.
    if (!name || !*name)
        return;
    m_texType = texType;
    m_textureFile = name;
    UIImageRenderer::load(m_barRenderer, name, texType, this);
    UIImageRenderer::setCapInsets(m_barRenderer, m_capInsets);
    // The full image size: onSizeChanged scales from it and setPercent crops from it.
    m_barTextureSize = m_barRenderer->getContentSize();
    if (m_direction == LoadingBarTypeLeft || m_direction == LoadingBarTypeRight)
        applyDirection();
    // Reruns sizing so length, scale and position follow the new image.
    onSizeChanged();
}

void UILoadingBar::setScale9Enabled(bool enabled)
{
    if (enabled == m_scale9Enabled)
        return;
    // Held so the old node lives until it is removed at the end.
    const RetainedRef<CCNode> old = m_barRenderer;
    m_scale9Enabled = enabled;
    m_barRenderer = UIImageRenderer::create(enabled);
    // A copy, since loadTexture reassigns m_textureFile from the pointer it is given.
    const std::string file = m_textureFile;
    loadTexture(file.c_str(), m_texType);
    m_renderer->addChild(m_barRenderer);
    applyScale9SizeMode(enabled, m_prevIgnoreSize);
    setCapInsets(m_capInsets);
    // Last: its handlers may switch the mode again, and the switch made last stays.
    m_renderer->removeChild(old, true);
}

void UILoadingBar::setCapInsets(const CCRect& insets)
{
    m_capInsets = insets;
    UIImageRenderer::setCapInsets(m_barRenderer, insets);
}

void UILoadingBar::ignoreContentAdaptWithSize(bool ignore)
{
    ignoreSizeUnlessScale9(m_scale9Enabled, ignore, m_prevIgnoreSize);
}

void UILoadingBar::onSizeChanged()
{
    if (!m_barRenderer)
        return; // the base init changes sizes before the bar exists
    if (m_ignoreSize) {
        if (!m_scale9Enabled) {
            // Ignoring size with a plain image: the widget takes the image's size and the bar its
            // full width at scale 1.
            m_totalLength = m_barTextureSize.width;
            m_barRenderer->setScale(1.0f);
            m_size = m_barTextureSize;
        }
    } else {
        m_totalLength = m_size.width;
        if (m_scale9Enabled) {
            // Example: width 200 at 40 percent gives a nine-slice bar 80 wide.
            UIImageRenderer::setPreferredSize(m_barRenderer, CCSize(m_totalLength * m_percent / 100.0f, m_size.height));
        } else {
            // An image without area cannot be scaled to fit: it stays at scale 1 and is not moved.
            if (m_barTextureSize.width <= 0 || m_barTextureSize.height <= 0) {
                m_barRenderer->setScale(1.0f);
                return;
            }
            UIImageRenderer::scaleTo(m_barRenderer, m_size, m_barTextureSize);
        }
    }
    placeBar();
}

void UILoadingBar::setPercent(int percent)
{
    // A rejected value is not stored, so a percent set before the bar has a length is lost.
    if (percent < 0 || percent > 100 || m_totalLength <= 0)
        return;
    m_percent = percent;
    const float fraction = percent / 100.0f;
    if (m_scale9Enabled) {
        UIImageRenderer::setPreferredSize(m_barRenderer, CCSize(m_totalLength * fraction, m_size.height));
        return;
    }
    CCSprite* sprite = UIImageRenderer::plainSprite(m_barRenderer);
    if (!sprite)
        return;
    CCPoint origin(0, 0);
    // An atlas frame's rect begins where the frame sits in the sheet; other textures begin at 0,
    // 0.
    if (m_texType == UI_TEX_TYPE_PLIST) {
        const CCRect& rect = sprite->getTextureRect();
        origin = CCPoint(static_cast<int>(rect.origin.x), static_cast<int>(rect.origin.y));
    }
    // Example: a 300-wide image at 25 percent shows its first 75 points, stretched on screen by
    // any scale from onSizeChanged.
    const CCSize shown(m_barTextureSize.width * fraction, m_barTextureSize.height);
    sprite->setTextureRect(CCRect(origin.x, origin.y, shown.width, shown.height), sprite->isTextureRectRotated(),
                           shown);
}

void UILoadingBar::copyKindProperties(UIWidget* source)
{
    auto* model = dynamic_cast<UILoadingBar*>(source);
    if (!model)
        return;
    // Copied first: setScale9Enabled reads it when sizing the new renderer.
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    setScale9Enabled(model->m_scale9Enabled);
    loadTexture(model->m_textureFile.c_str(), model->m_texType);
    setCapInsets(model->m_capInsets);
    // Last, once loadTexture has given the bar a length; earlier it would be refused.
    setPercent(model->m_percent);
}

} // namespace extension
} // namespace engine
