// ZRWebText.
#include "kits/publisher/ZRWebText.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "host/ui/TextMeasurer.h"

namespace {

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isSecretName(std::string name)
{
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::string kToken = "token";
    return name == "zr_sso" || name == "zrsso" || name == "sso" ||
           (name.size() >= kToken.size() && name.compare(name.size() - kToken.size(), kToken.size(), kToken) == 0);
}

// The end (one past the closing quote) of the JSON string starting at the quote `open`, or npos.
size_t stringEnd(const std::string& text, size_t open)
{
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\')
            ++i;
        else if (text[i] == '"')
            return i + 1;
    }
    return std::string::npos;
}

size_t skipSpaces(const std::string& text, size_t i)
{
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r'))
        ++i;
    return i;
}

// String members with secret names get "***" as their value.
std::string redactedJsonMembers(const std::string& text)
{
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('"', i);
        const size_t close = open == std::string::npos ? open : stringEnd(text, open);
        if (close == std::string::npos)
            break;
        out.append(text, i, close - i);
        i = close;
        if (!isSecretName(text.substr(open + 1, close - open - 2)))
            continue;
        const size_t colon = skipSpaces(text, close);
        const size_t value = colon < text.size() && text[colon] == ':' ? skipSpaces(text, colon + 1) : text.size();
        const size_t valueEnd = value < text.size() && text[value] == '"' ? stringEnd(text, value) : std::string::npos;
        if (valueEnd == std::string::npos)
            continue;
        out.append(text, close, value + 1 - close);
        out += "***\"";
        i = valueEnd;
    }
    out.append(text, i, std::string::npos);
    return out;
}

// Query items with secret names get "***" as their value.
std::string redactedQueryItems(const std::string& text)
{
    static const char kSeparators[] = "?&#";
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        const size_t start = text.find_first_of(kSeparators, i);
        if (start == std::string::npos)
            break;
        const size_t end = std::min(text.find_first_of(kSeparators, start + 1), text.size());
        const size_t equals = text.find('=', start + 1);
        out.append(text, i, start + 1 - i);
        i = start + 1;
        if (equals < end && isSecretName(text.substr(start + 1, equals - start - 1))) {
            out.append(text, i, equals + 1 - i);
            out += "***";
            i = end;
        }
    }
    out.append(text, i, std::string::npos);
    return out;
}

} // namespace

namespace ZRWebText {

std::string escapedForURL(const std::string& text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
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
        const int high = i + 2 < text.size() ? hexValue(text[i + 1]) : -1;
        const int low = i + 2 < text.size() ? hexValue(text[i + 2]) : -1;
        if (text[i] == '%' && high >= 0 && low >= 0) {
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += text[i];
        }
    }
    if (host::ui::validUtf8(out) != out)
        return std::nullopt;
    return out;
}

std::string origin(const std::string& url)
{
    std::string lower = url;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    const size_t colon = lower.find("://");
    const std::string scheme = colon == std::string::npos ? std::string() : lower.substr(0, colon);
    if (scheme != "http" && scheme != "https")
        return {};
    const size_t start = colon + 3;
    std::string authority = lower.substr(start, lower.find_first_of("/?#", start) - start);
    authority = authority.substr(authority.rfind('@') == std::string::npos ? 0 : authority.rfind('@') + 1);
    const size_t portAt = authority.rfind(':');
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
    const size_t at = address.find(prefix);
    if (at != std::string::npos)
        command.payload = percentDecoded(address.substr(at + prefix.size())).value_or("");
    return command;
}

std::string redactedForLog(const std::string& address)
{
    return redactedQueryItems(redactedJsonMembers(address));
}

} // namespace ZRWebText
