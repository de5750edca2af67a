// The channel kit's HTTP requests on the host's client: POSTs of ready body bytes and GETs,
// each with the configured time-out (30 s unless set), following redirects within http and
// https, checked against the configured authorities, with replies capped in size.
// Asynchronous forms start from any thread and complete on the main queue; synchronous forms
// block their (background) thread.
#pragma once

#include <functional>
#include <optional>
#include <string>

class JQRequestHandler
{
  public:
    // Reply bytes (none on failure) and the transport error (none on success). A reply with an
    // error status (400 and up) is a failure: it carries no answer of the service.
    using Callback =
        std::function<void(const std::optional<std::string>& reply, const std::optional<std::string>& error)>;

    // Replies larger than this fail.
    static constexpr unsigned kMaxReplyBytes = 4u << 20;

    // POST; no body when `data` is none. A missing callback is skipped.
    static void requestWithUrl(const std::string& url, const std::optional<std::string>& data, Callback callback);
    // GET.
    static void requestWithUrl(const std::string& url, Callback callback);
    // Synchronous POST: the reply bytes or none; `status` and `error` take the reply's status
    // code and the transport error when given.
    static std::optional<std::string> requestWithUrl(const std::string& url, const std::optional<std::string>& data,
                                                     long* status, std::string* error);
    static std::optional<std::string> requestWithUrl(const std::string& url, const std::optional<std::string>& data);
};
