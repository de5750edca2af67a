// ZRUtils: building the kit's requests, and the kit log with its secrets masked.
#include "kits/publisher/ZRUtils.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <rapidjson/error/en.h>

#include "engine/base/CCLog.h"
#include "kits/publisher/ZRKitSettings.h"

namespace {

// Off by default; while it is false, writeLog drops every line before formatting.
std::atomic<bool> g_logEnabled{false};

// redacted() masks each key in query strings, JSON and multipart form parts.
const char* const kSecretKeys[] = {"userpass", "password",  "new_password", "zrsso",        "ZR_SSO",
                                   "token",    "checkSign", "devicetoken",  "access_token", "sso"};
const char kMask[] = "********";

// These are the RFC 3986 unreserved characters, which escapeValue leaves as they are.
bool isUnreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

bool isQueryDelimiter(char c)
{
    return c == '?' || c == '&' || c == '#' || c == ' ' || c == '\n';
}

// key=value in a query: the value up to "&", "#" or white space.
void maskQueryValues(std::string& text, const std::string& key)
{
    const std::string needle = key + "=";
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        // The key must start the text or follow a delimiter. With key "sso", "zrsso=x" is skipped
        // here (its own key masks it), and "?sso=x&a=1" becomes "?sso=********&a=1".
        if (at > 0 && !isQueryDelimiter(text[at - 1]))
            continue;
        const size_t start = at + needle.size();
        size_t end = start;
        while (end < text.size() && text[end] != '&' && text[end] != '#' && text[end] != ' ' && text[end] != '\n')
            ++end;
        // An empty value still gets the mask, so "token=&a" becomes "token=********&a".
        text.replace(start, end - start, kMask);
    }
}

// "key" : value in JSON: a string's content, or any other token as a whole.
void maskJsonValues(std::string& text, const std::string& key)
{
    const std::string needle = "\"" + key + "\"";
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        size_t p = at + needle.size();
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t' || text[p] == '\n' || text[p] == '\r'))
            ++p;
        // The quoted key counts only when a colon follows, so the same word as a string value is
        // left alone.
        if (p >= text.size() || text[p] != ':')
            continue;
        ++p;
        while (p < text.size() && (text[p] == ' ' || text[p] == '\t' || text[p] == '\n' || text[p] == '\r'))
            ++p;
        if (p < text.size() && text[p] == '"') {
            size_t end = p + 1;
            // Backslash escapes are stepped over in pairs so an escaped quote does not end the
            // string. An unterminated string is masked to the end.
            while (end < text.size() && text[end] != '"')
                end += text[end] == '\\' ? 2 : 1;
            end = std::min(end, text.size());
            text.replace(p + 1, end - p - 1, kMask);
        } else {
            size_t end = p;
            while (end < text.size() && text[end] != ',' && text[end] != '}' && text[end] != ']' && text[end] != '\n')
                ++end;
            // A number, bool or null is replaced by a quoted mask, so "token": 123 becomes
            // "token": "********".
            text.replace(p, end - p, std::string("\"") + kMask + "\"");
        }
    }
}

// A multipart form part named `key`: its content up to the line end.
void maskFormParts(std::string& text, const std::string& key)
{
    const std::string needle = "name=\"" + key + "\"\r\n\r\n";
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1)) {
        const size_t start = at + needle.size();
        // With no line end after the part, the mask runs to the end of the text.
        const size_t end = std::min(text.find("\r\n", start), text.size());
        text.replace(start, end - start, kMask);
    }
}

} // namespace

std::optional<std::string> ZRURLRequest::header(const std::string& name) const
{
    for (const auto& entry : headers)
        if (entry.first == name)
            return entry.second;
    return std::nullopt;
}

host::HttpRequest ZRURLRequest::httpRequest() const
{
    host::HttpRequest request;
    request.url = url;
    // Only the exact method "POST" posts. Each header pair becomes one "Name: value" line.
    request.post = httpMethod == "POST";
    request.body = body;
    for (const auto& entry : headers)
        request.headers.push_back(entry.first + ": " + entry.second);
    request.totalTimeoutSeconds = timeoutSeconds;
    request.maxBodyBytes = ZRUtils::kMaxReplyBytes;
    // The trusted authorities are read from the settings on every conversion, so set() or reload()
    // takes effect on the next request.
    request.trustedAuthorities = ZRKitSettings::value(ZRKitSettings::kTrustedAuthorities);
    return request;
}

