// The web page overlay's stand-in (see FMUIWebViewBridge.h).
#include "host/FMUIWebViewBridge.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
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
    // A browser that cannot be started is no network failure: the page says what happened.
    std::string why;
    if (openInDesktopBrowser(url, &why)) {
        m_note = "Opened in the desktop browser";
        webViewDidFinishLoad();
    } else {
        m_note = "Not opened: " + why;
    }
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

bool openInDesktopBrowser(const std::string& url, std::string* why)
{
    auto fail = [why](const std::string& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (!isWebAddress(url))
        return fail("only http and https addresses open in the browser");
    std::string program = "xdg-open";
    char* argv[] = {&program[0], const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    if (error == ENOENT)
        return fail("the desktop opener xdg-open is missing (install the package xdg-utils)");
    if (error != 0)
        return fail(std::string("xdg-open cannot be started: ") + std::strerror(error));
    // The opener may stay until the browser ends: reap it without waiting here.
    std::thread([child] { waitpid(child, nullptr, 0); }).detach();
    return true;
}

} // namespace host
