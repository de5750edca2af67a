// ZRHTTPRequest over host::HttpClient.
#include "kits/publisher/ZRHTTPRequest.h"

// Each call makes a separate client. It must be held by a shared pointer for shared_from_this to
// work.
ZRHTTPRequest::Ref ZRHTTPRequest::instance()
{
    return Ref(new ZRHTTPRequest());
}

// Joins pairs in the map's iteration order. For example, {a:1, b:2} with "=" and "&" gives
// "a=1&b=2&", and pop_back then removes the final "&". Only one character is removed.
std::optional<std::string> ZRHTTPRequest::encodeStringFromDict(const ZRParams& map, const std::string& keyJoinValue,
                                                               const std::string& pairJoin)
{
    std::string text;
    for (const auto& entry : map)
        text += entry.first + keyJoinValue + entry.second + pairJoin;
    if (!text.empty())
        text.pop_back();
    if (text.empty())
        return std::nullopt;
    return text;
}

// Each call replaces the previous request and callbacks. Without parameters, the address is used
// exactly as given.
void ZRHTTPRequest::initRequestWithPath(const std::string& url, const std::string& method,
                                        const std::optional<ZRParams>& parameters, Success success, Failure failure)
{
    success_ = std::move(success);
    failure_ = std::move(failure);
    request_ = ZRURLRequest();
    request_.httpMethod = method;
    request_.url = url;
    if (!parameters)
        return;
    if (method == "GET" || method == "HEAD" || method == "DELETE") {
        // Appends to an existing query with '&', otherwise starts one with '?'. An empty map still
        // leaves that trailing character.
        request_.url += url.find('?') == std::string::npos ? "?" : "&";
        request_.url += encodeStringFromDict(*parameters, "=", "&").value_or("");
        return;
    }
    std::string body;
    // Bytes of 0x80 and above are dropped. Content-Length is taken after dropping them, so it
    // matches the body sent.
    for (char c : encodeStringFromDict(*parameters, ":", ",").value_or(""))
        if (static_cast<unsigned char>(c) < 0x80)
            body += c;
    request_.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request_.headers.emplace_back("Content-Length", std::to_string(body.size()));
    request_.body = body;
}

// Calls at most one of the two callbacks; an unset one is skipped. A failure carries the domain
// "http" with the HTTP status.
void ZRHTTPRequest::finish(const host::HttpResult& result, const std::string& body)
{
    if (result.ok()) {
        if (success_)
            success_(shared_from_this(), body);
    } else if (failure_) {
        failure_(shared_from_this(), Error{"http", static_cast<int>(result.status), result.error});
    }
}

namespace {

host::HttpRequest transferOf(const ZRURLRequest& request)
{
    host::HttpRequest transfer = request.httpRequest();
    const std::string& method = request.httpMethod;
    // The body methods are sent as posts. An explicit method is set only for methods other than
    // GET and POST: PUT gives post=true with "PUT", and HEAD gives post=false with "HEAD".
    transfer.post = method != "GET" && method != "HEAD" && method != "DELETE";
    transfer.method = method == "GET" || method == "POST" ? std::string() : method;
    // The platform's default time-out.
    transfer.totalTimeoutSeconds = 60;
    return transfer;
}

} // namespace

void ZRHTTPRequest::synRequestWithPath(const std::string& url, const std::string& method,
                                       const std::optional<ZRParams>& parameters, Success success, Failure failure)
{
    initRequestWithPath(url, method, parameters, std::move(success), std::move(failure));
    std::string body;
    // Blocks until the transfer ends, then calls the callback on the caller's thread.
    const host::HttpResult result = host::HttpClient::fetch(transferOf(request_), body);
    finish(result, body);
}

void ZRHTTPRequest::asyRequestWithPath(const std::string& url, const std::string& method,
                                       const std::optional<ZRParams>& parameters, Success success, Failure failure)
{
    initRequestWithPath(url, method, parameters, std::move(success), std::move(failure));
    // An empty address fails at once with code 404 and no transfer. A GET-style request with
    // parameters never reaches this case, because it always gains '?'.
    if (request_.url.empty()) {
        if (failure_)
            failure_(shared_from_this(), Error{"cann't connect", 404, "no address"});
        return;
    }
    // The lambda holds this shared pointer, so the client stays alive until the reply arrives even
    // if the caller drops it.
    Ref self = shared_from_this();
    host::HttpClient::send(transferOf(request_),
                           [self](const host::HttpResult& result, const std::string& body) { self->finish(result, body); });
}
