// The publisher kit's second small HTTP client, for the banner adverts: a request configured
// with a method, an address and parameters (a query for GET, HEAD and DELETE, else a
// "key:value" form body), sent synchronously or asynchronously, ending in one call of its
// success (the body) or failure (the error). Asynchronous endings come on the main queue.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kits/publisher/ZRUtils.h"

class ZRHTTPRequest : public std::enable_shared_from_this<ZRHTTPRequest>
{
  public:
    using Ref = std::shared_ptr<ZRHTTPRequest>;
    struct Error
    {
        std::string domain;
        int code = 0;
        std::string message;
    };
    using Success = std::function<void(const Ref& client, const std::string& data)>;
    using Failure = std::function<void(const Ref& client, const Error& error)>;

    // A new client (not shared).
    static Ref instance();

    void initRequestWithPath(const std::string& url, const std::string& method,
                             const std::optional<ZRParams>& parameters, Success success, Failure failure);
    // Blocks the calling thread until the reply.
    void synRequestWithPath(const std::string& url, const std::string& method,
                            const std::optional<ZRParams>& parameters, Success success, Failure failure);
    void asyRequestWithPath(const std::string& url, const std::string& method,
                            const std::optional<ZRParams>& parameters, Success success, Failure failure);

    // Each key, joiner, value and pair joiner, without the last character; none when empty.
    static std::optional<std::string> encodeStringFromDict(const ZRParams& map, const std::string& keyJoinValue,
                                                           const std::string& pairJoin);

    const ZRURLRequest& request() const { return request_; }

  private:
    ZRHTTPRequest() = default;
    void finish(const host::HttpResult& result, const std::string& body);

    ZRURLRequest request_;
    Success success_;
    Failure failure_;
};