ZRURLRequest ZRUtils::getRequest(const std::string& url, const ZRParams& params, const std::string& httpMethod,
                                 const std::string& accept)
{
    ZRURLRequest request;
    request.timeoutSeconds = kRequestTimeoutSeconds;
    // Only the exact text "POST" builds a multipart body. Anything else is a GET with the
    // parameters in the address.
    if (httpMethod == "POST") {
        request.url = url;
        request.httpMethod = "POST";
        request.headers.emplace_back("Content-Type", std::string("multipart/form-data; boundary=") + kBoundary);
        // The platform's request has no User-Agent of its own here, which it prints as "(null)".
        request.headers.emplace_back("User-Agent", std::string("(null) Morvik iOS SDK Version:") + kVersion);
        request.headers.emplace_back("Connection", "Keep-Alive");
        request.body = encodePostBody(params);
        log("[ZRUtils] getRequest POST with URL:%s", url.c_str());
    } else {
        request.httpMethod = "GET";
        request.url = serializeURL(url, params, "GET");
        // With no url the serialized address would be just "?..." and its parameters, so the empty
        // url is kept and the request returns early, without an Accept header.
        if (url.empty()) {
            log("[ZRUtils] getRequest url,url is nil");
            request.url = url;
            return request;
        }
        log("[ZRUtils] getRequest GET with URL:%s", request.url.c_str());
    }
    if (!accept.empty())
        request.headers.emplace_back("Accept", accept);
    return request;
}

std::string ZRUtils::encodePostBody(const ZRParams& params)
{
    // Each part is the separator line, the Content-Disposition header naming the key, a blank
    // line, and the raw value. One more CRLF and separator close the body. Names and values are
    // not escaped.
    const std::string separator = std::string("--") + kBoundary + "\r\n";
    std::string body;
    body.reserve(512);
    body += separator;
    for (const auto& entry : params) {
        body += "Content-Disposition: form-data; name=\"" + entry.first + "\"\r\n\r\n" + entry.second;
        body += "\r\n" + separator;
    }
    body += "\r\n" + separator;
    return body;
}

