// HTTP transfers of the host over libcurl. Shared by everything in the client that speaks HTTP
// (the game's updater and helpers, the account kits' transport). Two forms:
// - perform(): one blocking transfer on the calling thread;
// - send(): returns at once; the transfer runs on the client's worker thread (started with the
//   first request, running any number of transfers side by side) and its completion is posted
//   to the main queue, so it runs only when the main thread drains that queue.
//
// Every transfer verifies the TLS peer and its host name, speaks only http and https (also
// when following a redirect, which only requests that ask for it do) and is bounded by its
// time-outs. A reply with a status of 400 or more, or a redirect left unfollowed (3xx), answers
// nothing: the transfer fails without delivering its body. Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace host {

struct HttpRequest
{
    std::string url;
    // A POST of `body` (as it stands; no content type) instead of a GET.
    bool post = false;
    std::string body;
    // Another method than GET or POST ("HEAD", "DELETE"); empty: by `post`.
    std::string method;
    // Extra header lines ("Name: value"); they replace the client's own of the same name.
    std::vector<std::string> headers;
    double connectTimeoutSeconds = 0; // 0: libcurl's own
    double totalTimeoutSeconds = 0;   // 0: none
    bool followRedirects = false;
    // A PEM file of the authorities to check the TLS peer against; empty: the client-wide choice
    // (setTrustedAuthorities).
    std::string trustedAuthorities;
    // More body bytes than this fail the transfer; 0: no limit.
    uint64_t maxBodyBytes = 0;
    // Each piece of the body as it arrives; returning false aborts the transfer. Without a
    // sink the body is dropped. (send() collects the body itself and ignores this.) A callback
    // that throws (here or in onProgress) fails the transfer; the exception goes no further.
    std::function<bool(const char* data, size_t size)> onData;
    // Bytes received so far and expected in all (0 while unknown), called often with the
    // same values; returning false aborts the transfer.
    std::function<bool(double received, double expected)> onProgress;
};

enum class HttpOutcome {
    Done,     // the whole reply arrived
    NoHandle, // the transfer could not be set up
    Failed,   // refused, broken, timed out, aborted, too large, an error status or a redirect
};

struct HttpResult
{
    HttpOutcome outcome = HttpOutcome::Failed;
    long status = 0;       // the reply's status code, 0 when none arrived
    std::string error;     // what went wrong, empty when Done
    bool tooLarge = false; // failed because the body passed maxBodyBytes
    bool ok() const { return outcome == HttpOutcome::Done; }
};

class HttpClient
{
  public:
    using Completion = std::function<void(const HttpResult& result, const std::string& body)>;

    static HttpResult perform(const HttpRequest& request);
    // The body collected in `body` (what arrived, also on failure).
    static HttpResult fetch(const HttpRequest& request, std::string& body);
    // Runs the completion on the main queue with the result and the whole body.
    static void send(HttpRequest request, Completion completion);

    // The certificate authorities that TLS peers are checked against: a PEM file, or the
    // empty text for the system's own (the default).
    static void setTrustedAuthorities(const std::string& pemFile);
};

} // namespace host
