// The small HTTP client of the banner adverts: one request per client, its parameters in the
// query (GET, HEAD, DELETE; not escaped) or as a "key:value,key:value" form body, sent
// synchronously or asynchronously (finishing on the main queue) on the host's HTTP client with
// the kit's authorities, reply cap and the platform's default time-out. A status of 400 or
// more fails like a broken connection, so an error page never passes for a reply.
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
        long code = 0;
    };
    using Success = std::function<void(ZRHTTPRequest& client, const std::string& data)>;
    using Failure = std::function<void(ZRHTTPRequest& client, const Error& error)>;

    static constexpr double kDefaultTimeoutSeconds = 60;
    static constexpr const char* kConnectFailedDomain = "cann't connect";

    // A new client (not shared).
    static Ref instance();

    void initRequestWithPath(const std::string& url, const std::string& method, const std::optional<ZRParams>& params,
                             Success success, Failure failure);
    void synRequestWithPath(const std::string& url, const std::string& method, const std::optional<ZRParams>& params,
                            Success success, Failure failure);
    void asyRequestWithPath(const std::string& url, const std::string& method, const std::optional<ZRParams>& params,
                            Success success, Failure failure);
    // Each key, joiner, value and pair joiner, the last character removed; none when empty.
    static std::optional<std::string> encodeStringFromDict(const ZRParams& params, const std::string& keyJoinValue,
                                                           const std::string& pairJoin);

    const ZRURLRequest& request() const { return request_; }

  private:
    ZRHTTPRequest() = default;
    void finish(const host::HttpResult& result, const std::string& body);

    ZRURLRequest request_;
    Success success_;
    Failure failure_;
};
