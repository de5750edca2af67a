// ZRWebText.
#include "kits/publisher/ZRWebText.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "host/ui/TextMeasurer.h"
#include "kits/channel/DESUtils.h"

namespace ZRWebText {

// Works byte by byte, so each byte of a multi-byte character is escaped on its own: a space (0x20)
// becomes "%20" and the byte 0xC3 becomes "%C3". A "%" is copied as it stands, so escapes already
// in the text are not escaped twice.
std::string escapedForURL(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        // The NUL byte is caught by c <= 0x20 before strchr runs, so strchr's match on its own
        // terminator never decides anything here.
        if (c <= 0x20 || c >= 0x7F || std::strchr("\"<>\\^`{|}", ch)) {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out += ch;
        }
    }
    return out;
}

std::optional<std::string> percentDecoded(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text. A "%4" at the end gets -1 and is copied as it
        // stands; the digits are looked up at every position, not only after a "%".
        const int high = i + 2 < text.size() ? DESUtils::hexDigitValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? DESUtils::hexDigitValue(text[i + 2]) : -1;
        if (text[i] == '%' && high >= 0 && low >= 0) {
            out += static_cast<char>(high * 16 + low);
            // Together with the loop's ++i this skips the whole three-character escape: "a%2Fb"
            // gives "a/b".
            i += 2;
        } else {
            out += text[i];
        }
    }
    // The whole result is refused, not repaired, when validUtf8 would change any byte of it.
    if (host::ui::validUtf8(out) != out)
        return std::nullopt;
    return out;
}

std::string origin(const std::string& url)
{
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const size_t colon = lower.find("://");
    // Without "://" the scheme is empty and the address is refused; the scheme is compared after
    // lower-casing, so "HTTPS" counts.
    const std::string scheme = colon == std::string::npos ? std::string() : lower.substr(0, colon);
    if (scheme != "http" && scheme != "https")
        return {};
    const size_t start = colon + 3;
    std::string authority = lower.substr(start, lower.find_first_of("/?#", start) - start);
    authority = authority.substr(authority.rfind('@') == std::string::npos ? 0 : authority.rfind('@') + 1);
    const size_t portAt = authority.rfind(':');
    // A colon followed by ']' lies inside an IPv6 literal: "[::1]" has no port, while "[::1]:8080"
    // has the port "8080".
    const bool hasPort = portAt != std::string::npos && authority.find(']', portAt) == std::string::npos;
    const std::string host = hasPort ? authority.substr(0, portAt) : authority;
    const std::string port =
        hasPort && portAt + 1 < authority.size() ? authority.substr(portAt + 1) : (scheme == "https" ? "443" : "80");
    if (host.empty())
        return {};
    return scheme + "://" + host + ":" + port;
}

std::optional<BridgeCommand> bridgeCommand(const std::string& address)
{
    const size_t first = address.find(':');
    if (first == std::string::npos || address.compare(0, first, kBridgeScheme) != 0)
        return std::nullopt;
    const size_t second = address.find(':', first + 1);
    BridgeCommand command;
    command.command = address.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    const std::string prefix = std::string(kBridgeScheme) + ":" + command.command + ":";
    // The prefix is only found when a second colon exists: "js-oc:login:%7B%7D" gives command
    // "login" and payload "{}", while "js-oc:login" keeps an empty payload.
    const size_t at = address.find(prefix);
    if (at != std::string::npos)
        command.payload = percentDecoded(address.substr(at + prefix.size())).value_or("");
    return command;
}

} // namespace ZRWebText
