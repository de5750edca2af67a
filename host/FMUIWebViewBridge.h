// The platform's web page overlay, as the game's web page layer drives it: a container view
// over the GL view holding a web view and, at its bottom, a black toolbar with one done-style
// button "返回游戏". This stand-in keeps the views as frames (in points, origin at the top
// left, two pixels a point) for the engine to draw; it opens the page in the desktop browser
// when a window is shown (http and https only, started without a shell), notes what became of
// it for the page to show, and records the pages asked for. The web view's load reports come
// from the desktop opener's exit, or from the caller.
// Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace host {

struct ViewFrame
{
    int x = 0, y = 0, width = 0, height = 0;
};

// What the bridge calls back: the owning layer.
class WebViewLayer
{
  public:
    virtual ~WebViewLayer() = default;
    virtual void webViewDidFinishLoad() = 0;
    virtual void onBackClicked() = 0;
    // The bridge's note changed (the desktop opener told how it went).
    virtual void webViewNoteChanged() = 0;
};

class FMUIWebViewBridge
{
  public:
    static constexpr int kToolbarHeight = 50;
    static constexpr int kCancelledLoad = -999;
    static constexpr const char* kBackTitle = "返回游戏";
    static constexpr const char* kAlertTitle = "Network Error";
    static constexpr const char* kAlertMessage = "Unable to load the page. Please keep network connection.";

    // Builds the views over a GL view of the given size in pixels and starts loading the URL.
    void setLayerWebView(WebViewLayer* layer, const std::string& url, int glWidth, int glHeight);
    // Hands the page to the desktop browser, as a shown window does; the note follows the
    // opener until it exits.
    void openInDesktop();

    // The web view's delegate calls.
    void webViewDidStartLoad() {}
    // Enables interaction with the page and tells the layer.
    void webViewDidFinishLoad();
    // Shows the "Network Error" alert unless the load was cancelled (kCancelledLoad).
    void didFailLoadWithError(int code);
    // Takes the views down and tells the layer, which may destroy this bridge: the last step.
    void backClicked();

    const std::string& url() const { return m_url; }
    const ViewFrame& viewFrame() const { return m_view; }
    const ViewFrame& webViewFrame() const { return m_webView; }
    const ViewFrame& toolbarFrame() const { return m_toolbar; }
    bool isShown() const { return m_shown; }
    // What became of the page on this desktop ("Opening in the desktop browser" while the
    // opener runs, "Opened in the desktop browser" once it succeeded, or why it was not);
    // empty headless, where the caller reports the load.
    const std::string& note() const { return m_note; }
    bool isUserInteractionEnabled() const { return m_interactive; }
    int alertsShown() const { return m_alerts; }

    // Every page opened in this process, oldest first.
    static const std::vector<std::string>& requestedPages();

  private:
    void openerFinished(const std::string& failure);
    void setNote(const std::string& note);

    WebViewLayer* m_layer = nullptr; // not owned
    std::string m_url;
    std::string m_note;
    ViewFrame m_view, m_webView, m_toolbar;
    bool m_shown = false;
    bool m_interactive = false;
    int m_alerts = 0;
    // The opener's report may come after this bridge is gone.
    std::shared_ptr<int> m_alive = std::make_shared<int>();
};

// How the desktop opener ended, told on the main thread: empty when it opened the page, else
// why it did not.
using OpenerOutcome = std::function<void(const std::string& failure)>;

// Starts the desktop browser on an http or https URL, without a shell; false when refused or
// when it cannot be started, with the reason in *why when given. The opener's exit is told
// to `outcome` when given. Every failure is logged on standard error.
bool openInDesktopBrowser(const std::string& url, std::string* why = nullptr, OpenerOutcome outcome = nullptr);

// What a window shows when the desktop browser did not open a page, and why.
std::string notOpenedNote(const std::string& why);

} // namespace host