std::string ZRUtils::escapeValue(const std::string& text, const char* alsoKept)
{
    static const char hex[] = "0123456789ABCDEF";
    const std::string kept = alsoKept;
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        // Unreserved bytes and those listed in alsoKept stay as they are. Every other byte,
        // including each byte of a multi-byte UTF-8 character, becomes %XX in upper-case hex, so a
        // space becomes %20.
        if (isUnreserved(c) || (c && kept.find(static_cast<char>(c)) != std::string::npos)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

// Gives two lower-case hex digits per byte, so bytes 0x0A 0xFF give "0aff".
std::string ZRUtils::hexText(const std::string& bytes)
{
    static const char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char c : bytes) {
        out += hex[c >> 4];
        out += hex[c & 15];
    }
    return out;
}

std::string ZRUtils::serializeURL(const std::string& url, const ZRParams& params, const std::string&)
{
    std::string out = url;
    // The joiner is added even with no parameters, so "a" with none gives "a?". Only values are
    // escaped: {b: "c d"} on "a?x=1" gives "a?x=1&b=c%20d".
    out += url.find('?') == std::string::npos ? '?' : '&';
    bool first = true;
    for (const auto& entry : params) {
        if (!first)
            out += '&';
        first = false;
        out += entry.first + "=" + escapeValue(entry.second);
    }
    return out;
}

std::map<std::string, std::string> ZRUtils::decodeURL(const std::string& text)
{
    std::map<std::string, std::string> map;
    size_t start = 0;
    // Using <= visits the piece after a trailing "&". Empty pieces lack "=" and are skipped.
    while (start <= text.size()) {
        size_t end = text.find('&', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string item = text.substr(start, end - start);
        const size_t equals = item.find('=');
        // Only pieces with exactly one "=" are kept, and nothing is percent-decoded. "a=1&b&c=2=3"
        // gives just {a: "1"}, and a repeated key keeps its last value.
        if (equals != std::string::npos && item.find('=', equals + 1) == std::string::npos)
            map[item.substr(0, equals)] = item.substr(equals + 1);
        start = end + 1;
    }
    return map;
}

std::optional<std::string> ZRUtils::sendSync(const std::string& url, const ZRParams& params,
                                             const std::string& httpMethod)
{
    const ZRURLRequest request = getRequest(url, params, httpMethod, "");
    log("[DUVedoroza sendSync]  request body:%s", request.body.c_str());
    std::string body;
    // Blocks the calling thread until the transfer ends. Any result that is not ok yields nullopt,
    // with no error detail.
    const host::HttpResult result = host::HttpClient::fetch(request.httpRequest(), body);
    if (!result.ok())
        return std::nullopt;
    return body;
}

ZRReply ZRUtils::parseJSON(const std::string& bytes, const std::string& what)
{
    auto document = std::make_shared<rapidjson::Document>();
    // Encoding is validated, and the iterative flag keeps parsing itself from recursing.
    document->Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(bytes.data(), bytes.size());
    if (document->HasParseError()) {
        engine::CCLogError("publisher kit: %s refused: %s at offset %zu", what.c_str(),
                           rapidjson::GetParseError_En(document->GetParseError()), document->GetErrorOffset());
        return nullptr;
    }
    // Later readers walk the value recursively: refuse nesting deeper than they may go.
    std::vector<std::pair<const rapidjson::Value*, int>> pending{{document.get(), 1}};
    while (!pending.empty()) {
        // Each value is paired with its depth, the root being 1. [[1]] reaches depth 3, and any
        // value deeper than kMaxReplyDepth refuses the whole reply.
        const auto [value, depth] = pending.back();
        pending.pop_back();
        if (depth > kMaxReplyDepth) {
            engine::CCLogError("publisher kit: %s refused: nesting deeper than %d", what.c_str(), kMaxReplyDepth);
            return nullptr;
        }
        if (value->IsObject())
            for (const auto& member : value->GetObject())
                pending.emplace_back(&member.value, depth + 1);
        else if (value->IsArray())
            for (const auto& item : value->GetArray())
                pending.emplace_back(&item, depth + 1);
    }
    return document;
}

ZRReply ZRUtils::parseJSONObject(const std::string& bytes, const std::string& what)
{
    ZRReply reply = parseJSON(bytes, what);
    // A null from parseJSON passes through, and a valid non-object such as an array is refused.
    if (reply && !reply->IsObject()) {
        engine::CCLogError("publisher kit: %s refused: not a JSON object", what.c_str());
        return nullptr;
    }
    return reply;
}

void ZRUtils::enableLog(bool enabled)
{
    g_logEnabled = enabled;
}

bool ZRUtils::isLogEnable()
{
    return g_logEnabled;
}

namespace {

// The kit's line, formatted, prefixed and with its secrets masked, to `write`.
__attribute__((format(printf, 2, 0))) void writeLog(void (*write)(const char*, ...), const char* format,
                                                    va_list arguments)
{
    if (!g_logEnabled)
        return;
    // vsnprintf cuts lines longer than the buffer before redacted() sees them.
    char line[8192];
    std::vsnprintf(line, sizeof line, format, arguments);
    // The text goes through "%s", so percent signs in the formatted line are printed as they are.
    write("%s%s", ZRUtils::kLogPrefix, ZRUtils::redacted(line).c_str());
}

} // namespace

void ZRUtils::log(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    writeLog(engine::CCLogMessage, format, arguments);
    va_end(arguments);
}

void ZRUtils::logError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    writeLog(engine::CCLogError, format, arguments);
    va_end(arguments);
}

std::string ZRUtils::redacted(const std::string& text)
{
    std::string out = text;
    // Every key is run through all three maskers in turn on the same copy.
    for (const char* key : kSecretKeys) {
        maskQueryValues(out, key);
        maskJsonValues(out, key);
        maskFormParts(out, key);
    }
    return out;
}
