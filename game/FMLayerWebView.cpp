// The web page overlay's layer and its drawing of the bridge's views (see FMLayerWebView.h).
#include "game/FMLayerWebView.h"

#include <climits>

#include "engine/base/CCPointExtension.h"
#include "engine/platform/ios/CCEGLView.h"
#include "engine/render/CCLabelTTF.h"
#include "engine/render/CCLayerColor.h"
#include "engine/runtime/CCTouch.h"

using namespace engine;

namespace {
constexpr float kPixelsPerPoint = 2; // the overlay's geometry assumes a two-pixel point
constexpr float kButtonFontSize = 17;
constexpr float kButtonWidth = 90;
constexpr float kPageFontSize = 14;
const ccColor4B kPageColour = {255, 255, 255, 255};
const ccColor4B kToolbarColour = {0, 0, 0, 255};
const ccColor3B kButtonColour = {255, 255, 255};
const ccColor3B kPageTextColour = {40, 40, 40};
} // namespace

// Two-phase construction: a layer whose init fails is deleted here, and a made one is
// autoreleased, so whoever adds it as a child keeps it alive.
FMLayerWebView* FMLayerWebView::create(const std::string& url)
{
    FMLayerWebView* layer = new FMLayerWebView();
    if (layer->initWithUrl(url)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

FMLayerWebView::~FMLayerWebView() = default;

// Sizes the GL view in pixels, gives the bridge this layer and those sizes, then draws from the
// bridge's frames. drawViews reads the bridge, so it must come after setLayerWebView.
bool FMLayerWebView::initWithUrl(const std::string& url)
{
    if (!CCLayer::init())
        return false;
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    const CCSize design = view->getDesignResolutionSize();
    // Saturated: a script can make the view's sizes absurd.
    const auto pixels = [](double value) {
        // Negative values and NaN fail both comparisons and become 0; 3e9 becomes INT_MAX instead
        // of overflowing the cast.
        return value >= double(INT_MAX) ? INT_MAX : value > 0 ? static_cast<int>(value) : 0;
    };
    const int width = pixels(double(design.width) * view->getScaleX());
    // Kept for toLayer, which flips the bridge's top-left frames against this height.
    m_glHeight = pixels(double(design.height) * view->getScaleY());
    m_bridge.reset(new host::FMUIWebViewBridge());
    m_bridge->setLayerWebView(this, url, width, m_glHeight);
    drawViews();
    // One-by-one mode routes single touches to ccTouchBegan and ccTouchEnded, and the priority
    // puts the overlay ahead of lower layers.
    setTouchMode(kCCTouchesOneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    return true;
}

CCRect FMLayerWebView::toLayer(const host::ViewFrame& frame) const
{
    const CCEGLView* view = CCEGLView::sharedOpenGLView();
    const float pixelsX = kPixelsPerPoint / view->getScaleX();
    const float pixelsY = kPixelsPerPoint / view->getScaleY();
    // Flips y: with scale 1 and a 1136-pixel view, a 44-point frame at y 0 has bottom 1136 - 44 *
    // 2 = 1048 and height 88, so it spans the top of the layer.
    const float bottom = m_glHeight / view->getScaleY() - (frame.y + frame.height) * pixelsY;
    return CCRectMake(frame.x * pixelsX, bottom, frame.width * pixelsX, frame.height * pixelsY);
}

void FMLayerWebView::drawViews()
{
    const CCRect page = toLayer(m_bridge->webViewFrame());
    CCLayerColor* pageArea = CCLayerColor::create(kPageColour, page.size.width, page.size.height);
    pageArea->setPosition(page.origin);
    addChild(pageArea);
    CCLabelTTF* address = CCLabelTTF::create(m_bridge->url().c_str(), "", kPageFontSize * kPixelsPerPoint,
                                             CCSizeMake(page.size.width * 0.9f, 0), kCCTextAlignmentCenter);
    address->setColor(kPageTextColour);
    address->setPosition(ccp(page.getMidX(), page.getMidY()));
    addChild(address);
    // Kept even while empty: the desktop opener's outcome comes later.
    m_note = CCLabelTTF::create(m_bridge->note().c_str(), "", kPageFontSize * kPixelsPerPoint,
                                CCSizeMake(page.size.width * 0.9f, 0), kCCTextAlignmentCenter);
    m_note->setColor(kPageTextColour);
    m_note->setAnchorPoint(ccp(0.5f, 1));
    // The note hangs from its top-centre anchor one address-label height below the page's centre,
    // so it sits under the address line.
    m_note->setPosition(ccp(page.getMidX(), page.getMidY() - address->getContentSize().height));
    addChild(m_note);

    const CCRect bar = toLayer(m_bridge->toolbarFrame());
    CCLayerColor* toolbar = CCLayerColor::create(kToolbarColour, bar.size.width, bar.size.height);
    toolbar->setPosition(bar.origin);
    addChild(toolbar);
    // The button is the toolbar's frame cut to kButtonWidth points from its left edge: 180 layer
    // units wide at scale 1.
    host::ViewFrame button = m_bridge->toolbarFrame();
    button.width = static_cast<int>(kButtonWidth);
    m_backButton = toLayer(button);
    CCLabelTTF* title = CCLabelTTF::create(host::FMUIWebViewBridge::kBackTitle, "", kButtonFontSize * kPixelsPerPoint);
    title->setColor(kButtonColour);
    title->setPosition(ccp(m_backButton.getMidX(), m_backButton.getMidY()));
    addChild(title);
}

// Nothing is redrawn when the page finishes loading.
void FMLayerWebView::webViewDidFinishLoad() {}

void FMLayerWebView::webViewNoteChanged()
{
    if (m_note) // the bridge notes the opener's start before the page is drawn
        m_note->setString(m_bridge->note().c_str());
}

void FMLayerWebView::onBackClicked()
{
    // Detaches this layer with cleanup; the bridge goes with the layer when its last reference
    // does.
    removeFromParentAndCleanup(true);
}

// The overlay covers the GL view: every touch is its own, and only the button acts on one.
bool FMLayerWebView::ccTouchBegan(CCTouch* touch, CCEvent*)
{
    // A press counts only while the bridge says it is shown and the touch begins inside the
    // button. Returning true claims every touch, so none reaches the game below.
    m_pressingBack = m_bridge->isShown() && m_backButton.containsPoint(convertTouchToNodeSpace(touch));
    return true;
}

void FMLayerWebView::ccTouchEnded(CCTouch* touch, CCEvent*)
{
    // Lifting outside the button, or ending a touch that never began in it, does nothing.
    if (!m_pressingBack || !m_backButton.containsPoint(convertTouchToNodeSpace(touch)))
        return;
    // Cleared first: the press is spent whatever backClicked does.
    m_pressingBack = false;
    retain(); // closing removes this layer; stay alive until the call returns
    m_bridge->backClicked();
    release();
}
