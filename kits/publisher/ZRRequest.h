// One asynchronous request of the publisher kit on the host's HTTP client: built with
// ZRUtils::getRequest, started by connect(), and finished by one call of its completion on the
// main queue, with the reply body or the transport error. A status of 400 or more fails like a
// broken connection. Kept alive by its transfer until the completion has run.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kits/publisher/ZRUtils.h"

class ZRRequest : public std::enable_shared_from_this<ZRRequest>
{
  public:
    using Ref = std::shared_ptr<ZRRequest>;
    using Completion =
        std::function<void(const std::optional<std::string>& data, const std::optional<std::string>& error)>;

    static Ref requestWithURL(const std::string& url, const std::string& httpMethod, const ZRParams& params,
                              Completion complete, const std::string& accept = std::string());

    void connect();
    // The completion is not called once disconnected.
    void disconnect() { cancelled_ = true; }
    // Requests started and not yet completed, in the whole process.
    static int inFlight();
    static void appendUTF8Body(std::string& buffer, const std::string& text) { buffer += text; }

    const std::string& url() const { return url_; }
    const std::string& httpMethod() const { return httpMethod_; }
    const ZRParams& params() const { return params_; }
    const std::string& accept() const { return accept_; }
    // Whether the kit's object hears when the request ends (finished or failed).
    bool morvik = false;

  private:
    ZRRequest() = default;
    void complete(const host::HttpResult& result, const std::string& body);

    std::string url_;
    std::string httpMethod_;
    ZRParams params_;
    std::string accept_;
    Completion completionBlock_;
    bool cancelled_ = false;
};
