// ZRRequest over host::HttpClient::send.
#include "kits/publisher/ZRRequest.h"

#include <atomic>

#include "kits/publisher/DUVedoroza.h"

namespace {

// Counted process-wide across all requests. It is raised in connect and lowered after the
// completion step runs, even when the request was disconnected.
std::atomic<int> g_inFlight{0};

} // namespace

int ZRRequest::inFlight()
{
    return g_inFlight.load();
}

ZRRequest::Ref ZRRequest::requestWithURL(const std::string& url, const std::string& httpMethod, const ZRParams& params,
                                         Completion complete, const std::string& accept)
{
    // The constructor is private, so requests are built here and owned by a Ref, which connect's
    // shared_from_this needs.
    Ref request(new ZRRequest());
    request->url_ = url;
    request->httpMethod_ = httpMethod;
    request->params_ = params;
    request->completionBlock_ = std::move(complete);
    request->accept_ = accept;
    return request;
}

void ZRRequest::connect()
{
    ZRUtils::log("[ZRRequest connect] start an async connettion immediately with url:%s", url_.c_str());
    ZRURLRequest request = ZRUtils::getRequest(url_, params_, httpMethod_, accept_);
    // Any method other than "POST" is sent as GET.
    request.httpMethod = httpMethod_ == "POST" ? "POST" : "GET";
    ZRUtils::log("[ZRRequest connect]  request body:%s", request.body.c_str());
    // The transfer's callback holds this Ref, keeping the request alive until its completion step
    // has run.
    Ref self = shared_from_this();
    ++g_inFlight;
    host::HttpClient::send(request.httpRequest(), [self](const host::HttpResult& result, const std::string& body) {
        self->complete(result, body);
        --g_inFlight;
    });
}

void ZRRequest::complete(const host::HttpResult& result, const std::string& body)
{
    // A disconnected request calls neither its completion nor the kit's requestDidFinish.
    if (cancelled_)
        return;
    if (!result.ok() && result.status >= 400)
        ZRUtils::logError("Error: response status code with:%d", static_cast<int>(result.status));
    if (completionBlock_) {
        if (result.ok())
            completionBlock_(body, std::nullopt);
        else
            completionBlock_(std::nullopt, result.error);
    }
    if (morvik)
        DUVedoroza::sharedInstance().requestDidFinish(*this);
}
