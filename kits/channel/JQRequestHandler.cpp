// JQRequestHandler over host::HttpClient.
#include "kits/channel/JQRequestHandler.h"

#include "host/HttpClient.h"
#include "kits/channel/JQKitSettings.h"

namespace {

// Every request, synchronous or not, gets the same limits: the configured total time-out,
// redirects followed, the reply capped at kMaxReplyBytes and the configured trusted authorities. A
// missing body is sent as empty text.
host::HttpRequest makeRequest(const std::string& url, bool post, const std::optional<std::string>& data)
{
    host::HttpRequest request;
    request.url = url;
    request.post = post;
    request.body = data.value_or(std::string());
    request.totalTimeoutSeconds = JQKitSettings::requestTimeoutSeconds();
    request.followRedirects = true;
    request.maxBodyBytes = JQRequestHandler::kMaxReplyBytes;
    request.trustedAuthorities = JQKitSettings::value(JQKitSettings::kTrustedAuthorities);
    return request;
}

// Each result gives the callback either the reply or the error, never both. With an empty callback
// the request still runs and its result is dropped.
void send(host::HttpRequest request, JQRequestHandler::Callback callback)
{
    host::HttpClient::send(std::move(request),
                           [callback = std::move(callback)](const host::HttpResult& result, const std::string& body) {
                               if (!callback)
                                   return;
                               if (result.ok())
                                   callback(body, std::nullopt);
                               else
                                   callback(std::nullopt, result.error);
                           });
}

} // namespace

// This is a POST even when data is none; the body is then empty.
void JQRequestHandler::requestWithUrl(const std::string& url, const std::optional<std::string>& data, Callback callback)
{
    send(makeRequest(url, true, data), std::move(callback));
}

void JQRequestHandler::requestWithUrl(const std::string& url, Callback callback)
{
    send(makeRequest(url, false, std::nullopt), std::move(callback));
}

std::optional<std::string> JQRequestHandler::requestWithUrl(const std::string& url,
                                                            const std::optional<std::string>& data, long* status,
                                                            std::string* error)
{
    std::string body;
    // Blocks until the client returns. status and error are written whether or not the request
    // succeeded, so a caller can tell an HTTP error status from a transport failure.
    const host::HttpResult result = host::HttpClient::fetch(makeRequest(url, true, data), body);
    if (status)
        *status = result.status;
    if (error)
        *error = result.error;
    // On failure the body is dropped even if the client filled it.
    if (!result.ok())
        return std::nullopt;
    return body;
}

std::optional<std::string> JQRequestHandler::requestWithUrl(const std::string& url,
                                                            const std::optional<std::string>& data)
{
    // Same as the four-argument form, with status and error discarded.
    return requestWithUrl(url, data, nullptr, nullptr);
}
