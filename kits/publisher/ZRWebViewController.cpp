// ZRWebViewController.
#include "kits/publisher/ZRWebViewController.h"

#include "host/ui/Keyboard.h"
#include "host/ui/Window.h"
#include "kits/publisher/ZRHudView.h"
#include "kits/publisher/ZRUtils.h"
#include "kits/publisher/ZRWebText.h"

using namespace host::ui;

namespace {

// Gap between the close button's right edge and the right edge of the bar.
constexpr float kCloseMargin = 10.0f;
// Only windows whose level equals this value are chosen to show pages on.
constexpr float kWindowLevelNormal = 0.0f;

} // namespace

WindowOverlayView& ZRWebViewController::getOverlayView()
{
    // Built on the first call and kept for the process; every page subclass adds itself to this
    // same overlay.
    static const std::shared_ptr<WindowOverlayView> overlay =
        make<WindowOverlayView>(WindowOverlayView::Kind::SlideFromBottom);
    return *overlay;
}

View* ZRWebViewController::normalLevelWindow()
{
    Window* key = Window::keyWindow();
    if (key && key->windowLevel() == kWindowLevelNormal)
        return key;
    // Windows are tried in the order Window::windows() gives them, and the first of the normal
    // level wins.
    for (Window* window : Window::windows())
        if (window->windowLevel() == kWindowLevelNormal)
            return window;
    return nullptr;
}

void ZRWebViewController::initSingleton()
{
    // createBgView must run before layoutSubviews, which does nothing until the views exist. The
    // bar flag is set true because createBgView has already added the toolbar, so a later
    // showClsBtn(true) stays a no-op.
    setAccessId(className());
    createBgView();
    bShowClsBtn_ = true;
    layoutSubviews();
}

void ZRWebViewController::createBgView()
{
    setFrame(Window::screenBounds()); // already turned with the status bar
    setBackgroundColor(Color::rgb(255, 255, 255));
    setFlexibleSize(true);

    webView_ = make<WebView>();
    webView_->setAccessId("ZRWebViewController.webView");
    // The page is the web view's delegate, so the load callbacks below start and stop the
    // indicator.
    webView_->setDelegate(this);
    addSubview(webView_);

    loadingView_ = make<ActivityIndicator>(ActivityIndicator::Style::Gray, Rect(0, 0, 20, 20));
    // Subviews are added in the order web view, indicator, toolbar, so the toolbar draws above the
    // page and the indicator above the web view.
    addSubview(loadingView_);

    toolbar_ = make<View>();
    toolbar_->setAccessId("ZRWebViewController.toolbar");
    toolbar_->setBackgroundColor(Color::rgb(0, 0, 0));
    closeButton_ = make<MyCloseButton>();
    closeButton_->setAccessId("ZRWebViewController.close");
    closeButton_->addAction(ControlEvent::TouchUpInside, [this](Control&) { closeView(); });
    toolbar_->addSubview(closeButton_);
    addSubview(toolbar_);
}

void ZRWebViewController::layoutSubviews()
{
    // Returns early when called before createBgView has made the views.
    if (!webView_)
        return;
    const float w = frame().width(), h = frame().height();
    const float top = bShowClsBtn_ ? kBarHeight : 0.0f;
    // With the bar on a 375×667 frame, the web view is (0, 44, 375, 623); without it, (0, 0, 375,
    // 667).
    webView_->setFrame(Rect(0, top, w, h - top));
    toolbar_->setFrame(Rect(0, 0, w, kBarHeight));
    // The button is right-aligned kCloseMargin from the edge and centred vertically: y = (44 −
    // kSide) / 2.
    closeButton_->setFrame(Rect(w - MyCloseButton::kSide - kCloseMargin, (kBarHeight - MyCloseButton::kSide) / 2,
                                MyCloseButton::kSide, MyCloseButton::kSide));
    loadingView_->setCenter(Point{w / 2, h / 2});
}

void ZRWebViewController::show()
{
    WindowOverlayView& overlay = getOverlayView();
    View* window = normalLevelWindow();
    // With no window of the normal level, nothing is shown.
    if (!window)
        return;
    overlay.showOn(window);
    // The overlay is placed first so that its bounds are known when the page takes them as its
    // frame.
    setFrame(overlay.bounds());
    overlay.addSubview(ref());
    addTransition({"moveIn", "fromBottom", 0.3f});
}

void ZRWebViewController::dismiss()
{
    // Focus inside the page is given up first, so the keyboard does not stay up after the page
    // leaves.
    if (View* responder = Keyboard::responder(); responder && responder->isDescendantOf(this))
        responder->resignFirstResponder();
    // The web view is emptied and its load stopped before the page is hidden.
    webView_->loadHTMLString("", "");
    webView_->stopLoading();
    WindowOverlayView& overlay = getOverlayView();
    // Nothing stays behind on the window to catch the game's touches.
    const std::vector<View::Ref> shown = overlay.subviews();
    for (const View::Ref& view : shown) {
        view->addTransition({"reveal", "fromTop", 0.3f});
        view->removeFromSuperview();
    }
    overlay.dismiss();
}

void ZRWebViewController::closeView()
{
    dismiss();
}

void ZRWebViewController::showClsBtn(bool show)
{
    // An unchanged value returns here, which keeps the toolbar from being added twice.
    if (show == bShowClsBtn_)
        return;
    bShowClsBtn_ = show;
    if (show)
        addSubview(toolbar_);
    else
        toolbar_->removeFromSuperview();
    layoutSubviews(); // the web view takes the bar's height or gives it back
}

void ZRWebViewController::requestWithUrl(const std::string& url)
{
    // The check runs on the raw address, before escapedForURL changes it.
    if (ZRWebText::origin(url).empty()) { // only web pages: no scripts, files or other schemes
        ZRUtils::logError("Error: not a web page, not loaded: %s", url.c_str());
        return;
    }
    webView_->loadRequest(ZRWebText::escapedForURL(url));
}

// Text that is not valid UTF-8 once unescaped is shown as an empty toast.
void ZRWebViewController::showMessage(const std::string& text)
{
    // The application ships no string table of its own, so the text is its own translation.
    ZRHudView::iZRToast(ZRWebText::percentDecoded(text).value_or(""), kMessageMs, Toast::kGravityTop);
}

void ZRWebViewController::didStartLoad(WebView&)
{
    // Paired with the stop in didFinishLoad and didFailLoad; a new load restarts the animation.
    loadingView_->startAnimating();
}

void ZRWebViewController::didFinishLoad(WebView&)
{
    loadingView_->stopAnimating();
}

// A cancelled or failed load must not leave the indicator turning.
void ZRWebViewController::didFailLoad(WebView&, int)
{
    loadingView_->stopAnimating();
}
