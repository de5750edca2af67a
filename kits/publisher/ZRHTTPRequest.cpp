// ZRHTTPRequest.
#include "kits/publisher/ZRHTTPRequest.h"

#include "host/HttpClient.h"

ZRHTTPRequest::Ref ZRHTTPRequest::instance()
{
    Ref client(new ZRHTTPRequest());
    client->request_.timeoutSeconds = kDefaultTimeoutSeconds;
    return client;
}

std::optional<std::string> ZRHTTPRequest::encodeStringFromDict(const ZRParams& params, const std::string& keyJoinValue,
                                                               const std::string& pairJoin)
{
    std::string text;
    for (const auto& [key, value] : params)
        text += key + keyJoinValue + value + pairJoin;
    if (!text.empty())
        text.pop_back();
    if (text.empty())
        return std::nullopt;
    return text;
}

void ZRHTTPRequest::initRequestWithPath(const std::string& url, const std::string& method,
                                        const std::optional<ZRParams>& params, Success success, Failure failure)
{
    success_ = std::move(success);
    failure_ = std::move(failure);
    request_.httpMethod = method;
    request_.url = url;
    if (!params)
        return;
    if (method == "GET" || method == "HEAD" || method == "DELETE") {
        request_.url += url.find('?') == std::string::npos ? "?" : "&";
        request_.url += encodeStringFromDict(*params, "=", "&").value_or("");
        return;
    }
    std::string body;
    for (const char c : encodeStringFromDict(*params, ":", ",").value_or(""))
        if (static_cast<unsigned char>(c) < 0x80) // what ASCII cannot hold is dropped
            body += c;
    request_.headers.emplace_back("Content-Type", "application/x-www-form-urlencoded");
    request_.headers.emplace_back("Content-Length", std::to_string(body.size()));
    request_.body = body;
    request_.httpMethod = "POST"; // the host's client sends a body only with POST
}

void ZRHTTPRequest::synRequestWithPath(const std::string& url, const std::string& method,
                                       const std::optional<ZRParams>& params, Success success, Failure failure)
{
    initRequestWithPath(url, method, params, std::move(success), std::move(failure));
    std::string body;
    const host::HttpResult result = host::HttpClient::fetch(request_.httpRequest(), body);
    finish(result, body);
}

void ZRHTTPRequest::asyRequestWithPath(const std::string& url, const std::string& method,
                                       const std::optional<ZRParams>& params, Success success, Failure failure)
{
    initRequestWithPath(url, method, params, std::move(success), std::move(failure));
    Ref self = shared_from_this();
    host::HttpClient::send(request_.httpRequest(), [self](const host::HttpResult& result, const std::string& body) {
        self->finish(result, body);
    });
}

void ZRHTTPRequest::finish(const host::HttpResult& result, const std::string& body)
{
    if (result.ok()) {
        if (success_)
            success_(*this, body);
        return;
    }
    if (!failure_)
        return;
    if (result.outcome == host::HttpOutcome::NoHandle)
        failure_(*this, Error{kConnectFailedDomain, 404});
    else
        failure_(*this, Error{result.error, result.status});
}
