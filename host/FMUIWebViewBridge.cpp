// The web page overlay's stand-in (see FMUIWebViewBridge.h).
#include "host/FMUIWebViewBridge.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <thread>

#include "host/MessageBox.h"
#include "host/Video.h"

extern char** environ;

namespace host {

namespace {

std::vector<std::string>& pages()
{
    static std::vector<std::string> list;
    return list;
}

bool isWebAddress(const std::string& url)
{
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return std::tolower(c); });
    return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0 &&
           url.find_first_of(" \t\r\n") == std::string::npos;
}

} // namespace

void FMUIWebViewBridge::setLayerWebView(WebViewLayer* layer, const std::string& url, int glWidth, int glHeight)
{
    m_layer = layer;
    m_url = url;
    const int top = glHeight / 2 - kToolbarHeight;
    m_view = {0, 0, glWidth, glHeight};
    m_webView = {0, 0, glWidth / 2, top};
    m_toolbar = {0, top, glWidth, kToolbarHeight};
    m_shown = true;
    m_interactive = false;
    pages().push_back(url);
    webViewDidStartLoad();
    if (isHeadless())
        return; // the caller reports how the load ends
    if (openInDesktopBrowser(url))
        webViewDidFinishLoad();
    else
        didFailLoadWithError(0);
}

void FMUIWebViewBridge::webViewDidFinishLoad()
{
    m_interactive = true;
    if (m_layer)
        m_layer->webViewDidFinishLoad();
}

void FMUIWebViewBridge::didFailLoadWithError(int code)
{
    if (code == kCancelledLoad)
        return;
    ++m_alerts;
    showMessageBox(kAlertTitle, kAlertMessage);
}

void FMUIWebViewBridge::backClicked()
{
    m_shown = false;
    WebViewLayer* layer = m_layer;
    m_layer = nullptr;
    if (layer)
        layer->onBackClicked();
}

const std::vector<std::string>& FMUIWebViewBridge::requestedPages()
{
    return pages();
}

bool openInDesktopBrowser(const std::string& url)
{
    if (!isWebAddress(url))
        return false;
    std::string program = "xdg-open";
    char* argv[] = {&program[0], const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ) != 0)
        return false;
    // The opener may stay until the browser ends: reap it without waiting here.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

} // namespace host
