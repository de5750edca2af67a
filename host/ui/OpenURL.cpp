/*
 * Checks that an address is http or https, records it, and hands it to the desktop browser unless
 * the run is headless. A browser that cannot start, or whose opener reports a failure later
 * through the callback, shows as a toast.
 */
#include "host/ui/OpenURL.h"

#include <cctype>

#include "host/FMUIWebViewBridge.h"
#include "host/Video.h"
#include "host/ui/Toast.h"

namespace host::ui {

namespace {

constexpr int kNoteMs = 4000;

std::vector<std::string>& opened()
{
    static std::vector<std::string> list;
    return list;
}

bool isWebAddress(const std::string& url)
{
    std::string scheme;
    for (char c : url.substr(0, url.find(':')))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return (scheme == "http" || scheme == "https") && url.compare(scheme.size(), 3, "://") == 0 &&
           url.size() > scheme.size() + 3;
}

void showNotOpened(const std::string& why)
{
    std::make_shared<Toast>(host::notOpenedNote(why), kNoteMs, Toast::kGravityDefault, 0.0f, 0.0f)->show();
}

} // namespace

bool openURL(const std::string& url)
{
    if (!isWebAddress(url))
        return false;
    opened().push_back(url);
    if (!host::isHeadless())
        openInDesktop(url);
    return true;
}

bool openInDesktop(const std::string& url)
{
    std::string why;
    // The callback shows a toast only for a non-empty failure message, so an opener that succeeds
    // stays silent.
    const bool started = host::openInDesktopBrowser(url, &why, [](const std::string& failure) {
        if (!failure.empty())
            showNotOpened(failure);
    });
    if (!started)
        showNotOpened(why);
    return started;
}

const std::vector<std::string>& openedURLs()
{
    return opened();
}

void clearOpenedURLs()
{
    opened().clear();
}

} // namespace host::ui
