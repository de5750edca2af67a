// The base of the kit's full-window web pages: a web view under a 44-point navigation bar
// whose close button closes the page, and an activity indicator while a page loads. Every
// page of the kit is shown in one shared window overlay view, placed on a window of the
// normal level and sliding its content in and out. Each subclass has one instance, reused.
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "host/ui/ActivityIndicator.h"
#include "host/ui/WebView.h"
#include "host/ui/WindowOverlayView.h"
#include "kits/publisher/MyCloseButton.h"

class ZRWebViewController : public host::ui::View, public host::ui::WebViewDelegate
{
  public:
    static constexpr float kBarHeight = 44.0f;

    const char* className() const override { return "ZRWebViewController"; }

    // Builds the page's views and shows the bar.
    void initSingleton();
    static host::ui::WindowOverlayView& getOverlayView();
    // The window of the normal level the kit shows its pages and banners on: the key window
    // when its level is normal, else the first such window; null when there is none.
    static host::ui::View* normalLevelWindow();

    void show();
    void dismiss();
    // The close button's action.
    virtual void closeView();
    // Shows or hides the navigation bar, giving its height to the web view or taking it back.
    void showClsBtn(bool show);
    bool bShowClsBtn() const { return bShowClsBtn_; }
    // Loads the address with the characters a URL cannot hold percent-escaped; only http and
    // https addresses.
    void requestWithUrl(const std::string& url);
    // Shows the text (percent escapes removed) as a toast at the top of the screen.
    void showMessage(const std::string& text);

    host::ui::WebView& webView() { return *webView_; }
    host::ui::View& toolbar() { return *toolbar_; }
    host::ui::ActivityIndicator& loadingView() { return *loadingView_; }
    MyCloseButton& closeButton() { return *closeButton_; }

    void layoutSubviews() override;
    void didStartLoad(host::ui::WebView&) override;
    void didFinishLoad(host::ui::WebView&) override;
    void didFailLoad(host::ui::WebView&, int code) override;

    // How long a message toast stays.
    static constexpr int kMessageMs = 3000;

  protected:
    // The one page of a subclass, built on first use and kept.
    template <typename Page> static Page& sharedPage()
    {
        static const std::shared_ptr<Page> page = [] {
            auto made = host::ui::make<Page>();
            made->initSingleton();
            return made;
        }();
        return *page;
    }

  private:
    void createBgView();

    std::shared_ptr<host::ui::WebView> webView_;
    std::shared_ptr<host::ui::View> toolbar_;
    std::shared_ptr<MyCloseButton> closeButton_;
    std::shared_ptr<host::ui::ActivityIndicator> loadingView_;
    bool bShowClsBtn_ = false;
};
