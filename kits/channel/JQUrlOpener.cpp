// JQUrlOpener: web addresses to the platform.
#include "kits/channel/JQUrlOpener.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "host/ui/OpenURL.h"

namespace {

// The mutex guards replacement. openURL copies the opener under the lock and calls it afterwards,
// so an opener that calls setOpener does not block on the lock.
std::mutex openerMutex;
JQUrlOpener::Opener replacement;

bool startsWithNoCase(const std::string& text, const std::string& prefix)
{
    return text.size() > prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; });
}

} // namespace

bool JQUrlOpener::isWebAddress(const std::string& url)
{
    // Any control character, space or DEL anywhere rejects the address.
    const bool controls = std::any_of(url.begin(), url.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; });
    return !controls && (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"));
}

bool JQUrlOpener::openURL(const std::string& url)
{
    if (!isWebAddress(url))
        return false;
    Opener opener;
    {
        std::lock_guard<std::mutex> lock(openerMutex);
        opener = replacement;
    }
    return opener ? opener(url) : host::ui::openInDesktop(url);
}

void JQUrlOpener::setOpener(Opener opener)
{
    std::lock_guard<std::mutex> lock(openerMutex);
    replacement = std::move(opener);
}
