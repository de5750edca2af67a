// The publisher's web login page over the game. The page talks back through "js-oc:"
// addresses ("js-oc:<command>:<payload>") that the view intercepts: finishing a login, asking
// for the automatic device account, showing a message. Commands count only while the page
// shown comes from the configured web login page's origin. Main thread only.
#pragma once

#include <memory>
#include <string>

#include "kits/publisher/ZRDelegate.h"
#include "kits/publisher/ZRWebViewController.h"

class ZRLoginWebView : public ZRWebViewController
{
  public:
    static constexpr const char* kEncodeFailed = "Encode data failed.";

    const char* className() const override { return "ZRLoginWebView"; }

    static ZRLoginWebView& shareInstance();
    // Opens the page at the address with "&sharedName=" and the shared name (and
    // "&fbapp=true" when the application has a "FacebookAppID"), reporting to the receiver.
    void showLoginViewWithUrl(const std::string& url, const ZRDelegate::Ref& delegate);
    // Loads the page's address followed by the suffix, when a page was opened.
    void redirectUrl(const std::string& suffix);
    void closeLoginView();
    // The close button: the receiver decides when it listens for the close, else the page goes.
    void closeView() override;

    // The bridge: "js-oc:" addresses are taken as commands and not loaded.
    bool shouldStartLoad(host::ui::WebView& webView, const std::string& url, host::ui::NavigationType type) override;
    // A page of the web login origin is fetched so the stand-in can show its links.
    void didFinishLoad(host::ui::WebView& webView) override;

    const std::string& curUrl() const { return curUrl_; }
    ZRDelegate::Ref zrdelegate() const { return zrdelegate_.lock(); }

  private:
    void runCommand(const std::string& command, const std::string& payload);
    void webLogin(const std::string& payload);
    void autoRegist();
    bool fromLoginOrigin();

    std::string curUrl_;
    std::weak_ptr<ZRDelegate> zrdelegate_; // not retained
};
