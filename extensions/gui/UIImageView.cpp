/*
 * Shows one image on a renderer node that is replaced by a plain or a nine-slice sprite whenever
 * the mode changes. The file name, texture type and cap insets are kept on the widget, so a new
 * renderer or a clone can load them again, and the image's own size is recorded at load for
 * onSizeChanged. With double taps enabled, a tap's release is held back until checkDoubleClick,
 * advanced by the script, sees the wait pass. A second tap within that time swallows the release.
 */
#include "extensions/gui/UIImageView.h"

#include "engine/render/CCSprite.h"
#include "extensions/gui/UIImageRenderer.h"

namespace engine {
namespace extension {

namespace {
// Clock units within which a second tap makes a double tap.
constexpr float kDoubleClickTime = 200;
} // namespace

UIImageView* UIImageView::create()
{
    return createWidget<UIImageView>();
}

void UIImageView::initRenderer()
{
    UIWidget::initRenderer();
    m_imageRenderer = UIImageRenderer::create(false);
    m_renderer->addChild(m_imageRenderer);
}

void UIImageView::loadTexture(const char* name, int texType)
{
    if (!name || !*name)
        return;
    // The name and type are kept even for a type that cannot be loaded, so a later mode switch or
    // clone sees them; only local and plist types reach the renderer.
    m_textureFile = name;
    m_texType = texType;
    if (texType != UI_TEX_TYPE_LOCAL && texType != UI_TEX_TYPE_PLIST)
        return;
    UIImageRenderer::load(m_imageRenderer, name, texType, this);
    UIImageRenderer::setCapInsets(m_imageRenderer, m_capInsets);
    // Recorded before onSizeChanged, which uses it as the widget size when size is ignored.
    m_imageTextureSize = m_imageRenderer->getContentSize();
    reapplyAnchorPoint();
    onSizeChanged();
}

void UIImageView::setTextureRect(const CCRect& rect)
{
    if (CCSprite* sprite = UIImageRenderer::plainSprite(m_imageRenderer))
        sprite->setTextureRect(rect);
}

void UIImageView::setScale9Enabled(bool enabled)
{
    if (enabled == m_scale9Enabled)
        return;
    // Holds the old renderer so it stays alive until it is removed at the end.
    const RetainedRef<CCNode> old = m_imageRenderer;
    m_scale9Enabled = enabled;
    m_imageRenderer = UIImageRenderer::create(enabled);
    // A local copy, because loadTexture assigns m_textureFile from the pointer it is given.
    const std::string file = m_textureFile;
    // Loads into the new renderer before it is added to the tree.
    loadTexture(file.c_str(), m_texType);
    m_renderer->addChild(m_imageRenderer);
    applyScale9SizeMode(enabled, m_prevIgnoreSize);
    setCapInsets(m_capInsets);
    // Last: its handlers may switch the mode again, and the switch made last stays.
    m_renderer->removeChild(old, true);
}

void UIImageView::setCapInsets(const CCRect& insets)
{
    m_capInsets = insets;
    UIImageRenderer::setCapInsets(m_imageRenderer, insets);
}

void UIImageView::ignoreContentAdaptWithSize(bool ignore)
{
    ignoreSizeUnlessScale9(m_scale9Enabled, ignore, m_prevIgnoreSize);
}

void UIImageView::onSizeChanged()
{
    if (!m_imageRenderer)
        return; // the base init changes sizes before the image exists
    // There are four cases. Ignoring size with nine-slice changes nothing. Ignoring size with a
    // plain sprite shows it at natural scale and makes the image size the widget size. Otherwise
    // nine-slice stretches by preferred size and a plain sprite by scale.
    if (m_ignoreSize) {
        if (m_scale9Enabled)
            return;
        m_imageRenderer->setScale(1.0f);
        m_size = m_imageTextureSize;
    } else if (m_scale9Enabled) {
        UIImageRenderer::setPreferredSize(m_imageRenderer, m_size);
    } else {
        UIImageRenderer::scaleTo(m_imageRenderer, m_size, m_imageRenderer->getContentSize());
    }
}

bool UIImageView::onTouchBegan(const CCPoint& point)
{
    const bool result = UIWidget::onTouchBegan(point);
    // Each press restarts the wait clock and counts a tap, so a second press inside the wait makes
    // the count 2.
    if (m_doubleClickEnabled) {
        m_clickTime = 0;
        m_doubleClickPending = true;
        ++m_clickCount;
        m_releasePending = false;
    }
    return result;
}

void UIImageView::onTouchEnded(const CCPoint& point)
{
    // With double taps on, the base end handling does not run here; the release is reported later
    // by checkDoubleClick or not at all.
    if (!m_doubleClickEnabled) {
        UIWidget::onTouchEnded(point);
        return;
    }
    // A first tap defers its release. A second tap clears the count and the wait, and its press
    // has already cleared the first tap's pending release, so neither tap is reported.
    if (m_clickCount < 2) {
        m_releasePending = true;
    } else {
        m_clickCount = 0;
        m_doubleClickPending = false;
    }
}

void UIImageView::checkDoubleClick(float interval)
{
    // Trace with steps of 100 after one tap: the second step brings the clock to 200, drops the
    // count to 0 and stops waiting, and the third step finds count 0 with a pending release and
    // reports it.
    if (m_doubleClickPending) {
        m_clickTime += interval;
        if (m_clickTime >= kDoubleClickTime && m_clickCount >= 1) {
            --m_clickCount;
            m_clickTime = 0;
            m_doubleClickPending = false;
        }
    } else if (m_clickCount <= 1 && m_releasePending) {
        m_clickCount = 0;
        m_clickTime = 0;
        m_releasePending = false;
        releaseUpEvent();
    }
}

void UIImageView::setAnchorPoint(const CCPoint& anchor)
{
    UIWidget::setAnchorPoint(anchor);
    m_imageRenderer->setAnchorPoint(anchor);
}

void UIImageView::setFlipX(bool flip)
{
    // Flips apply only to a plain sprite; in nine-slice mode they are dropped and read as false.
    if (!m_scale9Enabled)
        UIImageRenderer::setFlipX(m_imageRenderer, flip);
}
void UIImageView::setFlipY(bool flip)
{
    if (!m_scale9Enabled)
        UIImageRenderer::setFlipY(m_imageRenderer, flip);
}
bool UIImageView::isFlipX()
{
    return !m_scale9Enabled && UIImageRenderer::isFlipX(m_imageRenderer);
}
bool UIImageView::isFlipY()
{
    return !m_scale9Enabled && UIImageRenderer::isFlipY(m_imageRenderer);
}

void UIImageView::copyKindProperties(UIWidget* source)
{
    auto* model = dynamic_cast<UIImageView*>(source);
    if (!model)
        return;
    // Copied before the mode switch, which passes it to applyScale9SizeMode.
    m_prevIgnoreSize = model->m_prevIgnoreSize;
    setScale9Enabled(model->m_scale9Enabled);
    // Loaded again because setScale9Enabled returns early when the mode already matches.
    loadTexture(model->m_textureFile.c_str(), model->m_texType);
    setCapInsets(model->m_capInsets);
}

} // namespace extension
} // namespace engine
