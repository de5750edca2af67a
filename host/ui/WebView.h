// The web view stand-in: it keeps the page address, the back and forward history and the
// delegate's conversation, but fetches nothing. Loads ask the delegate, then report start at
// once and finish from the main queue. navigate() injects a link navigation as if the page
// had followed it. Drawn, it shows the address, an "open in browser" button (the open-URL
// service) and the links of a page given as HTML, as buttons that navigate.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ui/Button.h"
#include "host/ui/Label.h"

namespace host::ui {

class WebView;

enum class NavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

class WebViewDelegate
{
  public:
    virtual ~WebViewDelegate() = default;
    virtual bool shouldStartLoad(WebView&, const std::string& url, NavigationType) { return true; }
    virtual void didStartLoad(WebView&) {}
    virtual void didFinishLoad(WebView&) {}
    virtual void didFailLoad(WebView&, int code) {}
};

class WebView : public View
{
  public:
    static constexpr const char* kOpenInBrowser = "open in browser";

    explicit WebView(const Rect& frame = Rect());
    ~WebView() override;
    const char* className() const override { return "UIWebView"; }

    void setDelegate(WebViewDelegate* delegate) { delegate_ = delegate; }
    void loadRequest(const std::string& url);
    void loadHTMLString(const std::string& html, const std::string& baseURL);
    // A navigation the page itself starts (a followed link, a script's location change).
    void navigate(const std::string& url, NavigationType type = NavigationType::LinkClicked);
    bool canGoBack() const { return position_ > 0; }
    bool canGoForward() const { return position_ + 1 < history_.size(); }
    void goBack();
    void goForward();
    void reload();
    void stopLoading();
    bool isLoading() const { return loading_; }
    // The page shown ("" before the first load; "about:blank" for HTML without a base).
    std::string currentURL() const;
    const std::vector<std::string>& history() const { return history_; }
    // The links (href values) of the page given as HTML.
    const std::vector<std::string>& links() const { return links_; }
    // Shows the links of the current page's HTML, fetched by the view's owner; nothing is
    // navigated.
    void showPageHTML(const std::string& html) { rebuildLinks(html); }
    // Scripts are not run: recorded, answering empty text.
    std::string evaluateJavaScript(const std::string& script);
    const std::vector<std::string>& scripts() const { return scripts_; }

    void layoutSubviews() override;
    std::string dumpTexts() const override { return currentURL(); }

  private:
    // Asks the delegate; when allowed, shows the page (as a new history entry unless moving
    // within the history) and reports the load.
    bool load(const std::string& url, NavigationType type, size_t historyIndex);
    void rebuildLinks(const std::string& html);

    WebViewDelegate* delegate_ = nullptr;
    std::vector<std::string> history_;
    size_t position_ = 0;
    bool loading_ = false;
    unsigned loadSerial_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::vector<std::string> links_;
    std::vector<std::string> scripts_;
    std::shared_ptr<Label> address_;
    std::shared_ptr<Button> openButton_;
    std::vector<std::shared_ptr<Button>> linkButtons_;
};

} // namespace host::ui
