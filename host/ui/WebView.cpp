// WebView: the web view stand-in's history, delegate conversation and the links shown of a page.
#include "host/ui/WebView.h"

#include <algorithm>

#include "host/MainQueue.h"
#include "host/ui/OpenURL.h"
#include "host/ui/TextMeasurer.h"

namespace host::ui {

namespace {
constexpr float kRow = 36.0f;
constexpr float kMargin = 8.0f;
constexpr size_t kMaxLinks = 50;
constexpr size_t kMaxScannedBytes = 64 * 1024; // links are looked for in the page's start only
constexpr size_t kMaxShownBytes = 256;         // of an address or link, a few lines' worth

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

size_t skipBlanks(const std::string& text, size_t at)
{
    while (at < text.size() && isBlank(text[at]))
        ++at;
    return at;
}

// Where "href" starts at or after `from`, in any case; npos when nowhere.
size_t findHref(const std::string& text, size_t from)
{
    static const char kName[] = "href";
    for (size_t at = from; at + 4 <= text.size(); ++at) {
        size_t i = 0;
        while (i < 4 && (text[at + i] | 0x20) == kName[i])
            ++i;
        if (i == 4)
            return at;
    }
    return std::string::npos;
}

// Each "href", blanks, "=", blanks and a quote of either kind open a value that runs to the
// next quote of either kind. Pages are outside data: a plain scan, linear in the page, where a
// backtracking matcher would recurse once per byte of a long unterminated value.
std::vector<std::string> hrefValues(const std::string& page, size_t maxLinks)
{
    std::vector<std::string> links;
    size_t at = 0;
    while (links.size() < maxLinks) {
        const size_t name = findHref(page, at);
        if (name == std::string::npos)
            break;
        at = name + 4;
        size_t value = skipBlanks(page, at);
        if (value >= page.size() || page[value] != '=')
            continue;
        value = skipBlanks(page, value + 1);
        if (value >= page.size() || !isQuote(page[value]))
            continue;
        const size_t end = page.find_first_of("\"'", value + 1);
        if (end == std::string::npos)
            break; // no quote is left to open or close a later value either
        links.push_back(page.substr(value + 1, end - value - 1));
        at = end + 1;
    }
    return links;
}

// The text a row shows: long addresses and links are cut, at a character's start, and end in
// an ellipsis, so laying a page out stays cheap whatever its links hold.
std::string shownText(const std::string& text)
{
    if (text.size() <= kMaxShownBytes)
        return text;
    size_t cut = kMaxShownBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return text.substr(0, cut) + "\xE2\x80\xA6"; // …
}

} // namespace

WebView::WebView(const Rect& frame) : View(frame), address_(make<Label>()), openButton_(make<Button>())
{
    setBackgroundColor(Color::rgb(255, 255, 255));
    setClipsToBounds(true);
    address_->setFont(Font::system(13));
    address_->setTextColor(Color::rgb(80, 80, 80));
    address_->setNumberOfLines(0);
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
    links_ = hrefValues(html.substr(0, kMaxScannedBytes), kMaxLinks);
    setNeedsLayout();
}

std::string WebView::evaluateJavaScript(const std::string& script)
{
    scripts_.push_back(script);
    return {};
}

// Rows as tall as their text wrapped to the view's width, so long addresses and links show
// whole instead of running past the edge.
void WebView::layoutSubviews()
{
    const float width = frame().width() - 2 * kMargin;
    const auto rowHeight = [width](const std::string& text, const Font& font) {
        return std::max(kRow, TextMeasurer::current().measure(text, font, width).height + 8);
    };
    address_->setText(shownText(currentURL()));
    float y = 4;
    const float addressHeight = rowHeight(address_->text(), address_->font()) - 8;
    address_->setFrame(Rect(kMargin, y, width, addressHeight));
    y += addressHeight + 4;
    openButton_->setFrame(Rect(kMargin, y, width, kRow));
    y += kRow + 8;
    for (const auto& button : linkButtons_)
        button->removeFromSuperview();
    linkButtons_.clear();
    for (const std::string& link : links_) {
        auto button = make<Button>();
        button->setTitle(shownText(link));
        button->setFrame(Rect(kMargin, y, width, rowHeight(button->currentTitle(), button->titleFont())));
        button->setTitleLines(0);
        button->setTitleColor(Color::rgb(50, 110, 180));
        button->setAccessId("UIWebView.link");
        button->addAction(ControlEvent::TouchUpInside, [this, link](Control&) { navigate(link); });
        addSubview(button);
        linkButtons_.push_back(button);
        y += button->frame().height();
    }
}

} // namespace host::ui
