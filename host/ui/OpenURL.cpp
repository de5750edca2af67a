#include "host/ui/OpenURL.h"

#include <cctype>

#include "host/FMUIWebViewBridge.h"
#include "host/Video.h"

namespace host::ui {

namespace {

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

} // namespace

bool openURL(const std::string& url)
{
    if (!isWebAddress(url))
        return false;
    opened().push_back(url);
    if (!host::isHeadless())
        host::openInDesktopBrowser(url);
    return true;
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
