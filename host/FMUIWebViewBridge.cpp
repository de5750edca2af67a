// The web page overlay's stand-in (see FMUIWebViewBridge.h).
#include "host/FMUIWebViewBridge.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <thread>

#include "host/MainQueue.h"
#include "host/MessageBox.h"
#include "host/Video.h"

// Passed to posix_spawnp, so the opener inherits this process's environment.
extern char** environ;

namespace host {

namespace {

std::vector<std::string>& pages()
{
    // One list for the whole process, shared by every bridge and created on first use.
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

// Why the opener's wait status means the page did not open; empty when it did.
std::string openerFailure(int status)
{
    // A status that is neither a signal nor a nonzero exit counts as opened.
    if (WIFSIGNALED(status))
        return "the desktop opener xdg-open was ended by signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 0)
        return std::string();
    static const char* const kMeanings[] = {"", "bad arguments", "no such file", "no program to open it with",
                                            "the program failed"};
    const int code = WEXITSTATUS(status);
    std::string failure = "the desktop opener xdg-open failed with status " + std::to_string(code);
    // Codes 1 to 4 get a meaning: status 3 reads "... status 3 (no program to open it with)"; 5
    // and above keep only the number.
    if (code < static_cast<int>(std::size(kMeanings)))
        failure += std::string(" (") + kMeanings[code] + ")";
    return failure;
}

// The opener may stay until the browser ends: it is waited for away from the main thread,
// which hears how it went afterwards.
void awaitOpener(pid_t child, const std::string& url, OpenerOutcome outcome)
{
    // The thread owns copies of the URL and outcome, and is detached, so nothing waits for it.
    std::thread([child, url, outcome = std::move(outcome)] {
        int status = 0;
        pid_t waited = 0;
        // Retried only when a signal interrupts; any other failure reports the opener as lost.
        do
            waited = waitpid(child, &status, 0);
        while (waited < 0 && errno == EINTR);
        const std::string failure =
            waited == child ? openerFailure(status) : std::string("the desktop opener xdg-open was lost");
        // The log line and the outcome both run on the main thread.
        MainQueue::post([url, failure, outcome] {
            if (!failure.empty())
                std::fprintf(stderr, "browser: %s not opened: %s\n", url.c_str(), failure.c_str());
            if (outcome)
                outcome(failure);
        });
    }).detach();
}

} // namespace

void FMUIWebViewBridge::setLayerWebView(WebViewLayer* layer, const std::string& url, int glWidth, int glHeight)
{
    m_layer = layer;
    m_url = url;
    // A 960×640 view gives top = 320 − 50 = 270: a 480×270 web view at the origin and a 960×50
    // toolbar at y 270.
    const int top = glHeight / 2 - kToolbarHeight;
    m_view = {0, 0, glWidth, glHeight};
    m_webView = {0, 0, glWidth / 2, top};
    m_toolbar = {0, top, glWidth, kToolbarHeight};
    m_shown = true;
    m_interactive = false;
    // Recorded before anything opens, so headless runs list their pages too.
    pages().push_back(url);
    webViewDidStartLoad();
    if (!isHeadless())
        openInDesktop(); // headless, the caller reports how the load ends
}

// A browser that cannot be started is no network failure: the page says what happened.
void FMUIWebViewBridge::openInDesktop()
{
    std::string why;
    // The callback may run after this bridge is destroyed; once the bridge's shared pointer is
    // gone the weak copy expires and `this` is left untouched.
    const std::weak_ptr<int> alive = m_alive;
    const bool started = openInDesktopBrowser(m_url, &why, [this, alive](const std::string& failure) {
        if (!alive.expired())
            openerFinished(failure);
    });
    setNote(started ? "Opening in the desktop browser" : notOpenedNote(why));
}

void FMUIWebViewBridge::openerFinished(const std::string& failure)
{
    // On failure, interaction stays disabled and the layer hears of no finished load.
    if (!failure.empty()) {
        setNote(notOpenedNote(failure));
        return;
    }
    setNote("Opened in the desktop browser");
    webViewDidFinishLoad();
}

void FMUIWebViewBridge::setNote(const std::string& note)
{
    m_note = note;
    if (m_layer)
        m_layer->webViewNoteChanged();
}

void FMUIWebViewBridge::webViewDidFinishLoad()
{
    m_interactive = true;
    if (m_layer)
        m_layer->webViewDidFinishLoad();
}

void FMUIWebViewBridge::didFailLoadWithError(int code)
{
    // A cancelled load shows no alert and is not counted in alertsShown().
    if (code == kCancelledLoad)
        return;
    ++m_alerts;
    showMessageBox(kAlertTitle, kAlertMessage);
}

void FMUIWebViewBridge::backClicked()
{
    m_shown = false;
    WebViewLayer* layer = m_layer;
    // Cleared before the call, since the layer may destroy this bridge; nothing here touches a
    // member afterwards.
    m_layer = nullptr;
    if (layer)
        layer->onBackClicked();
}

const std::vector<std::string>& FMUIWebViewBridge::requestedPages()
{
    return pages();
}

bool openInDesktopBrowser(const std::string& url, std::string* why, OpenerOutcome outcome)
{
    // Every refusal is logged, stored in *why when given, and returned as false.
    auto fail = [&url, why](const std::string& reason) {
        std::fprintf(stderr, "browser: %s not opened: %s\n", url.c_str(), reason.c_str());
        if (why)
            *why = reason;
        return false;
    };
    if (!isWebAddress(url))
        return fail("only http and https addresses open in the browser");
    std::string program = "xdg-open";
    // Without a shell, the URL reaches xdg-open as one argument, its characters taken literally.
    char* argv[] = {&program[0], const_cast<char*>(url.c_str()), nullptr};
    pid_t child = 0;
    const int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv, environ);
    // posix_spawnp searches PATH; ENOENT means no xdg-open was found there.
    if (error == ENOENT)
        return fail("the desktop opener xdg-open is missing (install the package xdg-utils)");
    if (error != 0)
        return fail(std::string("xdg-open cannot be started: ") + std::strerror(error));
    // Reached only once the opener started; its exit is reported later through the outcome.
    awaitOpener(child, url, std::move(outcome));
    return true;
}

std::string notOpenedNote(const std::string& why)
{
    return "Not opened: " + why;
}

} // namespace host
