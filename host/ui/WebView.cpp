#include "host/ui/WebView.h"

#include <regex>

#include "host/MainQueue.h"
#include "host/ui/OpenURL.h"

namespace host::ui {

namespace {
constexpr float kRow = 36.0f;
constexpr size_t kMaxLinks = 50;
constexpr size_t kMaxScannedBytes = 64 * 1024; // links are looked for in the page's start only
} // namespace

WebView::WebView(const Rect& frame) : View(frame), address_(make<Label>()), openButton_(make<Button>())
{
    setBackgroundColor(Color::rgb(255, 255, 255));
    setClipsToBounds(true);
    address_->setFont(Font::system(13));
    address_->setTextColor(Color::rgb(80, 80, 80));
    address_->setAccessId("UIWebView.address");
    openButton_->setTitle(kOpenInBrowser);
    openButton_->setTitleColor(Color::rgb(0, 122, 255));
    openButton_->setAccessId("UIWebView.open");
    openButton_->addAction(ControlEvent::TouchUpInside, [this](Control&) { openURL(currentURL()); });
    addSubview(address_);
    addSubview(openButton_);
}

WebView::~WebView()
{
    *alive_ = false;
}

std::string WebView::currentURL() const
{
    return history_.empty() ? std::string() : history_[position_];
}

void WebView::loadRequest(const std::string& url)
{
    if (load(url, NavigationType::Other, history_.size()))
        rebuildLinks("");
}

void WebView::loadHTMLString(const std::string& html, const std::string& baseURL)
{
    if (load(baseURL.empty() ? "about:blank" : baseURL, NavigationType::Other, history_.size()))
        rebuildLinks(html);
}

void WebView::navigate(const std::string& url, NavigationType type)
{
    load(url, type, history_.size());
}

void WebView::goBack()
{
    if (canGoBack())
        load(history_[position_ - 1], NavigationType::BackForward, position_ - 1);
}

void WebView::goForward()
{
    if (canGoForward())
        load(history_[position_ + 1], NavigationType::BackForward, position_ + 1);
}

void WebView::reload()
{
    if (!history_.empty())
        load(history_[position_], NavigationType::Reload, position_);
}

void WebView::stopLoading()
{
    if (!loading_)
        return;
    loading_ = false;
    ++loadSerial_; // the pending finish report is dropped
    if (delegate_)
        delegate_->didFailLoad(*this, -999);
}

bool WebView::load(const std::string& url, NavigationType type, size_t historyIndex)
{
    if (delegate_ && !delegate_->shouldStartLoad(*this, url, type))
        return false;
    if (historyIndex >= history_.size()) {
        if (!history_.empty())
            history_.resize(position_ + 1); // a new page drops the forward history
        history_.push_back(url);
        position_ = history_.size() - 1;
    } else {
        position_ = historyIndex;
    }
    loading_ = true;
    const unsigned serial = ++loadSerial_;
    setNeedsLayout();
    if (delegate_)
        delegate_->didStartLoad(*this);
    std::weak_ptr<bool> alive = alive_;
    MainQueue::post([this, alive, serial] {
        if (alive.expired() || serial != loadSerial_ || !loading_)
            return;
        loading_ = false;
        if (delegate_)
            delegate_->didFinishLoad(*this);
    });
    return true;
}

void WebView::rebuildLinks(const std::string& html)
{
    links_.clear();
    const std::string page = html.substr(0, kMaxScannedBytes);
    static const std::regex href(R"(href\s*=\s*["']([^"']*)["'])", std::regex::icase);
    for (auto it = std::sregex_iterator(page.begin(), page.end(), href);
         it != std::sregex_iterator() && links_.size() < kMaxLinks; ++it)
        links_.push_back((*it)[1].str());
    setNeedsLayout();
}

std::string WebView::evaluateJavaScript(const std::string& script)
{
    scripts_.push_back(script);
    return {};
}

void WebView::layoutSubviews()
{
    const float w = frame().width();
    address_->setText(currentURL());
    address_->setFrame(Rect(8, 4, w - 16, kRow - 8));
    openButton_->setFrame(Rect(8, kRow, w - 16, kRow));
    for (const auto& button : linkButtons_)
        button->removeFromSuperview();
    linkButtons_.clear();
    float y = 2 * kRow + 8;
    for (const std::string& link : links_) {
        auto button = make<Button>(Rect(8, y, w - 16, kRow));
        button->setTitle(link);
        button->setTitleColor(Color::rgb(50, 110, 180));
        button->setAccessId("UIWebView.link");
        button->addAction(ControlEvent::TouchUpInside, [this, link](Control&) { navigate(link); });
        addSubview(button);
        linkButtons_.push_back(button);
        y += kRow;
    }
}

} // namespace host::ui
